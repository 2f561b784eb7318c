#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "board_scale.h"
#include "command_table.h"
#include "main_frame.h"
#include "settings_store.h"
#include "support/paint_recorder.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

TEST(LargestFittingScaleTest, TheBoardGrowsWhileTheWindowFitsTheRoom) {
  // A window of 500 x 440 at 1x has 20 x 100 beside the board.
  struct Case {
    QSize frame;
    int scaleNow;
    QSize room;
    int largest;
  };
  const Case cases[] = {
      {{500, 440}, 1, {800, 600}, 1},
      {{500, 440}, 1, {980, 780}, 2},
      {{500, 440}, 1, {979, 780}, 1},
      {{500, 440}, 1, {980, 779}, 1},
      {{500, 440}, 1, {2560, 1440}, 3},
      {{500, 440}, 1, {1940, 1460}, 4},
      {{500, 440}, 1, {3840, 2160}, 4},
      // The same window measured at 3x.
      {{1460, 1120}, 3, {2560, 1440}, 3},
      {{1460, 1120}, 3, {1280, 1024}, 2},
      {{1460, 1120}, 3, {400, 300}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LargestFittingScale(c.frame, c.scaleNow, c.room), c.largest)
        << c.frame.width() << "x" << c.frame.height() << " at " << c.scaleNow << " in " << c.room.width() << "x"
        << c.room.height();
  }
}

// Three screens side by side for the whole process: a wide one, less the
// height of a panel, a square one and one with room for every size.
constexpr QPoint kOnWide(100, 80);
constexpr QPoint kOnSquare(2700, 60);
constexpr QPoint kOnLarge(3900, 60);

void UseTwoScreens() {
  const QString path = QDir::home().filePath(QStringLiteral("screens.json"));
  QFile file(path);
  if (!file.exists()) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
      {"name": "Wide", "x": 0, "y": 0, "width": 2560, "height": 1400, "logicalDpi": 96},
      {"name": "Square", "x": 2560, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
      {"name": "Large", "x": 3840, "y": 0, "width": 3840, "height": 2160, "logicalDpi": 96}]})");
  }
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path.toStdString()).c_str(), 1);
}

class BoardSizeTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    UseTwoScreens();
    ShownFrameTest::SetUp();
    ASSERT_EQ(QGuiApplication::screens().size(), 3);
  }

  // The frame's corner where a start puts it.
  void Start(QPoint corner) {
    m_settings.WriteString(Setting::kPlacement,
                           QStringLiteral("0:1:-1:-1:-1:-1:%1:%2:0:0").arg(corner.x()).arg(corner.y()));
    MakeFrame();
    ShowSettled(Wait::Active);
    View().StopGameTimer();
  }
  QScreen* ScreenOfFrame() { return QGuiApplication::screenAt(m_frame->frameGeometry().center()); }
  void Choose(int scale) {
    m_frame->ExecuteCommand(BoardScaleCommands()[static_cast<std::size_t>(scale - 1)]);
    QCoreApplication::processEvents();
  }
  bool Offered(int scale) {
    m_frame->UpdateActions();
    return m_frame->MenuAction(BoardScaleCommands()[static_cast<std::size_t>(scale - 1)])->isEnabled();
  }
  QVariant StoredScale() const {
    return QSettings(kCompanyName, kApplicationName).value(QStringLiteral("Settings/BoardScale"));
  }
  // What the window shows of the view now, as the window system has it.
  QImage Shown() {
    QCoreApplication::processEvents();
    const QImage window = m_frame->screen()->grabWindow(m_frame->winId()).toImage();
    return window.copy(QRect(View().mapTo(m_frame.get(), QPoint(0, 0)), View().size()))
        .convertToFormat(QImage::Format_RGB32);
  }

  SettingsStore m_settings;
};

