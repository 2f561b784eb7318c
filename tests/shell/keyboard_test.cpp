#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QProgressDialog>
#include <QStyleOptionMenuItem>
#include <QTest>
#include <QTimer>

#include <functional>

#include <memory>

#include "main_frame.h"
#include "owner_drawn_menu.h"
#include "support/paint_recorder.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

using test::PaintRecorder;

class KeyboardTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    ShownFrameTest::SetUp();
    MakeFrame();
    ShowSettled(Wait::Active);
  }
  void TearDown() override {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    ShownFrameTest::TearDown();
  }
  BoardState& State() { return GameAccess::Position(View().Engine()); }
  const BoardCursor& Cursor() { return View().Keyboard().Cursor(); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(&View(), key, modifiers); }
  // Shows the cursor and walks it to a display cell with the arrows.
  void WalkTo(int row, int col) {
    if (!Cursor().shown) Key(Qt::Key_Space);
    // Bounded, so arrows going the wrong way fail rather than loop.
    for (int k = 0; k < kBoardSide && Cursor().row != row; ++k) Key(Cursor().row < row ? Qt::Key_Down : Qt::Key_Up);
    for (int k = 0; k < kBoardSide && Cursor().col != col; ++k) Key(Cursor().col < col ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(Cursor().row, row);
    EXPECT_EQ(Cursor().col, col);
  }
  void WalkToCell(CellPos cell) {
    const int rotated = View().Rotated();
    WalkTo(MapViewIndex(cell.row, rotated), MapViewIndex(cell.col, rotated));
  }
  void Click(CellPos cell) { ASSERT_TRUE(test::ClickCell(View(), cell)); }
  QImage Shown() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return !View().Engine().RepaintPending(); }, 5000));
    QCoreApplication::processEvents();
    return View().grab().toImage();
  }
  // Outline pixels of the cursor's place: how many show the outline exactly.
  int OutlinePixelsShown(const QImage& shown, CellPos cell) {
    const Viewpoint v = View().CurrentViewpoint();
    const BoardCursor at{true, MapViewIndex(cell.row, v.rotated), MapViewIndex(cell.col, v.rotated)};
    const Rect box = CursorBox(State().m_heights, v, at, State().m_pillarsShown != 0);
    const QImage& outline = CursorOutline(CursorLevel(State().m_heights, v, at, State().m_pillarsShown != 0) == 0);
    int same = 0;
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const QRgb o = outline.pixel(x, y);
        if (qAlpha(o) != 0 && (shown.pixel(box.left + x, box.top + y) | 0xff000000u) == (o | 0xff000000u)) ++same;
      }
    }
    return same;
  }
  static int OutlinePixelCount(bool floor) {
    int n = 0;
    const QImage& outline = CursorOutline(floor);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) n += qAlpha(outline.pixel(x, y)) != 0;
    }
    return n;
  }

};

TEST_F(KeyboardTest, ArrowsMoveTheCursorAsTheScreenShowsTheBoardFromEitherViewpoint) {
  for (int rotated : {0, 1}) {
    View().SetRotated(rotated);
    View().Keyboard().Hide();
    // The first key only shows the cursor where it was.
    const BoardCursor before = Cursor();
    Key(Qt::Key_Up);
    EXPECT_TRUE(Cursor().shown);
    EXPECT_EQ(Cursor().row, before.row);
    WalkTo(2, 2);
    struct Step {
      Qt::Key key;
      int row, col;
    };
    // Up goes toward the back row, whatever the viewpoint; the edges hold.
    for (const Step& s : {Step{Qt::Key_Up, 1, 2}, Step{Qt::Key_Up, 0, 2}, Step{Qt::Key_Up, 0, 2},
                          Step{Qt::Key_Left, 0, 1}, Step{Qt::Key_Down, 1, 1}, Step{Qt::Key_Right, 1, 2},
                          Step{Qt::Key_Right, 1, 3}}) {
      Key(s.key);
      EXPECT_EQ(Cursor().row, s.row) << rotated;
      EXPECT_EQ(Cursor().col, s.col) << rotated;
    }
    // The screen reader hears the display cell and the height of the board
    // cell shown there.
    const int h = State().m_heights[CellIndex(MapViewIndex(1, rotated), MapViewIndex(3, rotated))];
    const QString height = h < 0 ? QStringLiteral("石柱") : QStringLiteral("高さ%1").arg(h);
    EXPECT_EQ(View().accessibleDescription(), QStringLiteral("2行4列 ") + height) << rotated;
    WalkTo(5, 5);
    Key(Qt::Key_Down);
    Key(Qt::Key_Right);
    EXPECT_EQ(Cursor().row, 5);
    EXPECT_EQ(Cursor().col, 5);
  }
  EXPECT_EQ(View().accessibleName(), QStringLiteral("盤面"));
}

