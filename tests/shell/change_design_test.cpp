/*
 * Drives the design dialog with mouse and key events and checks the pictures, messages, stored
 * settings and painted pixels that result. In the base fixture Write makes a bitmap, Open shows a
 * dialog on a stored kind, and Browse queues a path for the scripted asker before it clicks the
 * button. The dialog keeps working sets of its own until OK, so the tests compare those with the
 * shared picture sets. The derived fixture starts the dialog through the game's command instead,
 * where it is modal and has to be played from a timer. Settings outlast a dialog, so each test
 * begins by clearing them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <functional>
#include <set>

#include "support/bmp_fixtures.h"
#include "support/bmp_writer.h"
#include "change_design_dialog.h"
#include "command_table.h"
#include "main_frame.h"
#include "support/fixture_pictures.h"
#include "support/scripted_asker.h"
#include "settings_store.h"
#include "shelfy_view.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

// Finds a child widget by its object name, so id 5 looks for "control5". The result is null when
// no child of type W has that name.
template <typename W>
W* Control(QWidget& dialog, int id) {
  return dialog.findChild<W*>(QStringLiteral("control%1").arg(id));
}

class ChangeDesignTest : public ::testing::Test {
 protected:
  // Starts each test from an empty store, the fixture pictures and a centred wallpaper. Later
  // checks lean on this state, such as the 11 book frames and the 200 x 150 wallpaper that must
  // stay until OK.
  void SetUp() override {
    test::App();
    test::ClearSettings();
    test::UseFixtures(m_design);
    m_sets.m_wallpaperOption = kWallpaperCentred;
  }

  QString Write(const QString& name, const QImage& image) {
    const QString path = m_dir.filePath(name);
    EXPECT_TRUE(test::WriteFile(path, test::EncodeBmp(image, 24)));
    return path;
  }

  // A dialog opened on `kind`.
  std::unique_ptr<CChangeDesign> Open(int kind) {
    // The dialog takes its first kind from the store, so the value has to be written before the
    // dialog is made. It is opened with show(), not exec(), so the test goes on while it is open.
    m_settings.WriteInt(Setting::kChangeDesignSelect, kind);
    auto dialog = std::make_unique<CChangeDesign>(m_sets, m_settings, m_asker, m_random);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }

  // Chooses `path` in the browse dialog, as the player would.
  void Browse(CChangeDesign& dialog, const QString& path) {
    // The click runs the whole browse step before it returns, so the answer has to be waiting in
    // the queue by then.
    m_asker.m_files.push_back(path);
    QTest::mouseClick(Control<QPushButton>(dialog, kBrowseButtonId), Qt::LeftButton);
  }

  // Picks the message boxes out of the record and leaves out the file choosers, so an empty result
  // means that no message was shown.
  std::vector<QString> Messages() const {
    std::vector<QString> out;
    for (const test::AskerEvent& e : m_asker.m_events) {
      if (e.kind == test::AskerEvent::kMessage) out.push_back(e.text);
    }
    return out;
  }

  QTemporaryDir m_dir;
  PictureSets m_sets;
  // Works on m_sets and so has to be declared after it: members are initialised in the order of
  // declaration.
  DesignPictures m_design{m_sets};
  SettingsStore m_settings;
  // Answers in the player's place: m_files holds the paths to choose next, and m_events records
  // each chooser and message in order.
  test::ScriptedAsker m_asker;
  Random m_random{7};
};

TEST_F(ChangeDesignTest, OpensOnTheStoredKindWithItsTextsAndTheRadiosOnlyForTheWallpaper) {
  struct Case {
    int stored;
    int shown;
  };
  // A stored number outside 0 to 2 opens on the wallpaper: 5 and -1 both show kind 2.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}, Case{-1, 2}}) {
    m_sets.m_wallpaperOption = kWallpaperTiled;
    auto dialog = Open(c.stored);
    auto* list = Control<QComboBox>(*dialog, kKindListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), QStringLiteral("キャラクタ（右下）"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("本と石柱"));
    EXPECT_EQ(list->itemText(2), QStringLiteral("背景"));
    EXPECT_EQ(list->currentIndex(), c.shown) << c.stored;
    EXPECT_EQ(dialog->SelectedKind(), c.shown) << c.stored;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("デザインの変更"));
    const char* texts[] = {"拡大して表示", "並べて表示", "中央に表示"};
    const int ids[] = {kStretchedRadioId, kTiledRadioId, kCentredRadioId};
    // The index is also the option's value, so texts and ids have to stay in the order stretched,
    // tiled, centred for the check against kWallpaperTiled.
    for (int i = 0; i < 3; ++i) {
      auto* radio = Control<QRadioButton>(*dialog, ids[i]);
      ASSERT_NE(radio, nullptr);
      EXPECT_EQ(radio->text(), QString::fromUtf8(texts[i]));
      EXPECT_EQ(radio->isEnabled(), c.shown == kWallpaperKind) << c.stored;
      EXPECT_EQ(radio->isChecked(), i == kWallpaperTiled);
    }
    EXPECT_EQ(Control<QPushButton>(*dialog, kBrowseButtonId)->text(), QStringLiteral("参照(&B)"));
    EXPECT_TRUE(Control<QPushButton>(*dialog, kOkButtonId)->isDefault());
    // Choosing another kind in the list switches the radios with it.
    list->setFocus();
    // One step that stays inside the list: 0 goes down to 1, 1 goes up to 0 and 2 goes up to 1.
    // None of them ends on the wallpaper, so the radios must be disabled afterwards.
    QTest::keyClick(list, c.shown == 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(dialog->SelectedKind(), c.shown == 0 ? 1 : c.shown - 1);
    EXPECT_EQ(dialog->accessibleDescription(), QStringLiteral("プレビュー：") + list->currentText());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, kTiledRadioId)->isEnabled());
  }
}

TEST_F(ChangeDesignTest, TheLayoutFollowsTheTemplateInDialogUnits) {
  auto dialog = Open(kWallpaperKind);
  const QFontMetrics metrics(dialog->font());
  // The horizontal base is the mean width of the 52 letters, rounded to the nearest pixel by the
  // added 26: a total of 390 gives 416 / 52 = 8.
  const int baseX = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  const int baseY = metrics.height();
  // A dialog unit is a quarter of the base width or an eighth of the base height, rounded to the
  // nearest pixel. With a base width of 7, 281 units are (1967 + 2) / 4 = 492 pixels.
  auto px = [](int du, int base, int div) { return (du * base + div / 2) / div; };
  EXPECT_EQ(dialog->width(), px(281, baseX, 4));
  EXPECT_EQ(dialog->height(), px(114, baseY, 8));
  const QRect ok = Control<QPushButton>(*dialog, kOkButtonId)->geometry();
  EXPECT_EQ(ok, QRect(px(226, baseX, 4), px(92, baseY, 8), px(50, baseX, 4), px(14, baseY, 8)));
  const QRect browse = Control<QPushButton>(*dialog, kBrowseButtonId)->geometry();
  EXPECT_EQ(browse, QRect(px(167, baseX, 4), px(92, baseY, 8), px(49, baseX, 4), px(14, baseY, 8)));
  const QRect list = Control<QComboBox>(*dialog, kKindListId)->geometry();
  EXPECT_EQ(list.topLeft(), QPoint(px(166, baseX, 4), px(7, baseY, 8)));
  // The preview takes the full height of the dialog and all the width left of the list, so moving
  // the list resizes it.
  EXPECT_EQ(dialog->PreviewArea(), QRect(0, 0, list.left(), dialog->height()));
}

TEST_F(ChangeDesignTest, EachKindTakesOnlyFilesOfItsSize) {
  struct Case {
    int kind;
    int width;
    int height;
    bool accepted;
  };
  // Book frames are 48 pixels square. Three are pillars and the others come in pairs, so 11 frames
  // hold four pairs and 13 hold five, while 10 or 12 would leave one book without its partner. A
  // character strip has to be 162 x 54 here, and one pixel more either way is refused. A wallpaper
  // may even be a single pixel.
  const Case cases[] = {
      {kBooksKind, 528, 48, true},     {kBooksKind, 576, 48, false},    {kBooksKind, 624, 48, true},
      {kBooksKind, 480, 48, false},    {kBooksKind, 528, 47, false},    {kCharacterKind, 162, 54, true},
      {kCharacterKind, 163, 54, false}, {kCharacterKind, 162, 55, false}, {kWallpaperKind, 1, 1, true},
      {kWallpaperKind, 640, 3, true},
  };
  for (const Case& c : cases) {
    // The asker serves every dialog of the test, so the events of the last case have to go before
    // front() and Messages() can speak for this one.
    m_asker.m_events.clear();
    auto dialog = Open(c.kind);
    const std::string name = std::to_string(c.kind) + ": " + std::to_string(c.width) + " x " + std::to_string(c.height);
    // The strip is made one frame longer than needed and then cut to the case's size, so 528 x 48
    // is cut from 12 frames and an odd size still gets real pixels.
    const QImage picture = c.kind == kBooksKind       ? test::BookStrip(c.width / 48 + 1).copy(0, 0, c.width, c.height)
                           : c.kind == kCharacterKind ? test::CharacterStrip(c.width, c.height)
                                                      : test::CodedWallpaper(c.width, c.height);
    const QString path = Write(QStringLiteral("k%1-%2x%3.bmp").arg(c.kind).arg(c.width).arg(c.height), picture);
    // The cache key changes when an image is replaced or altered, so an equal key after a refusal
    // shows that the working set was left alone.
    const qint64 before = dialog->WorkingSet(c.kind).Frame(0).cacheKey();
    Browse(*dialog, path);
    ASSERT_FALSE(m_asker.m_events.empty()) << name;
    EXPECT_EQ(m_asker.m_events.front().kind, test::AskerEvent::kOpenFile);
    EXPECT_EQ(m_asker.m_events.front().choice.title, QStringLiteral("画像を開く"));
    EXPECT_EQ(m_asker.m_events.front().choice.filter, QStringLiteral("画像ファイル(*.bmp)"));
    if (c.accepted) {
      EXPECT_TRUE(Messages().empty()) << name;
      EXPECT_EQ(dialog->ChosenPath(c.kind), QFileInfo(path).absoluteFilePath()) << name;
      // Frames are as wide as they are high, so the count follows from the size: 528 / 48 = 11
      // books, 162 / 54 = 3 characters. A wallpaper is one frame of any shape.
      const int frames = c.kind == kWallpaperKind ? 1 : c.width / c.height;
      EXPECT_EQ(dialog->WorkingSet(c.kind).Count(), frames) << name;
      EXPECT_EQ(dialog->WorkingSet(c.kind).FrameSize(),
                c.kind == kWallpaperKind ? QSize(c.width, c.height) : QSize(c.height, c.height))
          << name;
    } else {
      EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("サイズが異なるため画像を読めません。")}) << name;
      EXPECT_TRUE(dialog->ChosenPath(c.kind).isEmpty()) << name;
      EXPECT_EQ(dialog->WorkingSet(c.kind).Frame(0).cacheKey(), before) << name;
    }
    // The game's own pictures wait for OK.
    EXPECT_EQ(m_sets.m_bookFrames.Count(), 11) << name;
    EXPECT_EQ(m_sets.m_wallpaperFrames.FrameSize(), QSize(200, 150)) << name;
  }
}

TEST_F(ChangeDesignTest, TopDownFilesOfTheRightSizeAreTakenForEveryKind) {
  // Indexed by kind, so the order has to be character, books, wallpaper.
  const QImage pictures[] = {test::CharacterStrip(), test::BookStrip(11), test::CodedWallpaper(30, 20)};
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    m_asker.m_events.clear();
    auto dialog = Open(kind);
    const QString path = m_dir.filePath(QStringLiteral("top-down-%1.bmp").arg(kind));
    ASSERT_TRUE(test::WriteFile(path, test::EncodeBmp(pictures[kind], 24, /*topDown=*/true)));
    Browse(*dialog, path);
    EXPECT_TRUE(Messages().empty()) << kind;
    ASSERT_FALSE(dialog->ChosenPath(kind).isEmpty()) << kind;
    // Top row first, as in the picture.
    EXPECT_EQ(dialog->WorkingSet(kind).ExtractFrame(0).pixel(1, 1) | 0xFF000000u, pictures[kind].pixel(1, 1) | 0xFF000000u);
  }
  // And at the next start, from the store.
  const QString books = m_dir.filePath(QStringLiteral("top-down-1.bmp"));
  // Loads the file the loop wrote for kind 1, this time through the loader and without a dialog.
  EXPECT_TRUE(m_design.LoadDesignFile(kBooksKind, books));
}