TEST_F(BoardSizeTest, TheSizesEndTheViewMenuAsOneRadioGroupThatTheirDigitsChoose) {
  Start(kOnWide);
  const QList<QAction*> items = m_frame->Popup(2)->actions();
  ASSERT_GE(items.size(), 5);
  EXPECT_TRUE(items[items.size() - 5]->isSeparator());
  QActionGroup* group = m_frame->MenuAction(kBoardScale1)->actionGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isExclusive());
  for (int scale = 1; scale <= 4; ++scale) {
    QAction* item = items[items.size() - 5 + scale];
    EXPECT_EQ(item, m_frame->MenuAction(BoardScaleCommands()[static_cast<std::size_t>(scale - 1)]));
    EXPECT_EQ(item->actionGroup(), group);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_EQ(item->isChecked(), scale == 1);
    EXPECT_EQ(item->text(), QStringLiteral("表示サイズ %1倍(&%1)").arg(scale));
  }

  // Alt+V, then the digit, as a keyboard player chooses.
  QTest::keyClick(m_frame.get(), Qt::Key_V, Qt::AltModifier);
  QMenu* menu = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
  ASSERT_EQ(menu, m_frame->Popup(2));
  QTest::keyClick(menu, Qt::Key_2);
  EXPECT_EQ(View().BoardScale(), 2);
  EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
  m_frame->UpdateActions();
  EXPECT_TRUE(m_frame->MenuAction(kBoardScale2)->isChecked());
  EXPECT_FALSE(m_frame->MenuAction(kBoardScale1)->isChecked());
}

TEST_F(BoardSizeTest, ASizeGrowsTheBoardAloneAndTheWindowStaysOnItsScreen) {
  Start(kOnWide);
  const QSize frameAt1 = m_frame->size();
  const int menuBar = m_frame->menuBar()->height();
  const int statusBar = m_frame->statusBar()->height();
  const QSize toolBar = m_frame->ToolBar()->size();
  for (int scale : {3, 2, 1}) {
    SCOPED_TRACE(scale);
    Choose(scale);
    EXPECT_EQ(View().BoardScale(), scale);
    EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight) * scale);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->size() == m_frame->sizeHint(); }));
    EXPECT_EQ(m_frame->size(), frameAt1 + QSize(kClientWidth, kClientHeight) * (scale - 1));
    // Menus, toolbar and status bar keep the desktop's size.
    EXPECT_EQ(m_frame->menuBar()->height(), menuBar);
    EXPECT_EQ(m_frame->statusBar()->height(), statusBar);
    EXPECT_EQ(m_frame->ToolBar()->height(), toolBar.height());
    EXPECT_EQ(StoredScale().toInt(), scale);
    EXPECT_TRUE(ScreenOfFrame()->availableGeometry().contains(m_frame->frameGeometry()));
  }

  // Near the screen's far corner, a larger board moves the window back onto it.
  m_frame->move(2000, 1000);
  QCoreApplication::processEvents();
  Choose(3);
  ASSERT_EQ(View().BoardScale(), 3);
  QScreen* wide = QGuiApplication::screenAt(kOnWide);
  EXPECT_TRUE(wide->availableGeometry().contains(m_frame->frameGeometry()));
}

TEST_F(BoardSizeTest, ASizeTheScreenHasNoRoomForIsNotOfferedAndRefused) {
  struct Case {
    const char* screen;
    QPoint corner;
    int largest;
  };
  for (const Case& c : {Case{"wide", kOnWide, 3}, Case{"square", kOnSquare, 2}, Case{"large", kOnLarge, 4}}) {
    SCOPED_TRACE(c.screen);
    Start(c.corner);
    ASSERT_EQ(ScreenOfFrame(), QGuiApplication::screenAt(c.corner));
    const QSize before = m_frame->size();
    for (int scale = 1; scale <= 4; ++scale) EXPECT_EQ(Offered(scale), scale <= c.largest) << scale;
    if (c.largest < 4) {
      Choose(c.largest + 1);
      EXPECT_EQ(View().BoardScale(), 1);
      EXPECT_EQ(m_frame->size(), before);
      EXPECT_FALSE(StoredScale().isValid());
    }
    // The largest that fits is taken.
    Choose(c.largest);
    EXPECT_EQ(View().BoardScale(), c.largest);
    EXPECT_TRUE(ScreenOfFrame()->availableGeometry().contains(m_frame->frameGeometry()));
    m_frame.reset();
    test::ClearSettings();
  }
}