TEST_F(KeyboardTest, SpaceSelectsAndMovesAsClicksDoWithTheSameTextsFromEitherViewpoint) {
  for (int rotated : {0, 1}) {
    SCOPED_TRACE(rotated);
    View().SetRotated(rotated != 0);
    const std::optional<test::Move> move = test::FindLegalMove(View());
    ASSERT_TRUE(move.has_value());
    // A target not in line with the source, for a refusal.
    CellPos refused{-1, -1};
    for (int c = 0; c < kCellCount && refused.row < 0; ++c) {
      const CellPos t{c / 6, c % 6};
      if (t.row != move->source.row && t.col != move->source.col && State().m_heights[c] >= 0 &&
          test::PointOn(View(), t)) {
        refused = t;
      }
    }
    ASSERT_GE(refused.row, 0);

    WalkToCell(move->source);
    Key(Qt::Key_Space);
    ASSERT_EQ(State().m_phase, Selected);
    EXPECT_EQ((CellPos{State().m_selRow, State().m_selCol}), move->source);
    EXPECT_TRUE(View().accessibleDescription().endsWith(QStringLiteral(" 選択中")));
    WalkToCell(refused);
    Key(Qt::Key_Space);
    const QString byKey = View().StatusText();
    EXPECT_EQ(byKey.toStdString(), MoveResultText(kMoveNotInLine));
    Key(Qt::Key_Escape);
    ASSERT_EQ(State().m_phase, Idle);

    View().SetStatusText("");
    Click(move->source);
    ASSERT_EQ(State().m_phase, Selected);
    Click(refused);
    EXPECT_EQ(View().StatusText(), byKey);
    QTest::mouseClick(&View(), Qt::RightButton, {}, *test::PointOn(View(), move->source));
    ASSERT_EQ(State().m_phase, Idle);

    // And the move itself.
    const int from = CellIndex(move->source), to = CellIndex(move->target);
    const int fromHeight = State().m_heights[from], toHeight = State().m_heights[to];
    WalkToCell(move->source);
    Key(Qt::Key_Space);
    WalkToCell(move->target);
    Key(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_heights[to] == toHeight + 1; }, 5000));
    EXPECT_EQ(State().m_heights[from], fromHeight - 1);
    ASSERT_TRUE(test::WaitSettled(View()));
  }
}

TEST_F(KeyboardTest, EscapeCancelsTheSelectionAndBackspaceUndoesUnderItsRule) {
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const CellArray start = State().m_heights;
  // Nothing to undo yet.
  ASSERT_FALSE(View().Engine().UndoEnabled());
  // With undo disabled the key must be swallowed without touching the board.
  Key(Qt::Key_Backspace);
  EXPECT_EQ(State().m_heights, start);

  WalkToCell(move->source);
  Key(Qt::Key_Space);
  ASSERT_EQ(State().m_phase, Selected);
  Key(Qt::Key_Escape);
  EXPECT_EQ(State().m_phase, Idle);
  EXPECT_FALSE(State().HasSelection());

  // Cancelling leaves the cursor on the source, so one Space selects it again without a walk.
  Key(Qt::Key_Space);
  WalkToCell(move->target);
  Key(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_heights != start; }, 5000));
  // The heights can differ before the view has come to rest, so undo is tried after this second
  // wait.
  ASSERT_TRUE(test::WaitSettled(View()));
  ASSERT_TRUE(View().Engine().UndoEnabled());
  Key(Qt::Key_Backspace);
  // Checked without waiting, so undo has to restore the heights while the key is being handled.
  EXPECT_EQ(State().m_heights, start);
}

