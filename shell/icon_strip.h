// The menu and toolbar icons, cut from a strip of 16 x 16 pictures on a
// background colour, each with an embossed twin for its disabled look.
#pragma once

#include <QImage>
#include <QPalette>
#include <QPixmap>

#include <array>

#include "colour_key.h"

namespace shelfy {

inline constexpr int kIconSize = 16;
inline constexpr int kStripIcons = 16;

// The palette's two colours of an edge drawn in relief; the embossed icons
// and the menu's boxes share them.
QColor ShadowColour(const QPalette& palette);
QColor LightColour(const QPalette& palette);

// The disabled look of an icon strip: dark pixels (brightness below 160)
// become `shadow`, a pixel right of or below a shadow pixel becomes `light`,
// everything else `key`. Pixels equal to `key` count as background.
QImage EmbossStrip(const QImage& strip, QRgb key, QRgb shadow, QRgb light);

// Normal and embossed 16 x 16 icons cut from a strip.
class IconStrip {
 public:
  IconStrip() = default;
  // `key` is the strip's background colour; the emboss uses the palette's
  // relief colours of this moment.
  IconStrip(const QImage& strip, QRgb key, const QPalette& palette);

  int Count() const { return m_count; }
  const QPixmap& Normal(int index) const { return m_normal[static_cast<std::size_t>(index)]; }
  const QPixmap& Disabled(int index) const { return m_disabled[static_cast<std::size_t>(index)]; }
  const QImage& EmbossedStrip() const { return m_embossed; }

 private:
  int m_count = 0;
  std::array<QPixmap, kStripIcons> m_normal;
  std::array<QPixmap, kStripIcons> m_disabled;
  QImage m_embossed;
};

}  // namespace shelfy