TEST_F(ChangeDesignTest, PicturesAsPeopleHaveThemAreTaken) {
  struct Case {
    const char* name;
    int kind;
    QByteArray bytes;
    QSize frame;
  };
  // Written below at one bit per pixel, which keeps the file near 8 MB; at 24 bits it would be
  // about 200 MB.
  QImage camera(8192, 8192, QImage::Format_RGB32);
  camera.fill(qRgb(0, 0, 128));
  // The frame is the size expected in the working set. The two very large wallpapers arrive halved
  // in both directions, which keeps their shape: 20000 x 10 becomes 10000 x 5, and 8192 x 8192
  // becomes 4096 x 4096.
  const Case cases[] = {
      // ImageMagick's and GIMP's own: the 124-byte header.
      {"character, later header", kCharacterKind, test::WithLaterHeader(test::EncodeBmp(test::CharacterStrip(), 24), 124),
       QSize(54, 54)},
      {"books, later header with masks", kBooksKind,
       test::WithLaterHeader(test::EncodeBmp(test::BookStrip(11), 32, false, true), 108), QSize(48, 48)},
      {"a long strip of a wallpaper", kWallpaperKind, test::EncodeBmp(test::CodedWallpaper(20000, 10), 24),
       QSize(10000, 5)},
      {"a camera's wallpaper", kWallpaperKind, test::EncodeBmp(camera, 1), QSize(4096, 4096)},
  };
  for (const Case& c : cases) {
    m_asker.m_events.clear();
    auto dialog = Open(c.kind);
    const QString path = m_dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".bmp"));
    ASSERT_TRUE(test::WriteFile(path, c.bytes)) << c.name;
    Browse(*dialog, path);
    EXPECT_TRUE(Messages().empty()) << c.name;
    EXPECT_EQ(dialog->WorkingSet(c.kind).FrameSize(), c.frame) << c.name;
  }
}

