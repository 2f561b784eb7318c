#include "dialog_layout.h"

#include <QFontMetrics>
#include <QStringList>

namespace shelfy {

namespace {

void RegisterStandIn() {
  static const bool registered = [] {
    QFont::insertSubstitutions(QString::fromUtf8(kDialogFace), QStringList{QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック")});
    return true;
  }();
  (void)registered;
}

// To the nearest, halves away from zero, the product in 64 bits.
int Scale(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  // Half the divisor is added away from zero: 7 units at a base of 6 give (42 + 2) / 4 = 11, and
  // -7 units give -11.
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

QFont DialogFace(int cellHeight) {
  RegisterStandIn();
  QFont font(QString::fromUtf8(kDialogFace));
  font.setStyleHint(QFont::SansSerif);
  if (cellHeight <= 0) {
    font.setPointSize(9);
    return font;
  }
  // The largest em size whose cell still fits.
  for (int size = cellHeight; size > 1; --size) {
    // When no size fits, the loop ends with the font at 2 pixels.
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= cellHeight) break;
  }
  return font;
}

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  // The average width is measured over the 52 Latin letters, rounded.
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  m_baseX = (metrics.horizontalAdvance(letters) + 26) / 52;
  m_baseY = metrics.height();
}

QRect DialogUnits::ToPixels(int x, int y, int width, int height) const {
  return QRect(Scale(x, m_baseX, 4), Scale(y, m_baseY, 8), Scale(width, m_baseX, 4), Scale(height, m_baseY, 8));
}

}  // namespace shelfy
