/*
 * Paints pop-up menus in a classic desktop look and cuts the icon strips they show. An IconStrip
 * turns one strip image into normal and embossed pixmaps; MenuItemIcon wraps a pair of these in an
 * icon whose engine enlarges only by whole factors. OwnerDrawnMenuStyle measures items in
 * sizeFromContents and paints them in DrawItem, so both must agree on font, tab and margins;
 * whatever it doesn't handle goes to the Fusion base style. MnemonicMenu takes over typed
 * characters and leaves other keys to QMenu.
 */
#include "owner_drawn_menu.h"

#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <qdrawutil.h>

#include <algorithm>
#include <map>
#include <utility>

#include "command_table.h"

namespace shelfy {

namespace {

// The palette roles that stand for the desktop's menu colours.
QColor MenuColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::Window); }
// The active colour group is fixed here, so menu colours don't change when the window loses focus.
// Only the grey text reads the disabled group.
QColor MenuTextColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::WindowText); }
QColor ShadowColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::Dark); }
QColor LightColour(const QPalette& p) { return p.color(QPalette::Active, QPalette::Light); }
QColor GreyTextColour(const QPalette& p) { return p.color(QPalette::Disabled, QPalette::WindowText); }

// The key shown after a tab, empty for none.
QString ShortcutText(const QString& text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  return tab >= 0 ? text.mid(tab + 1) : QString();
}

// Gives the label as it is drawn, for measuring: "&Open\tCtrl+O" becomes "Open".
QString WithoutMnemonic(QString text) {
  const qsizetype tab = text.indexOf(QLatin1Char('\t'));
  if (tab >= 0) text.truncate(tab);
  for (qsizetype i = 0; i < text.size(); ++i) {
    // After a removal the loop still steps on, so the character that moved into place i is
    // skipped. In "A&&B" the first "&" goes at i = 1, the second slides there unexamined, and
    // "A&B" remains.
    if (text[i] == QLatin1Char('&')) text.remove(i, 1);  // "&&" leaves one "&"
  }
  return text;
}

// Three fills: a one-pixel edge of `topLeft` at the top and left, of
// `bottomRight` at the right and bottom, the menu colour inside.
void DrawIconBox(QPainter* painter, const QRect& item, const QColor& topLeft, const QColor& bottomRight,
                 const QColor& menu) {
  // `b` and `r` lie one past the last row and column, while a QRect made of two points includes
  // both; hence the -1 in each corner below.
  const int l = item.left(), t = item.top(), b = item.bottom() + 1;
  const int r = l + OwnerDrawnMenuStyle::kIconBoxRight;
  painter->fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), topLeft);
  // Each fill covers part of the one before, so the order matters. This one leaves only the top
  // row and left column of the first colour, which therefore also keeps the top right and bottom
  // left corner pixels.
  painter->fillRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 1, b - 1)), bottomRight);
  painter->fillRect(QRect(QPoint(l + 1, t + 1), QPoint(r - 2, b - 2)), menu);
}

}  // namespace