TEST_F(ChangeDesignTest, RefusedFilesGetTheirMessageAndChangeNothing) {
  // Thirteen frames, unlike the fixture's eleven, so the count shows that this strip has really
  // replaced the first one.
  const QString accepted = Write(QStringLiteral("books.bmp"), test::BookStrip(13));
  const QString text = m_dir.filePath(QStringLiteral("notes.bmp"));
  // The name ends in .bmp but the content is text, so the refusal has to come from reading the
  // bytes.
  ASSERT_TRUE(test::WriteFile(text, QByteArray("these are not the pixels you are looking for\n")));
  const QString truncated = m_dir.filePath(QStringLiteral("cut.bmp"));
  // A bitmap starts with a file header of 14 bytes and commonly an info header of 40. Thirty bytes
  // end inside the second, before any pixel.
  ASSERT_TRUE(test::WriteFile(truncated, test::EncodeBmp(test::BookStrip(13), 24).left(30)));
  QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp"));
  // Nobody writes to the pipe: opening it the plain way would block.
  const QString pipe = m_dir.filePath(QStringLiteral("pipe.bmp"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  struct Case {
    QString path;
    const char* message;
  };
  const Case cases[] = {
      {m_dir.filePath(QStringLiteral("gone.bmp")), "ファイルが見つかりません。"},
      {m_dir.filePath(QStringLiteral("folder.bmp")), "ファイルが見つかりません。"},
      {pipe, "ファイルが見つかりません。"},
      {text, "BMP形式でないファイルは読み込めません。"},
      {truncated, "BMP形式でないファイルは読み込めません。"},
  };
  // One dialog serves all the cases, so each refusal is tried against the books accepted first.
  // Their path and working set must come through every one of them.
  auto dialog = Open(kBooksKind);
  Browse(*dialog, accepted);
  ASSERT_EQ(dialog->WorkingSet(kBooksKind).Count(), 13);
  const qint64 working = dialog->WorkingSet(kBooksKind).Frame(0).cacheKey();
  for (const Case& c : cases) {
    m_asker.m_events.clear();
    Browse(*dialog, c.path);
    ASSERT_EQ(Messages(), std::vector<QString>{QString::fromUtf8(c.message)}) << c.path.toStdString();
    const test::AskerEvent& shown = m_asker.m_events.back();
    EXPECT_EQ(shown.caption, QStringLiteral("Shelfy for Windows"));
    EXPECT_EQ(shown.icon, MessageIcon::kNone);
    EXPECT_EQ(dialog->ChosenPath(kBooksKind), QFileInfo(accepted).absoluteFilePath());
    EXPECT_EQ(dialog->WorkingSet(kBooksKind).Frame(0).cacheKey(), working);
    EXPECT_TRUE(dialog->isVisible());
  }
  // A cancelled chooser does nothing at all.
  m_asker.m_events.clear();
  // No path is queued this time, and the asker answers that as a player who cancels. The chooser
  // must be the sole event, with no message after it.
  QTest::mouseClick(Control<QPushButton>(*dialog, kBrowseButtonId), Qt::LeftButton);
  EXPECT_EQ(m_asker.Kinds(), std::vector<test::AskerEvent::Kind>{test::AskerEvent::kOpenFile});
}

// Forces the alpha to opaque, so that pixels from images with and without an alpha channel compare
// by colour alone.
QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) | 0xFF000000u; }

