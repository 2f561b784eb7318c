/*
 * Draws and sizes pop-up menu items on top of Fusion, and lets typed characters run them. A menu
 * asks sizeFromContents for an item's size and has it painted through drawControl, which hands it
 * to DrawItem. Both rely on the same geometry constants and split the text at its first tab into
 * label and key, so a change on one side needs its match on the other. MenuItemIcon builds icons
 * from which DrawItem picks by enabled and checked state. MnemonicMenu works apart from the
 * drawing: it turns a typed character into a place among its actions, then runs that item or
 * closes.
 */
#include "owner_drawn_menu.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include "command_table.h"

namespace shelfy {

namespace {

// The palette roles that stand for the desktop's menu colours; the relief
// colours are the icons' (icon_strip.h).
QColor MenuColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::Window); }
QColor MenuTextColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::WindowText); }
QColor GreyTextColour(const QPalette& p) { return p.color(QPalette::Disabled, QPalette::WindowText); }

// The key shown after a tab, empty for none.
QString ShortcutText(const QString& text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  return tab >= 0 ? text.mid(tab + 1) : QString();
}

// Gives the label as it is measured: "&Open\tCtrl+O" becomes "Open". DrawItem keeps the ampersands
// instead, because drawText needs them to underline the letter.
QString WithoutMnemonic(QString text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // After a removal the next character sits at i, and the loop's ++i steps over it unexamined.
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" leaves one "&"
  }
  return text;
}

// Three fills: a one-pixel edge of `topLeft` at the top and left, of
// `bottomRight` at the right and bottom, the menu colour inside.
void DrawIconBox(QPainter* painter, const QRect& item, const QColor& topLeft, const QColor& bottomRight,
                 const QColor& menu) {
  const int l = item.left(), t = item.top(), b = item.bottom() + 1;
  const int r = l + OwnerDrawnMenuStyle::kIconBoxRight;
  // Each fill covers part of the one before, so the order makes the edges. With the item at x 0
  // the box spans columns 0 to 19: the first colour survives in column 0 and the top row, the
  // second in column 19 and the bottom row. Light before shadow looks raised, shadow before light
  // sunken.
  painter->fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), topLeft);
  painter->fillRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b - 1)), bottomRight);
  painter->fillRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2)), menu);
}

}  // namespace

QIcon MenuItemIcon(const IconStrip& icons, int index) {
  // An index outside the strip gives a null icon, which DrawItem treats as an item without a
  // picture.
  if (index < 0 || index >= icons.Count()) return QIcon();
  if (index == kCheckIcon) {
    return CrispIcon({{icons.Normal(kCheckIcon), QIcon::Normal, QIcon::On},
                      {icons.Normal(kEmptyIcon), QIcon::Normal, QIcon::Off},
                      {icons.Disabled(kCheckIcon), QIcon::Disabled, QIcon::On},
                      {icons.Disabled(kCheckIcon), QIcon::Disabled, QIcon::Off}});
  }
  // On and Off share a picture here; what marks such an item as checked is the sunken box DrawItem
  // puts behind it.
  return CrispIcon({{icons.Normal(index), QIcon::Normal, QIcon::Off},
                    {icons.Normal(index), QIcon::Normal, QIcon::On},
                    {icons.Disabled(index), QIcon::Disabled, QIcon::Off},
                    {icons.Disabled(index), QIcon::Disabled, QIcon::On}});
}

