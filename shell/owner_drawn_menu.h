// The menus the game draws itself: an icon column with raised and sunken
// boxes, embossed icons for disabled items, and typed mnemonics that act on
// the item's place in the open pop-up.
#pragma once

#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QProxyStyle>

#include <array>
#include <vector>

#include "picture_sets.h"  // kColourKey

namespace shelfy {

inline constexpr int kIconSize = 16;
inline constexpr int kStripIcons = 16;

// The disabled look of an icon strip: dark pixels (brightness below 160)
// become `shadow`, a pixel right of or below a shadow pixel becomes `light`,
// everything else `key`. Pixels equal to `key` count as background.
QImage EmbossStrip(const QImage& strip, QRgb key, QRgb shadow, QRgb light);

// A copy with every `key` pixel transparent.
QImage KeyToAlpha(const QImage& image, QRgb key);

// Normal and embossed 16 x 16 icons cut from a strip.
class IconStrip {
 public:
  IconStrip() = default;
  // `key` is the strip's background colour; the emboss uses the palette's
  // button shadow and 3-D light of this moment.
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

struct IconPicture {
  QPixmap pixmap;
  QIcon::Mode mode;
  QIcon::State state;
};
// An icon whose pictures a scaled screen gets enlarged by whole factors,
// pixel by pixel, so they stay sharp rather than smoothed. Pictures added
// later go to the same engine.
QIcon CrispIcon(const std::vector<IconPicture>& pictures);

// The icon of a menu item: its picture, its embossed picture when disabled,
// and for the check mark the empty picture while unchecked.
QIcon MenuItemIcon(const IconStrip& icons, int index);

// Draws pop-up items, their panel and separators as this game's menus look;
// everything else is Fusion's.
class OwnerDrawnMenuStyle : public QProxyStyle {
  Q_OBJECT

 public:
  OwnerDrawnMenuStyle();

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget = nullptr) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

  // Geometry of a drawn item, relative to its rectangle.
  static constexpr int kIconBoxRight = 20;
  static constexpr int kHighlightLeft = 22;
  static constexpr int kTextLeft = 26;
  static constexpr int kTextTop = 4;
  static constexpr int kIconLeft = 2;
  static constexpr int kIconTop = 2;
  static constexpr int kExtraWidth = 26;
  static constexpr int kExtraHeight = 8;
  static constexpr int kSeparatorHeight = 9;
  // Items with a key: the gap between text and key, and the key's distance
  // from the right edge. The key column itself is as wide as the widest key.
  static constexpr int kShortcutGap = 16;
  static constexpr int kShortcutRight = 8;

 private:
  void DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const;
};

// A pop-up whose typed letters act as the game's mnemonic rule says: the
// item at the matching place runs; any other character closes the pop-up.
class MnemonicMenu : public QMenu {
  Q_OBJECT

 public:
  MnemonicMenu(int popup, const QString& title, QWidget* parent);
  int PopupIndex() const { return m_popup; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int m_popup;
};

}  // namespace shelfy