TEST_F(ChangeDesignTest, TheCharacterPreviewCentresTheFramesWithTheirGaps) {
  auto dialog = Open(kCharacterKind);
  const QImage shot = dialog->grab().toImage();
  const QRgb face = dialog->palette().color(QPalette::Button).rgb();
  const QRect area = dialog->PreviewArea();
  const int w = area.width(), h = area.height();
  const int y = (h - 54) / 2;
  for (int i = 0; i < 3; ++i) {
    // Three frames of 54 with two gaps of 10 take 182 pixels, centred in the width. In an area 300
    // wide the frames start at 59, 123 and 187, which leaves 59 on either side.
    const int x = i * (54 + 10) + (w - 3 * 54) / 2 - 10;
    // One pixel in from the corner, because the outermost ring of a frame has the key colour. The
    // next check takes the last pixel inside the ring at the opposite corner.
    EXPECT_EQ(At(shot, x + 1, y + 1), test::CharacterColour(i)) << i;
    EXPECT_EQ(At(shot, x + 52, y + 52), test::CharacterColour(i)) << i;
    // The key border is transparent.
    EXPECT_EQ(At(shot, x, y + 20), face) << i;
    EXPECT_EQ(At(shot, x + 20, y - 1), face) << i;
    EXPECT_EQ(At(shot, x + 54, y + 20), face) << i;
  }
  EXPECT_EQ(At(shot, 2, 2), face);
}