TEST_F(BoardSizeTest, TheSizeIsStoredAndRestoredWithThePlacement) {
  Start(kOnWide);
  Choose(3);
  m_frame->move(QPoint(200, 150));
  QCoreApplication::processEvents();
  const QRect placed = m_frame->frameGeometry();
  m_frame->close();
  m_frame.reset();

  MakeFrame();
  ShowSettled();
  EXPECT_EQ(View().BoardScale(), 3);
  EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight) * 3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->frameGeometry() == placed; }))
      << m_frame->frameGeometry().x() << "," << m_frame->frameGeometry().y();
  m_frame.reset();

  // Started on a screen too small for it: the largest that fits, and the
  // choice kept for the wide screen.
  Start(kOnSquare);
  EXPECT_EQ(View().BoardScale(), 2);
  EXPECT_TRUE(ScreenOfFrame()->availableGeometry().contains(m_frame->frameGeometry()));
  EXPECT_EQ(StoredScale().toInt(), 3);
  m_frame.reset();

  // The largest size, on a screen with room for it, comes back too.
  m_settings.WriteString(kSettingsSection, QStringLiteral("BoardScale"), QStringLiteral("4"));
  Start(kOnLarge);
  EXPECT_EQ(View().BoardScale(), 4);
  EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight) * 4);
  m_frame.reset();

  // A value out of range or unreadable shows the board at 1x.
  for (const char* stored : {"0", "5", "-2", "2.5", "zwei", ""}) {
    m_settings.WriteString(kSettingsSection, QStringLiteral("BoardScale"), QString::fromLatin1(stored));
    Start(kOnWide);
    EXPECT_EQ(View().BoardScale(), 1) << stored;
    EXPECT_EQ(View().size(), QSize(kClientWidth, kClientHeight)) << stored;
    m_frame.reset();
  }
}

TEST_F(BoardSizeTest, AClickPicksTheBoardPixelItFallsInOnBothSidesOfAMaskEdge) {
  Start(kOnWide);
  CShelfyView& view = View();
  const BoardState& s = test::Position(view);
  const std::optional<test::MaskEdge> edge = test::FindMaskEdge(view);
  ASSERT_TRUE(edge.has_value());
  QWindow* window = m_frame->windowHandle();
  for (int scale : {2, 3}) {
    Choose(scale);
    ASSERT_EQ(view.BoardScale(), scale);
    const QPointF origin = view.mapTo(m_frame.get(), QPointF(0, 0));
    // The last quarter of a logical pixel of board pixel x, and the first of
    // x + 1, on the last row of logical pixels of the board row.
    const double border = (edge->at.x() + 1) * scale;
    const double y = (edge->at.y() + 1) * scale - 0.25;
    const struct {
      double x;
      CellPos selected;
    } clicks[] = {{border - 0.25, edge->left}, {border, edge->right}, {border - scale, edge->left},
                  {border + scale - 0.25, edge->right}};
    for (const auto& c : clicks) {
      const QPointF local = origin + QPointF(c.x, y);
      const QPointF global = window->mapToGlobal(local);
      qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, 1);
      qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, 2);
      QCoreApplication::processEvents();
      ASSERT_EQ(s.m_phase, Selected) << scale << " at " << c.x;
      EXPECT_EQ(CellPos({s.m_selRow, s.m_selCol}), c.selected) << scale << " at " << c.x;
      view.Engine().RightClick();
    }
  }
}

