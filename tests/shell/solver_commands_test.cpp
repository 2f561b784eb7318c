#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>

#include "main_frame.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

// A zero maxTime sets no time limit here, so the node count alone ends the search.
SolverBudget Nodes(std::int64_t n) {
  SolverBudget b;
  b.maxNodes = n;
  b.maxTime = std::chrono::milliseconds(0);
  return b;
}

// Each triple is row, column and height over an otherwise level board. {2, 2, 5} with {2, 3, 3}
// gives one cell a book too many and its neighbour one too few.
CellArray FlatWith(std::initializer_list<std::array<int, 3>> cells) {
  CellArray b{};
  b.fill(kFlatHeight);
  for (const auto& [row, col, h] : cells) b[CellIndex(row, col)] = h;
  return b;
}

// Deterministic: positions, not time, bound the search.
SolverBudget EditorBudgetForTest() {
  SolverBudget b = Nodes(5'000'000);
  // Without polish the search spends no further work on shortening an answer it has found.
  b.polish = 0;
  return b;
}

class SolverCommandsTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    ShownFrameTest::SetUp();
    MakeFrame();
    View().Engine().SetBeginnerMode(true);
    ShowSettled();
  }
  BoardState& State() { return GameAccess::Position(View().Engine()); }

  // The editor's board, checked; the notice it answers with.
  QString Check(const CellArray& heights, const SolverBudget& budget) {
    // Edit mode is set directly and stays on after the return, so a test that goes on to play must
    // reset it.
    State().m_editMode = 1;
    State().m_heights = heights;
    m_frame->Solvability().SetBudget(budget);
    // The spy has to exist before the command runs. Its wait accepts only a signal that arrives
    // while waiting, so the check must finish through the event loop and not inside
    // ExecuteCommand.
    QSignalSpy finished(&m_frame->Solvability(), &SolvabilityCheck::Finished);
    const std::size_t before = m_asker.m_notices.size();
    EXPECT_TRUE(m_frame->CommandEnabled(kCheckSolvable));
    m_frame->ExecuteCommand(kCheckSolvable);
    EXPECT_TRUE(finished.wait(10000));
    EXPECT_FALSE(m_frame->Solvability().Running());
    // Exactly one new notice is required. The size test also keeps back() off an empty list, and
    // the placeholder matches no expected text, so the caller's comparison fails.
    if (m_asker.m_notices.size() != before + 1) return QStringLiteral("(no notice)");
    return m_asker.m_notices.back();
  }
};

// One move from the target and only one clears: the 5 in front onto the 3 in
// the front corner, whose top no other stack covers; the pillars behind them
// leave no square for a chain.
TEST_F(SolverCommandsTest, NextMoveSelectsTheSourceAndMarksTheTargetAsHintsAre) {
  const CellArray heights = FlatWith({{5, 4, 5}, {5, 5, 3}, {4, 4, kPillar}, {4, 5, kPillar}});
  ASSERT_TRUE(View().Engine().StartLoadedGame(heights, FlatTarget(heights)));
  ASSERT_TRUE(test::WaitSettled(View()));
  ASSERT_EQ(State().m_heights, heights);
  m_frame->SetNextMoveBudget(Nodes(1'000'000));
  ASSERT_TRUE(m_frame->CommandEnabled(kNextMove));
  m_frame->ExecuteCommand(kNextMove);
  ASSERT_EQ(State().m_phase, Selected);
  const CellPos source{State().m_selRow, State().m_selCol};
  EXPECT_EQ(State().m_hintShown, 1);
  int marked = 0;
  CellPos target;
  for (int c = 0; c < kCellCount; ++c) {
    if (State().m_hintMarks[c]) {
      ++marked;
      target = CellPos{c / 6, c % 6};
    }
  }
  ASSERT_EQ(marked, 1);
  EXPECT_EQ((SolverMove{source, target}), (SolverMove{CellPos{5, 4}, CellPos{5, 5}}));
  EXPECT_TRUE(View().Engine().CanMove(source, target));

  // On screen: the source's top lit, the target's top as it is, the other
  // tops dimmed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return State().m_pendingSteps == 0 && !View().Engine().RepaintPending(); }, 5000));
  const QImage shown = View().grab().toImage();
  const std::optional<QPoint> onTarget = test::PointOn(View(), target);
  ASSERT_TRUE(onTarget.has_value());
  const int th = State().HeightAt(target);
  const QRgb targetBook = test::BookColour(BookFrame(State().m_books[CellIndex(target)][th - 1], 11, 0));
  const Point top = ProjectCell(View().CurrentViewpoint(), target.row, target.col, th);
  int plain = 0;
  for (int dy = 0; dy < 48; ++dy) {
    for (int dx = 0; dx < 48; ++dx) {
      const Hit drawn = test::TopmostPicture(View(), top.x + dx, top.y + dy);
      if (drawn.row != target.row || drawn.col != target.col || drawn.level != th) continue;
      ASSERT_EQ(shown.pixel(top.x + dx, top.y + dy), targetBook) << dx << "," << dy;
      ++plain;
    }
  }
  EXPECT_GT(plain, 100);
  int dimmed = 0;
  for (int c = 0; c < kCellCount; ++c) {
    const CellPos p{c / 6, c % 6};
    if (p == source || p == target || State().m_heights[c] < 1) continue;
    const std::optional<QPoint> at = test::PointOn(View(), p);
    if (!at) continue;
    // Dimmed pictures are chequered with near black.
    const QRgb dim = qRgb(1, 1, 1);
    dimmed += shown.pixel(*at) == dim || shown.pixel(at->x() + 1, at->y()) == dim;
  }
  EXPECT_GT(dimmed, 5);

  // Clicking the target plays the move as any click does; it clears the board.
  QTest::mouseClick(&View(), Qt::LeftButton, {}, *onTarget);
  ASSERT_EQ(State().m_pathLength, 2);
  EXPECT_EQ(State().m_path[0], source);
  EXPECT_EQ(State().m_path[1], target);
  EXPECT_TRUE(QTest::qWaitFor([&] { return State().m_phase == Cleared; }, 5000));
}