TEST_F(ChangeDesignTest, TheWallpaperPreviewStretchesThePictureInsideATenPixelMargin) {
  auto dialog = Open(kWallpaperKind);
  // A single pixel stretched over the whole area gives one flat colour, so the edges of the margin
  // can be checked to the pixel.
  Browse(*dialog, Write(QStringLiteral("dot.bmp"), test::CodedWallpaper(1, 1)));
  ASSERT_TRUE(Messages().empty());
  const QImage shot = dialog->grab().toImage();
  const QRgb face = dialog->palette().color(QPalette::Button).rgb();
  const QRect area = dialog->PreviewArea();
  const QRgb dot = test::WallpaperColour(0, 0);
  // The first and last pixels inside the margin: with ten pixels left free, the last column is
  // width - 11. The next loop looks one pixel further out on each side, where the dialog's own
  // colour must show.
  for (const QPoint p : {QPoint(10, 10), QPoint(area.width() - 11, area.height() - 11), QPoint(area.width() / 2, 40)}) {
    EXPECT_EQ(At(shot, p.x(), p.y()), dot) << p.x() << "," << p.y();
  }
  for (const QPoint p : {QPoint(9, 10), QPoint(10, 9), QPoint(area.width() - 10, 30), QPoint(30, area.height() - 10)}) {
    EXPECT_EQ(At(shot, p.x(), p.y()), face) << p.x() << "," << p.y();
  }
  // Whatever the option, a 2 x 2 picture fills the margin in four quarters.
  QTest::mouseClick(Control<QRadioButton>(*dialog, kTiledRadioId), Qt::LeftButton);
  Browse(*dialog, Write(QStringLiteral("four.bmp"), test::CodedWallpaper(2, 2)));
  const QImage four = dialog->grab().toImage();
  // The last column and row inside the margin, deep in the far quarters and away from the seams
  // where the four colours meet.
  const int right = area.width() - 11, bottom = area.height() - 11;
  EXPECT_EQ(At(four, 11, 11), test::WallpaperColour(0, 0));
  EXPECT_EQ(At(four, right, 11), test::WallpaperColour(1, 0));
  EXPECT_EQ(At(four, 11, bottom), test::WallpaperColour(0, 1));
  EXPECT_EQ(At(four, right, bottom), test::WallpaperColour(1, 1));
}

TEST_F(ChangeDesignTest, TheBooksPreviewShowsTheSmallSceneWithNewRandomBooksAtEveryPaint) {
  auto dialog = Open(kBooksKind);
  Browse(*dialog, Write(QStringLiteral("books.bmp"), test::BookStrip(11)));
  const int n = 11;
  const QRect area = dialog->PreviewArea();
  const Viewpoint view{area.width(), area.height(), 0};
  struct Stack {
    int row, col, kind, height;  // kind 0 pillar, 1 plain, 2 turned
  };
  // Listed in drawing order: where two boxes overlap on the screen, the later one wins. Changing
  // the order changes the expected picture.
  const Stack scene[] = {{0, 3, 0, 5}, {1, 1, 0, 5}, {2, 1, 2, 4}, {1, 2, 1, 4}, {1, 3, 1, 3}, {2, 2, 1, 3},
                         {2, 3, 1, 2}, {3, 0, 0, 5}, {3, 1, 2, 3}, {3, 2, 2, 2}, {3, 3, 2, 1}};
  // What was drawn last at every pixel: the allowed frames there.
  std::vector<std::set<int>> expected(static_cast<std::size_t>(area.width() * area.height()));
  for (const Stack& s : scene) {
    for (int level = 1; level <= s.height; ++level) {
      std::set<int> frames;
      if (s.kind == 0) {
        // The last three frames are the pillar's. With 11 frames the foot is 10, the top at level
        // 5 is 8 and the levels between are 9.
        frames = {level == 1 ? n - 1 : level == 5 ? n - 3 : n - 2};
      } else {
        // Each pair holds a plain book and its turned form, so a plain stack may show frames 0, 2,
        // 4 or 6 and a turned one 1, 3, 5 or 7. Which of them appears is random, hence a set.
        for (int k = 0; k < (n - 3) / 2; ++k) frames.insert(2 * k + (s.kind == 2 ? 1 : 0));
      }
      const Point c = ProjectCell(view, s.row, s.col, level);
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
          const int px = c.x + x, py = c.y + y;
          // Leaves out what the mask keeps transparent and what falls outside the area. Without
          // the bounds a box cut off at the side would be written into the neighbouring row of the
          // flat array.
          if (!BookBoxMask()[y][x] || px < 0 || py < 0 || px >= area.width() || py >= area.height()) continue;
          expected[static_cast<std::size_t>(py * area.width() + px)] = frames;
        }
      }
    }
  }
  const QRgb face = dialog->palette().color(QPalette::Button).rgb();
  std::vector<QImage> shots;
  std::set<int> seenBooks;
  // Each grab paints the scene anew. One paint need not bring up all eight book frames, so the
  // frames seen are gathered over four.
  for (int paint = 0; paint < 4; ++paint) {
    shots.push_back(dialog->grab().toImage());
    int drawn = 0;
    for (int py = 0; py < area.height(); ++py) {
      for (int px = 0; px < area.width(); ++px) {
        const std::set<int>& allowed = expected[static_cast<std::size_t>(py * area.width() + px)];
        const QRgb got = At(shots.back(), px, py);
        // No box reaches this pixel, so the background has to show through.
        if (allowed.empty()) {
          ASSERT_EQ(got, face) << px << "," << py;
          continue;
        }
        ++drawn;
        // Turns the colour back into a frame number. A colour that belongs to no frame leaves -1,
        // which is in no allowed set and so fails.
        int frame = -1;
        for (int f = 0; f < n; ++f) {
          if (test::BookColour(f) == got) frame = f;
        }
        ASSERT_TRUE(allowed.count(frame)) << px << "," << py << " frame " << frame;
        if (frame < n - 3) seenBooks.insert(frame);
      }
    }
    // Makes sure a good part of the scene lay inside the area, so the pixel checks had something
    // to compare.
    EXPECT_GT(drawn, 2000);
  }
  EXPECT_NE(shots[0], shots[1]);
  // Every pair turns up, both ways round.
  EXPECT_EQ(seenBooks.size(), 8u);
}