// Makes the disabled look: dark pixels take the shadow colour, and a pixel that isn't dark but
// lies right of or below a shadow pixel takes the light one. The rest becomes background. `shadow`
// must differ from `light` and `key`, because finished pixels are compared with it again.
QImage EmbossStrip(const QImage& strip, QRgb key, QRgb shadow, QRgb light) {
  QImage out = strip.convertToFormat(QImage::Format_RGB32);
  const int w = out.width(), h = out.height();
  key |= 0xff000000u;
  shadow |= 0xff000000u;
  light |= 0xff000000u;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The row above is already converted, as is the pixel to the left, so both tests below look at
    // results and not at the source picture.
    const QRgb* above = y > 0 ? reinterpret_cast<const QRgb*>(out.constScanLine(y - 1)) : nullptr;
    for (int x = 0; x < w; ++x) {
      const QRgb p = row[x] | 0xff000000u;
      // The weights add up to 256, so brightness stays within 0 to 255. Pure green gives 150 * 255
      // / 256 = 149 and counts as dark; yellow gives 226 and doesn't.
      const int brightness = (150 * qGreen(p) + 77 * qRed(p) + 29 * qBlue(p)) / 256;
      if (p != key && brightness < 160) {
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

// Makes each pixel of the key colour fully transparent. The comparison ignores the source's alpha,
// and other pixels keep theirs.
QImage KeyToAlpha(const QImage& image, QRgb key) {
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  key |= 0xff000000u;
  for (int y = 0; y < out.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      if ((row[x] | 0xff000000u) == key) row[x] = 0;
    }
  }
  return out;
}

// The palette's colours are baked into the embossed pixels here, so a palette change shows only in
// a newly built strip. A null image returns before any pixmap is made.
IconStrip::IconStrip(const QImage& strip, QRgb key, const QPalette& palette) {
  if (strip.isNull()) return;
  // Normalise the background to the colour key, so both strips emboss alike.
  QImage keyed = strip.convertToFormat(QImage::Format_RGB32);
  key |= 0xff000000u;
  for (int y = 0; y < keyed.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < keyed.width(); ++x) {
      // Art that already has the colour kColourKey becomes background too, since the later steps
      // can't tell the two apart.
      if ((row[x] | 0xff000000u) == key) row[x] = kColourKey;
    }
  }
  m_embossed = EmbossStrip(keyed, kColourKey, ShadowColour(palette).rgb(), LightColour(palette).rgb());
  const QImage normal = KeyToAlpha(keyed, kColourKey);
  const QImage disabled = KeyToAlpha(m_embossed, kColourKey);
  // A remainder narrower than one icon at the right end is ignored, and so is anything past
  // kStripIcons icons.
  m_count = std::min(kStripIcons, strip.width() / kIconSize);
  for (int i = 0; i < m_count; ++i) {
    const QRect cell(i * kIconSize, 0, kIconSize, kIconSize);
    m_normal[static_cast<std::size_t>(i)] = QPixmap::fromImage(normal.copy(cell));
    m_disabled[static_cast<std::size_t>(i)] = QPixmap::fromImage(disabled.copy(cell));
  }
}

namespace {

// Keeps one picture per mode and state, and makes the whole-number
// enlargements a scaled screen asks for when it asks: most screens never do.
class CrispIconEngine final : public QIconEngine {
 public:
  explicit CrispIconEngine(const std::vector<IconPicture>& pictures) {
    // The qualified name makes this a plain call, since virtual dispatch doesn't reach derived
    // classes from a constructor.
    for (const IconPicture& p : pictures) CrispIconEngine::addPixmap(p.pixmap, p.mode, p.state);
  }

  void addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state) override {
    // Null pixmaps are kept out, so isNull() needs only the map's size and Picture() never divides
    // by a zero width or height.
    if (pixmap.isNull()) return;
    m_pictures[{mode, state}] = pixmap;
    // Enlargements are stored under the cache key of their source, so those of a replaced picture
    // would stay behind unused.
    m_enlarged.clear();
  }

  QIconEngine* clone() const override { return new CrispIconEngine(*this); }
  QString key() const override { return QStringLiteral("CrispIconEngine"); }
  bool isNull() override { return m_pictures.empty(); }

  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    const QPixmap* picture = Find(mode, state);
    return picture ? QList<QSize>{picture->size()} : QList<QSize>{};
  }

  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Picture(size, mode, state).size();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Picture(size, mode, state);
  }

  // The scale argument is ignored; the size alone picks the enlargement.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
    return Picture(size, mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // The rectangle is in logical units, so it's multiplied by the device's ratio to choose the
    // picture in real pixels. A 20-pixel picture in a 20-unit rectangle at ratio 2 is asked for at
    // 40 and drawn from its doubled copy.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, Picture((QSizeF(rect.size()) * ratio).toSize(), mode, state));
  }

 private:
  using Key = std::pair<QIcon::Mode, QIcon::State>;

  // As Qt's own icons do: an active or selected icon looks normal, and a
  // missing state takes the other one.
  const QPixmap* Find(QIcon::Mode mode, QIcon::State state) const {
    const QIcon::State other = state == QIcon::On ? QIcon::Off : QIcon::On;
    const QIcon::Mode fallback = mode == QIcon::Disabled ? QIcon::Disabled : QIcon::Normal;
    // The first hit wins. With only Normal/Off stored, a request for Active/On fails on the first
    // three keys and finds the fourth. The last two keys matter for Disabled alone, which then
    // shows the normal picture.
    for (const Key& k : {Key{mode, state}, Key{fallback, state}, Key{mode, other}, Key{fallback, other},
                         Key{QIcon::Normal, state}, Key{QIcon::Normal, other}}) {
      const auto it = m_pictures.find(k);
      if (it != m_pictures.end()) return &it->second;
    }
    return nullptr;
  }

  // The largest whole enlargement that fits the size, pixel by pixel; a
  // size smaller than the picture gets it smoothly reduced.
  QPixmap Picture(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    const QPixmap* picture = Find(mode, state);
    if (!picture || size.isEmpty()) return QPixmap();
    const QSize base = picture->size();
    if (size.width() < base.width() || size.height() < base.height()) {
      return picture->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The tighter direction decides: a 20 by 20 picture asked for at 50 by 70 gives min(2, 3) = 2,
    // so 40 by 40 comes back, smaller than asked.
    const int factor = std::min(size.width() / base.width(), size.height() / base.height());
    if (factor <= 1) return *picture;
    // The lookup inserts a null pixmap on the first request, which the next line fills; later
    // requests for the same picture and factor reuse it.
    QPixmap& enlarged = m_enlarged[{picture->cacheKey(), factor}];
    if (enlarged.isNull()) enlarged = picture->scaled(base * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return enlarged;
  }

  std::map<Key, QPixmap> m_pictures;
  // Enlarged copies by source cache key and factor, filled on demand by Picture().
  std::map<std::pair<qint64, int>, QPixmap> m_enlarged;
};

}  // namespace