TEST_F(KeyboardTest, CursorShowsOnlyAfterTheFirstKeyAndGoesWithAClick) {
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const int rotated = View().Rotated();
  const int total = OutlinePixelCount(false);
  // A mouse player: a click and a cancel, no cursor anywhere.
  Click(move->source);
  QTest::mouseClick(&View(), Qt::RightButton, {}, *test::PointOn(View(), move->source));
  EXPECT_FALSE(Cursor().shown);
  QImage shown = Shown();
  for (int c = 0; c < kCellCount; ++c) {
    if (State().m_heights[c] > 0) {
      EXPECT_LT(OutlinePixelsShown(shown, CellPos{c / 6, c % 6}), total / 2) << c;
    }
  }

  // Walking there paints the outline where its picture is and, as it moves,
  // renews only the old and the new box.
  WalkToCell(move->source);
  (void)Shown();
  QTest::qWait(50);
  PaintRecorder recorder;
  View().installEventFilter(&recorder);
  const BoardCursor before = Cursor();
  Key(before.col > 0 ? Qt::Key_Left : Qt::Key_Right);
  Key(before.col > 0 ? Qt::Key_Right : Qt::Key_Left);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.m_rects.empty(); }, 5000));
  View().removeEventFilter(&recorder);
  const Viewpoint v = View().CurrentViewpoint();
  BoardCursor neighbour = before;
  neighbour.col += before.col > 0 ? -1 : 1;
  Rect allowed = CursorBox(State().m_heights, v, before, true);
  allowed.Unite(CursorBox(State().m_heights, v, neighbour, true));
  for (const QRect& r : recorder.m_rects) {
    EXPECT_TRUE(QRect(allowed.left, allowed.top, allowed.right - allowed.left, allowed.bottom - allowed.top).contains(r))
        << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
  }
  shown = Shown();
  EXPECT_EQ(OutlinePixelsShown(shown, move->source), total);
  EXPECT_EQ(MapViewIndex(Cursor().row, rotated), move->source.row);

  // A click hides it again.
  QTest::mouseClick(&View(), Qt::RightButton, {}, *test::PointOn(View(), move->source));
  EXPECT_FALSE(Cursor().shown);
  shown = Shown();
  EXPECT_LT(OutlinePixelsShown(shown, move->source), total / 2);
}

TEST_F(KeyboardTest, CursorFollowsTheTopOfItsCellAsBooksComeAndGo) {
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const int total = OutlinePixelCount(false);
  WalkToCell(move->source);
  Key(Qt::Key_Space);
  WalkToCell(move->target);
  const int to = CellIndex(move->target);
  const int toHeight = State().m_heights[to];
  Key(Qt::Key_Space);
  ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_heights[to] == toHeight + 1; }, 5000));
  ASSERT_TRUE(test::WaitSettled(View()));
  QTest::qWait(50);
  const QImage shown = Shown();
  EXPECT_EQ(OutlinePixelsShown(shown, move->target), total);
  // Where the outline was before the book came, none of it is left.
  const Viewpoint v = View().CurrentViewpoint();
  // The same cell projected at its old and its new height gives the two places where the outline's
  // top left corner belongs.
  const Point old = ProjectCell(v, MapViewIndex(move->target.row, v.rotated), MapViewIndex(move->target.col, v.rotated),
                                toHeight);
  const Point now = ProjectCell(v, MapViewIndex(move->target.row, v.rotated), MapViewIndex(move->target.col, v.rotated),
                                toHeight + 1);
  const QImage& outline = CursorOutline(toHeight == 0);
  int left = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // Moves a pixel of the old box into the new box's coordinates. With old.y 80 and now.y 72,
      // row 20 of the old box is row 28 of the new one. Pixels under the new outline are skipped,
      // as they match rightly.
      const int nx = old.x + x - now.x, ny = old.y + y - now.y;
      const bool inNew = nx >= 0 && nx < 48 && ny >= 0 && ny < 48 && qAlpha(CursorOutline(false).pixel(nx, ny)) != 0;
      if (qAlpha(outline.pixel(x, y)) == 0 || inNew) continue;
      left += (shown.pixel(old.x + x, old.y + y) | 0xff000000u) == (outline.pixel(x, y) | 0xff000000u);
    }
  }
  // A few pixels of the new book may happen to have the outline's colour, hence a small allowance.
  EXPECT_LT(left, 10);
  EXPECT_TRUE(View().accessibleDescription().endsWith(QStringLiteral("高さ%1").arg(toHeight + 1)))
      << View().accessibleDescription().toStdString();
}