TEST_F(ChangeDesignTest, OkHandsOverEveryAcceptedKindAndStoresItsPath) {
  auto dialog = Open(kBooksKind);
  const QString books = Write(QStringLiteral("books.bmp"), test::BookStrip(13));
  Browse(*dialog, books);
  // Compared again after OK: the game must receive the very image the dialog was working with, not
  // another copy read from disk.
  const qint64 working = dialog->WorkingSet(kBooksKind).Frame(0).cacheKey();
  // Switching the kind keeps the books chosen.
  auto* list = Control<QComboBox>(*dialog, kKindListId);
  list->setFocus();
  // Up from the books leads to the character. That kind gets no new picture, yet it is the one
  // stored as the selection, because the store keeps the kind showing when OK is clicked.
  QTest::keyClick(list, Qt::Key_Up);
  ASSERT_EQ(dialog->SelectedKind(), kCharacterKind);
  QTest::mouseClick(Control<QPushButton>(*dialog, kOkButtonId), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(m_sets.m_bookFrames.Count(), 13);
  EXPECT_EQ(m_sets.m_bookFrames.Frame(0).cacheKey(), working);
  EXPECT_EQ(m_settings.ReadInt(Setting::kChangeDesignSelect), kCharacterKind);
  EXPECT_EQ(m_settings.ReadString(Setting::kBookFileName), QFileInfo(books).absoluteFilePath());
  EXPECT_TRUE(m_settings.ReadString(Setting::kCharacterFileName).isEmpty());
  EXPECT_TRUE(m_settings.ReadString(Setting::kWallpaperFileName).isEmpty());
  // One flag for each kind at its own index, and a fourth for the wallpaper option. New books set
  // index 1 and nothing else.
  EXPECT_EQ(m_sets.m_designChanged, (std::array<Byte, 4>{0, 1, 0, 0}));
  EXPECT_EQ(m_sets.m_characterFrames.Count(), 3);
}

TEST_F(ChangeDesignTest, TheWallpaperOptionIsKeptOnlyWithANewWallpaper) {
  struct Case {
    bool newWallpaper;
    int clicked;  // radio option, -1 none
    int option;   // afterwards
    bool flag;
  };
  // A clicked option counts when a new wallpaper comes with it; alone it is dropped. The flag also
  // needs a real change: choosing centred when it was centred already leaves it at 0.
  const Case cases[] = {{false, kWallpaperStretched, kWallpaperCentred, false},
                        {true, kWallpaperStretched, kWallpaperStretched, true},
                        {true, kWallpaperCentred, kWallpaperCentred, false},
                        {true, -1, kWallpaperCentred, false}};
  const int ids[] = {kStretchedRadioId, kTiledRadioId, kCentredRadioId};
  for (const Case& c : cases) {
    // The cases share the store and the picture sets, so what an earlier OK has left is put back
    // before each one.
    test::ClearSettings();
    m_sets.m_designChanged = {};
    m_sets.m_wallpaperOption = kWallpaperCentred;
    auto dialog = Open(kWallpaperKind);
    // Clicked before the browse, so the dialog has to remember the option until the wallpaper is
    // there.
    if (c.clicked >= 0) QTest::mouseClick(Control<QRadioButton>(*dialog, ids[c.clicked]), Qt::LeftButton);
    if (c.newWallpaper) Browse(*dialog, Write(QStringLiteral("w.bmp"), test::CodedWallpaper(30, 20)));
    QTest::mouseClick(Control<QPushButton>(*dialog, kOkButtonId), Qt::LeftButton);
    EXPECT_EQ(m_sets.m_wallpaperOption, c.option);
    EXPECT_EQ(m_sets.m_designChanged[3], c.flag ? 1 : 0);
    EXPECT_EQ(m_settings.ReadInt(Setting::kWallpaperDisplayOption), c.option);
    // Asks the store itself, because ReadInt gives the centred option even when no value was
    // written. An unchanged option must leave no key behind.
    EXPECT_EQ(QSettings(kCompanyName, kApplicationName).contains(QStringLiteral("Settings/WallpaperDisplayOption")), c.flag);
  }
}

// Copies every key and value, so a comparison also notices keys that were added or removed.
QMap<QString, QVariant> StoredValues() {
  QSettings store(kCompanyName, kApplicationName);
  QMap<QString, QVariant> values;
  for (const QString& key : store.allKeys()) values.insert(key, store.value(key));
  return values;
}

TEST_F(ChangeDesignTest, CancelLeavesPicturesAndStoreAsTheyWere) {
  auto dialog = Open(kBooksKind);
  // Taken after Open, which writes the selected kind itself. From here on the store must stay
  // equal, so the kind chosen in the list before Escape may not be stored either.
  const QMap<QString, QVariant> stored = StoredValues();
  const qint64 books = m_sets.m_bookFrames.Frame(0).cacheKey();
  Browse(*dialog, Write(QStringLiteral("books.bmp"), test::BookStrip(13)));
  auto* list = Control<QComboBox>(*dialog, kKindListId);
  list->setFocus();
  // Down from the books leads to the wallpaper, which enables the radio clicked next.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::mouseClick(Control<QRadioButton>(*dialog, kStretchedRadioId), Qt::LeftButton);
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(m_sets.m_bookFrames.Frame(0).cacheKey(), books);
  EXPECT_EQ(m_sets.m_wallpaperOption, kWallpaperCentred);
  EXPECT_EQ(m_sets.m_designChanged, (std::array<Byte, 4>{}));
  EXPECT_EQ(StoredValues(), stored);
}

// The command through the view: the modal dialog is driven while it runs.
class ViewDesignTest : public ChangeDesignTest {
 protected:
  void RunDialog(CShelfyView& view, const std::function<void(CChangeDesign&)>& play) {
    RunDialog([&] { view.OnChangeDesign(); }, play);
  }
  // The command blocks in the dialog's own event loop until the dialog closes. So the play is
  // queued on a timer first and runs inside that loop, while the command is still waiting. The
  // captured references stay valid because the callback ends before the loop can return.
  void RunDialog(const std::function<void()>& command, const std::function<void(CChangeDesign&)>& play) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      (void)QTest::qWaitFor([] { return qobject_cast<CChangeDesign*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
      // Looked up again after the wait, which also ends when five seconds pass without a dialog.
      // Then this is null and the play is left out.
      auto* dialog = qobject_cast<CChangeDesign*>(QApplication::activeModalWidget());
      if (dialog) {
        play(*dialog);
        // A play that leaves the dialog open would keep the command waiting for ever, so it is
        // closed as by a cancel.
        if (dialog->isVisible()) dialog->reject();
      }
      ran = true;
    });
    command();
    EXPECT_TRUE(ran);
  }
  // The reset item as the menu shows it after the frame's update pass.
  static bool ResetShownEnabled(CMainFrame& frame) {
    // The menu item takes over its state in this pass, so reading it without the pass could give
    // an old answer.
    frame.UpdateActions();
    return frame.MenuAction(command::kResetDesign)->isEnabled();
  }
};