QIcon CrispIcon(const std::vector<IconPicture>& pictures) {
  // An empty engine would be replaced by Qt's own at the first picture added.
  return pictures.empty() ? QIcon() : QIcon(new CrispIconEngine(pictures));
}

// An index outside the strip gives a null icon, which DrawItem takes as an item without icon or
// icon box.
QIcon MenuItemIcon(const IconStrip& icons, int index) {
  if (index < 0 || index >= icons.Count()) return QIcon();
  // The check icon needs its own picture for Off, because the engine would otherwise fall back to
  // On and show an unchecked item as checked. When disabled, both states show the embossed check.
  if (index == kCheckIcon) {
    return CrispIcon({{icons.Normal(kCheckIcon), QIcon::Normal, QIcon::On},
                      {icons.Normal(kEmptyIcon), QIcon::Normal, QIcon::Off},
                      {icons.Disabled(kCheckIcon), QIcon::Disabled, QIcon::On},
                      {icons.Disabled(kCheckIcon), QIcon::Disabled, QIcon::Off}});
  }
  return CrispIcon({{icons.Normal(index), QIcon::Normal, QIcon::Off},
                    {icons.Normal(index), QIcon::Normal, QIcon::On},
                    {icons.Disabled(index), QIcon::Disabled, QIcon::Off},
                    {icons.Disabled(index), QIcon::Disabled, QIcon::On}});
}

// The proxy style takes ownership of the Fusion style it's given.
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