// The command is offered, and does anything, only once the game has settled.
TEST_F(SolverCommandsTest, NextMoveWaitsUntilTheMoveIsResolved) {
  const CellArray heights = FlatWith({{0, 0, 5}, {0, 1, 3}, {5, 5, 5}, {5, 4, 3}});
  ASSERT_TRUE(View().Engine().StartLoadedGame(heights, FlatWith({})));
  ASSERT_TRUE(test::WaitSettled(View()));
  m_frame->SetNextMoveBudget(Nodes(1'000'000));
  ASSERT_TRUE(m_frame->CommandEnabled(kNextMove));
  // A move accepted and not yet carried: no event runs the game on meanwhile.
  View().Engine().ClickBoard({Hit{0, 0, 5}});
  View().Engine().ClickBoard({Hit{0, 1, 3}});
  ASSERT_GT(State().m_pendingSteps, 1);
  EXPECT_FALSE(m_frame->CommandEnabled(kNextMove));
  const BoardState before = State();
  m_frame->ExecuteCommand(kNextMove);
  EXPECT_EQ(State().m_phase, before.m_phase);
  EXPECT_EQ(State().m_hintShown, before.m_hintShown);
  EXPECT_EQ(State().m_hintMarks, before.m_hintMarks);
  EXPECT_TRUE(View().StatusText().isEmpty()) << View().StatusText().toStdString();
  ASSERT_TRUE(test::WaitSettled(View()));
  EXPECT_TRUE(m_frame->CommandEnabled(kNextMove));
}

TEST_F(SolverCommandsTest, NextMoveWithoutAnAnswerSaysSoAndLeavesTheGame) {
  // One node is too few to reach an answer, which forces the failing path.
  m_frame->SetNextMoveBudget(Nodes(1));
  // A copy, not a reference, so the comparisons below see the state from before the command.
  const BoardState before = State();
  m_frame->ExecuteCommand(kNextMove);
  EXPECT_EQ(View().StatusText(), QString::fromUtf8(texts::kNoNextMove));
  EXPECT_EQ(State().m_phase, before.m_phase);
  EXPECT_EQ(State().m_hintShown, before.m_hintShown);
  // Only in beginner play, once settled.
  State().m_editMode = 1;
  EXPECT_FALSE(m_frame->CommandEnabled(kNextMove));
  State().m_editMode = 0;
  View().Engine().SetBeginnerMode(false);
  EXPECT_FALSE(m_frame->CommandEnabled(kNextMove));
}

