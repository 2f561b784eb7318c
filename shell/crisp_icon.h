// Icons that stay sharp on a scaled screen.
#pragma once

#include <QIcon>
#include <QPixmap>

#include <vector>

namespace shelfy {

struct IconPicture {
  QPixmap pixmap;
  QIcon::Mode mode;
  QIcon::State state;
};
// An icon whose pictures a scaled screen gets enlarged by whole factors,
// pixel by pixel, so they stay sharp rather than smoothed. Pictures added
// later go to the same engine.
QIcon CrispIcon(const std::vector<IconPicture>& pictures);

}  // namespace shelfy