// The proxy owns the Fusion style and passes it whatever the overrides below do not answer.
OwnerDrawnMenuStyle::OwnerDrawnMenuStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void OwnerDrawnMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const {
  if (element == CE_MenuItem) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      DrawItem(*item, painter);
      return;
    }
  }
  if (element == CE_MenuEmptyArea) {
    painter->fillRect(option->rect, MenuColour(option->palette));
    return;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

void OwnerDrawnMenuStyle::DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
  const QPalette& pal = item.palette;
  const QRect r = item.rect;
  const QColor menu = MenuColour(pal);
  // Font, pen, brush and render hint change below and must not leak into the next item, so each
  // way out needs its own restore().
  painter->save();
  if (item.menuItemType == QStyleOptionMenuItem::Separator) {
    painter->fillRect(r, menu);
    // At the separator height of 9 the shadow line falls on row 3 and the light line on row 4,
    // which together read as a groove.
    const int y = r.top() + r.height() / 2 - 1;
    painter->fillRect(QRect(r.left() + 1, y, r.width() - 2, 1), ShadowColour(pal));
    painter->fillRect(QRect(r.left() + 1, y + 1, r.width() - 2, 1), LightColour(pal));
    painter->restore();
    return;
  }
  const bool selected = item.state & State_Selected;
  const bool disabled = !(item.state & State_Enabled);
  // The checked flag counts only for a checkable item.
  const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
  const bool hasIcon = !item.icon.isNull();
  painter->setFont(item.font);

  QColor text;
  if (selected) {
    text = pal.color(QPalette::Active, QPalette::HighlightedText);
    // The icon column keeps the menu colour.
    painter->fillRect(QRect(r.left(), r.top(), kHighlightLeft, r.height()), menu);
    // A raised box marks the highlighted item only while it is enabled and unchecked; a checked
    // one gets the sunken box further down. The box ends at column 19 and the highlight starts at
    // 22, so two columns of menu colour stay between them.
    if (hasIcon && !disabled && !checked) DrawIconBox(painter, r, LightColour(pal), ShadowColour(pal), menu);
    painter->fillRect(QRect(QPoint(r.left() + kHighlightLeft, r.top()), r.bottomRight()),
                      pal.color(QPalette::Active, QPalette::Highlight));
  } else {
    text = MenuTextColour(pal);
    painter->fillRect(r, menu);
  }
  // Comes after the background, which would cover the box, and before the icon, which the box
  // would cover.
  if (checked && hasIcon) DrawIconBox(painter, r, ShadowColour(pal), LightColour(pal), menu);
  // A radio item has no picture: its choice is a dot in a sunken box.
  if (checked && !hasIcon && item.checkType == QStyleOptionMenuItem::Exclusive) {
    DrawIconBox(painter, r, ShadowColour(pal), LightColour(pal), menu);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(disabled ? GreyTextColour(pal) : MenuTextColour(pal));
    const QPointF centre(r.left() + kIconBoxRight / 2.0, r.top() + r.height() / 2.0);
    painter->drawEllipse(centre, 3.0, 3.0);
    // Switched off again so that the submenu triangle keeps hard pixel edges.
    painter->setRenderHint(QPainter::Antialiasing, false);
  }
  if (hasIcon) {
    const QPixmap pm = item.icon.pixmap(QSize(kIconSize, kIconSize), disabled ? QIcon::Disabled : QIcon::Normal,
                                        checked ? QIcon::On : QIcon::Off);
    painter->drawPixmap(QRect(r.left() + kIconLeft, r.top() + kIconTop, kIconSize, kIconSize), pm);
  }
  // A highlighted disabled item keeps the highlighted text colour instead of grey.
  if (disabled && !selected) text = GreyTextColour(pal);
  // Also replaces the NoPen a radio dot leaves behind, without which the text would not show.
  painter->setPen(text);
  QString label = item.text;
  const qsizetype tab = label.indexOf(QLatin1Char('\t'));
  if (tab >= 0) label.truncate(tab);
  const QRect textRect(r.left() + kTextLeft, r.top() + kTextTop, r.width() - kTextLeft, r.height() - kTextTop);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, label);
  const QString keys = ShortcutText(item.text);
  if (!keys.isEmpty()) {
    // Narrower than the label's rectangle by kShortcutRight: in an item 200 wide starting at 0,
    // the keys end at column 191.
    const QRect keyRect(r.left() + kTextLeft, r.top() + kTextTop, r.width() - kTextLeft - kShortcutRight,
                        r.height() - kTextTop);
    painter->drawText(keyRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, keys);
  }
  if (item.menuItemType == QStyleOptionMenuItem::SubMenu) {
    // A small solid triangle in the text's colour, as the keys column ends.
    const int mid = r.top() + r.height() / 2;
    // In the same 200-wide item, right() is 199 and the tip lands on column 191, flush with the
    // keys.
    const int tip = r.right() - kShortcutRight;
    const QPoint arrow[3] = {QPoint(tip - 3, mid - 3), QPoint(tip, mid), QPoint(tip - 3, mid + 3)};
    painter->setBrush(text);
    painter->drawPolygon(arrow, 3);
  }
  painter->restore();
}

void OwnerDrawnMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                        const QWidget* widget) const {
  switch (element) {
    case PE_PanelMenu:
      painter->fillRect(option->rect, MenuColour(option->palette));
      return;
    case PE_FrameMenu: {
      // A raised two-pixel edge sets the pop-up off whatever lies below it.
      QPalette pal = option->palette;
      pal.setColor(QPalette::Button, MenuColour(option->palette));
      // The null brush leaves the inside unpainted, so only the edge is drawn; its two pixels are
      // the width pixelMetric reports for the panel.
      qDrawWinPanel(painter, option->rect, pal, false, nullptr);
      return;
    }
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

// Computes a menu item's size from its text and font alone, ignoring the `size` passed in. A label
// 100 wide in a font 16 high gives 126 by 24, or 150 by 24 with a key or submenu arrow. The 26
// extra pixels equal kTextLeft, so the label just fits to the right of the icon column.
QSize OwnerDrawnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                            const QWidget* widget) const {
  if (type == CT_MenuItem) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(kExtraWidth, kSeparatorHeight);
      const QFontMetrics fm(item->font);
      // QMenu widens the column by the widest key itself.
      const bool hasKeys = !ShortcutText(item->text).isEmpty() || item->menuItemType == QStyleOptionMenuItem::SubMenu;
      const int keyRoom = hasKeys ? kShortcutGap + kShortcutRight : 0;
      return QSize(fm.horizontalAdvance(WithoutMnemonic(item->text)) + kExtraWidth + keyRoom,
                   fm.height() + kExtraHeight);
    }
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int OwnerDrawnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      return 2;
    case PM_MenuHMargin:
    case PM_MenuVMargin:
      return 1;
    case PM_MenuDesktopFrameWidth:
      return 0;
    default:
      return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

int OwnerDrawnMenuStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                   QStyleHintReturn* returnData) const {
  switch (hint) {
    // Makes the combination of selected and disabled reach DrawItem.
    case SH_Menu_AllowActiveAndDisabled:  // a disabled item highlights like any other
    case SH_UnderlineShortcut:
    case SH_MenuBar_AltKeyNavigation:
      return 1;
    case SH_Menu_SpaceActivatesItem:
    case SH_Menu_FlashTriggeredItem:
    case SH_Menu_FadeOutOnHide:
      return 0;
    default:
      return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
}

MnemonicMenu::MnemonicMenu(int popup, const QString& title, QWidget* parent) : QMenu(title, parent), m_popup(popup) {}

void MnemonicMenu::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  // Arrow keys carry no text, and Return and Escape carry control characters, so these go to
  // QMenu. Alt with a letter still counts as a typed character; Control does not.
  const bool character = typed.size() == 1 && typed[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
  if (!character) {
    QMenu::keyPressEvent(event);
    return;
  }
  event->accept();
  // The position found in the table is used directly as an index into actions(), so the menu must
  // hold the table's items first and in the table's order. A negative position means no match and
  // lets the loop search the actions after them.
  int position = MnemonicPosition(m_popup, typed[0].unicode());
  const QList<QAction*> items = actions();
  // Items beyond the table's (a submenu) carry their mnemonic in their text.
  for (qsizetype i = static_cast<qsizetype>(PopupItems(m_popup).size()); position < 0 && i < items.size(); ++i) {
    if (MnemonicIn(items[i]->text(), typed[0].unicode())) position = static_cast<int>(i);
  }
  // No match closes the pop-up; so does the mnemonic of a disabled item,
  // which runs nothing.
  if (position < 0 || position >= items.size() || !items[position]->isEnabled()) {
    close();
    // The whole menu closes, as after a click elsewhere: the bar lets go of
    // the keyboard and the window's keys work again.
    if (auto* bar = qobject_cast<QMenuBar*>(parentWidget())) {
      // sendEvent delivers before it returns, so an event on the stack is enough.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(bar, &escape);
    }
    return;
  }
  // Run the item the way Return would, so the whole menu closes as after a click.
  setActiveAction(items[position]);
  // Return acts on the active action, so the item has to be made active first.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QMenu::keyPressEvent(&enter);
}

}  // namespace shelfy