TEST_F(SolverCommandsTest, CheckGivesEachOfTheThreeAnswers) {
  EXPECT_FALSE(m_frame->CommandEnabled(kCheckSolvable)) << "only in the editor";
  EXPECT_EQ(Check(FlatWith({{2, 2, 5}, {2, 3, 3}}), Nodes(1'000'000)),
            QString::fromUtf8(texts::kSolvableShortest).arg(1));
  CellArray twoCells{};
  twoCells.fill(kPillar);
  twoCells[CellIndex(2, 2)] = 6;
  twoCells[CellIndex(2, 3)] = 2;
  EXPECT_EQ(Check(twoCells, Nodes(1'000'000)), QString::fromUtf8(texts::kUnsolvable));
  // A book that walks round pillars: the first answer takes three moves,
  // breadth-first search below it finds the two, none shorter.
  CellArray walk = FlatWith({{1, 1, 5}, {5, 3, 3}});
  for (const auto& [row, col] : {std::pair{0, 2}, {0, 4}, {0, 5}, {1, 2}, {1, 4}, {2, 2}, {4, 0}, {4, 4}, {5, 0}}) {
    walk[CellIndex(row, col)] = kPillar;
  }
  EXPECT_EQ(Check(walk, EditorBudgetForTest()), QString::fromUtf8(texts::kSolvableShortest).arg(2));
  const CellArray dealt = FlatWith({{0, 0, 2}, {0, 5, 6}, {3, 3, 1}, {5, 0, 7}, {2, 4, 3}, {4, 1, 5}});
  EXPECT_EQ(Check(dealt, Nodes(50)), QString::fromUtf8(texts::kUndecided));
  // The board in the editor is the player's: the check worked on a copy.
  EXPECT_EQ(State().m_heights, dealt);
}

// A problem is played later, on a generator of its own, and its chains pick
// as that generator draws. Where they decide what the game needs, the check
// says a way was found and that the chains may fall otherwise, never
// "shortest" or "cleared from the start", whatever the view's generator holds;
// where they do not, it keeps its exact answer.
TEST_F(SolverCommandsTest, CheckClaimsOnlyWhatHoldsHoweverTheChainsFall) {
  const auto openRows = [](std::initializer_list<std::pair<int, std::array<int, 6>>> rows) {
    CellArray b{};
    b.fill(kPillar);
    for (const auto& [row, cells] : rows) {
      for (int c = 0; c < kBoardSide; ++c) b[CellIndex(row, c)] = cells[static_cast<std::size_t>(c)];
    }
    return b;
  };
  // Rows 2 to 5 of columns 0 and 1: two squares stand, and whichever goes
  // first spoils the other; the game then needs one move or three.
  CellArray spoiling{};
  spoiling.fill(kPillar);
  const int columns[4][2] = {{6, 6}, {4, 4}, {2, 2}, {3, 5}};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) spoiling[CellIndex(r + 2, c)] = columns[r][c];
  }
  // Three shapes stand; two of the three first picks end flat.
  const CellArray flatSometimes = openRows({{0, {3, 3, 5, 5, 3, 3}}, {1, {4, 4, 4, 4, 5, 5}}});
  QStringList sayable{QString::fromUtf8(texts::kClearedOneWay)};
  for (int n = 1; n <= 8; ++n) {
    sayable << QString::fromUtf8(texts::kSolvableOneWay).arg(n) << QString::fromUtf8(texts::kSolvable).arg(n);
  }
  for (const CellArray& board : {spoiling, flatSometimes}) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
      View().Generator().Seed(seed);
      const QString said = Check(board, EditorBudgetForTest());
      EXPECT_TRUE(sayable.contains(said)) << "seed " << seed << ": " << said.toStdString();
    }
  }

  struct Exact {
    CellArray board;
    QString said;
  };
  const Exact exact[] = {
      // No square and no line can form on the way.
      {FlatWith({{5, 4, 5}, {5, 5, 3}, {4, 4, kPillar}, {4, 5, kPillar}}),
       QString::fromUtf8(texts::kSolvableShortest).arg(1)},
      // Two shapes stand in rows of their own: either goes first, both end flat.
      {openRows({{0, {3, 3, 5, 5, 4, 4}}, {2, {4, 4, 3, 3, 5, 5}}}), QString::fromUtf8(texts::kAlreadyCleared)},
  };
  for (const Exact& e : exact) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      View().Generator().Seed(seed);
      EXPECT_EQ(Check(e.board, EditorBudgetForTest()), e.said) << "seed " << seed;
    }
  }
}

