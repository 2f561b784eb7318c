/*
 * Tests the main window around the board: the stored placement, the game clock, the bars, the
 * commands and their questions, help and the about box. The placement and clock tests need no
 * window, while the others build a frame with Create. What a frame stores goes through the
 * settings, so tests destroy one frame and create another to see what comes back. Menu items and
 * buttons follow an update pass, so a test runs UpdateActions or processes events before it reads
 * them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <memory>
#include <utility>

#include "about_dialog.h"
#include "data_folder.h"
#include "game_clock.h"
#include "help_window.h"
#include "main_frame.h"
#include "placement.h"
#include "toolbar_dock.h"
#include "settings_store.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

TEST(PlacementTest, ParsesTenIntegersAsPercentIReadsThem) {
  struct Case {
    const char* text;
    std::optional<WindowPlacement> expected;
  };
  // A 0x prefix makes a number hexadecimal and a leading 0 octal: 0x64 is 100 and 0170 is 64 + 56
  // = 120. Blanks before a number are skipped, but one before a colon fails the text. Fewer than
  // ten numbers fail too, while whatever follows the tenth is ignored.
  const Case cases[] = {
      {"0:1:-1:-1:-1:-1:100:120:900:900", WindowPlacement{0, 1, -1, -1, -1, -1, 100, 120, 900, 900}},
      {"0x10:1:-1:-1:-1:-1:0x64:0170:0XfF:010", WindowPlacement{16, 1, -1, -1, -1, -1, 100, 120, 255, 8}},
      {" 2: +3:\t-1:-1:-1:-1:5:6:7:8 and then more", WindowPlacement{2, 3, -1, -1, -1, -1, 5, 6, 7, 8}},
      {"0:1:-1:-1:-1:-1:100:120:900:900:77", WindowPlacement{0, 1, -1, -1, -1, -1, 100, 120, 900, 900}},
      {"0:1:-1:-1:-1:-1:100:120:900", std::nullopt},
      {"", std::nullopt},
      {"0:1:-1:-1:-1:-1:100:120:900:", std::nullopt},
      {"0 :1:-1:-1:-1:-1:100:120:900:900", std::nullopt},
      {"0;1;-1;-1;-1;-1;100;120;900;900", std::nullopt},
      {"0:1:-1:-1:-1:-1:x100:120:900:900", std::nullopt},
      {"0:1:-1:-1:-1:-1:99999999999:120:900:900", std::nullopt},
      // The range of int, and one beyond it either way.
      {"0:1:-2147483648:-1:-1:-1:100:120:2147483647:900",
       WindowPlacement{0, 1, INT_MIN, -1, -1, -1, 100, 120, INT_MAX, 900}},
      {"0:1:-0x80000000:-1:-1:-1:100:120:0x7fffffff:900",
       WindowPlacement{0, 1, INT_MIN, -1, -1, -1, 100, 120, INT_MAX, 900}},
      {"0:1:-2147483649:-1:-1:-1:100:120:900:900", std::nullopt},
      {"0:1:-1:-1:-1:-1:100:120:2147483648:900", std::nullopt},
      {"0:1:-1:-1:-1:-1:100:120:0x80000000:900", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsePlacement(QString::fromLatin1(c.text)), c.expected) << c.text;
  }
}

TEST(PlacementTest, WritesTenDecimalIntegers) {
  // 0x78 is 120 and comes out in decimal, whatever base the value was read in.
  const WindowPlacement p{2, 1, -1, -1, -8, -8, 100, 0x78, 590, 560};
  EXPECT_EQ(FormatPlacement(p), QStringLiteral("2:1:-1:-1:-8:-8:100:120:590:560"));
  EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
}

TEST(GameClockTest, APausedClockKeepsWhatItWasToldAndTicksOnlyWhenResumed) {
  test::App();
  GameClock clock;
  QSignalSpy ticks(&clock, &GameClock::Tick);
  // Pausing before Start matters here: the start must be remembered with its period, yet no tick
  // may come until the pause ends.
  clock.SetPaused(true);
  clock.Start(10);  // the collapse starts while the window is minimised
  EXPECT_TRUE(clock.IsStarted());
  EXPECT_FALSE(clock.IsTicking());
  // Long enough for about six ticks of 10 ms if the clock were running.
  QTest::qWait(60);
  EXPECT_EQ(ticks.count(), 0);
  clock.SetPaused(false);
  EXPECT_TRUE(clock.IsTicking());
  EXPECT_EQ(clock.Period(), 10);
  // Two ticks show that the clock repeats after the pause and does not fire just once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 2; }, 10000));
  // Stopped while paused: showing the window again starts nothing.
  clock.SetPaused(true);
  clock.Stop();
  clock.SetPaused(false);
  EXPECT_FALSE(clock.IsTicking());
  EXPECT_FALSE(clock.IsStarted());
}

TEST(GameClockTest, QuietTicksAreSleptThroughAndRunBeforeAnyEventOrPause) {
  test::App();
  GameClock clock;
  // Counted from the first tick after a start: a late first wake moves the
  // ticks after it, as a repeating timer's would.
  int ticks = 0;
  int sinceMark = 0;
  bool markNext = true;
  QElapsedTimer mark;
  QObject::connect(&clock, &GameClock::Tick, [&] {
    ++ticks;
    ++sinceMark;
    // The tick that sets the mark starts the stopwatch and does not count itself. From then on
    // sinceMark can be compared with the elapsed time: 300 ms later about 30 ticks should have
    // been counted.
    if (std::exchange(markNext, false)) {
      mark.start();
      sinceMark = 0;
    }
  });
  // More quiet ticks than the test can last, so the clock has no reason to wake up by itself.
  int quiet = 100000;
  int asked = 0;
  // The clock asks how many of the coming ticks change nothing and gives the most it can use as
  // limit. Counting the questions shows that it does ask.
  clock.SetQuietTicks([&](int limit) { return ++asked, std::min(quiet, limit); });
  clock.Start(10);
  // Waits for the tick that starts the stopwatch, since the times below are measured from it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !markNext; }, 5000));
  QTest::qWait(300);
  EXPECT_LE(clock.Wakes(), 2) << "for about 30 quiet ticks";
  // The ticks slept through have not been delivered yet either. They are owed until something
  // makes the clock run them.
  EXPECT_LE(ticks, 2);
  EXPECT_GE(asked, 1);
  // Any event of the program first runs every tick that was due.
  int seenByTheEvent = -1;
  qint64 due = -1;
  quiet = 0;  // what the event changes
  QTimer::singleShot(0, &clock, [&] {
    // The time is read before the count, so both describe the moment at which the event runs.
    due = mark.elapsed() / 10;
    seenByTheEvent = sinceMark;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return seenByTheEvent >= 0; }, 5000));
  // 300 ms are 30 periods, and 29 leaves room for rounding. It also makes sure that enough ticks
  // were owed for the next check to mean something.
  ASSERT_GE(due, 29);
  // One tick less is allowed, for one that falls due just as the event runs.
  EXPECT_GE(seenByTheEvent, due - 1);
  // After it the next tick runs at its own time again, not at the end of
  // the sleep promised before.
  const int after = ticks;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > after; }, 5000));

  // Pausing runs what was owed and then nothing more.
  quiet = 100000;
  markNext = true;
  clock.Start(10);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !markNext; }, 5000));
  QTest::qWait(200);
  // Taken before the pause, because the ticks up to this moment are the ones that are owed.
  due = mark.elapsed() / 10;
  clock.SetPaused(true);
  ASSERT_GE(due, 19);
  EXPECT_GE(sinceMark, due - 1);
  const int paused = ticks;
  // Ten periods pass in this time, so a clock that still ran would show it.
  QTest::qWait(100);
  EXPECT_EQ(ticks, paused);
}

// Fixture for tests on a whole frame. m_frame can be reset and created again within one test, and
// the second frame then reads what the first one stored.
class FrameTest : public test::ShownFrameTest {
 protected:
  void TearDown() override {
    ShownFrameTest::TearDown();
    // The help test changes the data folder, which lives outside the fixture. Setting it here,
    // where gtest comes even after a failed test, keeps that folder from reaching the next one.
    SetDataFolder(QString());
  }
  void Create(bool show = true) {
    MakeFrame();
    if (!show) {
      // Gives the frame its first update without showing it, for tests that need a size or
      // position and no window on screen.
      m_frame->InitialUpdate();
      return;
    }
    ShowSettled();
    // Lets the update pass queued by showing the frame run, so that a test starts with its buttons
    // up to date.
    QApplication::processEvents();
  }
  BoardState& State() { return GameAccess::Position(View().Engine()); }
  QToolButton* Button(int id) {
    // The frame hands out actions, and the toolbar knows which widget stands for each. The cast
    // gives null for a widget that is no QToolButton.
    return qobject_cast<QToolButton*>(m_frame->ToolBar()->widgetForAction(m_frame->ToolbarAction(id)));
  }
  // Returns "-" when nothing is stored, which tells a missing entry from an empty one.
  QString Stored(const char* name) const {
    return m_settings.ReadString(QString::fromLatin1(kSettingsSection), QString::fromLatin1(name), QStringLiteral("-"));
  }
  // The view's client area sits whole inside the window, at its fixed size.
  void ExpectClientAreaHeld(const char* where) {
    // Docking may animate; the layout settles within a moment.
    const auto inside = [this] {
      // The frame must have reached the size its layout asks for, and the view's rectangle, mapped
      // into frame coordinates, must not be cut off at any side.
      return m_frame->size() == m_frame->sizeHint() &&
             m_frame->rect().contains(QRect(View().mapTo(m_frame.get(), QPoint(0, 0)), View().size()));
    };
    EXPECT_TRUE(QTest::qWaitFor(inside, 10000)) << where;
    EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight)) << where;
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(m_frame->size(), m_frame->minimumSize()) << where;
    EXPECT_EQ(m_frame->size(), m_frame->maximumSize()) << where;
  }

  // Reaches the same stored settings as the frame, to prepare them before it is made and to read
  // them afterwards.
  SettingsStore m_settings;
};

TEST_F(FrameTest, WindowHasCaptionMinimiseAndCloseAndNeverResizes) {
  Create();
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Shelfy for Windows"));
  const Qt::WindowFlags flags = m_frame->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  ExpectClientAreaHeld("start");
  // One pane with the idle text, nothing else in the status bar.
  EXPECT_EQ(m_frame->StatusPane()->text(), QStringLiteral(" "));
  // A single label means that no second pane has been added beside the text.
  EXPECT_EQ(m_frame->statusBar()->findChildren<QLabel*>().size(), 1);
  EXPECT_FALSE(m_frame->statusBar()->isSizeGripEnabled());
  // It stretches over the width.
  EXPECT_GE(m_frame->StatusPane()->width(), m_frame->statusBar()->width() - 12);
}

TEST_F(FrameTest, ClientAreaStaysFixedWhereverTheBarsGo) {
  Create();
  QToolBar* bar = m_frame->ToolBar();
  const QSize top = m_frame->size();
  for (Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::BottomToolBarArea, Qt::TopToolBarArea}) {
    // Adding a toolbar that the window already has moves it to the new area.
    m_frame->addToolBar(area, bar);
    // A docked toolbar shows again one turn later.
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible(); }, 10000));
    ExpectClientAreaHeld("docked");
    // A bar at the side takes its room from the width, so the frame has to grow beyond the view.
    if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea) {
      EXPECT_GT(m_frame->width(), kClientWidth);
    }
    EXPECT_EQ(m_frame->toolBarArea(bar), area);
  }
  // The loop ends at the top, where the bar began, so the frame must be back at its first size.
  EXPECT_EQ(m_frame->size(), top);
  // The two items' check marks, toolbar and status bar, as the menu shows them.
  auto marks = [this] {
    // The check marks follow the update pass, so one is run before they are read.
    m_frame->UpdateActions();
    return std::pair(m_frame->MenuAction(kToolbar)->isChecked(), m_frame->MenuAction(kStatusBar)->isChecked());
  };
  EXPECT_EQ(marks(), std::pair(true, true));
  m_frame->ExecuteCommand(kToolbar);
  ExpectClientAreaHeld("toolbar hidden");
  // The row of the hidden bar is given up by the frame and not handed to the view.
  EXPECT_LT(m_frame->height(), top.height());
  EXPECT_EQ(marks(), std::pair(false, true));
  m_frame->ExecuteCommand(kStatusBar);
  ExpectClientAreaHeld("both hidden");
  EXPECT_EQ(marks(), std::pair(false, false));
  m_frame->ExecuteCommand(kToolbar);
  EXPECT_EQ(marks(), std::pair(true, false));
  m_frame->ExecuteCommand(kStatusBar);
  ExpectClientAreaHeld("both back");
  EXPECT_EQ(marks(), std::pair(true, true));
  EXPECT_EQ(m_frame->size(), top);

  // Floating: dragged out by its handle and let go far from every edge.
  QWindow* window = m_frame->windowHandle();
  // The handle lies at the bar's left end, so a point 6 pixels in and halfway down grabs it. The
  // events go to the native window, which takes positions in the frame's coordinates.
  const QPoint grip = bar->mapTo(m_frame.get(), QPoint(6, bar->height() / 2));
  QTest::mousePress(window, Qt::LeftButton, {}, grip);
  QTest::mouseMove(window, grip + QPoint(200, 250));
  QTest::mouseRelease(window, Qt::LeftButton, {}, grip + QPoint(200, 250));
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->Dock().Floating(); }, 10000));
  ExpectClientAreaHeld("floating");
  EXPECT_LT(m_frame->height(), top.height());
  // A floating toolbar still puts its status texts into the frame's pane.
  QToolButton* goal = Button(kGoal);
  QWidget* floating = &m_frame->Dock().Window();
  // Once afloat, the button belongs to another window, so the mouse has to be moved there with
  // positions mapped to that window.
  ASSERT_EQ(goal->window(), floating);
  ASSERT_NE(floating, m_frame.get());
  QTest::mouseMove(floating->windowHandle(), goal->mapTo(floating, goal->rect().center()));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return m_frame->StatusPane()->text() == QStringLiteral("目標の本の配置を表示あるいは非表示にします"); }, 2000));
  // Let go by the screen's corner, the floating bar stays whole on the screen.
  const QRect room = m_frame->screen()->availableGeometry();
  // Ten pixels from the corner the bar has no room to the right or below, so it has to be pushed
  // back to fit.
  m_frame->Dock().Float(room.bottomRight() - QPoint(10, 10));
  EXPECT_TRUE(room.contains(floating->geometry())) << floating->geometry().x() << "," << floating->geometry().y();
}

TEST_F(FrameTest, StoredPlacementGivesTheCornerWithTheStandardSize) {
  Create(false);
  // The size the layout asks for, taken from a hidden frame before any placement is stored.
  const QSize standard = m_frame->sizeHint();
  m_frame.reset();
  // Written after the first frame is gone, so that nothing it stores can replace the text. The
  // last four numbers are two corners: 900 - 100 by 900 - 120 gives the 800 by 780 that the frame
  // must not take on.
  m_settings.WriteString(kSettingsSection, "Placement", "0:1:-1:-1:-1:-1:100:120:900:900");
  Create();
  EXPECT_EQ(m_frame->frameGeometry().topLeft(), QPoint(100, 120));
  EXPECT_EQ(m_frame->size(), standard);
  EXPECT_NE(m_frame->size(), QSize(800, 780));
  // A corner off every screen (a monitor unplugged since) comes back onto it.
  m_frame.reset();
  m_settings.WriteString(kSettingsSection, "Placement", "0:1:-1:-1:-1:-1:-5000:90000:0:0");
  Create();
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(desktop.contains(m_frame->frameGeometry()));
}

TEST_F(FrameTest, MalformedPlacementIsIgnoredAndAnEmptyOneCentres) {
  // Nine numbers instead of ten, so the whole text is refused, including the corner that could
  // still be read from it.
  m_settings.WriteString(kSettingsSection, "Placement", "0:1:-1:-1:-1:-1:100:120:900");
  Create(false);
  const QPoint platformChoice = m_frame->pos();
  EXPECT_NE(platformChoice, QPoint(100, 120));
  m_frame.reset();
  // Nothing stored: centred on the desktop.
  test::ClearSettings();
  Create();
  const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect placed = m_frame->frameGeometry();
  // One pixel is allowed, because an odd difference in size cannot be split evenly.
  EXPECT_LE(std::abs(placed.center().x() - desktop.center().x()), 1);
  EXPECT_LE(std::abs(placed.center().y() - desktop.center().y()), 1);
}

TEST_F(FrameTest, ClosingWritesThePlacementAndTheBarState) {
  Create();
  m_frame->move(200, 150);
  QApplication::processEvents();
  const QSize size = m_frame->frameGeometry().size();
  m_frame->addToolBar(Qt::LeftToolBarArea, m_frame->ToolBar());
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->ToolBar()->isVisible(); }, 10000));
  m_frame->ExecuteCommand(kStatusBar);
  QApplication::processEvents();
  // Measured after the bars have changed. The stored text must hold the far corner of this size:
  // 200 plus the width and 150 plus the height.
  const QSize moved = m_frame->frameGeometry().size();
  m_frame->ExecuteCommand(kExit);
  EXPECT_FALSE(m_frame->isVisible());
  EXPECT_EQ(Stored("Placement"), QStringLiteral("0:1:-1:-1:-1:-1:200:150:%1:%2")
                                     .arg(200 + moved.width())
                                     .arg(150 + moved.height()));
  // Shows that the two sizes differ, so the check above really tells the size at closing from the
  // earlier one.
  EXPECT_NE(moved, size);
  m_frame.reset();
  // A second frame has to find the bar on the left and the status bar hidden, from the settings
  // alone.
  Create();
  EXPECT_EQ(m_frame->toolBarArea(m_frame->ToolBar()), Qt::LeftToolBarArea);
  EXPECT_TRUE(m_frame->statusBar()->isHidden());
  m_frame->UpdateActions();
  EXPECT_TRUE(m_frame->MenuAction(kToolbar)->isChecked());
  EXPECT_FALSE(m_frame->MenuAction(kStatusBar)->isChecked());
  ExpectClientAreaHeld("restored");
}

TEST_F(FrameTest, DamagedBarStateIsIgnored) {
  const QByteArray damaged[] = {QByteArray("not a state"), QByteArray(40, '\xff'), QByteArray()};
  for (const QByteArray& value : damaged) {
    {
      // The inner block ends before the frame is made, because QSettings writes its pending
      // changes at the latest when it is destroyed.
      QSettings settings(QStringLiteral("Corvanel"), QStringLiteral("Shelfy"));
      settings.setValue(QStringLiteral("ControlBars/State"), value);
    }
    Create();
    EXPECT_EQ(m_frame->toolBarArea(m_frame->ToolBar()), Qt::TopToolBarArea);
    EXPECT_FALSE(m_frame->ToolBar()->isHidden());
    EXPECT_FALSE(m_frame->statusBar()->isHidden());
    ExpectClientAreaHeld("damaged state");
    m_frame.reset();
  }
  // A good state cut short changes nothing either.
  Create();
  m_frame->addToolBar(Qt::RightToolBarArea, m_frame->ToolBar());
  ASSERT_TRUE(QTest::qWaitFor([this] { return m_frame->ToolBar()->isVisible(); }, 10000));
  m_frame->close();
  m_frame.reset();
  QSettings settings(QStringLiteral("Corvanel"), QStringLiteral("Shelfy"));
  const QByteArray good = settings.value(QStringLiteral("ControlBars/State")).toByteArray();
  // Makes sure that a real state was stored and that most of it remains after eight bytes are cut
  // off.
  ASSERT_GT(good.size(), 20);
  settings.setValue(QStringLiteral("ControlBars/State"), good.left(good.size() - 8));
  // This settings object stays alive, so its change has to be written out before the next frame
  // reads it.
  settings.sync();
  Create();
  // The shortened state named the right side. The bar at the top shows that the state was refused
  // as a whole and not applied in part.
  EXPECT_EQ(m_frame->toolBarArea(m_frame->ToolBar()), Qt::TopToolBarArea);
}

TEST_F(FrameTest, MinimisedOrHiddenWindowPausesTheGame) {
  Create();
  GameClock& clock = View().Clock();
  ASSERT_TRUE(clock.IsTicking());
  QSignalSpy ticks(&clock, &GameClock::Tick);
  const BoardState before = State();
  m_frame->showMinimized();
  // Delivers the change of window state, from which the frame learns that it has to pause.
  QApplication::processEvents();
  EXPECT_TRUE(clock.IsPaused());
  // Three ticks of 100 ms would fit into this wait.
  QTest::qWait(350);
  EXPECT_EQ(ticks.count(), 0);
  EXPECT_EQ(State().m_pillarTicks, before.m_pillarTicks);
  m_frame->showNormal();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() > 0; }, 10000));
  // The clock goes on at the pace it had: 10 ms while a cleared board collapses and 100 ms
  // otherwise.
  EXPECT_EQ(clock.Period(), before.m_phase == Cleared ? 10 : 100);

  m_frame->hide();
  QApplication::processEvents();
  // Ticks have come since the window was shown again, so the count starts anew for the hidden
  // window.
  ticks.clear();
  QTest::qWait(350);
  EXPECT_EQ(ticks.count(), 0);
  m_frame->show();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.count() > 0; }, 10000));
}

TEST_F(FrameTest, ModeSwitchAsksInPlayAndNotWhenFinished) {
  Create();
  ASSERT_TRUE(View().Engine().BeginnerMode());
  // Already in beginner mode: nothing, no question.
  m_frame->ExecuteCommand(kBeginnerMode);
  EXPECT_TRUE(m_asker.m_asked.empty());

  const CellArray heights = State().m_heights;
  // A no must leave both the mode and the board as they were, and the check marks with them.
  m_asker.m_answers = {false};
  m_frame->ExecuteCommand(kNormalMode);
  ASSERT_EQ(m_asker.m_asked.size(), 1u);
  EXPECT_EQ(m_asker.m_asked[0], QString::fromUtf8(texts::kModeSwitchPlaying));
  EXPECT_TRUE(View().Engine().BeginnerMode());
  EXPECT_EQ(State().m_heights, heights);
  m_frame->UpdateActions();
  EXPECT_TRUE(m_frame->MenuAction(kBeginnerMode)->isChecked());
  EXPECT_FALSE(m_frame->MenuAction(kNormalMode)->isChecked());

  m_asker.m_answers = {true};
  m_frame->ExecuteCommand(kNormalMode);
  // The new game would ask a question of its own if it were started by its command. One yes has to
  // cover both.
  EXPECT_EQ(m_asker.m_asked.size(), 2u);  // no second question from the new game
  EXPECT_FALSE(View().Engine().BeginnerMode());
  EXPECT_EQ(State().m_phase, Idle);
  EXPECT_NE(State().m_heights, heights);

  // Set by hand just to bring up the question for the editor, and put back below so that the rest
  // of the test runs outside it.
  State().m_editMode = 1;
  m_asker.m_answers = {false};
  m_frame->ExecuteCommand(kBeginnerMode);
  EXPECT_EQ(m_asker.m_asked.back(), QString::fromUtf8(texts::kModeSwitchEditing));
  EXPECT_FALSE(View().Engine().BeginnerMode());
  State().m_editMode = 0;

  // Finished: the flag flips at once, the next game uses it.
  State().m_phase = Finished;
  const CellArray finished = State().m_heights;
  const std::size_t asked = m_asker.m_asked.size();
  m_frame->ExecuteCommand(kBeginnerMode);
  EXPECT_EQ(m_asker.m_asked.size(), asked);
  EXPECT_TRUE(View().Engine().BeginnerMode());
  EXPECT_EQ(State().m_heights, finished);
  m_frame->UpdateActions();
  EXPECT_TRUE(m_frame->MenuAction(kBeginnerMode)->isChecked());
  EXPECT_FALSE(m_frame->MenuAction(kNormalMode)->isChecked());
}

TEST_F(FrameTest, SmallCommandsFlipTheirFlagsAndCheckedButtonsShowPressed) {
  Create();
  const Byte goal = View().State().m_goalShown;
  m_frame->ExecuteCommand(kGoal);
  EXPECT_NE(View().State().m_goalShown, goal);
  const Byte sound = View().Sound().EffectsOn();
  m_frame->ExecuteCommand(kEffects);
  EXPECT_NE(View().Sound().EffectsOn(), sound);

  m_frame->ExecuteCommand(kHidePillars);
  EXPECT_EQ(State().m_pillarsShown, 0);
  m_frame->ExecuteCommand(kHint);
  EXPECT_EQ(State().m_hintShown, 1);
  // The buttons change with the update pass that the commands asked for, which runs when events
  // are processed.
  QApplication::processEvents();
  EXPECT_TRUE(Button(kHidePillars)->isChecked());
  EXPECT_TRUE(Button(kHint)->isChecked());
  m_frame->ExecuteCommand(kHidePillars);
  QApplication::processEvents();
  EXPECT_FALSE(Button(kHidePillars)->isChecked());

  // The viewpoint turns the board and keeps the selection in board terms.
  State().m_selRow = 2;
  State().m_selCol = 3;
  m_frame->ExecuteCommand(kViewpoint);
  EXPECT_EQ(View().Rotated(), 1);
  EXPECT_EQ(State().m_selRow, 2);
  EXPECT_EQ(State().m_selCol, 3);
  State().m_selRow = State().m_selCol = -1;

  // A disabled command does nothing, also when called directly.
  State().m_viewpointEnabled = 0;
  m_frame->ExecuteCommand(kViewpoint);
  // Still 1 from the turn above. Had the command run, a second turn would have brought it back.
  EXPECT_EQ(View().Rotated(), 1);
  QApplication::processEvents();
  EXPECT_FALSE(Button(kViewpoint)->isEnabled());
}

TEST_F(FrameTest, UndoTakesBackAMoveMadeWithTheMouse) {
  Create();
  const CellArray start = State().m_heights;
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move);
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *test::PointOn(View(), move->source));
  // The target's point is looked up after the first click, when the source is already selected.
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *test::PointOn(View(), move->target));
  ASSERT_TRUE(test::WaitSettled(View()));
  QApplication::processEvents();
  ASSERT_NE(State().m_heights, start);
  // The mouse release brought the toolbar up to date.
  EXPECT_TRUE(Button(kUndo)->isEnabled());
  EXPECT_TRUE(m_frame->ToolbarAction(kOpenProblem)->isEnabled());
  EXPECT_TRUE(m_frame->ToolbarAction(kEditProblem)->isEnabled());
  EXPECT_FALSE(m_frame->ToolbarAction(kToPillar)->isEnabled()) << "not in the editor";
  m_frame->ExecuteCommand(kUndo);
  ASSERT_TRUE(test::WaitSettled(View()));
  QApplication::processEvents();
  // One step back uses up the undo, so the button goes grey with it.
  EXPECT_FALSE(Button(kUndo)->isEnabled());
}

TEST_F(FrameTest, ToolbarUpdatesOncePerTurnAndNotAtAllWhileNothingHappens) {
  Create();
  QApplication::processEvents();
  int passes = m_frame->UpdatePasses();
  // Three commands within one turn of the event loop must share a single pass, so the count rises
  // by 1 and not by 3.
  for (int k = 0; k < 3; ++k) m_frame->ExecuteCommand(kGoal);
  QApplication::processEvents();
  EXPECT_EQ(m_frame->UpdatePasses(), passes + 1);
  // Finished with no timer due: the program waits without a pass.
  View().StopGameTimer();
  State().m_phase = Finished;
  QApplication::processEvents();
  passes = m_frame->UpdatePasses();
  QTest::qWait(400);
  EXPECT_EQ(m_frame->UpdatePasses(), passes);
}

TEST_F(FrameTest, TheGameTellsTheToolbarOfItsChangesAndTicksAloneTellNothing) {
  Create();
  QApplication::processEvents();
  const int passes = m_frame->UpdatePasses();
  int ticks = 0;
  QObject::connect(&View().Clock(), &GameClock::Tick, m_frame.get(), [&] { ++ticks; });
  // A waiting game's clock sleeps through the ticks that change nothing; a
  // look at the game runs them, so each has happened in effect.
  const int wakes = View().Clock().Wakes();
  QTest::qWait(1500);
  // Read before the look at the game, so the figure covers the clock's own wake-ups during the
  // wait.
  const int woken = View().Clock().Wakes() - wakes;
  (void)View().State();
  // At 100 ms about 15 ticks fall due in 1.5 seconds. At least 8 must have been delivered by now,
  // with no more than 5 wake-ups.
  EXPECT_GE(ticks, 8) << "ticks due in 1.5 s";
  EXPECT_LE(woken, 5) << "wake-ups for " << ticks << " ticks that change nothing";
  QApplication::processEvents();
  EXPECT_EQ(m_frame->UpdatePasses(), passes) << "a waiting game's ticks";

  // A click is no command, yet the selection it makes enables Undo.
  ASSERT_FALSE(Button(kUndo)->isEnabled());
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const std::optional<QPoint> onSource = test::PointOn(View(), move->source);
  ASSERT_TRUE(onSource.has_value());
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *onSource);
  // No update is requested by the test, so the button can change only if the selection itself has
  // told the frame.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Button(kUndo)->isEnabled(); }, 2000));
}

TEST_F(FrameTest, EachGameSwitchIsStoredWhenItChanges) {
  Create();
  struct Case {
    int command;
    Setting setting;
  };
  for (const Case& c : {Case{kMusic, Setting::kBgm}, Case{kEffects, Setting::kSound}, Case{kGoal, Setting::kGoal}}) {
    const bool before = m_settings.ReadSwitch(c.setting);
    m_frame->ExecuteCommand(c.command);
    // Read while the frame is still open, so the switch must be stored at the change and not at
    // closing.
    EXPECT_NE(m_settings.ReadSwitch(c.setting), before) << SettingName(c.setting).toStdString();
  }
  // Switching mode with a game in play asks first.
  m_asker.m_answers = {true};
  const bool beginner = m_settings.ReadSwitch(Setting::kBeginner);
  // Chooses the mode that is not in use, because choosing the current one does nothing.
  m_frame->ExecuteCommand(beginner ? kNormalMode : kBeginnerMode);
  EXPECT_NE(m_settings.ReadSwitch(Setting::kBeginner), beginner);
}

TEST_F(FrameTest, HoveringAToolbarButtonShowsItsStatusText) {
  Create();
  QToolButton* hint = Button(kHint);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->toolTip(), QStringLiteral("ヒント"));
  // A button without an accessible name of its own is known by its text, so that is checked
  // instead.
  EXPECT_EQ(hint->accessibleName().isEmpty() ? hint->text() : hint->accessibleName(), QStringLiteral("ヒント"));
  QTest::mouseMove(hint, hint->rect().center());
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->StatusPane()->text() == QStringLiteral("ヒントを表示します"); }, 10000))
      << m_frame->StatusPane()->text().toStdString();
  // Moving the mouse off the toolbar must bring back the idle text, a single blank.
  QTest::mouseMove(&View(), QPoint(5, 5));
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->StatusPane()->text() == QStringLiteral(" "); }, 10000));
  // The view's own texts go to the same pane.
  View().SetStatusText("ここには置けません");
  EXPECT_EQ(m_frame->StatusPane()->text(), QStringLiteral("ここには置けません"));
}

TEST_F(FrameTest, HelpOpensTheJapaneseHelpPageOrSaysItFailed) {
  Create();
  QTemporaryDir data;
  const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/help/index.html");
  // Works with or without a built help beside the program, so the rest of the test can rely on
  // some page being there.
  if (!QFileInfo::exists(built)) {
    // Without the built help, a page of our own in a data folder of our own.
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("help")));
    QFile page(data.filePath(QStringLiteral("help/index.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html lang=\"ja\"><meta charset=\"utf-8\"><title>ヘルプ</title></html>");
    page.close();
    SetDataFolder(data.path());
  }
  std::vector<QUrl> asked;
  bool succeed = true;
  // Takes the place of the desktop: it notes each address and reports success or failure as the
  // test decides, and no browser opens.
  m_frame->SetUrlOpener([&](const QUrl& url) {
    asked.push_back(url);
    return succeed;
  });
  m_frame->ExecuteCommand(kHelp);
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_TRUE(asked[0].isLocalFile());
  EXPECT_TRUE(asked[0].toLocalFile().endsWith(QStringLiteral("/help/index.html")));
  QFile page(asked[0].toLocalFile());
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QString html = QString::fromUtf8(page.readAll());
  EXPECT_TRUE(html.contains(QStringLiteral("lang=\"ja\"")));
  EXPECT_TRUE(m_asker.m_notices.empty());

  // The desktop cannot show it: the game's own window does.
  succeed = false;
  m_frame->ExecuteCommand(kHelp);
  // The window is looked up among the frame's children, so the frame has to own it.
  const HelpWindow* own = m_frame->findChild<HelpWindow*>();
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->isVisible());
  // asked[1] is the request that has just failed, so the game's window must show the same page the
  // desktop was asked for.
  EXPECT_EQ(own->Browser()->source(), asked[1]);
  EXPECT_TRUE(m_asker.m_notices.empty());

  // No help where it should be: the message, and the desktop is not asked.
  SetDataFolder(data.path() + QStringLiteral("/nowhere"));
  asked.clear();
  m_frame->ExecuteCommand(kHelp);
  EXPECT_TRUE(asked.empty());
  ASSERT_EQ(m_asker.m_notices.size(), 1u);
  EXPECT_EQ(m_asker.m_notices[0], QStringLiteral("ヘルプの起動に失敗しました。"));

  m_frame->ExecuteCommand(kWebPage);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], QUrl(QString::fromUtf8(WebPageAddress())));
  // The opener still reports failure here, and the count of notices stays at 1, so a web page that
  // does not open adds no message.
  EXPECT_EQ(m_asker.m_notices.size(), 1u);
}

TEST_F(FrameTest, AboutBoxIsLaidOutInDialogUnits) {
  Create();
  bool seen = false;
  // The about command does not return until the box is closed. The checks are queued beforehand
  // and run inside the box's own event loop.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    EXPECT_EQ(box->windowTitle(), QStringLiteral("バージョン情報"));
    // Dialog units depend on the box's font, so the expected pixels are worked out by the box
    // itself rather than written down.
    EXPECT_EQ(box->size(), box->FromDialogUnits(0, 0, 181, 73).size());
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>()) {
      if (!label->text().isEmpty()) {
        texts << label->text();
        if (label->text() == QStringLiteral("Shelfy for Windows Version 2.5")) {
          EXPECT_EQ(label->pos(), box->FromDialogUnits(40, 10, 0, 0).topLeft());
        }
      } else {
        // A label without text is the one holding the picture, which has its own place at 7, 7.
        EXPECT_EQ(label->pos(), box->FromDialogUnits(7, 7, 0, 0).topLeft());
        EXPECT_FALSE(label->pixmap().isNull());
      }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Shelfy for Windows Version 2.5")));
    EXPECT_EQ(texts.size(), 2);
    auto* ok = box->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), box->FromDialogUnits(65, 52, 50, 14));
    // Closes the box. Without this click the command below would not return.
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  m_frame->ExecuteCommand(kAbout);
  // Set inside the queued function, so it shows that the checks above really ran while the box was
  // open.
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace shelfy