// Three starts in a row with nothing in common but the settings store: the first changes the
// design, the second finds it and resets it, the third finds the built-in one. Each has picture
// sets of its own, and the blocks end one start before the next begins.
TEST_F(ViewDesignTest, AfterOkTheGameUsesTheNewPicturesAtOnceAndAtTheNextStart) {
  const QString books = Write(QStringLiteral("books.bmp"), test::BookStrip(13));
  const QString wallpaper = Write(QStringLiteral("wall.bmp"), test::CodedWallpaper(40, 30));
  m_settings.WriteInt(Setting::kChangeDesignSelect, kBooksKind);
  {
    PictureSets sets;
    CMainFrame frame(sets, {"shelfy"});
    frame.SetAsker(&m_asker);
    frame.InitialUpdate();
    CShelfyView& view = frame.View();
    // The count before the change, which must still hold while the new books are chosen but not
    // yet confirmed.
    const int bookPictures = view.Engine().BookImageCount();
    const Byte tickActive = view.State().m_gameTickActive;
    ASSERT_EQ(tickActive, 1);
    RunDialog(view, [&](CChangeDesign& dialog) {
      // The game tick rests while the dialog is open.
      EXPECT_EQ(view.State().m_gameTickActive, 0);
      Browse(dialog, books);
      auto* list = Control<QComboBox>(dialog, kKindListId);
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Down);
      Browse(dialog, wallpaper);
      QTest::mouseClick(Control<QRadioButton>(dialog, kTiledRadioId), Qt::LeftButton);
      // Nothing shows in the game before OK.
      EXPECT_EQ(sets.m_bookFrames.Count(), bookPictures);
      EXPECT_NE(sets.m_wallpaperFrames.FrameSize(), QSize(40, 30));
      QTest::mouseClick(Control<QPushButton>(dialog, kOkButtonId), Qt::LeftButton);
    });
    EXPECT_EQ(view.State().m_gameTickActive, tickActive);
    EXPECT_EQ(sets.m_bookFrames.Count(), 13);
    // The lit and goal books are sets of their own and must follow the new strip. If one kept the
    // old count, its frame numbers would no longer match the 13 books.
    EXPECT_EQ(sets.m_litBookFrames.Count(), 13);
    EXPECT_EQ(sets.m_goalBookFrames.Count(), 13);
    EXPECT_EQ(view.Design().WallpaperSurface().size(), QSize(40, 30));
    EXPECT_EQ(sets.m_wallpaperOption, kWallpaperTiled);
    EXPECT_EQ(view.Engine().BookImageCount(), 13);
    EXPECT_TRUE(ResetShownEnabled(frame));
    EXPECT_EQ(sets.m_designChanged, (std::array<Byte, 4>{0, 1, 1, 1}));
  }
  {
    PictureSets sets;
    CMainFrame frame(sets, {"shelfy"});
    frame.InitialUpdate();
    CShelfyView& view = frame.View();
    // A custom design from the store is one to reset, with no change yet.
    EXPECT_TRUE(ResetShownEnabled(frame));
    EXPECT_EQ(sets.m_bookFrames.Count(), 13);
    EXPECT_EQ(sets.m_wallpaperFrames.FrameSize(), QSize(40, 30));
    EXPECT_EQ(sets.m_wallpaperOption, kWallpaperTiled);
    // Back to the built-in design, and that is what the next start finds.
    view.ResetDesign();
    EXPECT_FALSE(ResetShownEnabled(frame));
    EXPECT_EQ(sets.m_bookFrames.Count(), kDefaultBookImageCount);
  }
  PictureSets sets;
  CShelfyView view(sets, {"shelfy"});
  view.OnInitialUpdate();
  EXPECT_EQ(sets.m_bookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(sets.m_wallpaperOption, kWallpaperCentred);
}

