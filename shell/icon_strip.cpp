/*
 * Cuts a strip into normal and embossed pixmaps. The constructor first swaps the caller's
 * background for the shared key colour and embosses that copy. Only then does it make the key
 * transparent in both strips, because the emboss recognises background by its colour.
 */
#include "icon_strip.h"

#include <algorithm>

namespace shelfy {

QColor ShadowColour(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Dark); }
QColor LightColour(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Light); }

QImage EmbossStrip(const QImage& strip, QRgb key, QRgb shadow, QRgb light) {
  QImage out = strip.convertToFormat(QImage::Format_RGB32);
  const int w = out.width(), h = out.height();
  key |= 0xff000000u;
  shadow |= 0xff000000u;
  light |= 0xff000000u;
  for (int y = 0; y < h; ++y) {
    // Rows are rewritten in place from the top left, so the left and upper neighbours tested below
    // already hold output colours.
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(out.constScanLine(y - 1)) : nullptr;
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[x] | 0xff000000u;
      // The weights sum to 256, so a grey keeps its value: 159 counts as dark, 160 does not.
      const int brightness = (150 * qGreen(p) + 77 * qRed(p) + 29 * qBlue(p)) / 256;
      if (!IsKeyColour(p, key) && brightness < 160) {
        row[x] = shadow;
      } else if ((x > 0 && row[x - 1] == shadow) || (above && above[x] == shadow)) {
        row[x] = light;
      } else {
        row[x] = key;
      }
    }
  }
  return out;
}

IconStrip::IconStrip(const QImage& strip, QRgb key, const QPalette& palette) {
  if (strip.isNull()) return;
  // Both strips are brought to the one colour key, so they emboss alike.
  const QImage keyed = ReplaceKeyColour(strip, key, kColourKey, QImage::Format_RGB32);
  m_embossed = EmbossStrip(keyed, kColourKey, ShadowColour(palette).rgb(), LightColour(palette).rgb());
  const QImage normal = ReplaceKeyColour(keyed, kColourKey, 0u, QImage::Format_ARGB32);
  const QImage disabled = ReplaceKeyColour(m_embossed, kColourKey, 0u, QImage::Format_ARGB32);
  // A strip 40 pixels wide gives 2 icons; the cap keeps the index inside both arrays.
  m_count = std::min(kStripIcons, strip.width() / kIconSize);
  for (int i = 0; i < m_count; ++i) {
    const QRect cell(i * kIconSize, 0, kIconSize, kIconSize);
    m_normal[static_cast<std::size_t>(i)] = QPixmap::fromImage(normal.copy(cell));
    m_disabled[static_cast<std::size_t>(i)] = QPixmap::fromImage(disabled.copy(cell));
  }
}

}  // namespace shelfy
