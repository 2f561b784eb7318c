// The menus the game draws itself: an icon column with raised and sunken
// boxes, embossed icons for disabled items, and typed mnemonics that act on
// the item's place in the open pop-up.
#pragma once

#include <QIcon>
#include <QMenu>
#include <QProxyStyle>

#include "crisp_icon.h"
#include "icon_strip.h"

namespace shelfy {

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
