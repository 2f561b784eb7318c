/*
 * Drives the problem editor through a real main frame with mouse clicks, keys and commands, then
 * compares the board, the questions asked, the caption and the files written. A test shows the
 * frame with or without a game in play, enters the editor, changes the board through the fixture's
 * helpers and leaves again. Questions and file choosers are answered from queues in m_asker, so an
 * answer has to be queued before the command that needs it. The helpers that select and move wait
 * for the view to settle, because the next click depends on where the stacks are drawn by then.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "command_table.h"
#include "fake_audio.h"
#include "support/fixture_pictures.h"
#include "main_frame.h"
#include "problem_file.h"
#include "settings_store.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// The caption of a board that has no file yet. Once saved, the file name takes the place of its
// first part, as in "cut.shf - Shelfy for Windows [編集]".
constexpr const char* kNewProblemCaption = "新規問題ファイル - Shelfy for Windows [編集]";

// A point on the cell's top picture, pillars included.
std::optional<QPoint> PointOnCell(const CShelfyView& view, CellPos cell) {
  // Heights from 0 up are left to test::PointOn. A negative height stands for a pillar, and -h
  // turns it into a positive level for ProjectCell.
  const int h = view.State().m_heights[CellIndex(cell)];
  if (h >= 0) return test::PointOn(view, cell);
  const Viewpoint v = view.CurrentViewpoint();
  // The view may be turned, so row and column are mapped to view indices before projecting. The
  // hits below are compared in board terms and need no mapping.
  const Point corner = ProjectCell(v, MapViewIndex(cell.row, v.rotated), MapViewIndex(cell.col, v.rotated), -h);
  for (int dy = 0; dy < 48; ++dy) {
    for (int dx = 0; dx < 48; ++dx) {
      // Tries the 48 by 48 pixels from the corner, row by row, and takes the first whose front hit
      // is this cell. A pixel where another cell comes first is passed over, since a click there
      // would reach that cell.
      const std::vector<Hit> hits = view.HitsAt(corner.x + dx, corner.y + dy);
      if (!hits.empty() && hits[0].row == cell.row && hits[0].col == cell.col) return QPoint(corner.x + dx, corner.y + dy);
    }
  }
  // No pixel belongs to the cell. Click fails the test on this, while the searching loops pass on
  // to another cell.
  return std::nullopt;
}

// Fixture with one frame per test. A fatal assertion inside a helper returns from that helper
// alone and the test body runs on, so a later failure in the same test may just follow from the
// first one.
class EditorTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    ShownFrameTest::SetUp();
    // Made but not yet shown, so that each test can choose between Show and StartPlaying.
    MakeFrame();
  }

  // The first game, in a window on screen.
  void StartPlaying() { ShowSettled(); }
  // Exposes the window without starting a game: the phase is still Finished and no game tick is
  // active afterwards.
  void Show() {
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
  }

  // A reference to the engine's live position. Tests write through it to set up a board, and must
  // take a copy when they want to compare before and after.
  BoardState& State() { return GameAccess::Position(View().Engine()); }

  // The point is looked up again at each click, because a change of height moves the place where a
  // cell's top is drawn.
  void Click(CellPos cell) {
    const std::optional<QPoint> at = PointOnCell(View(), cell);
    ASSERT_TRUE(at.has_value()) << cell.row << "," << cell.col;
    QTest::mouseClick(&View(), Qt::LeftButton, {}, *at);
  }
  // Needs a board with nothing selected, since a click made while a cell is selected acts as the
  // target of a move. The phase must change with the click itself, and the wait covers the drawing
  // that follows.
  void Select(CellPos cell) {
    Click(cell);
    ASSERT_EQ(State().m_phase, Selected);
    ASSERT_TRUE(test::WaitSettled(View()));
  }
  // The `which`-th legal move whose cells show a point to click, carried out.
  void MakeMove(int which = 0) {
    std::optional<test::Move> move;
    for (int a = 0; a < kCellCount && !move; ++a) {
      // Cells are numbered row by row, six to a row: index 15 is row 2, column 3.
      const CellPos source{a / 6, a % 6};
      // At least one book is needed to move from here, which rules out empty cells and pillars
      // alike.
      if (State().m_heights[a] < 1 || !test::PointOn(View(), source)) continue;
      for (int b = 0; b < kCellCount && !move; ++b) {
        const CellPos target{b / 6, b % 6};
        if (a == b || !View().Engine().CanMove(source, target) || !test::PointOn(View(), target)) continue;
        // Counts down over the pairs that qualify. With which = 5 the first five pairs lower it to
        // 0 and the sixth is taken.
        if (which-- == 0) move = test::Move{source, target};
      }
    }
    ASSERT_TRUE(move.has_value());
    // Read before the move, since the wait below looks for one book more: a target at 4 has to
    // reach 5.
    const int to = State().m_heights[CellIndex(move->target)];
    Select(move->source);
    Click(move->target);
    // First the book has to land, then the view has to come to rest. The phase must be Idle again
    // so that the next helper starts without a selection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_heights[CellIndex(move->target)] == to + 1; }, 5000));
    ASSERT_TRUE(test::WaitSettled(View()));
    ASSERT_EQ(State().m_phase, Idle);
  }
  // A pillar taken across onto a stack beside it.
  void SwapPillar() {
    for (int a = 0; a < kCellCount; ++a) {
      if (State().m_heights[a] != kPillar) continue;
      const CellPos pillar{a / 6, a % 6};
      // Trying the right and the lower neighbour is enough to meet each adjacent pair once as long
      // as the pillar is its upper or left cell; other pairs are not tried.
      for (const CellPos other : {CellPos{pillar.row, pillar.col + 1}, CellPos{pillar.row + 1, pillar.col}}) {
        // The neighbour may be empty but not a pillar, as two pillars changing places would leave
        // nothing to check.
        if (!OnBoard(other.row, other.col) || State().m_heights[CellIndex(other)] < 0) continue;
        if (!PointOnCell(View(), pillar) || !test::PointOn(View(), other)) continue;
        const int height = State().m_heights[CellIndex(other)];
        Select(pillar);
        Click(other);
        ASSERT_TRUE(test::WaitSettled(View()));
        // The two cells trade contents: with a stack of 3 beside it, the pillar's old cell ends at
        // 3 and the neighbour is the pillar.
        ASSERT_EQ(State().m_heights[CellIndex(other)], kPillar);
        ASSERT_EQ(State().m_heights[a], height);
        return;
      }
    }
    FAIL() << "no pillar to swap";
  }
  // The first stack of height 4 turned into a pillar.
  CellPos MakePillar() {
    for (int a = 0; a < kCellCount; ++a) {
      const CellPos cell{a / 6, a % 6};
      // ChangeToPillar accepts stacks of exactly kFlatHeight, so other heights are passed over.
      if (State().m_heights[a] != kFlatHeight || !test::PointOn(View(), cell)) continue;
      Select(cell);
      View().Engine().ChangeToPillar();
      // A non-fatal check, because gtest's fatal ones cannot be used in a function that returns a
      // value. The cell is returned so that a test can select the pillar again.
      EXPECT_EQ(State().m_heights[a], kPillar);
      return cell;
    }
    ADD_FAILURE() << "no stack of 4";
    return {};
  }
  // Enters the editor, answering the arrangement question if it comes.
  void Enter(bool fromGame) {
    // Without a game in play no question comes and the answer stays queued. Clearing the queue
    // below keeps it from answering some later question.
    m_asker.m_answers = {fromGame};
    ASSERT_TRUE(View().Editor().ToggleEditMode(true));
    m_asker.m_answers.clear();
    ASSERT_EQ(State().m_editMode, 1);
  }
  // Picks the plain messages out of the event log and leaves out questions and file choosers,
  // keeping their order.
  std::vector<QString> Messages() const {
    std::vector<QString> out;
    for (const test::AskerEvent& e : m_asker.m_events) {
      if (e.kind == test::AskerEvent::kMessage) out.push_back(e.text);
    }
    return out;
  }
  // The command as the frame shows it after its update pass: its menu item
  // and its toolbar button, if it has one, agree.
  bool ShownEnabled(int id) {
    // Runs the update pass here, so the result does not depend on whether the frame has already
    // made its own.
    m_frame->UpdateActions();
    const bool item = m_frame->MenuAction(id)->isEnabled();
    if (const QAction* button = m_frame->ToolbarAction(id)) {
      EXPECT_EQ(button->isEnabled(), item) << id;
    }
    return item;
  }

  // Queues the name for the file chooser before running the command. If the command refuses the
  // board before it opens a chooser, the name stays in the queue.
  QString SaveAs(const QString& name) {
    const QString path = m_dir.filePath(name);
    m_asker.m_files.push_back(path);
    View().Records().SaveAsCommand();
    return path;
  }

  // A fresh folder for each test, deleted with its files when the fixture is destroyed.
  QTemporaryDir m_dir;
};

TEST_F(EditorTest, EnteringWithoutAGameAsksNothingAndGivesAFlatBoardThatMovesAndStopsAgain) {
  Show();
  ASSERT_EQ(State().m_phase, Finished);
  ASSERT_EQ(State().m_gameTickActive, 0);
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  // With no game in play there is no arrangement to offer, so nothing is asked.
  EXPECT_TRUE(m_asker.m_events.empty());
  // The editor starts from all stacks at 4 and sets no goal, hence a target of -1 in each cell.
  EXPECT_TRUE(std::all_of(State().m_heights.begin(), State().m_heights.end(), [](int v) { return v == 4; }));
  EXPECT_TRUE(std::all_of(State().m_target.begin(), State().m_target.end(), [](int v) { return v == -1; }));
  EXPECT_EQ(State().m_phase, Idle);
  EXPECT_EQ(State().m_gameTickActive, 1);
  // With chains off, a shape that would resolve in a game stays on the board while it is being
  // built.
  EXPECT_EQ(State().m_chainsEnabled, 0);
  EXPECT_EQ(State().m_undoAvailable, 0);
  EXPECT_EQ(State().m_hidePillarsEnabled, 1);
  EXPECT_EQ(State().m_viewpointEnabled, 1);
  EXPECT_EQ(View().State().m_goalShown, 0);
  EXPECT_EQ(m_frame->windowTitle(), QString::fromUtf8(kNewProblemCaption));
  // The timer started for the editor carries a move out.
  MakeMove();
  EXPECT_EQ(State().Score(), 0);
  // The move above counts as an unsaved change, so leaving asks and needs this yes.
  m_asker.m_answers = {true};
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_EQ(State().m_editMode, 0);
  // Leaving returns to the state found on entering, which had no game and no running timer.
  EXPECT_EQ(State().m_phase, Finished);
  EXPECT_EQ(State().m_gameTickActive, 0);
  EXPECT_EQ(View().State().m_goalShown, 1);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Shelfy for Windows"));
}

// The editor hides the goal for its own board; what is stored, on quitting
// from inside it as on any switch, is the player's own choice.
TEST_F(EditorTest, QuittingFromTheEditorStoresThePlayersGoalSwitch) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "goal shown" : "goal hidden");
    test::ClearSettings();
    SettingsStore().WriteSwitch(Setting::kGoal, shown);
    // The switch is written before the frame is built, so that the new frame starts from the
    // stored value and the game shows the goal accordingly.
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    // A frame made by hand has none of the test's equipment yet: the asker, the fixture pictures
    // and a fixed seed are set before the game starts.
    View().SetAsker(&m_asker);
    test::UseFixtures(View().Design());
    View().Generator().Seed(7);
    StartPlaying();
    ASSERT_EQ(State().m_goalShown, shown ? 1 : 0);
    Enter(false);
    ASSERT_EQ(State().m_goalShown, 0);
    EXPECT_EQ(View().Engine().PlayersGoalShown(), shown);
    // Destroys the frame while the editor is still open. The board's switch is 0 at this moment in
    // both passes, so storing that one would fail the pass with the goal shown.
    m_frame.reset();
    EXPECT_EQ(SettingsStore().ReadSwitch(Setting::kGoal), shown);
  }
}

TEST_F(EditorTest, EnteringDuringAGameOffersItsStartingArrangement) {
  StartPlaying();
  // A copy, because entering the editor replaces the live position.
  const CellArray start = State().m_startHeights;
  ASSERT_EQ(std::count(start.begin(), start.end(), kPillar), 9);
  // Leaving at the end of the first pass puts the game back in play, so the second pass is asked
  // the same question again.
  for (const bool yes : {true, false}) {
    m_asker.m_events.clear();
    Enter(yes);
    ASSERT_EQ(m_asker.m_asked, (std::vector<QString>{QStringLiteral("現在プレー中のゲームを元にして問題を作成しますか？")}));
    if (yes) {
      EXPECT_EQ(State().m_heights, start);
    } else {
      EXPECT_TRUE(std::all_of(State().m_heights.begin(), State().m_heights.end(), [](int v) { return v == 4; }));
    }
    m_asker.m_asked.clear();
    // Neither starting board counts as a change, so leaving at once asks nothing.
    ASSERT_TRUE(View().Editor().ToggleEditMode(true));
    EXPECT_TRUE(m_asker.m_asked.empty());
  }
  // Called without asking (a new game leaving it), no question either.
  ASSERT_TRUE(View().Editor().ToggleEditMode(false));
  EXPECT_TRUE(m_asker.m_asked.empty());
  EXPECT_TRUE(std::all_of(State().m_heights.begin(), State().m_heights.end(), [](int v) { return v == 4; }));
}

// The steps a case below carries out in order. kToBook works on the pillar made by the kToPillar
// before it, so it cannot come first.
enum Step { kMove, kUndo, kSwap, kToPillar, kToBook, kSaveAs };

// Leaving asks when the change level is not 0. The level is no count of moves: one move gives 1
// and undoing it gives 0, but after two moves it stays at 2 even when one is undone. Swapping a
// pillar leaves it at 0, and saving does not lower it.
TEST_F(EditorTest, LeavingAsksExactlyWhenChangesWouldBeLost) {
  struct Case {
    const char* name;
    bool fromGame;
    std::vector<Step> steps;
    bool asks;
    int level;
  };
  const Case cases[] = {
      {"nothing done", true, {}, false, 0},
      {"one move", false, {kMove}, true, 1},
      {"a move taken back", false, {kMove, kUndo}, false, 0},
      {"two moves, one taken back", false, {kMove, kMove, kUndo}, true, 2},
      {"a pillar swapped", true, {kSwap}, false, 0},
      {"a move, then saved", false, {kMove, kSaveAs}, true, 1},
      {"a stack made a pillar", false, {kToPillar}, true, 1},
      {"a pillar and back", false, {kToPillar, kToBook}, true, 2},
      {"a pillar, back and a pillar again", false, {kToPillar, kToBook, kToPillar}, true, 2},
  };
  StartPlaying();
  // Goes into the file names, so that cases that save do not write over each other's file.
  int saved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.fromGame);
    CellPos pillar;
    for (const Step step : c.steps) {
      switch (step) {
        case kMove: MakeMove(); break;
        case kUndo: View().Engine().UndoCommand(); break;
        case kSwap: SwapPillar(); break;
        case kToPillar: pillar = MakePillar(); break;
        case kToBook:
          // Turning a stack into a pillar drops the selection, so the pillar has to be selected
          // again first.
          Select(pillar);
          View().Engine().ChangeToBooks();
          EXPECT_EQ(State().m_heights[CellIndex(pillar)], kFlatHeight);
          break;
        case kSaveAs: SaveAs(QStringLiteral("saved%1.shf").arg(saved++)); break;
      }
    }
    EXPECT_EQ(State().m_editChangeLevel, c.level);
    m_asker.m_asked.clear();
    // A no is queued for every case. Where nothing is asked it stays unused and is cleared at the
    // end of the pass.
    m_asker.m_answers = {false};
    const CellArray edited = State().m_heights;
    const bool left = View().Editor().ToggleEditMode(true);
    if (c.asks) {
      EXPECT_FALSE(left);
      EXPECT_EQ(m_asker.m_asked, (std::vector<QString>{QStringLiteral("現在編集中のファイルを破棄してもよいですか？")}));
      // Declined: the editor and its board stay.
      EXPECT_EQ(State().m_editMode, 1);
      EXPECT_EQ(State().m_heights, edited);
      // The second attempt is answered with yes, so that each case ends outside the editor and the
      // next one finds the game in play.
      m_asker.m_answers = {true};
      EXPECT_TRUE(View().Editor().ToggleEditMode(true));
    } else {
      EXPECT_TRUE(left);
      EXPECT_TRUE(m_asker.m_asked.empty());
    }
    m_asker.m_answers.clear();
    EXPECT_EQ(State().m_editMode, 0);
  }
}

TEST_F(EditorTest, LeavingPutsTheGameInPlayBackExactly) {
  StartPlaying();
  MakeMove();
  // A selection with its hint shown, the goal hidden, the pillars hidden.
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move.has_value());
  Select(move->source);
  View().Engine().ToggleHint();
  View().Engine().SetGoalShown(0);
  State().m_pillarsShown = 0;
  ASSERT_TRUE(test::WaitSettled(View()));
  // A full copy taken with the selection, the hint and the hidden goal in place. The game must
  // come back to exactly this.
  const BoardState before = State();
  const QString caption = m_frame->windowTitle();

  Enter(true);
  // Shown again for the edits that follow, as one of them clicks on a pillar.
  State().m_pillarsShown = 1;
  MakeMove();
  SwapPillar();
  MakePillar();
  View().Engine().UndoCommand();
  MakeMove();
  // Leaves with a book still selected, so that a selection made in the editor is seen not to reach
  // the game.
  Select(test::FindLegalMove(View())->source);
  m_asker.m_answers = {true};
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));

  BoardState expected = before;
  // The one field that does not come back: a game that was left for the editor has nothing to
  // undo.
  expected.m_undoAvailable = 0;
  EXPECT_TRUE(State() == expected);
  EXPECT_EQ(State().m_heights, before.m_heights);
  EXPECT_EQ(State().m_target, before.m_target);
  EXPECT_EQ(State().m_phase, Selected);
  EXPECT_EQ(State().m_selRow, before.m_selRow);
  EXPECT_EQ(State().m_hintShown, 1);
  EXPECT_EQ(View().State().m_goalShown, 0);
  EXPECT_EQ(State().m_chainsEnabled, 1);
  EXPECT_EQ(m_frame->windowTitle(), caption);
  // And the game goes on: the selected book moves.
  Click(move->target);
  ASSERT_TRUE(test::WaitSettled(View()));
  EXPECT_EQ(State().m_heights[CellIndex(move->target)], before.m_heights[CellIndex(move->target)] + 1);
}

TEST_F(EditorTest, TheChangeCommandsRefuseWrongSelectionsWithTheirStatusTexts) {
  StartPlaying();
  Enter(true);
  // Row -1 means not found here and nothing selected in the cases below.
  CellPos low{-1, -1}, pillar{-1, -1};
  for (int a = 0; a < kCellCount; ++a) {
    const CellPos cell{a / 6, a % 6};
    const int h = State().m_heights[a];
    if (h == kPillar && pillar.row < 0 && PointOnCell(View(), cell)) pillar = cell;
    // Despite its name, low can be any stack other than 4, such as 3 or 5. The command refuses
    // both alike.
    if (h >= 1 && h != kFlatHeight && low.row < 0 && test::PointOn(View(), cell)) low = cell;
  }
  ASSERT_GE(low.row, 0);
  ASSERT_GE(pillar.row, 0);
  struct Case {
    const char* name;
    CellPos selected;  // row -1: nothing selected
    bool toPillar;
    const char* text;
  };
  const Case cases[] = {
      {"nothing selected, to pillar", {-1, -1}, true, "高さ4の本を選択してから、もう一度実行してください"},
      {"a pillar, to pillar", pillar, true, "高さ4の本を選択してから、もう一度実行してください"},
      {"a stack not of 4, to pillar", low, true, "本の高さを4にしてから再度実行してください。"},
      {"nothing selected, to books", {-1, -1}, false, "まず石柱を選択してから、もう一度実行してください"},
      {"a stack, to books", low, false, "まず石柱を選択してから、もう一度実行してください"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a cell selected, UndoCommand drops the selection, so each case starts from none.
    if (State().m_phase == Selected) View().Engine().UndoCommand();
    if (c.selected.row >= 0) Select(c.selected);
    // Copied after selecting, so the comparison covers the refused command alone. The selection
    // has to survive it too.
    const BoardState before = State();
    if (c.toPillar) View().Engine().ChangeToPillar();
    else View().Engine().ChangeToBooks();
    EXPECT_EQ(View().StatusText(), QString::fromUtf8(c.text));
    EXPECT_TRUE(State() == before);
  }
  // Accepted: the status text stays as it was, nothing is selected, no undo point.
  View().Engine().UndoCommand();
  // Removes the last refusal's text, so that an empty text at the end shows that the accepted
  // command wrote none.
  View().SetStatusText("");
  const CellArray undo = State().m_undoHeights;
  Select(pillar);
  View().Engine().ChangeToBooks();
  EXPECT_EQ(State().m_heights[CellIndex(pillar)], kFlatHeight);
  EXPECT_EQ(State().m_phase, Idle);
  EXPECT_EQ(State().m_undoHeights, undo);
  EXPECT_TRUE(View().StatusText().isEmpty());
}

TEST_F(EditorTest, EnteringWaitsForTheCollapseAndFinishedGamesKeepNoTimer) {
  StartPlaying();
  BoardState& s = State();
  // One book away from the target: the move clears the board.
  CellPos high{-1, -1}, low{-1, -1};
  const CellArray target = s.m_target;
  for (int a = 0; a + 1 < kCellCount && high.row < 0; ++a) {
    // The last column is left out because a + 1 would be on the next row: 5 is row 0, column 5,
    // but 6 is row 1, column 0. Both cells must be stacks in the target.
    if (a % 6 == 5 || target[a] == kPillar || target[a + 1] == kPillar) continue;
    // Starts each try from the target again, which wipes out the 5 and the 3 of a pair that could
    // not be clicked.
    s.m_heights = target;
    // The target holds 4 in both cells, so moving one book from the 5 to the 3 completes it.
    s.m_heights[a] = 5;
    s.m_heights[a + 1] = 3;
    if (!test::PointOn(View(), {a / 6, a % 6}) || !test::PointOn(View(), {a / 6, a % 6 + 1})) continue;
    high = {a / 6, a % 6};
    low = {a / 6, a % 6 + 1};
  }
  ASSERT_GE(high.row, 0);
  // The heights were written directly into the position, so the view has to be told to repaint.
  View().update();
  ASSERT_TRUE(test::WaitSettled(View()));
  Select(high);
  Click(low);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_phase == Cleared; }, 5000));
  EXPECT_FALSE(ShownEnabled(command::kEditProblem));
  // Besides the disabled command, a direct call is refused as well while the board is collapsing,
  // and it changes neither phase nor caption.
  EXPECT_FALSE(View().Editor().ToggleEditMode(true));
  EXPECT_EQ(s.m_editMode, 0);
  EXPECT_EQ(s.m_phase, Cleared);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Shelfy for Windows"));
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.m_phase == Finished; }, 10000));
  EXPECT_TRUE(ShownEnabled(command::kEditProblem));
  m_asker.m_asked.clear();
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  // After a won game no game is in play: no question.
  EXPECT_TRUE(m_asker.m_asked.empty());
  EXPECT_EQ(s.m_gameTickActive, 1);
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_EQ(s.m_phase, Finished);
  EXPECT_EQ(s.m_gameTickActive, 0);
}

TEST_F(EditorTest, ANewGameFromTheEditorAsksBothQuestionsAndEitherNoKeepsTheEditor) {
  StartPlaying();
  // Answers are used up in order: a no to the first question ends it there, a yes leads to the
  // second, and two yeses start the game.
  struct Case {
    std::deque<bool> answers;
    int questions;
    bool newGame;
  };
  const Case cases[] = {{{false}, 1, false}, {{true, false}, 2, false}, {{true, true}, 2, true}};
  for (const Case& c : cases) {
    if (!State().m_editMode) Enter(false);
    // Without a change the second question would not come and the counts would be wrong. The first
    // two cases keep the editor open, so the later passes find this change still there.
    if (State().m_editChangeLevel == 0) MakeMove();
    const CellArray edited = State().m_heights;
    m_asker.m_asked.clear();
    m_asker.m_answers = c.answers;
    QTest::keyClick(&View(), Qt::Key_F2);
    EXPECT_EQ(static_cast<int>(m_asker.m_asked.size()), c.questions);
    EXPECT_EQ(m_asker.m_asked.front(), QStringLiteral("現在編集中のデータを破棄し\n新しいゲームを開始しますか？"));
    if (c.newGame) {
      EXPECT_EQ(m_asker.m_asked.back(), QStringLiteral("現在編集中のファイルを破棄してもよいですか？"));
      EXPECT_EQ(State().m_editMode, 0);
      // Nine pillars tell a newly dealt board from the one that was edited.
      EXPECT_EQ(std::count(State().m_heights.begin(), State().m_heights.end(), kPillar), 9);
      EXPECT_EQ(State().m_chainsEnabled, 1);
    } else {
      EXPECT_EQ(State().m_editMode, 1);
      EXPECT_EQ(State().m_heights, edited);
    }
  }
}

TEST_F(EditorTest, SaveRefusesADisconnectedOrFlatBoardAndSaveAsWritesWhatever) {
  StartPlaying();
  Enter(false);
  // Already flat.
  View().Records().SaveCommand();
  EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("すでに全ての本が平らになっているため、問題にすることができません")});
  EXPECT_EQ(m_asker.m_events.back().caption, QStringLiteral("Shelfy for Windows"));
  // A row of pillars cuts the board in two.
  for (int col = 0; col < kBoardSide; ++col) {
    // Each change drops the selection, so the cells are done one at a time. Row 2 as pillars
    // leaves two rows above and three below that cannot exchange books.
    Select(CellPos{2, col});
    View().Engine().ChangeToPillar();
  }
  // The stacks that are left are still all at 4. After this move the board is no longer flat, and
  // the cut is what the command has to refuse.
  MakeMove();
  m_asker.m_events.clear();
  View().Records().SaveCommand();
  EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("現在の本の配置では全ての本を平らにすることができません")});
  EXPECT_EQ(m_asker.Kinds(), std::vector<test::AskerEvent::Kind>{test::AskerEvent::kMessage});
  // Save as writes it all the same.
  const QString cut = SaveAs(QStringLiteral("cut.shf"));
  const std::optional<ProblemImage> written = ReadProblemImage(QFile::encodeName(cut).toStdString());
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(HeightsOf(*written), State().m_heights);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("cut.shf - Shelfy for Windows [編集]"));
}

TEST_F(EditorTest, ABoardWithAStackOfSevenIsNeverWrittenToAFileTheGameCouldNotOpen) {
  StartPlaying();
  Enter(false);
  // 7 and 1 hold the same eight books as the two stacks of 4 they replace, so the height is the
  // one thing wrong with the board.
  State().m_heights[CellIndex(0, 0)] = 7;
  State().m_heights[CellIndex(0, 1)] = 1;
  const QString path = m_dir.filePath(QStringLiteral("tall.shf"));
  for (int saveAs = 0; saveAs < 2; ++saveAs) {
    m_asker.m_events.clear();
    // A name is ready in the queue, so a chooser opened by mistake would lead to a file and the
    // last check would find it.
    m_asker.m_files.push_back(path);
    if (saveAs) View().Records().SaveAsCommand();
    else View().Records().SaveCommand();
    EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("高さ7以上に積まれた本があるため、問題ファイルに保存できません")});
    EXPECT_EQ(m_asker.Kinds(), std::vector<test::AskerEvent::Kind>{test::AskerEvent::kMessage}) << "no file chooser";
    m_asker.m_files.clear();
  }
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(EditorTest, SaveWritesANewProblemAndAsksBeforeOverwritingOne) {
  StartPlaying();
  Enter(false);
  MakeMove();
  m_asker.m_events.clear();
  m_asker.m_files.push_back(m_dir.filePath(QStringLiteral("mine.shf")));
  View().Records().SaveCommand();
  const QString path = m_dir.filePath(QStringLiteral("mine.shf"));
  // A problem without a file goes to the chooser, and no question about overwriting comes first.
  ASSERT_EQ(m_asker.Kinds(), std::vector<test::AskerEvent::Kind>{test::AskerEvent::kSaveFile});
  EXPECT_EQ(m_asker.m_events.back().choice.title, QStringLiteral("問題ファイルの保存"));
  std::optional<ProblemImage> written = ReadProblemImage(QFile::encodeName(path).toStdString());
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(HeightsOf(*written), State().m_heights);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("mine.shf - Shelfy for Windows [編集]"));
  // Saving does not count as undoing the change, so the level stays at 1.
  EXPECT_EQ(State().m_editChangeLevel, 1);

  // The no comes first, while the file still holds the first save. Each pass changes the board
  // once more, and the file matches it after the yes alone.
  for (const bool yes : {false, true}) {
    MakeMove(5);
    ASSERT_NE(State().m_heights, HeightsOf(*written));
    m_asker.m_events.clear();
    m_asker.m_answers = {yes};
    View().Records().SaveCommand();
    ASSERT_EQ(m_asker.Kinds(), std::vector<test::AskerEvent::Kind>{test::AskerEvent::kQuestion});
    EXPECT_EQ(m_asker.m_events.back().caption, QStringLiteral("Shelfy"));
    EXPECT_EQ(m_asker.m_events.back().text,
              QStringLiteral("問題ファイルを保存すると\"mine.shf\"の以前のハイスコアが消去されます。よろしいですか？"));
    written = ReadProblemImage(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(HeightsOf(*written) == State().m_heights, yes);
  }
}

TEST_F(EditorTest, AProblemBuiltInTheEditorIsSavedAndPlayed) {
  StartPlaying();
  View().setFocus();
  Enter(true);
  MakeMove();
  MakeMove();
  const CellArray built = State().m_heights;
  const QString path = SaveAs(QStringLiteral("built.shf"));
  // The board counts as changed even after saving, so leaving asks and needs this yes.
  m_asker.m_answers = {true};
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("Shelfy for Windows"));

  m_asker.m_files.push_back(path);
  m_asker.m_answers = {true};
  View().Records().OpenCommand();
  // Chain shapes the editor left in it resolve as the game starts.
  ASSERT_EQ(State().m_startHeights, built);
  ASSERT_TRUE(test::WaitSettled(View()));
  EXPECT_EQ(State().m_phase, Idle);
  EXPECT_EQ(State().m_editMode, 0);
  EXPECT_EQ(m_frame->windowTitle(), QStringLiteral("built.shf - Shelfy for Windows [実行]"));
  // The target follows from the file's arrangement: pillars stay where they are and the other
  // cells become stacks of 4.
  for (int a = 0; a < kCellCount; ++a) EXPECT_EQ(State().m_target[a], built[a] == kPillar ? kPillar : kFlatHeight);
  const CellArray before = State().m_heights;
  MakeMove();
  EXPECT_NE(State().m_heights, before);
}

TEST_F(EditorTest, TheTuneStopsInTheEditorAndPlaysAgainWhenTheGameGoesOn) {
  test::FakeAudio::Log log;
  View().Sound().SetAudioDevice(std::make_unique<test::FakeAudio>(log));
  // Returns the music calls since the last look and empties the log, so each check sees new calls
  // only. rfind with position 0 tests for the prefix "effect", whose entries are dropped.
  auto music = [&] {
    std::vector<std::string> calls;
    for (const std::string& c : log.calls) {
      if (c.rfind("effect", 0) != 0) calls.push_back(c);
    }
    log.calls.clear();
    return calls;
  };
  // Before the first game nothing plays, and the editor changes nothing.
  Show();
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_TRUE(music().empty());
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_TRUE(music().empty());

  StartPlaying();
  EXPECT_EQ(music(), (std::vector<std::string>{"open shelfy.mid", "play 1 loop"}));
  Enter(false);
  EXPECT_EQ(music(), (std::vector<std::string>{"stop 1", "close 1"}));
  MakeMove();
  m_asker.m_answers = {true};
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  // The tune is opened afresh rather than resumed, so it plays under number 2 after number 1 was
  // closed.
  EXPECT_EQ(music(), (std::vector<std::string>{"open shelfy.mid", "play 2 loop"}));
  // With music switched off the editor leaves it off.
  View().Sound().SetMusicOn(0);
  View().Sound().StopMusic();
  View().Sound().CloseMusic();
  // Throws away the calls made by stopping and closing just above.
  music();
  Enter(false);
  ASSERT_TRUE(View().Editor().ToggleEditMode(true));
  EXPECT_TRUE(music().empty());
}

TEST_F(EditorTest, TheMenuCommandsEnterLeaveAndChangeByTheirRules) {
  StartPlaying();
  CMainFrame& f = *m_frame;
  auto checked = [&](int id) {
    f.UpdateActions();
    return f.MenuAction(id)->isChecked();
  };
  EXPECT_TRUE(ShownEnabled(command::kEditProblem));
  EXPECT_FALSE(checked(command::kEditProblem));
  for (int id : {command::kToPillar, command::kToBooks, command::kSaveProblem, command::kSaveProblemAs}) {
    EXPECT_FALSE(ShownEnabled(id)) << id;
  }
  m_asker.m_answers = {false};
  f.ExecuteCommand(command::kEditProblem);
  ASSERT_EQ(State().m_editMode, 1);
  EXPECT_TRUE(checked(command::kEditProblem));
  for (int id : {command::kEditProblem, command::kToPillar, command::kToBooks, command::kSaveProblem,
                 command::kSaveProblemAs}) {
    EXPECT_TRUE(ShownEnabled(id)) << id;
  }
  // The toolbar's buttons run the same commands.
  Select(CellPos{0, 0});
  // Brings the button up to date first, because a disabled QAction does nothing when triggered.
  f.UpdateActions();
  ASSERT_TRUE(f.ToolbarAction(command::kToPillar)->isEnabled());
  f.ToolbarAction(command::kToPillar)->trigger();
  EXPECT_EQ(State().m_heights[0], kPillar);
  // The first trigger dropped the selection, so this one finds nothing selected and gets the
  // refusal text.
  f.ToolbarAction(command::kToPillar)->trigger();
  EXPECT_EQ(View().StatusText(), QStringLiteral("高さ4の本を選択してから、もう一度実行してください"));
  EXPECT_EQ(f.StatusPane()->text(), View().StatusText());
  Select(CellPos{0, 0});
  f.ExecuteCommand(command::kToBooks);
  EXPECT_EQ(State().m_heights[0], kFlatHeight);
  m_asker.m_answers = {true};
  f.ExecuteCommand(command::kEditProblem);
  EXPECT_EQ(State().m_editMode, 0);
  EXPECT_FALSE(checked(command::kEditProblem));

  // A problem open in play keeps the editor closed.
  const QString path = m_dir.filePath(QStringLiteral("p.shf"));
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), NewProblemImage(State().m_startHeights)));
  m_asker.m_files.push_back(path);
  m_asker.m_answers = {true};
  View().Records().OpenCommand();
  ASSERT_FALSE(View().Records().ProblemPath().isEmpty());
  // The editor is refused in all three ways: the command is disabled, running it has no effect,
  // and the direct call returns false.
  EXPECT_FALSE(ShownEnabled(command::kEditProblem));
  f.ExecuteCommand(command::kEditProblem);
  EXPECT_EQ(State().m_editMode, 0);
  EXPECT_FALSE(View().Editor().ToggleEditMode(true));
  EXPECT_EQ(State().m_editMode, 0);
}

}  // namespace
}  // namespace shelfy