TEST_F(KeyboardTest, ShortcutsRunTheirCommandsUnderTheEnableRules) {
  // Ctrl+N asks before abandoning the game, as the menu item does.
  m_asker.m_answers = {false};
  Key(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(m_asker.m_asked.size(), 1u);
  EXPECT_EQ(m_asker.m_asked[0], QString::fromUtf8(texts::kAbandonGame));

  // Ctrl+O and Ctrl+S reach their handlers only where the rules allow.
  int opened = 0, saved = 0;
  m_frame->SetCommandHandler(kOpenProblem, [&] { ++opened; });
  m_frame->SetCommandHandler(kSaveProblem, [&] { ++saved; });
  Key(Qt::Key_O, Qt::ControlModifier);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(saved, 0);  // only while editing
  State().m_newGameEnabled = 0;
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(opened, 1);
  State().m_newGameEnabled = 1;

  // Ctrl+H shows and hides the hint; Ctrl+Z undoes only when undo is enabled.
  Key(Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(State().m_hintShown, 1);
  Key(Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(State().m_hintShown, 0);
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  const CellArray start = State().m_heights;
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(State().m_heights, start);
  Click(move->source);
  Click(move->target);
  ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_heights != start; }, 5000));
  ASSERT_TRUE(test::WaitSettled(View()));
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(State().m_heights, start);

  // F1 opens the help; Ctrl+Q closes the window.
  std::vector<QUrl> opening;
  m_frame->SetUrlOpener([&](const QUrl& url) {
    opening.push_back(url);
    return true;
  });
  Key(Qt::Key_F1);
  EXPECT_TRUE(opening.size() == 1u || m_asker.m_notices.size() == 1u);
  Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }, 10000));
}

// Pixels of an area that are not the menu colour: text and its smoothed edges.
int TextPixels(const QImage& image, const QRect& area, const QColor& menu) {
  int n = 0;
  // QRect's bottom and right are inclusive, hence the <=. An area of zero width or height counts
  // nothing.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixelColor(x, y) != menu;
  }
  return n;
}

