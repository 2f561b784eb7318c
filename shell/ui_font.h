// The face of the whole interface: a proportional Japanese Gothic, as the
// desktops the game was made for use, and the same face the board's texts
// and the records' dialogs use, so one font file is all the game keeps open.
#pragma once

#include <QFont>
#include <QString>

namespace shelfy {

inline QString UiFamily() { return QStringLiteral("IPAPGothic"); }

inline QFont UiFont() {
  QFont font(UiFamily());
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace shelfy