// The window at 1x with every mark a player can call up, then the same at
// larger sizes: each shows the 1x pixels as squares. The goal display is
// off, so no text is on the board.
TEST_F(BoardSizeTest, CursorHintAndNextMoveMarksShowAtEverySize) {
  m_settings.WriteSwitch(Setting::kBeginner, true);
  m_settings.WriteSwitch(Setting::kGoal, false);
  Start(kOnWide);
  CShelfyView& view = View();
  QTest::keyClick(&view, Qt::Key_Right);
  ASSERT_TRUE(view.Keyboard().Cursor().shown);
  // Counted in positions alone, so the answer is the same on any machine.
  SolverBudget budget;
  budget.maxNodes = 2'000'000;
  budget.maxTime = std::chrono::milliseconds(0);
  budget.polish = 0;
  m_frame->SetNextMoveBudget(budget);
  m_frame->ExecuteCommand(kNextMove);
  // The source selected, its target marked as the hint marks it.
  ASSERT_EQ(view.State().m_phase, Selected);
  ASSERT_TRUE(view.State().m_hintShown);
  ASSERT_TRUE(std::any_of(view.State().m_hintMarks.begin(), view.State().m_hintMarks.end(), [](Byte m) { return m; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.Engine().RepaintPending(); }));
  const QImage small = Shown();
  ASSERT_EQ(small.size(), QSize(kClientWidth, kClientHeight));

  for (int scale : {2, 3}) {
    SCOPED_TRACE(scale);
    Choose(scale);
    const QImage large = Shown();
    ASSERT_EQ(large.size(), small.size() * scale);
    for (int y = 0; y < large.height(); ++y) {
      for (int x = 0; x < large.width(); ++x) {
        ASSERT_EQ(large.pixel(x, y), small.pixel(x / scale, y / scale)) << x << "," << y;
      }
    }
  }

  // A cursor move renews the boxes it leaves and enters, at the larger size.
  test::PaintRecorder recorder;
  view.installEventFilter(&recorder);
  QTest::keyClick(&view, Qt::Key_Down);
  QTest::keyClick(&view, Qt::Key_Down);
  QTest::keyClick(&view, Qt::Key_Left);
  QCoreApplication::processEvents();
  view.removeEventFilter(&recorder);
  ASSERT_FALSE(recorder.m_rects.empty());
  QImage after = Shown();
  m_frame->ExecuteCommand(kBoardScale1);
  m_frame->ExecuteCommand(kBoardScale3);
  QCoreApplication::processEvents();
  const QImage repainted = Shown();
  ASSERT_EQ(after.size(), repainted.size());
  for (int y = 0; y < after.height(); ++y) {
    for (int x = 0; x < after.width(); ++x) ASSERT_EQ(after.pixel(x, y), repainted.pixel(x, y)) << x << "," << y;
  }
}

// The window system may ask for any area, not only whole board pixels: the
// paint renews every board pixel the area touches.
TEST_F(BoardSizeTest, AnAreaOffTheBoardPixelGridIsRenewedWhole) {
  Start(kOnWide);
  Choose(3);
  m_sets.m_wallpaperOption = kWallpaperCentred;
  View().update();
  const QImage before = Shown();
  // A change nothing has asked to repaint yet: the wallpaper over everything.
  m_sets.m_wallpaperOption = kWallpaperTiled;
  const QRect area(10, 11, 301, 203);
  View().repaint(area);
  const QImage part = Shown();
  View().update();
  const QImage whole = Shown();
  int changed = 0;
  for (int y = 0; y < whole.height(); ++y) {
    for (int x = 0; x < whole.width(); ++x) {
      const QRgb want = area.contains(x, y) ? whole.pixel(x, y) : before.pixel(x, y);
      ASSERT_EQ(part.pixel(x, y), want) << x << "," << y;
      changed += area.contains(x, y) && whole.pixel(x, y) != before.pixel(x, y);
    }
  }
  EXPECT_GT(changed, area.width() * area.height() / 4);
}

}  // namespace
}  // namespace shelfy