TEST_F(KeyboardTest, MenuItemsShowTheirKeysRightAligned) {
  QTest::keyClick(m_frame.get(), Qt::Key_G, Qt::AltModifier);
  QMenu* menu = m_frame->Popup(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 10000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  const QImage image = menu->grab().toImage();
  const QColor text = menu->palette().color(QPalette::Active, QPalette::Window);
  const QFontMetrics fm(menu->font());
  // The first item is highlighted as the menu opens from the keyboard.
  const QRect item = menu->actionGeometry(m_frame->MenuAction(kExit));
  const int keyWidth = fm.horizontalAdvance(QStringLiteral("Ctrl+Q"));
  const int right = item.right() + 1 - OwnerDrawnMenuStyle::kShortcutRight;
  const int labelEnd = item.left() + OwnerDrawnMenuStyle::kTextLeft + fm.horizontalAdvance(QStringLiteral("Shelfyの終了(X)"));
  ASSERT_GT(right - keyWidth, labelEnd);
  EXPECT_GT(TextPixels(image, QRect(right - keyWidth, item.top() + 1, keyWidth, item.height() - 2), text), 40);
  // Nothing between the label and the key, nor right of the key.
  EXPECT_EQ(TextPixels(image, QRect(labelEnd + 2, item.top(), right - keyWidth - labelEnd - 4, item.height()), text), 0);
  EXPECT_EQ(TextPixels(image, QRect(right + 1, item.top(), item.right() - right - 1, item.height()), text), 0);
  // An item without a key shows nothing in the key column.
  const QRect close = menu->actionGeometry(m_frame->MenuAction(kCloseProblem));
  EXPECT_EQ(TextPixels(image, QRect(right - keyWidth, close.top(), keyWidth, close.height()), text), 0);
  EXPECT_EQ(m_frame->MenuAction(kNewGame)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
  menu->close();

  // An item without a key is as wide as its label and the fixed extra; a key
  // adds the gap and the right margin.
  OwnerDrawnMenuStyle style;
  QStyleOptionMenuItem option;
  option.font = menu->font();
  option.menuItemType = QStyleOptionMenuItem::Normal;
  option.text = QStringLiteral("元に戻す(&U)");
  const QSize plain = style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize());
  EXPECT_EQ(plain, QSize(fm.horizontalAdvance(QStringLiteral("元に戻す(U)")) + OwnerDrawnMenuStyle::kExtraWidth,
                         fm.height() + OwnerDrawnMenuStyle::kExtraHeight));
  option.text += QStringLiteral("\tCtrl+Z");
  EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &option, QSize()).width(),
            plain.width() + OwnerDrawnMenuStyle::kShortcutGap + OwnerDrawnMenuStyle::kShortcutRight);
}

// The outline marks a stack to play; where the board it was put on is gone
// it goes, and the next arrow key brings it back.
TEST_F(KeyboardTest, CursorGoesWhenItsBoardIsGone) {
  struct Case {
    const char* name;
    std::function<void()> event;
  };
  const std::vector<Case> cases = {
      {"the board emptied as the close command does", [this] { View().Engine().ClearBoard(); }},
      {"leaving the editor",
       [this] {
         ASSERT_TRUE(View().Editor().ToggleEditMode(false));
         WalkTo(1, 1);
         ASSERT_TRUE(View().Editor().ToggleEditMode(false));
         ASSERT_EQ(State().m_editMode, 0);
       }},
      {"the design dialog",
       [this] {
         QTimer::singleShot(0, [] {
           if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
         });
         View().OnChangeDesign();
       }},
      // Last: a new game waits for the collapse it starts.
      {"the board cleared by a keyboard move",
       [this] {
         BoardState& s = State();
         // One book away from the target: the move clears the board.
         const CellArray target = s.m_target;
         int a = 0;
         while (a % 6 == 5 || target[a] == kPillar || target[a + 1] == kPillar) ++a;
         s.m_heights = target;
         s.m_heights[a] = 5;
         s.m_heights[a + 1] = 3;
         View().update();
         ASSERT_TRUE(test::WaitSettled(View()));
         WalkToCell({a / 6, a % 6});
         Key(Qt::Key_Space);
         ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_phase == Selected; }, 2000));
         WalkToCell({a / 6, a % 6 + 1});
         Key(Qt::Key_Space);
         ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_phase == Cleared; }, 5000));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(View().Engine().StartGame(StartQuestion::kDontAsk, StartLayout::kGenerate));
    ASSERT_TRUE(test::WaitSettled(View()));
    WalkTo(2, 3);
    ASSERT_TRUE(Cursor().shown);
    c.event();
    EXPECT_FALSE(Cursor().shown);
    // The next key shows it where it was.
    Key(Qt::Key_Down);
    EXPECT_TRUE(Cursor().shown);
  }
}

}  // namespace
}  // namespace shelfy
