/*
 * Plays selections, moves, undos and hint presses through the fixture's headless game and checks
 * the state each sequence leaves. A move takes two clicks, source then target, and its carried
 * book must arrive before the board can be compared. Undo works in two layers: it drops a standing
 * selection first, and only the next undo takes back the last move, after which it is disabled.
 * Hint marks are filled in by the selecting click itself, while a separate flag says whether they
 * are displayed.
 */
#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

TEST_F(EngineTest, UndoAfterASelectionOnlyCancelsIt) {
  Start(TwoBumps());
  const CellArray before = s().m_heights;
  Select(0, 0);
  EXPECT_TRUE(engine().UndoEnabled());
  g.Undo();
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(s().m_selRow, -1);
  EXPECT_EQ(s().m_heights, before);
  EXPECT_FALSE(engine().UndoEnabled()) << "no move had been made";
}

TEST_F(EngineTest, UndoTakesBackAScoringMove) {
  Start(TwoBumps());
  const CellArray heights = s().m_heights;
  const BookSlots books = s().m_books;
  s().m_maxChain = 3;  // as if an earlier move had chained
  Move(0, 0, 0, 1);
  ASSERT_EQ(s().m_flatScore, 1000);
  // Both values are planted after the move, so undo cannot pass by leaving them alone: the chain
  // maximum must return from 5 to the 3 held at selection, and the pace must be taken from the
  // saved 7.
  s().m_maxChain = 5;
  s().m_paceBefore = 7;
  g.Undo();
  EXPECT_EQ(s().m_heights, heights);
  EXPECT_EQ(s().m_books, books);
  EXPECT_EQ(s().m_maxChain, 3) << "back to its value at the move's selection";
  EXPECT_EQ(s().m_flatScore, 0);
  EXPECT_EQ(s().m_pace, 7);
  EXPECT_FALSE(engine().UndoEnabled());
  EXPECT_EQ(s().m_phase, Idle);
}

TEST_F(EngineTest, UndoCancelsASelectionFirstThenTakesBackTheMove) {
  Start(TwoBumps());
  const CellArray heights = s().m_heights;
  Move(0, 0, 0, 1);
  Select(5, 5);
  g.Undo();
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(H(0, 0), 4) << "the first undo only cancels";
  EXPECT_TRUE(engine().UndoEnabled());
  g.Undo();
  EXPECT_EQ(s().m_heights, heights);
  EXPECT_FALSE(engine().UndoEnabled());
  g.Undo();  // disabled now: nothing happens
  EXPECT_EQ(s().m_heights, heights);
}

TEST_F(EngineTest, UndoStageWalksItsCycle) {
  // The state expected after the action. Enabled is listed beside the stage because the stage
  // alone does not decide it: stage 3 occurs with undo enabled after the cancel and disabled after
  // the undo.
  struct Step {
    const char* action;
    int stage;
    bool enabled;
  };
  Start(TwoBumps());
  // Each row starts from the state the previous one left, so the order matters. A cancel returns
  // to 0 when no move stands behind the selection, but stays at 3 when one does.
  const Step steps[] = {
      {"select", 1, true}, {"cancel", 0, false}, {"select", 1, true}, {"move", 2, true},
      {"undo", 1, false}, {"select", 1, true}, {"move", 2, true}, {"select", 3, true},
      {"cancel", 3, true}, {"undo", 3, false},
  };
  for (const Step& st : steps) {
    const std::string a = st.action;
    if (a == "select") {
      Click(0, 0);
      g.Tick();
    } else if (a == "cancel") {
      g.RightClick();
    } else if (a == "move") {
      Click(0, 1);
      ASSERT_TRUE(g.Settle());
    } else {
      g.Undo();
    }
    EXPECT_EQ(s().m_undoStage, st.stage) << a;
    EXPECT_EQ(engine().UndoEnabled(), st.enabled) << a;
  }
}

TEST_F(EngineTest, RightClickCancelsOnlyASelection) {
  Start(TwoBumps());
  Move(0, 0, 0, 1);
  g.RightClick();  // nothing selected: the move stays
  EXPECT_EQ(H(0, 0), 4);
  EXPECT_TRUE(engine().UndoEnabled());
  Select(5, 5);
  g.RightClick();
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(H(0, 0), 4) << "cancelling does not undo the move";
}