TEST_F(SolverCommandsTest, CheckWorksOnTheBoardOfTheRealEditor) {
  // The editor starts from the game in play, which the solver clears.
  m_asker.m_answers = {true};
  m_frame->ExecuteCommand(kEditProblem);
  ASSERT_EQ(State().m_editMode, 1);
  ASSERT_TRUE(test::WaitSettled(View()));
  // The check always asks whether its answer holds however the chains fall.
  SolverBudget asked = EditorBudgetForTest();
  asked.proveEveryWay = true;
  const SolveResult expected = Solve(State().m_heights, FlatTarget(State().m_heights), View().Generator(), asked);
  ASSERT_EQ(expected.answer, SolveAnswer::kCleared);
  m_frame->Solvability().SetBudget(EditorBudgetForTest());
  QSignalSpy finished(&m_frame->Solvability(), &SolvabilityCheck::Finished);
  ASSERT_TRUE(m_frame->CommandEnabled(kCheckSolvable));
  m_frame->ExecuteCommand(kCheckSolvable);
  ASSERT_TRUE(finished.wait(20000));
  ASSERT_FALSE(m_asker.m_notices.empty());
  EXPECT_EQ(m_asker.m_notices.back(), SolvabilityText(expected));
  // A dealt game's chains pick on the way, so the answer may hold for one way only.
  const auto n = static_cast<qsizetype>(expected.moves.size());
  EXPECT_TRUE(m_asker.m_notices.back().startsWith(QStringLiteral("この問題は解けます。")) ||
              m_asker.m_notices.back() == QString::fromUtf8(texts::kSolvableOneWay).arg(n))
      << m_asker.m_notices.back().toStdString();
  // A board already level says so rather than counting no moves.
  EXPECT_EQ(Check(FlatWith({}), Nodes(1000)), QString::fromUtf8(texts::kAlreadyCleared));
}

// A column of pillars with a book too many on one side and one too few on
// the other: the check says at once, within a single position, that the
// problem cannot be solved.
TEST_F(SolverCommandsTest, CheckProvesAWalledBoardHopelessAtOnce) {
  CellArray walled = FlatWith({{1, 1, 5}, {4, 4, 3}});
  for (int row = 0; row < kBoardSide; ++row) walled[CellIndex(row, 2)] = kPillar;
  EXPECT_EQ(Check(walled, Nodes(1)), QString::fromUtf8(texts::kUnsolvable));
}

TEST_F(SolverCommandsTest, LongCheckShowsItsDialogAfterHalfASecondAndCancels) {
  State().m_editMode = 1;
  // A rough board and a search told to shorten its answer for ever.
  State().m_heights = FlatWith({{0, 0, 0}, {0, 5, 8}, {3, 3, 1}, {5, 0, 7}, {2, 4, 2}, {4, 1, 6}, {1, 1, 8},
                                {5, 5, 0}, {3, 0, 1}, {1, 4, 7}});
  SolverBudget endless = Nodes(std::int64_t{1} << 40);
  endless.polish = 1'000'000;
  m_frame->Solvability().SetBudget(endless);
  QSignalSpy finished(&m_frame->Solvability(), &SolvabilityCheck::Finished);
  const auto start = std::chrono::steady_clock::now();
  m_frame->ExecuteCommand(kCheckSolvable);
  ASSERT_TRUE(m_frame->Solvability().Running());
  EXPECT_FALSE(m_frame->CommandEnabled(kCheckSolvable)) << "one check at a time";
  QProgressDialog* progress = m_frame->Solvability().Progress();
  ASSERT_NE(progress, nullptr);
  // The window goes on: the game timer ticks while the search runs.
  const int passes = m_frame->UpdatePasses();
  QTest::qWait(250);
  // A busy machine may have slept past the delay.
  if (std::chrono::steady_clock::now() - start < SolvabilityCheck::kProgressDelay * 95 / 100) {
    EXPECT_FALSE(progress->isVisible());
  }
  EXPECT_GT(m_frame->UpdatePasses(), passes);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress->isVisible(); }, 10000));
  // The dialog's timer is a coarse one, which may fire up to 5 % early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, SolvabilityCheck::kProgressDelay * 95 / 100);
  EXPECT_TRUE(m_frame->Solvability().Running());
  QPushButton* cancel = progress->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->text(), QString::fromUtf8(texts::kCheckCancel));
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(finished.wait(5000));
  EXPECT_FALSE(m_frame->Solvability().Running());
  EXPECT_TRUE(m_asker.m_notices.empty()) << "a cancelled check says nothing";
  EXPECT_TRUE(m_frame->CommandEnabled(kCheckSolvable));
}

}  // namespace
}  // namespace shelfy