TEST_F(ViewDesignTest, ACancelledRunLeavesTheGameAsItWas) {
  PictureSets sets;
  CMainFrame frame(sets, {"shelfy"});
  frame.SetAsker(&m_asker);
  frame.InitialUpdate();
  CShelfyView& view = frame.View();
  const qint64 books = sets.m_bookFrames.Frame(0).cacheKey();
  // An equal key afterwards shows that the wallpaper surface was not even rebuilt, which a
  // comparison of sizes could not tell.
  const qint64 surface = view.Design().WallpaperSurface().cacheKey();
  RunDialog(view, [&](CChangeDesign& dialog) {
    Browse(dialog, Write(QStringLiteral("w.bmp"), test::CodedWallpaper(40, 30)));
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(sets.m_bookFrames.Frame(0).cacheKey(), books);
  EXPECT_EQ(view.Design().WallpaperSurface().cacheKey(), surface);
  EXPECT_EQ(sets.m_designChanged, (std::array<Byte, 4>{}));
  EXPECT_FALSE(ResetShownEnabled(frame));
  EXPECT_EQ(view.State().m_gameTickActive, 1);
}

TEST_F(ViewDesignTest, TheMenuItemAndTheToolbarButtonOpenTheDialogAndResetFollowsItsRule) {
  PictureSets sets;
  CMainFrame frame(sets, {"shelfy"});
  frame.SetAsker(&m_asker);
  frame.InitialUpdate();
  frame.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  EXPECT_FALSE(frame.CommandEnabled(command::kResetDesign));
  EXPECT_TRUE(frame.CommandEnabled(command::kChangeDesign));
  frame.UpdateActions();
  QAction* button = frame.ToolbarAction(command::kDesignButton);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isEnabled());
  const QString wallpaper = Write(QStringLiteral("w.bmp"), test::CodedWallpaper(30, 20));
  // A cancelled run leaves the reset disabled.
  RunDialog([&] { button->trigger(); }, [&](CChangeDesign& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("デザインの変更"));
    Browse(dialog, wallpaper);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(frame.CommandEnabled(command::kResetDesign));
  RunDialog([&] { frame.ExecuteCommand(command::kChangeDesign); }, [&](CChangeDesign& dialog) {
    Browse(dialog, wallpaper);
    QTest::mouseClick(Control<QPushButton>(dialog, kOkButtonId), Qt::LeftButton);
  });
  EXPECT_EQ(frame.View().Design().WallpaperSurface().size(), QSize(30, 20));
  EXPECT_TRUE(frame.CommandEnabled(command::kResetDesign));
  frame.UpdateActions();
  // The ampersand that marks the key is taken out, so the text is compared as the player reads it.
  EXPECT_EQ(frame.MenuAction(command::kResetDesign)->text().remove(QLatin1Char('&')), QStringLiteral("デザインをデフォルトに戻す(D)"));
  frame.ExecuteCommand(command::kResetDesign);
  EXPECT_FALSE(frame.CommandEnabled(command::kResetDesign));
  // The surface has to leave the size of the 30 x 20 picture at once, without a new start.
  EXPECT_EQ(frame.View().Design().WallpaperSurface().size(), QSize(474, 394));
  EXPECT_TRUE(m_settings.ReadString(Setting::kWallpaperFileName).isEmpty());
}

// Not a check: a picture of each preview for looking at.
TEST_F(ChangeDesignTest, Screenshots) {
  const QString dir = qEnvironmentVariable("SHELFY_SCREENSHOTS");
  // The skip also returns from the test, so nothing below runs without a folder to write to.
  if (dir.isEmpty()) GTEST_SKIP() << "SHELFY_SCREENSHOTS names no folder";
  // Puts the built-in pictures into the sets in place of the fixture's, so the dialogs opened
  // below show the design a player sees.
  DesignPictures builtIn(m_sets);
  builtIn.BuildDefaultPictures();
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    auto dialog = Open(kind);
    dialog->grab().save(QDir(dir).filePath(QStringLiteral("design-%1.png").arg(kind)));
  }
}

}  // namespace
}  // namespace shelfy
