// Dialog layouts are given in dialog units of the dialog's font, so that a
// layout grows with its font; this turns them into pixels.
#pragma once

#include <QFont>
#include <QRect>

namespace shelfy {

// The face the records dialogs ask for; IPA P Gothic stands in for it.
inline constexpr const char* kDialogFace = "ＭＳ Ｐゴシック";

// The face at 9 points, or with |cellHeight| pixels from the top of its
// highest to the bottom of its lowest glyph (the font's cell height).
QFont DialogFace(int cellHeight = 0);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  // x, y, width, height in dialog units.
  QRect ToPixels(int x, int y, int width, int height) const;
  int BaseX() const { return m_baseX; }
  int BaseY() const { return m_baseY; }

 private:
  int m_baseX;  // average character width
  int m_baseY;  // character cell height
};

}  // namespace shelfy