// Paints in layers: background, icon box, icon, then text. The box fills its inside, so it must
// come before the icon. Both ways out restore the painter, whose font and pen change here.
void OwnerDrawnMenuStyle::DrawItem(const QStyleOptionMenuItem& item, QPainter* painter) const {
  const QPalette& pal = item.palette;
  const QRect r = item.rect;
  const QColor menu = MenuColour(pal);
  painter->save();
  if (item.menuItemType == QStyleOptionMenuItem::Separator) {
    painter->fillRect(r, menu);
    // A dark row above a light one looks engraved. At a height of 8 they fall on rows 3 and 4,
    // with three rows free on either side.
    const int y = r.top() + r.height() / 2 - 1;
    painter->fillRect(QRect(r.left() + 1, y, r.width() - 2, 1), ShadowColour(pal));
    painter->fillRect(QRect(r.left() + 1, y + 1, r.width() - 2, 1), LightColour(pal));
    painter->restore();
    return;
  }
  const bool selected = item.state & State_Selected;
  const bool disabled = !(item.state & State_Enabled);
  const bool checked = item.checkType != QStyleOptionMenuItem::NotCheckable && item.checked;
  const bool hasIcon = !item.icon.isNull();
  painter->setFont(item.font);

  QColor text;
  if (selected) {
    text = pal.color(QPalette::Active, QPalette::HighlightedText);
    // The icon column keeps the menu colour.
    painter->fillRect(QRect(r.left(), r.top(), kHighlightLeft, r.height()), menu);
    // Light at the top left makes the box look raised. Disabled items get none, and checked ones
    // get the sunken box below instead, selected or not.
    if (hasIcon && !disabled && !checked) DrawIconBox(painter, r, LightColour(pal), ShadowColour(pal), menu);
    painter->fillRect(QRect(QPoint(r.left() + kHighlightLeft, r.top()), r.bottomRight()),
                      pal.color(QPalette::Active, QPalette::Highlight));
  } else {
    text = MenuTextColour(pal);
    painter->fillRect(r, menu);
  }
  if (checked && hasIcon) DrawIconBox(painter, r, ShadowColour(pal), LightColour(pal), menu);
  if (hasIcon) {
    const QPixmap pm = item.icon.pixmap(QSize(kIconSize, kIconSize), disabled ? QIcon::Disabled : QIcon::Normal,
                                        checked ? QIcon::On : QIcon::Off);
    painter->drawPixmap(QRect(r.left() + kIconLeft, r.top() + kIconTop, kIconSize, kIconSize), pm);
  }
  // On the highlight bar a disabled item keeps the highlighted text colour; it turns grey only
  // when not selected.
  if (disabled && !selected) text = GreyTextColour(pal);
  painter->setPen(text);
  QString label = item.text;
  const qsizetype tab = label.indexOf(QLatin1Char('\t'));
  if (tab >= 0) label.truncate(tab);
  const QRect textRect(r.left() + kTextLeft, r.top() + kTextTop, r.width() - kTextLeft, r.height() - kTextTop);
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, label);
  const QString keys = ShortcutText(item.text);
  if (!keys.isEmpty()) {
    // The keys end kShortcutRight before the item's right edge, the same margin sizeFromContents
    // reserves.
    const QRect keyRect(r.left() + kTextLeft, r.top() + kTextTop, r.width() - kTextLeft - kShortcutRight,
                        r.height() - kTextTop);
    painter->drawText(keyRect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, keys);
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
      // The raised two-pixel edge of a classic desktop menu.
      QPalette pal = option->palette;
      // The panel drawing uses the button colour for one of its edge lines, so it's set to the
      // menu colour to blend in.
      pal.setColor(QPalette::Button, MenuColour(option->palette));
      qDrawWinPanel(painter, option->rect, pal, false, nullptr);
      return;
    }
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

QSize OwnerDrawnMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                            const QWidget* widget) const {
  if (type == CT_MenuItem) {
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
      if (item->menuItemType == QStyleOptionMenuItem::Separator) return QSize(kExtraWidth, kSeparatorHeight);
      const QFontMetrics fm(item->font);
      // QMenu widens the column by the widest key itself.
      const int keyRoom = ShortcutText(item->text).isEmpty() ? 0 : kShortcutGap + kShortcutRight;
      // The width leaves out "&" marks and the tab part, as drawn. DrawItem uses the same item
      // font, so text and measure match.
      return QSize(fm.horizontalAdvance(WithoutMnemonic(item->text)) + kExtraWidth + keyRoom,
                   fm.height() + kExtraHeight);
    }
  }
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int OwnerDrawnMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_MenuPanelWidth:
      // Leaves room for the two-pixel edge drawn for PE_FrameMenu; the two values must change
      // together.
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

// Printable characters are looked up with MnemonicPosition instead of QMenu's own matching. Space
// counts as one, while Return, Escape and the arrows carry no printable text and go to QMenu, as
// do Ctrl combinations.
void MnemonicMenu::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool character = typed.size() == 1 && typed[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
  if (!character) {
    QMenu::keyPressEvent(event);
    return;
  }
  event->accept();
  // The result is used directly as an index into actions(), so the menu's actions must stand in
  // the order MnemonicPosition counts them.
  const int position = MnemonicPosition(m_popup, typed[0].unicode());
  const QList<QAction*> items = actions();
  // No match closes the pop-up; so does the mnemonic of a disabled item,
  // which runs nothing.
  if (position < 0 || position >= items.size() || !items[position]->isEnabled()) {
    close();
    return;
  }
  // Run the item the way Return would, so the whole menu closes as after a click.
  setActiveAction(items[position]);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QMenu::keyPressEvent(&enter);
}

}  // namespace shelfy
