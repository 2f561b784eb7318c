// The face of the whole interface: a proportional Japanese Gothic, the same
// face the board's texts and the records' dialogs use, so one font file is
// all the game keeps open.
#pragma once

#include <QFont>
#include <QString>

namespace shelfy {

inline QString UiFamily() { return QStringLiteral("IPAPGothic"); }

// 9 points, the size the game's menus and dialogs are laid out for: 12
// pixels on a 96 dpi screen, as the board's own texts, and hinted by the
// font's own instructions, as the board's texts are: the same font then,
// drawn by one engine, and no automatic hinter to prepare for a face of
// some twelve thousand glyphs before the first text.
inline QFont UiFont() {
  QFont font(UiFamily(), 9);
  font.setStyleHint(QFont::SansSerif);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

}  // namespace shelfy
