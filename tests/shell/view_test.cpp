/*
 * Checks the main view from its construction to its shutdown: which settings it reads and writes,
 * when the pictures and the first game are set up, and how clicks, keys and ticks change the board
 * and the screen. The ViewTest cases build a bare view over a cleared store and call
 * OnInitialUpdate themselves, so they can look at the state on either side of it. The WindowTest
 * cases begin with a shown frame whose first game has settled. Several set the live board position
 * directly to reach a state quickly, then let the event loop run under a time limit until the
 * result shows.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <QTemporaryDir>

#include <sys/stat.h>

#include <numeric>

#include "main_frame.h"
#include "settings_store.h"
#include "support/bmp_fixtures.h"
#include "support/bmp_writer.h"
#include "support/paint_recorder.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// Clears the stored settings before each test, so nothing one test stores reaches the next. The
// picture sets belong to the fixture and outlive the views, so a test can inspect them and several
// views can use them in turn.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
  }
  // Gives -1 for a missing entry, so a stored -1, as in the odd values below, looks the same as
  // none.
  int Stored(const char* name) const { return m_settings.ReadInt(kSettingsSection, name, -1); }

  SettingsStore m_settings;
  PictureSets m_sets;
  test::ScriptedAsker m_asker;
};

TEST_F(ViewTest, GameSwitchesAreReadAtStartAndWrittenAtShutdown) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    Byte bgm, sound, beginner, goal;
  };
  // A missing entry counts as on. BGM, Sound and Biginner take any of the odd values here as on
  // (5, -1 and 3 all become 1), but a Goal of 2 becomes 0. The key is spelled Biginner in the
  // store, and a different spelling would not be found.
  const std::vector<Case> cases = {
      {"clean store", {}, 1, 1, 1, 1},
      {"odd values", {{"BGM", 5}, {"Goal", 2}, {"Sound", -1}, {"Biginner", 3}}, 1, 1, 1, 0},
      {"all off", {{"BGM", 0}, {"Sound", 0}, {"Biginner", 0}, {"Goal", 0}}, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    test::ClearSettings();
    for (const auto& [name, value] : c.stored) m_settings.WriteInt(kSettingsSection, name, value);
    {
      CShelfyView view(m_sets, {"shelfy"});
      EXPECT_EQ(view.Sound().MusicOn(), c.bgm) << c.name;
      EXPECT_EQ(view.Sound().EffectsOn(), c.sound) << c.name;
      EXPECT_EQ(view.Engine().BeginnerMode(), c.beginner != 0) << c.name;
      EXPECT_EQ(view.State().m_goalShown, c.goal) << c.name;
      // Nothing is written while the program runs.
      for (const auto& [name, value] : c.stored) EXPECT_EQ(Stored(name), value) << c.name;
    }
    EXPECT_EQ(Stored("BGM"), c.bgm) << c.name;
    EXPECT_EQ(Stored("Sound"), c.sound) << c.name;
    EXPECT_EQ(Stored("Biginner"), c.beginner) << c.name;
    EXPECT_EQ(Stored("Goal"), c.goal) << c.name;
  }
}

TEST_F(ViewTest, ConstructionPreparesTheBuiltInPicturesAndNothingElse) {
  // Marks all four designs as changed, so finding every mark cleared afterwards shows that the
  // constructor dealt with them.
  m_sets.m_designChanged = {1, 1, 1, 1};
  CShelfyView view(m_sets, {"shelfy"});
  EXPECT_EQ(m_sets.m_designChanged, (std::array<Byte, 4>{}));
  EXPECT_EQ(m_sets.m_bookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_litBookFrames.Count(), kDefaultBookImageCount);
  EXPECT_EQ(m_sets.m_characterFrames.Count(), 3);
  EXPECT_EQ(view.Design().WallpaperSurface().size(), QSize(474, 394));
  // Counts the set cells of the mask; one that was never prepared would be expected to count
  // nothing.
  long capital = 0;
  for (const auto& row : view.Design().Masks().PillarCapitalMask) capital += std::count(row.begin(), row.end(), 1);
  EXPECT_GT(capital, 0);
  // The surface and the first game wait for the first initial update.
  EXPECT_TRUE(view.Renderer().Surface().isNull());
  EXPECT_EQ(view.Renderer().m_surfaceWidth, 0);
  EXPECT_EQ(view.State().m_phase, Finished);
  EXPECT_EQ(view.Rotated(), 0);
  EXPECT_EQ(view.Design().m_designCustom, 0);
}

TEST_F(ViewTest, FirstInitialUpdateStartsARandomGameWithoutAsking) {
  CShelfyView view(m_sets, {"shelfy", "/tmp/problem.shf"});
  view.SetAsker(&m_asker);
  // The path given at the start is only kept at this point. The first update still deals a random
  // game and puts no question to the player.
  EXPECT_EQ(view.Records().StartupProblemPath(), "/tmp/problem.shf");
  EXPECT_EQ(view.State().m_phase, Finished);
  view.OnInitialUpdate();
  const BoardState& s = test::Position(view);
  EXPECT_EQ(s.m_phase, Idle);
  EXPECT_TRUE(m_asker.m_asked.empty());
  EXPECT_EQ(std::count(s.m_heights.begin(), s.m_heights.end(), kPillar), 9);
  int books = 0;
  // Adds up positive heights only, so a cell marked with a negative value cannot lower the number
  // of books.
  for (int h : s.m_heights) books += h > 0 ? h : 0;
  EXPECT_EQ(books, 108);
  EXPECT_EQ(view.Renderer().m_surfaceWidth, kClientWidth);
  EXPECT_EQ(view.Renderer().m_surfaceHeight, kClientHeight);
}

TEST_F(ViewTest, CustomPicturesNamedInTheStoreAreRestoredAtTheFirstUpdate) {
  QTemporaryDir dir;
  const QString path = dir.filePath("books.bmp");
  ASSERT_TRUE(test::WriteFile(path, test::EncodeBmp(test::BookStrip(13), 24)));
  m_settings.WriteString(kSettingsSection, "BookFileName", path);
  // A value other than the 2 that ResetDesign stores, so the 0 found later must have come from the
  // store.
  m_settings.WriteInt(kSettingsSection, "WallpaperDisplayOption", 0);
  CShelfyView view(m_sets, {"shelfy"});
  view.OnInitialUpdate();
  EXPECT_EQ(m_sets.m_bookFrames.Count(), 13);
  EXPECT_EQ(view.Engine().BookImageCount(), 13);
  EXPECT_EQ(m_sets.m_wallpaperOption, 0);
  EXPECT_EQ(view.Design().m_designCustom, 1);
  // Books are dealt among the five pairs of that strip.
  const BoardState& s = test::Position(view);
  // Five pairs make the ten book values 0 to 9. A cell whose height is zero or negative skips the
  // inner loop.
  for (int c = 0; c < kCellCount; ++c) {
    for (int lv = 0; lv < s.m_heights[c]; ++lv) EXPECT_LT(s.m_books[c][lv], 10);
  }
}

TEST_F(ViewTest, OnlyAcceptedDesignFilesAreNamedInTheStoreAndResetForgetsThem) {
  QTemporaryDir dir;
  const QString books = dir.filePath("books.bmp");
  const QString wrong = dir.filePath("wrong.bmp");
  ASSERT_TRUE(test::WriteFile(books, test::EncodeBmp(test::BookStrip(13), 24)));
  ASSERT_TRUE(test::WriteFile(wrong, test::EncodeBmp(test::BookStrip(12), 24)));
  CShelfyView view(m_sets, {"shelfy"});
  view.OnInitialUpdate();

  // A strip of 12 pictures is refused where one of 13 is taken. The refusal must leave both the
  // store and the pictures in use untouched, which is why it comes before the good file.
  EXPECT_FALSE(view.LoadDesignFile(kBooksKind, wrong));
  EXPECT_EQ(m_settings.ReadString(kSettingsSection, "BookFileName", "<absent>"), "<absent>");
  EXPECT_EQ(view.Engine().BookImageCount(), kDefaultBookImageCount);
  ASSERT_TRUE(view.LoadDesignFile(kBooksKind, books));
  EXPECT_EQ(m_settings.ReadString(kSettingsSection, "BookFileName", ""), books);
  EXPECT_EQ(view.Engine().BookImageCount(), 13);

  // Stores something other than 2 first, so that the 2 read below is known to be written by the
  // reset.
  m_settings.WriteInt(kSettingsSection, "WallpaperDisplayOption", 1);
  view.ResetDesign();
  for (const char* name : {"CharacterFileName", "BookFileName", "WallpaperFileName"}) {
    // The reset overwrites the names and does not remove them; a removed entry would come back as
    // the <absent> default.
    EXPECT_EQ(m_settings.ReadString(kSettingsSection, name, "<absent>"), "") << name;
  }
  EXPECT_EQ(Stored("WallpaperDisplayOption"), 2);
  EXPECT_EQ(view.Engine().BookImageCount(), kDefaultBookImageCount);
}

TEST_F(ViewTest, RefusedDesignFilesKeepTheirNamesForTheNextStart) {
  QTemporaryDir dir;
  const QString wrong = dir.filePath("wrong.bmp");
  ASSERT_TRUE(test::WriteFile(wrong, test::EncodeBmp(test::BookStrip(12), 24)));
  // This file is never created, so one entry names a picture of the wrong shape and the other a
  // picture that is not there.
  const QString gone = dir.filePath("gone.bmp");
  m_settings.WriteString(kSettingsSection, "BookFileName", wrong);
  m_settings.WriteString(kSettingsSection, "WallpaperFileName", gone);
  {
    // The view is gone before the names are read, so this also covers what the shutdown writes.
    CShelfyView view(m_sets, {"shelfy"});
    view.OnInitialUpdate();
    EXPECT_EQ(m_sets.m_bookFrames.Count(), kDefaultBookImageCount);
    EXPECT_EQ(view.Design().m_designCustom, 0);
  }
  EXPECT_EQ(m_settings.ReadString(kSettingsSection, "BookFileName", ""), wrong);
  EXPECT_EQ(m_settings.ReadString(kSettingsSection, "WallpaperFileName", ""), gone);
}

TEST_F(ViewTest, AStoredPipeOrHugePictureLeavesTheBuiltInDesignAtTheStart) {
  QTemporaryDir dir;
  // Nobody writes to the pipe: opening it the plain way would block the start.
  const QString pipe = dir.filePath("pipe.bmp");
  // mkfifo takes the name as bytes, so it is encoded the way Qt encodes file names.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // Reading this one whole would hold the first window up for half a minute.
  const QString huge = dir.filePath("huge.bmp");
  // A row of 60000 pixels at 3 bytes each is 180000 bytes, and 60000 rows make 10.8 billion, plus
  // 54 bytes of headers. That does not fit in 32 bits, hence qint64. The file is sparse, so the
  // disk need not hold that much.
  ASSERT_TRUE(test::WriteSparseFile(huge, test::RawBmp(test::Fields(60000, 60000), {}, {}), qint64{60000} * 180000 + 54));
  for (const QString& path : {pipe, huge}) {
    for (const char* name : {"CharacterFileName", "BookFileName", "WallpaperFileName"}) {
      m_settings.WriteString(kSettingsSection, name, path);
    }
    CShelfyView view(m_sets, {"shelfy"});
    // Qt gives an image a new cache key when its contents are changed or replaced, so an equal key
    // after the update means the built-in wallpaper was left alone.
    const qint64 wallpaper = view.Design().WallpaperSurface().cacheKey();
    view.OnInitialUpdate();
    EXPECT_EQ(view.Design().m_designCustom, 0) << path.toStdString();
    EXPECT_EQ(view.Design().WallpaperSurface().cacheKey(), wallpaper) << path.toStdString();
    EXPECT_EQ(view.Engine().BookImageCount(), kDefaultBookImageCount) << path.toStdString();
    EXPECT_EQ(view.State().m_phase, Idle) << path.toStdString();
    EXPECT_EQ(m_settings.ReadString(kSettingsSection, "WallpaperFileName", ""), path);
  }
}

// Each test starts with a visible window and a settled first game, so no step of the deal is still
// running when it acts.
class WindowTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    ShownFrameTest::SetUp();
    MakeFrame();
    ShowSettled();
  }
};

TEST_F(WindowTest, WindowHoldsTheFixedClientArea) {
  EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight));
  EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
  EXPECT_EQ(m_frame->minimumSize(), m_frame->maximumSize());
  // Board, goal display and character all inside the client area.
  const Viewpoint v = View().CurrentViewpoint();
  // Tries the cells at the four ends of the board: (0,0) at level 8 for the top, (5,5) for the
  // bottom, (5,0) for the left and (0,5) for the right. The 48 is the size of a cell's picture,
  // added where its far edge counts. The last bound also keeps the board clear of the 64 pixels at
  // the right edge.
  EXPECT_GE(ProjectCell(v, 0, 0, 8).y, 0);
  EXPECT_LE(ProjectCell(v, 5, 5, 0).y + 48, kClientHeight);
  EXPECT_GE(ProjectCell(v, 5, 0, 0).x, 0);
  EXPECT_LE(ProjectCell(v, 0, 5, 0).x + 48, kClientWidth - 64);
}

TEST_F(WindowTest, ClickingAStackAndALegalTargetMovesTheBook) {
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  // A reference to the live position, so later reads see what the clicks did. The heights and the
  // book are copied now because the move changes them.
  BoardState& s = test::Position(View());
  const int from = CellIndex(move->source);
  const int to = CellIndex(move->target);
  const int fromHeight = s.m_heights[from];
  const int toHeight = s.m_heights[to];
  const int book = s.m_books[from][fromHeight - 1];

  const std::optional<QPoint> onSource = test::PointOn(View(), move->source);
  ASSERT_TRUE(onSource.has_value());
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *onSource);
  ASSERT_EQ(s.m_phase, Selected);
  EXPECT_EQ(s.m_selRow, move->source.row);
  EXPECT_EQ(s.m_selCol, move->source.col);

  // The selection shows on screen at the next tick: a yellow-chequered top.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_pendingSteps == 0; }, 5000));
  QImage shown = View().grab().toImage();
  // Where the top book shows, every other pixel is yellow.
  const Point top = ProjectCell(View().CurrentViewpoint(), move->source.row, move->source.col, fromHeight);
  int checked = 0;
  for (int dy = 0; dy < 48; ++dy) {
    for (int dx = 0; dx < 48; ++dx) {
      const Hit drawn = test::TopmostPicture(View(), top.x + dx, top.y + dy);
      // Skips the pixels where another picture lies over this top, or where this one does not
      // show. The rest must be chequered: at (1,0) the sum is odd and the pixel yellow, at (1,1)
      // it is even and keeps the book's colour.
      if (drawn.row != move->source.row || drawn.col != move->source.col || drawn.level != fromHeight) continue;
      const QRgb want = (dx + dy) % 2 ? qRgb(255, 255, 0) : test::BookColour(BookFrame(book, 11, 0));
      ASSERT_EQ(shown.pixel(top.x + dx, top.y + dy), want) << dx << "," << dy;
      ++checked;
    }
  }
  // Without this the loop could pass by skipping every pixel.
  EXPECT_GT(checked, 0);

  const std::optional<QPoint> onTarget = test::PointOn(View(), move->target);
  ASSERT_TRUE(onTarget.has_value());
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *onTarget);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_heights[to] != toHeight; }, 5000)) << "the book never moved";
  EXPECT_EQ(s.m_heights[from], fromHeight - 1);
  EXPECT_EQ(s.m_heights[to], toHeight + 1);
  // Levels count from 0, so the old height is the index of the new book: a stack of 3 gets it at
  // index 3 and becomes 4 high.
  EXPECT_EQ(s.m_books[to][toHeight], book);

  // And the player sees it on top of the target.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !View().Engine().RepaintPending(); }, 5000));
  shown = View().grab().toImage();
  // Looked up again because the stack is now one book taller, and the point clicked before need
  // not lie on its new top.
  const std::optional<QPoint> newTop = test::PointOn(View(), move->target);
  ASSERT_TRUE(newTop.has_value());
  EXPECT_EQ(shown.pixel(*newTop), test::BookColour(BookFrame(book, 11, 0)));
}

using test::PaintRecorder;

TEST_F(WindowTest, ANewCheerFrameRenewsOnlyTheCharacterSquare) {
  BoardState& s = test::Position(View());
  // With the timer stopped, only the tick made by hand below can change the picture. The events
  // already waiting are then run off, so that no older paint becomes the first one recorded.
  View().StopGameTimer();
  QCoreApplication::processEvents();
  PaintRecorder recorder;
  View().installEventFilter(&recorder);
  s.m_cheer = 1;
  // At 3 the next tick brings the next cheer frame, so a single GameTick takes the cheer from 1 to
  // 2.
  s.m_cheerTick = 3;
  View().Engine().GameTick();
  EXPECT_EQ(s.m_cheer, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.m_rects.empty(); }, 5000));
  View().removeEventFilter(&recorder);
  // A QRect made from two points includes both corners, so this is 63 pixels each way: 416 to 478
  // across and 276 to 338 down.
  EXPECT_EQ(recorder.m_rects.front(), QRect(QPoint(416, 276), QPoint(478, 338)));
}

TEST_F(WindowTest, TheCheerAndThePillarTimerComeAtTheirOwnTicksThoughTheClockSleeps) {
  struct Case {
    const char* name;
    bool beginner;
    int cheer;
    int cheerTick;
    int pillarTicks;
  };
  // Each case leaves one event to wait for. The first starts a cheer frame from tick 0; the second
  // has no cheer and a pillar count 8 short of 300, with beginner mode off.
  const Case cases[] = {
      {"the character's next frame", true, 1, 0, 5},
      {"the pillar timer's period", false, 0, 0, 292},
  };
  // Steps still pending from the deal would wake the clock too and spoil the count of wakes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return View().Engine().Settled(); }, 5000));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    View().SetBeginnerMode(c.beginner);
    BoardState& s = test::Position(View());
    s.m_cheer = c.cheer;
    s.m_cheerTick = c.cheerTick;
    s.m_pillarTicks = c.pillarTicks;
    const int wakes = View().Clock().Wakes();
    // Read straight from the position: a look through the view would run
    // the ticks itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.cheer ? s.m_cheer != c.cheer : s.m_pillarTicks >= 300; }, 5000));
    // From 292 to 300 is a count of eight, so with four wakes at most the clock cannot have woken
    // for each one.
    EXPECT_LE(View().Clock().Wakes() - wakes, 4) << "slept through the ticks before";
  }
}

TEST_F(WindowTest, RightClickCancelsTheSelection) {
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const std::optional<QPoint> onSource = test::PointOn(View(), move->source);
  ASSERT_TRUE(onSource.has_value());
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *onSource);
  // Makes sure there is a selection to cancel; otherwise Idle below would prove nothing.
  ASSERT_EQ(View().State().m_phase, Selected);
  QTest::mouseClick(&View(), Qt::RightButton, {}, *onSource);
  EXPECT_EQ(View().State().m_phase, Idle);
  EXPECT_FALSE(View().State().HasSelection());
}

TEST_F(WindowTest, F2AsksBeforeAbandoningAndEnterCutsTheCollapseShort) {
  BoardState& s = test::Position(View());
  // A score no new game begins with: it must survive the refused question and fall to 0 after the
  // accepted one.
  s.m_flatScore = 777;
  // Taken in order: no to the first F2, yes to the second.
  m_asker.m_answers = {false, true};
  QTest::keyClick(&View(), Qt::Key_F2);
  ASSERT_EQ(m_asker.m_asked.size(), 1u);
  EXPECT_EQ(m_asker.m_asked[0], QString::fromUtf8("現在のゲームを中断して\n新しいゲームを開始しますか？"));
  EXPECT_EQ(s.m_flatScore, 777);
  QTest::keyClick(&View(), Qt::Key_F2);
  EXPECT_EQ(m_asker.m_asked.size(), 2u);
  EXPECT_EQ(s.m_flatScore, 0);
  EXPECT_EQ(s.m_phase, Idle);

  // Sets the cleared phase by hand, so the test need not win a game. Enter then ends the collapse
  // within the key press, and every cell, pillars included, must be at height 0.
  s.m_phase = Cleared;
  QTest::keyClick(&View(), Qt::Key_Return);
  EXPECT_EQ(std::count(s.m_heights.begin(), s.m_heights.end(), 0), kCellCount);
}

TEST_F(WindowTest, StatusTextsReachTheStatusBar) {
  View().SetStatusText("移動できません");
  EXPECT_EQ(m_frame->StatusPane()->text(), QString::fromUtf8("移動できません"));
  test::Position(View()).m_phase = Finished;
  // Setting the phase does not touch the status bar; the prompt arrives with the painting.
  // repaint() paints before it returns, so the text can be read straight away.
  View().repaint();
  EXPECT_EQ(m_frame->StatusPane()->text(), QString::fromUtf8("F2キーを押して新規ゲーム開始"));
}

TEST_F(ViewTest, AHiddenViewStillPaintsAndThePlayGoesOn) {
  CShelfyView view(m_sets, {"shelfy"});
  test::UseFixtures(view.Design());
  view.OnInitialUpdate();
  ASSERT_FALSE(view.isVisible());
  ASSERT_TRUE(test::WaitSettled(view));
  BoardState& s = test::Position(view);

  // RepaintNow paints before it returns, even with no window to show it.
  GameAccess::RepaintPending(view.Engine()) = 1;
  view.RepaintNow();
  EXPECT_FALSE(view.Engine().RepaintPending());
  const std::optional<test::Move> move = test::FindLegalMove(view);
  ASSERT_TRUE(move.has_value());
  const Point top = ProjectCell(view.CurrentViewpoint(), move->source.row, move->source.col,
                                s.m_heights[CellIndex(move->source)]);
  // Samples the middle of the 48 pixel square at the stack's top. Any colour but the window's
  // background shows that the board was drawn on the surface.
  EXPECT_NE(view.Renderer().Surface().pixel(top.x + 24, top.y + 24), view.palette().color(QPalette::Window).rgb());

  const int to = CellIndex(move->target);
  const int toHeight = s.m_heights[to];
  // Hands the engine the hits directly in place of mouse events, as the view is not on screen.
  // Each names the top level of its stack at that moment, and the move then has to finish through
  // the event loop while the view stays hidden.
  view.Engine().ClickBoard({Hit{move->source.row, move->source.col, s.m_heights[CellIndex(move->source)]}});
  view.Engine().ClickBoard({Hit{move->target.row, move->target.col, toHeight}});
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.m_heights[to] == toHeight + 1; }, 5000));
}

}  // namespace
}  // namespace shelfy