TEST_F(EngineTest, UndoWaitsWhileABookIsCarried) {
  Start(TwoBumps());
  Select(0, 0);
  Click(0, 1);
  EXPECT_FALSE(engine().UndoEnabled());
  // Called while undo is disabled: the two pending steps must survive, and the next tick must
  // still deliver the book, leaving 4 and 4.
  engine().UndoCommand();
  EXPECT_EQ(s().m_pendingSteps, 2);
  g.Tick();
  for (int v : s().m_heights) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 8);
  }
  EXPECT_EQ(H(0, 0), 4);
  EXPECT_EQ(H(0, 1), 4);
}

TEST_F(EngineTest, HintMarksEveryLegalTarget) {
  CellArray b = Flat();
  b[CellIndex(2, 2)] = 3;
  b[CellIndex(1, 2)] = 1;
  b[CellIndex(3, 2)] = 2;
  b[CellIndex(2, 1)] = 4;
  b[CellIndex(2, 3)] = 5;
  b[CellIndex(0, 2)] = 2;  // in line beyond the 1: smooth, so legal too
  b[CellIndex(5, 5)] = P;
  Start(b);
  Click(2, 2);
  // The whole array is compared, so a mark on any other cell fails too, such as the neighbours of
  // height 4 and 5, which stand higher than the selected 3.
  CellFlags expected{};
  expected[CellIndex(1, 2)] = 1;
  expected[CellIndex(3, 2)] = 1;
  expected[CellIndex(0, 2)] = 1;
  EXPECT_EQ(s().m_hintMarks, expected);
}

// The next-move display marks one target; the hint shown again by its
// command marks every legal one once more.
TEST_F(EngineTest, OneMarkedTargetGivesWayToEveryTargetWhenTheHintIsShownAgain) {
  CellArray b = Flat();
  b[CellIndex(2, 2)] = 3;
  b[CellIndex(1, 2)] = 1;
  b[CellIndex(3, 2)] = 2;
  Start(b);
  Click(2, 2);
  const CellFlags all = s().m_hintMarks;
  engine().MarkHintTarget(CellPos{3, 2});
  CellFlags one{};
  one[CellIndex(3, 2)] = 1;
  EXPECT_EQ(s().m_hintMarks, one);
  EXPECT_EQ(s().m_hintShown, 1);
  // Hint toggles, and marking a target has already switched the display on, so the first press
  // hides it and the second shows it with the full set.
  g.Hint();
  EXPECT_EQ(s().m_hintShown, 0);
  g.Hint();
  EXPECT_EQ(s().m_hintMarks, all);
  // Without a selection there is nothing to mark.
  g.RightClick();
  engine().MarkHintTarget(CellPos{3, 2});
  EXPECT_EQ(s().m_hintShown, 0);
}

TEST_F(EngineTest, HintDisplayGoesOffWithTheSelectionAndAfterAMove) {
  Start(TwoBumps());
  Click(0, 0);
  g.Hint();
  EXPECT_EQ(s().m_hintShown, 1);
  g.RightClick();
  EXPECT_EQ(s().m_hintShown, 0);
  Select(5, 5);
  // The cancel has switched the display off, so this toggle turns it on again and the move has
  // something to switch off.
  g.Hint();
  Click(5, 4);
  ASSERT_TRUE(g.Settle());
  EXPECT_EQ(s().m_hintShown, 0);
}

TEST_F(EngineTest, EditorChangeLevelClimbsWithMovesAndUndoTakesItBackBelowTheTop) {
  Start(FlatWith({{0, 0, 6}, {0, 1, 4}, {2, 2, 6}, {2, 3, 4}}));
  s().m_editMode = 1;
  s().m_chainsEnabled = 0;
  EXPECT_EQ(s().m_editChangeLevel, 0);
  Move(0, 0, 0, 1);
  EXPECT_EQ(s().m_editChangeLevel, 1);
  engine().UndoCommand();
  EXPECT_EQ(s().m_editChangeLevel, 0);
  // The undo brought the level back to 0, so this repeated move makes it 1 and the next one 2, the
  // level an undo no longer lowers.
  Move(0, 0, 0, 1);
  Move(2, 2, 2, 3);
  EXPECT_EQ(s().m_editChangeLevel, 2);
  // At the top the level stays: the editor still has changes to lose.
  engine().UndoCommand();
  EXPECT_EQ(s().m_editChangeLevel, 2);
}

}  // namespace
}  // namespace shelfy::testing
