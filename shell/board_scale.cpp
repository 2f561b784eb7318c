#include "board_scale.h"

#include <QScreen>
#include <QWidget>

#include "projection.h"

namespace shelfy {

int LargestFittingScale(QSize frame, int scaleNow, QSize room) {
  // Everything but the board: bars, decoration.
  const QSize rest = frame - QSize(kClientWidth, kClientHeight) * scaleNow;
  for (int scale = kMaxBoardScale; scale > kMinBoardScale; --scale) {
    const QSize needed = rest + QSize(kClientWidth, kClientHeight) * scale;
    if (needed.width() <= room.width() && needed.height() <= room.height()) return scale;
  }
  return kMinBoardScale;
}

int LargestFittingScale(const QWidget& window, int scaleNow, const QScreen& screen) {
  // Before the first show the size hint is the fixed size it will take.
  const QSize frame =
      window.testAttribute(Qt::WA_WState_Created) ? window.frameGeometry().size() : window.sizeHint();
  return LargestFittingScale(frame, scaleNow, screen.availableGeometry().size());
}

int LargestFittingScale(const QWidget& window, int scaleNow) {
  const QScreen* screen = window.screen();
  return screen ? LargestFittingScale(window, scaleNow, *screen) : kMinBoardScale;
}

}  // namespace shelfy
