/*
 * Checks pixel by pixel how menu icons, pop-up items and the main window's menu bar look and
 * behave. The emboss and icon tests work on small images built in memory. The drawn-item fixture
 * shows one pop-up with a known palette and icon strip, grabs it as an image and reads colours at
 * offsets from each item's rectangle. The menu bar fixture starts a whole main frame, sends it
 * real key clicks and compares its actions with the command table. Both fixtures wait for their
 * window to be exposed or active before a test body runs, because geometry, painting and shortcuts
 * depend on that.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <numeric>
#include <optional>

#include "main_frame.h"
#include "owner_drawn_menu.h"
#include "shelfy_view.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

constexpr QRgb K = kColourKey;
constexpr QRgb S = 0xff102030;  // shadow
constexpr QRgb L = 0xffe0f0ff;  // light

// Fills the image row by row from the list, so a grid in the source reads like the picture. The
// list must hold at least w * h values, because the iterator is not checked against its end.
QImage Strip(int w, int h, std::initializer_list<QRgb> pixels) {
  QImage image(w, h, QImage::Format_RGB32);
  auto it = pixels.begin();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, *it++);
  }
  return image;
}

// Flattens an image into row order and forces alpha to opaque, so that images whose unused alpha
// bytes differ still compare equal by colour alone. Vectors also let a failed check print the
// values.
std::vector<QRgb> Pixels(const QImage& image) {
  std::vector<QRgb> out;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) out.push_back(image.pixel(x, y) | 0xff000000u);
  }
  return out;
}

TEST(EmbossTest, DarkPixelsTurnShadowWithALightEdgeRightAndBelow) {
  const QRgb D = qRgb(0, 0, 0), B = qRgb(255, 255, 255);
  const QImage strip = Strip(4, 3, {K, D, B, K,  //
                                    B, K, D, D,  //
                                    K, K, B, K});
  // Shadow wins over light: the last pixel of the second row has a dark left neighbour but is dark
  // itself, so it becomes S. Bright pixels are not kept as such: the B that starts the second row
  // has no dark pixel to its left or above and turns into K.
  const std::vector<QRgb> expected = {K, S, L, K,  //
                                      K, L, S, S,  //
                                      K, K, L, L};
  EXPECT_EQ(Pixels(EmbossStrip(strip, K, S, L)), expected);
}

TEST(EmbossTest, BrightnessWeightsAndThreshold) {
  // (150 G + 77 R + 29 B) / 256 below 160 is dark: grey 159 is, grey 160 is
  // not; green weighs most, red more than blue.
  const QImage strip = Strip(6, 1, {qRgb(160, 160, 160), qRgb(159, 159, 159), qRgb(160, 160, 160),
                                    qRgb(140, 240, 0), qRgb(0, 240, 140), qRgb(0, 255, 110)});
  // The last three values, worked out: (140, 240, 0) gives 46780 / 256 = 182, not dark; (0, 240,
  // 140) gives 40060 / 256 = 156, dark; (0, 255, 110) gives 41440 / 256 = 161, not dark, but it
  // stands right of a dark pixel and so turns light.
  const std::vector<QRgb> expected = {K, S, L, K, S, L};
  EXPECT_EQ(Pixels(EmbossStrip(strip, K, S, L)), expected);
}

TEST(EmbossTest, IconStripCutsSixteenIconsWithTheKeyTransparent) {
  // Qt needs an application object before any QPixmap exists, so this comes first in the tests
  // that make icons.
  test::App();
  QImage strip(256, 16, QImage::Format_RGB32);
  strip.fill(K);
  // Icon i gets a single black pixel at its own (i, i), so a wrong cut shows up as a pixel in the
  // wrong place. Icon 3 has its pixel at strip position (51, 3), which is (3, 3) inside the icon.
  for (int i = 0; i < 16; ++i) strip.setPixel(16 * i + i % 16, i, qRgb(0, 0, 0));
  QPalette palette;
  palette.setColor(QPalette::Dark, QColor(S));
  palette.setColor(QPalette::Light, QColor(L));
  const IconStrip icons(strip, K, palette);
  ASSERT_EQ(icons.Count(), 16);
  EXPECT_EQ(Pixels(icons.EmbossedStrip()), Pixels(EmbossStrip(strip, K, S, L)));
  const QImage third = icons.Normal(3).toImage();
  // Alpha is checked apart from colour here, since Pixels() would hide it.
  EXPECT_EQ(qAlpha(third.pixel(0, 0)), 0);
  EXPECT_EQ(third.pixel(3, 3), qRgb(0, 0, 0));
  const QImage disabled = icons.Disabled(3).toImage();
  EXPECT_EQ(disabled.pixel(3, 3), S);
  // The light edge of the single dark pixel (3, 3) falls on its right neighbour (4, 3) and the one
  // below, (3, 4); everything else in the icon stays transparent.
  EXPECT_EQ(disabled.pixel(4, 3), L);
  EXPECT_EQ(disabled.pixel(3, 4), L);
  EXPECT_EQ(qAlpha(disabled.pixel(5, 5)), 0);
}

// Every pixel a colour of its own, so any smoothing or shift shows.
QPixmap CodedIcon(int salt) {
  QImage image(16, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y) {
    // 16 * 15 = 240 still fits a colour channel, so no two positions share a colour. The salt in
    // the blue channel tells which picture was drawn.
    for (int x = 0; x < 16; ++x) image.setPixel(x, y, qRgb(16 * x, 16 * y, salt));
  }
  return QPixmap::fromImage(image);
}

TEST(CrispIconTest, ScaledScreensGetWholeEnlargementsPixelByPixelAndModesFallBackAsQtsOwn) {
  test::App();
  const QPixmap normal = CodedIcon(10);
  const QPixmap disabled = CodedIcon(200);
  EXPECT_TRUE(CrispIcon({}).isNull());
  QIcon icon = CrispIcon({{normal, QIcon::Normal, QIcon::Off}});
  icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
  ASSERT_FALSE(icon.isNull());

  // One request to the icon and the picture expected back. Only Normal/Off and Disabled/Off are
  // supplied, so the other combinations exercise the fallback: Active and Selected show the normal
  // picture, and Disabled/On shows the disabled one.
  struct Case {
    qreal ratio;
    QIcon::Mode mode;
    QIcon::State state;
    int salt;  // which picture it shows
  };
  const Case cases[] = {
      {1, QIcon::Normal, QIcon::Off, 10},   {2, QIcon::Normal, QIcon::Off, 10},  {3, QIcon::Normal, QIcon::Off, 10},
      {2, QIcon::Disabled, QIcon::Off, 200}, {2, QIcon::Active, QIcon::Off, 10}, {1, QIcon::Selected, QIcon::On, 10},
      {3, QIcon::Disabled, QIcon::On, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "ratio " << c.ratio << " mode " << c.mode << " state " << c.state);
    const QPixmap pm = icon.pixmap(QSize(16, 16), c.ratio, c.mode, c.state);
    // The ratios are whole numbers, so the cast loses nothing.
    const int factor = static_cast<int>(c.ratio);
    // The pixmap size is in device pixels: a 16 x 16 request at ratio 3 must give 48 x 48 with the
    // ratio recorded on it, or it would be laid out three times too large.
    ASSERT_EQ(pm.size(), QSize(16, 16) * factor);
    EXPECT_EQ(pm.devicePixelRatio(), c.ratio);
    const QImage image = pm.toImage();
    bool crisp = true;
    for (int y = 0; y < image.height() && crisp; ++y) {
      for (int x = 0; x < image.width(); ++x) {
        // Integer division maps each device pixel back to its source pixel. At factor 3, pixel
        // (47, 5) must carry the colour of source pixel (15, 1), which is red 240 and green 16.
        if (image.pixel(x, y) != qRgb(16 * (x / factor), 16 * (y / factor), c.salt)) crisp = false;
      }
    }
    EXPECT_TRUE(crisp);
  }
  // Smaller than the picture: reduced, never cut.
  EXPECT_EQ(icon.pixmap(QSize(8, 8)).size(), QSize(8, 8));
  // A copy changed afterwards leaves the first alone.
  QIcon copy = icon;
  // Copies of a QIcon share one engine until one of them is changed. Adding a pixmap detaches the
  // copy, so the engine's clone has to own its list of pictures for the first icon to keep salt
  // 10.
  copy.addPixmap(CodedIcon(99), QIcon::Normal, QIcon::Off);
  EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage().pixel(0, 0), qRgb(0, 0, 10));
  EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().pixel(0, 0), qRgb(0, 0, 99));
}

// A pop-up drawn by the real style with colours that tell the parts apart.
class DrawnItemTest : public ::testing::Test {
 protected:
  // The order matters: application, palette, icon strip, menu, then items. The strip is embossed
  // with the palette's colours, and Add() takes its pictures from the strip. The pop-up is shown
  // last, with all items in place.
  void SetUp() override {
    test::App();
    m_palette.setColor(QPalette::Window, QColor(0xff, 0xee, 0xdd));
    m_palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_palette.setColor(QPalette::Highlight, QColor(0x20, 0x60, 0xa0));
    m_palette.setColor(QPalette::HighlightedText, QColor(0xff, 0xff, 0x00));
    m_palette.setColor(QPalette::Dark, QColor(0x40, 0x40, 0x40));
    m_palette.setColor(QPalette::Light, QColor(0xfe, 0xfe, 0xfe));
    // Must follow the plain WindowText line, because setColor without a group sets the role for
    // all groups and would overwrite the disabled colour.
    m_palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    QImage strip(256, 16, QImage::Format_RGB32);
    strip.fill(K);
    // Icon 0: a solid black 12 x 12 block; icon 14: a red check mark stand-in.
    for (int y = 2; y < 14; ++y) {
      for (int x = 2; x < 14; ++x) strip.setPixel(x, y, qRgb(0, 0, 0));
    }
    for (int y = 6; y < 10; ++y) {
      for (int x = 16 * 14 + 4; x < 16 * 14 + 12; ++x) strip.setPixel(x, y, qRgb(200, 0, 0));
    }
    m_icons.emplace(strip, K, m_palette);
    m_menu = std::make_unique<MnemonicMenu>(0, QStringLiteral("T"), nullptr);
    // A widget does not take ownership of a style set this way; the fixture keeps it.
    m_menu->setStyle(&m_style);
    m_menu->setPalette(m_palette);
    // Whole pixels only, so text pixels carry the exact text colour.
    QFont font = m_menu->font();
    // The tests compare colours exactly, and antialiased glyph edges would be blends that match no
    // palette entry.
    font.setStyleStrategy(QFont::NoAntialias);
    m_menu->setFont(font);
    m_plain = Add("新規ゲーム(&N)", 0, true, false, false);
    m_menu->addSeparator();
    m_disabled = Add("問題ファイル保存(&S)...", 0, false, false, false);
    m_checked = Add("効果音を鳴らす(&S)", kCheckIcon, true, true, true);
    m_unchecked = Add("通常モード(&N)", kCheckIcon, true, true, false);
    // popup() returns at once, unlike exec(), so the test goes on while the menu is open.
    m_menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_menu.get()));
  }
  void TearDown() override {
    m_menu->close();
    m_menu->setStyle(nullptr);
  }
  // Adds one item the way the tests need it. The text literals are UTF-8, and the ampersand in
  // them marks the mnemonic letter. m_icons must already be filled, since the picture comes from
  // it.
  QAction* Add(const char* text, int icon, bool enabled, bool checkable, bool checked) {
    QAction* a = m_menu->addAction(QString::fromUtf8(text));
    a->setIcon(MenuItemIcon(*m_icons, icon));
    a->setCheckable(checkable);
    a->setChecked(checked);
    a->setEnabled(enabled);
    return a;
  }
  // Handles pending events first, so a changed highlight or layout is settled before the menu
  // paints itself into the image. Tests use widget coordinates directly as pixel positions, which
  // holds at a device pixel ratio of 1.
  QImage Render() {
    QApplication::processEvents();
    return m_menu->grab().toImage();
  }
  QRect Item(QAction* a) const { return m_menu->actionGeometry(a); }
  QColor C(QPalette::ColorRole role) const { return m_palette.color(role); }
  // Counts exact matches in the area. QRect's right() and bottom() are the last pixels inside it,
  // hence the inclusive loops. The area must lie within the image.
  static int Count(const QImage& image, const QRect& area, QColor colour) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) == colour;
    }
    return n;
  }
  // The part of an item from the text column to its right edge, which leaves out the icon so that
  // black or shadow pixels there cannot affect the text counts.
  QRect TextArea(QAction* a) const {
    const QRect r = Item(a);
    return QRect(r.left() + OwnerDrawnMenuStyle::kTextLeft, r.top(), r.width() - OwnerDrawnMenuStyle::kTextLeft,
                 r.height());
  }

  QPalette m_palette;
  // Declared before m_menu, so the menu is destroyed first and the style outlives it.
  OwnerDrawnMenuStyle m_style;
  // Optional because the strip can only be built in SetUp(), once the application and the palette
  // are ready.
  std::optional<IconStrip> m_icons;
  std::unique_ptr<MnemonicMenu> m_menu;
  QAction* m_plain = nullptr;
  QAction* m_disabled = nullptr;
  QAction* m_checked = nullptr;
  QAction* m_unchecked = nullptr;
};

TEST_F(DrawnItemTest, ItemsAreMeasuredFromTheirText) {
  const QFontMetrics fm(m_menu->font());
  int widest = 0;
  for (QAction* a : {m_plain, m_disabled, m_checked, m_unchecked}) {
    QString text = a->text();
    // The ampersand is a marker and is not drawn, so it must not count towards the width.
    text.remove(QLatin1Char('&'));
    // The width is the text's advance plus the 26 pixels to the left of the text: an advance of
    // 120 asks for 146. The height adds 8 pixels to the font height.
    widest = std::max(widest, fm.horizontalAdvance(text) + 26);
    EXPECT_EQ(Item(a).height(), fm.height() + 8) << a->text().toStdString();
  }
  // Every item gets the widest width.
  EXPECT_EQ(Item(m_plain).width(), widest);
  EXPECT_EQ(Item(m_checked).width(), widest);
}

TEST_F(DrawnItemTest, PlainItemShowsItsIconAndTextOnTheMenuColour) {
  const QImage image = Render();
  const QRect r = Item(m_plain);
  EXPECT_EQ(image.pixelColor(r.topLeft()), C(QPalette::Window));
  // The icon at (left + 2, top + 2): its block starts two pixels further in.
  EXPECT_EQ(image.pixelColor(r.left() + 4, r.top() + 4), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(r.left() + 3, r.top() + 3), C(QPalette::Window));
  // The far corner of the block: icon offset 2 plus block pixel 13 gives 15.
  EXPECT_EQ(image.pixelColor(r.left() + 15, r.top() + 15), QColor(0, 0, 0));
  EXPECT_GT(Count(image, TextArea(m_plain), C(QPalette::WindowText)), 20);
  EXPECT_EQ(Count(image, r, C(QPalette::Highlight)), 0);
  // Text starts at left + 26, top + 4, not further left or up.
  QRect ink;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // Starts at left + 20 to skip the icon, whose last column is left + 2 + 15 = left + 17. What
    // remains that is not background is text, and its bounding box grows pixel by pixel from an
    // empty rectangle.
    for (int x = r.left() + 20; x <= r.right(); ++x) {
      if (image.pixelColor(x, y) != C(QPalette::Window)) ink |= QRect(x, y, 1, 1);
    }
  }
  EXPECT_GE(ink.left(), r.left() + 26);
  // Allows up to three pixels for the blank space a glyph may have on its left side.
  EXPECT_LE(ink.left(), r.left() + 29);
  EXPECT_GE(ink.top(), r.top() + 4);
  // The mnemonic underline: a horizontal run of text colour in the text's bottom rows.
  int longestRun = 0;
  for (int y = ink.bottom() - 2; y <= ink.bottom(); ++y) {
    int run = 0;
    for (int x = ink.left(); x <= ink.right(); ++x) {
      // A pixel of another colour resets the run, so only unbroken stretches count. The strokes of
      // a glyph foot are short, while the underline spans the letter.
      run = image.pixelColor(x, y) == C(QPalette::WindowText) ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
  }
  EXPECT_GE(longestRun, 5);
}

TEST_F(DrawnItemTest, HighlightedItemHasARaisedIconBoxAndHighlightFromX22) {
  m_menu->setActiveAction(m_plain);
  const QImage image = Render();
  const QRect r = Item(m_plain);
  const int l = r.left(), t = r.top(), b = r.bottom();
  // The raised box covers columns 0 to 19 of the item, light at the left and top, dark at the
  // right and bottom. Columns 20 and 21 stay in the menu colour as a gap, and the highlight runs
  // from column 22 to the item's last pixel.
  EXPECT_EQ(image.pixelColor(l, t + 5), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(l + 10, t), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(l + 19, t + 5), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(l + 10, b), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(l + 18, t + 1), C(QPalette::Window));
  EXPECT_EQ(image.pixelColor(l + 20, t + 5), C(QPalette::Window));
  EXPECT_EQ(image.pixelColor(l + 21, t + 5), C(QPalette::Window));
  EXPECT_EQ(image.pixelColor(l + 22, t + 1), C(QPalette::Highlight));
  EXPECT_EQ(image.pixelColor(r.right(), b), C(QPalette::Highlight));
  EXPECT_GT(Count(image, TextArea(m_plain), C(QPalette::HighlightedText)), 20);
  EXPECT_EQ(Count(image, TextArea(m_plain), C(QPalette::WindowText)), 0);
}

TEST_F(DrawnItemTest, DisabledItemIsEmbossedAndGreyAndKeepsHighlightTextWhenHighlighted) {
  QImage image = Render();
  const QRect r = Item(m_disabled);
  // The embossed block: shadow inside, light one pixel right of and below it.
  EXPECT_EQ(image.pixelColor(r.left() + 6, r.top() + 6), C(QPalette::Dark));
  // Column 16 is icon column 14, one past the block's last column 13, so it holds the light edge.
  // The next check does the same for the row below the block.
  EXPECT_EQ(image.pixelColor(r.left() + 16, r.top() + 10), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(r.left() + 10, r.top() + 16), C(QPalette::Light));
  // The block is pure black in the normal icon, so a single black pixel would mean that the normal
  // picture was drawn.
  EXPECT_EQ(Count(image, r, QColor(0, 0, 0)), 0);
  EXPECT_GT(Count(image, TextArea(m_disabled), m_palette.color(QPalette::Disabled, QPalette::WindowText)), 20);
  EXPECT_EQ(Count(image, TextArea(m_disabled), C(QPalette::WindowText)), 0);

  m_menu->setActiveAction(m_disabled);
  image = Render();
  // QMenu accepts a disabled item as the active one only if its style allows it; otherwise nothing
  // would be highlighted.
  EXPECT_EQ(m_menu->activeAction(), m_disabled);
  EXPECT_GT(Count(image, TextArea(m_disabled), C(QPalette::HighlightedText)), 20);
  EXPECT_EQ(image.pixelColor(r.left() + 22, r.top() + 1), C(QPalette::Highlight));
  // No raised box behind a disabled icon.
  EXPECT_EQ(image.pixelColor(r.left(), r.top() + 5), C(QPalette::Window));
}

TEST_F(DrawnItemTest, CheckedItemShowsTheMarkOnASunkenBoxUncheckedShowsNothing) {
  const QImage image = Render();
  const QRect c = Item(m_checked);
  // Sunken is the raised box with its colours swapped: dark at the left and top, light at the
  // right and bottom.
  EXPECT_EQ(image.pixelColor(c.left(), c.top() + 5), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(c.left() + 10, c.top()), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(c.left() + 19, c.top() + 5), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(c.left() + 10, c.bottom()), C(QPalette::Light));
  // Icon pixel (6, 7) after the offset of 2 each way. It lies inside the red block, which spans
  // columns 4 to 11 and rows 6 to 9 of its icon.
  EXPECT_EQ(image.pixelColor(c.left() + 2 + 6, c.top() + 2 + 7), QColor(200, 0, 0));
  const QRect u = Item(m_unchecked);
  // All of the 22 columns left of the text must be plain background, which rules out a box, a mark
  // and an empty frame alike.
  EXPECT_EQ(Count(image, QRect(u.left(), u.top(), 22, u.height()), C(QPalette::Window)), 22 * u.height());
}

// Radio items carry no picture: the choice is a dot in a sunken box.
TEST_F(DrawnItemTest, TheChosenRadioItemShowsADotOnASunkenBoxTheOthersNothing) {
  // The fixture's menu is already open. It is closed, extended and shown again, so the new items
  // are laid out and exposed before they are measured.
  m_menu->close();
  // The menu owns the group as its child. A QActionGroup is exclusive by default, so its items are
  // radio choices rather than separate checks.
  auto* group = new QActionGroup(m_menu.get());
  QAction* chosen = Add("表示サイズ 2倍(&2)", kNoIcon, true, true, true);
  QAction* other = Add("表示サイズ 3倍(&3)", kNoIcon, true, true, false);
  group->addAction(chosen);
  group->addAction(other);
  m_menu->popup(QPoint(0, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_menu.get()));
  const QImage image = Render();
  const QRect c = Item(chosen);
  EXPECT_EQ(image.pixelColor(c.left(), c.top() + 5), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(c.left() + 10, c.top()), C(QPalette::Dark));
  EXPECT_EQ(image.pixelColor(c.left() + 19, c.top() + 5), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(c.left() + 10, c.bottom()), C(QPalette::Light));
  EXPECT_EQ(image.pixelColor(c.left() + 10, c.top() + c.height() / 2), C(QPalette::WindowText));
  // Round: the box's inner corners keep the menu colour.
  EXPECT_EQ(image.pixelColor(c.left() + 6, c.top() + c.height() / 2 - 4), C(QPalette::Window));
  const QRect u = Item(other);
  EXPECT_EQ(Count(image, QRect(u.left(), u.top(), 22, u.height()), C(QPalette::Window)), 22 * u.height());
}

TEST_F(DrawnItemTest, SeparatorIsAnEtchedLine) {
  const QImage image = Render();
  // Index 1, because SetUp() adds the separator right after the plain item.
  const QAction* separator = m_menu->actions()[1];
  ASSERT_TRUE(separator->isSeparator());
  const QRect s = m_menu->actionGeometry(const_cast<QAction*>(separator));
  EXPECT_EQ(s.height(), OwnerDrawnMenuStyle::kSeparatorHeight);
  // Each colour must cover more than half the width, so stray pixels do not pass for a line, while
  // the ends may stay blank.
  EXPECT_GT(Count(image, s, C(QPalette::Dark)), s.width() / 2);
  EXPECT_GT(Count(image, s, C(QPalette::Light)), s.width() / 2);
}

// The real main window's menu bar.
class MenuBarTest : public ::testing::Test {
 protected:
  // Settings are cleared before the frame is built, so stored values from an earlier run cannot
  // affect it. The wait for an active window is needed because Alt shortcuts reach only the active
  // window.
  void SetUp() override {
    test::App();
    test::ClearSettings();
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    m_frame->InitialUpdate();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
  }
  // An open pop-up holds the keyboard and mouse, so it is closed before the frame that owns the
  // menus goes away.
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    m_frame.reset();
  }
  // Opens the first pop-up with Alt+G, as a user would, and polls up to two seconds for it.
  // Returns null if no menu appears, so callers must check the result before typing into it.
  QMenu* OpenGameMenu() {
    QTest::keyClick(m_frame.get(), Qt::Key_G, Qt::AltModifier);
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
    return menu;
  }

  // Handed to the frame's constructor and declared before it, so it outlives the frame.
  PictureSets m_sets;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(MenuBarTest, BuiltFromTheTable) {
  QMenuBar* bar = m_frame->menuBar();
  EXPECT_FALSE(bar->isNativeMenuBar());
  ASSERT_EQ(bar->actions().size(), kPopupCount);
  for (int p = 0; p < kPopupCount; ++p) {
    const MenuPopup& popup = Popups()[static_cast<std::size_t>(p)];
    EXPECT_EQ(bar->actions()[p]->text(), QString::fromUtf8(popup.title));
    QMenu* menu = bar->actions()[p]->menu();
    ASSERT_EQ(menu, m_frame->Popup(p));
    // Table entries in their order, the added ones where the table puts them.
    const std::vector<PopupItem> items = PopupItems(p);
    // The options pop-up ends with a separator and the language submenu.
    const qsizetype language = p == 3 ? 2 : 0;
    // The language part is added by the frame and is not among PopupItems(), so it counts
    // separately: two more actions in pop-up 3, none elsewhere.
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(items.size()) + language);
    if (language) {
      EXPECT_TRUE(menu->actions()[menu->actions().size() - 2]->isSeparator());
      EXPECT_EQ(menu->actions().back()->menu(), m_frame->LanguageMenu());
    }
    std::vector<int> tableOrder;
    for (std::size_t k = 0; k < items.size(); ++k) {
      QAction* a = menu->actions()[static_cast<qsizetype>(k)];
      // Places below kMenuEntries are rows of the command table; higher ones belong to the added
      // entries.
      if (items[k].place < kMenuEntries) tableOrder.push_back(items[k].place);
      if (items[k].id == kSeparator) {
        EXPECT_TRUE(a->isSeparator()) << p << " " << k;
      } else {
        EXPECT_EQ(a, m_frame->MenuAction(items[k].id));
        EXPECT_EQ(a->data().toInt(), items[k].place);
        EXPECT_EQ(a->text(), QString::fromUtf8(FindCommand(items[k].id)->text));
      }
    }
    // Table rows must appear complete and in order, though added entries may stand between them.
    // For a pop-up with first 5 and end 9, the collected places must be 5, 6, 7, 8.
    std::vector<int> expectedOrder(static_cast<std::size_t>(popup.end - popup.first));
    std::iota(expectedOrder.begin(), expectedOrder.end(), popup.first);
    EXPECT_EQ(tableOrder, expectedOrder) << p;
    std::size_t addedCount = 0;
    for (const AddedMenuEntry& a : AddedMenuEntries()) addedCount += a.popup == p ? 1 : 0;
    EXPECT_EQ(items.size(), expectedOrder.size() + addedCount) << p;
    // A second pass over the table rows alone. It takes the id from MenuTable() instead of
    // PopupItems(), so an error in the merged list cannot confirm itself.
    for (std::size_t k = 0; k < items.size(); ++k) {
      if (items[k].place >= kMenuEntries) continue;
      const int i = items[k].place;
      QAction* a = menu->actions()[static_cast<qsizetype>(k)];
      const int id = MenuTable()[static_cast<std::size_t>(i)];
      if (id == kSeparator) {
        EXPECT_TRUE(a->isSeparator()) << i;
        continue;
      }
      const Command* c = FindCommand(id);
      EXPECT_EQ(a, m_frame->MenuAction(id));
      EXPECT_EQ(a->data().toInt(), i);
      EXPECT_EQ(a->text(), QString::fromUtf8(c->text));
      EXPECT_EQ(a->isCheckable(), c->checked != nullptr) << i;
      EXPECT_EQ(a->icon().isNull(), c->icon == kNoIcon) << i;
      // An action with a status tip would write into the status bar when highlighted.
      EXPECT_TRUE(a->statusTip().isEmpty());
      if (c->icon != kNoIcon && c->icon != kCheckIcon) {
        // Both images are brought to one format first, because QImage compares images of different
        // formats as unequal even when they look the same.
        const QImage shown = a->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, m_frame->MenuIcons().Normal(c->icon).toImage().convertToFormat(QImage::Format_ARGB32)) << i;
      }
    }
  }
}

TEST_F(MenuBarTest, ExitStaysLastWithTheAddedCheckAboveIt) {
  const QList<QAction*> game = m_frame->Popup(0)->actions();
  ASSERT_GE(game.size(), 5);
  // Counts back from the end, with 0 as the last action. The size check above keeps the largest
  // index used, 4, inside the list.
  const auto fromEnd = [&](qsizetype k) { return game[game.size() - 1 - k]; };
  EXPECT_EQ(fromEnd(0), m_frame->MenuAction(kExit));
  EXPECT_TRUE(fromEnd(1)->isSeparator());
  EXPECT_EQ(fromEnd(2), m_frame->MenuAction(kCheckSolvable));
  EXPECT_TRUE(fromEnd(3)->isSeparator());
  EXPECT_EQ(fromEnd(4), m_frame->MenuAction(kResetDesign));
  // The view pop-up ends with next move, then the board sizes.
  const QList<QAction*> view = m_frame->Popup(2)->actions();
  ASSERT_GE(view.size(), 6);
  for (std::size_t k = 0; k < 4; ++k) {
    // The last four actions are the board sizes, at size - 4 to size - 1, so the separator is at
    // size - 5 and next move at size - 6.
    EXPECT_EQ(view[view.size() - 4 + static_cast<qsizetype>(k)], m_frame->MenuAction(BoardScaleCommands()[k]));
  }
  EXPECT_TRUE(view[view.size() - 5]->isSeparator());
  EXPECT_EQ(view[view.size() - 6], m_frame->MenuAction(kNextMove));
  // Typed, exit's letter still reaches exit at its new place.
  int exits = 0;
  // The counter takes the place of the command's own action, so the test can go on after exit is
  // chosen.
  m_frame->SetCommandHandler(kExit, [&] { ++exits; });
  QMenu* menu = OpenGameMenu();
  ASSERT_EQ(menu, m_frame->Popup(0));
  QTest::keyClick(menu, Qt::Key_X);
  EXPECT_EQ(exits, 1);
}

TEST_F(MenuBarTest, TypedMnemonicRunsTheItemAtItsPlaceInEitherCase) {
  int opened = 0;
  m_frame->SetCommandHandler(kOpenProblem, [&] { ++opened; });
  // With Shift the key stands for a capital letter, without it for a small one; both must find the
  // same item.
  for (Qt::KeyboardModifiers shift : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers()}) {
    QMenu* menu = OpenGameMenu();
    ASSERT_EQ(menu, m_frame->Popup(0));
    const int before = opened;
    QTest::keyClick(menu, Qt::Key_O, shift);
    EXPECT_EQ(opened, before + 1);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 10000));
    // Escape takes the menu bar out of keyboard navigation, so the next Alt+G starts from a
    // neutral state.
    QTest::keyClick(m_frame->menuBar(), Qt::Key_Escape);
  }
  // Checked once more after both rounds, so a command that ran late a second time would show.
  EXPECT_EQ(opened, 2);
}

TEST_F(MenuBarTest, KeyThatIsNoMnemonicClosesTheMenuAndRunsNothing) {
  int opened = 0;
  m_frame->SetCommandHandler(kOpenProblem, [&] { ++opened; });
  const BoardState before = m_frame->View().State();
  for (Qt::Key key : {Qt::Key_Z, Qt::Key_1}) {
    QMenu* menu = OpenGameMenu();
    ASSERT_NE(menu, nullptr);
    QTest::keyClick(menu, key);
    EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 10000));
    QTest::keyClick(m_frame->menuBar(), Qt::Key_Escape);
  }
  EXPECT_EQ(opened, 0);
  // The keys must be swallowed by the menu and not passed on to the board, whose heights would
  // then change.
  EXPECT_EQ(m_frame->View().State().m_heights, before.m_heights);
}

TEST_F(MenuBarTest, MnemonicOfADisabledItemClosesTheMenuAndRunsNothing) {
  // Open problem is disabled while the collapse after a clear runs.
  int opened = 0;
  m_frame->SetCommandHandler(kOpenProblem, [&] { ++opened; });
  // Set before the menu opens, because the actions take their enabled state from the board when a
  // pop-up is about to show. No explicit update is needed here.
  test::Position(m_frame->View()).m_newGameEnabled = 0;
  QMenu* menu = OpenGameMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_FALSE(m_frame->MenuAction(kOpenProblem)->isEnabled());
  QTest::keyClick(menu, Qt::Key_O);
  EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 10000));
  EXPECT_EQ(opened, 0);
}

TEST_F(MenuBarTest, HighlightingItemsLeavesTheStatusPaneAlone) {
  m_frame->View().SetStatusText("そのままの表示");
  QMenu* menu = OpenGameMenu();
  ASSERT_NE(menu, nullptr);
  // Gives one action a tip that Qt would normally show in the status bar on highlighting, so the
  // check has something to catch.
  m_frame->MenuAction(kNewGame)->setStatusTip(QStringLiteral("ここに出てはいけない"));
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) menu->setActiveAction(a);
    QApplication::processEvents();
    EXPECT_EQ(m_frame->StatusPane()->text(), QStringLiteral("そのままの表示"));
  }
  EXPECT_EQ(m_frame->LastMenuPopup(), 0);
}

TEST_F(MenuBarTest, PopupsShowTheRulesWhenTheyOpen) {
  CShelfyView& view = m_frame->View();
  test::Position(view).m_viewpointEnabled = 0;
  test::Position(view).m_hidePillarsEnabled = 0;
  test::Position(view).m_hintShown = 1;
  // Changing the board's fields does not touch the actions by itself; they follow only on an
  // update, either this call or the signal of an opening pop-up.
  m_frame->UpdateActions();
  EXPECT_FALSE(m_frame->MenuAction(kViewpoint)->isEnabled());
  EXPECT_FALSE(m_frame->MenuAction(kHidePillars)->isEnabled());
  EXPECT_TRUE(m_frame->MenuAction(kHint)->isChecked());
  test::Position(view).m_viewpointEnabled = 1;
  test::Position(view).m_hidePillarsEnabled = 1;
  test::Position(view).m_hintShown = 0;
  // Sends the signal directly, which runs the same refresh as opening the pop-up but shows no
  // window.
  emit m_frame->Popup(2)->aboutToShow();
  EXPECT_TRUE(m_frame->MenuAction(kViewpoint)->isEnabled());
  EXPECT_TRUE(m_frame->MenuAction(kHidePillars)->isEnabled());
  EXPECT_FALSE(m_frame->MenuAction(kHint)->isChecked());
  emit m_frame->Popup(0)->aboutToShow();
  EXPECT_TRUE(m_frame->MenuAction(kNewGame)->isEnabled());
  EXPECT_TRUE(m_frame->MenuAction(kOpenProblem)->isEnabled());
  EXPECT_TRUE(m_frame->MenuAction(kHighScores)->isEnabled());
  EXPECT_FALSE(m_frame->MenuAction(kCloseProblem)->isEnabled()) << "no problem open";
  EXPECT_TRUE(m_frame->MenuAction(kChangeDesign)->isEnabled());
  EXPECT_TRUE(m_frame->MenuAction(kEditProblem)->isEnabled()) << "no problem open";
  EXPECT_FALSE(m_frame->MenuAction(kResetDesign)->isEnabled()) << "the built-in design";
  EXPECT_FALSE(m_frame->MenuAction(kSaveProblem)->isEnabled()) << "not in the editor";
}

TEST_F(MenuBarTest, PaletteChangeRebuildsTheBarAndKeepsTheEmbossedIcons) {
  const int builds = m_frame->MenuBarBuilds();
  const QImage embossed = m_frame->MenuIcons().EmbossedStrip();
  // Kept only to compare addresses. It must not be dereferenced after the palette change, since
  // the rebuild replaces the menu.
  QMenu* oldGame = m_frame->Popup(0);
  QPalette other = m_frame->palette();
  other.setColor(QPalette::Dark, QColor(200, 0, 0));
  other.setColor(QPalette::Window, QColor(0, 90, 0));
  m_frame->setPalette(other);
  QApplication::processEvents();
  // Exactly one rebuild, although two colours changed, because both arrive in a single palette.
  EXPECT_EQ(m_frame->MenuBarBuilds(), builds + 1);
  EXPECT_NE(m_frame->Popup(0), oldGame);
  EXPECT_EQ(m_frame->menuBar()->actions().size(), kPopupCount);
  // The new Dark is red, so a strip embossed again with this palette would have red shadows and
  // differ from the saved one.
  EXPECT_EQ(m_frame->MenuIcons().EmbossedStrip(), embossed);
}

}  // namespace
}  // namespace shelfy
