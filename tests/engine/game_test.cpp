// The game's own operations: what it tells the host about command states,
// the tick pause, and the editor keeping the game in play aside.
#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

TEST_F(EngineTest, CommandStatesAreToldWhenTheyChangeAndOnlyThen) {
  Start(TwoBumps());
  const int told = g.m_commandStateChanges;
  for (int t = 0; t < 50; ++t) g.Tick();
  EXPECT_EQ(g.m_commandStateChanges, told) << "a waiting game changes nothing the commands read";

  Click(0, 0);  // selected: undo becomes available
  EXPECT_EQ(g.m_commandStateChanges, told + 1);
  EXPECT_TRUE(engine().Facts().undoEnabled);
  g.Tick();
  EXPECT_EQ(g.m_commandStateChanges, told + 1) << "redrawing the selection changes nothing";
  engine().ToggleHint();
  EXPECT_EQ(g.m_commandStateChanges, told + 2);
  EXPECT_TRUE(engine().Facts().hintShown);

  // A change undone within one operation tells nothing.
  const int before = g.m_commandStateChanges;
  engine().SetGoalShown(s().m_goalShown != 0);
  EXPECT_EQ(g.m_commandStateChanges, before);
  engine().ToggleGoal();
  EXPECT_EQ(g.m_commandStateChanges, before + 1);
}

TEST_F(EngineTest, CommandStatesFollowAMoveUntilItsBookHasLanded) {
  Start(TwoBumps());
  Select(0, 0);
  Click(0, 1);
  EXPECT_FALSE(engine().Facts().settled) << "the book is on its way";
  EXPECT_FALSE(engine().Facts().undoEnabled);
  const int told = g.m_commandStateChanges;
  ASSERT_TRUE(g.Settle());
  EXPECT_GT(g.m_commandStateChanges, told);
  EXPECT_TRUE(engine().Facts().settled);
  EXPECT_TRUE(engine().Facts().undoEnabled);
}

TEST_F(EngineTest, PausedTicksDoNoWorkAndPausesNest) {
  Start(TwoBumps());
  Click(0, 0);
  ASSERT_EQ(s().m_pendingSteps, 1);
  engine().PauseTicks();
  engine().PauseTicks();
  g.Tick();
  EXPECT_EQ(s().m_pendingSteps, 1) << "the selection waits while paused";
  engine().ResumeTicks();
  g.Tick();
  EXPECT_EQ(s().m_pendingSteps, 1) << "one pause is still held";
  engine().ResumeTicks();
  g.Tick();
  EXPECT_EQ(s().m_pendingSteps, 0);
  engine().ResumeTicks();  // one too many changes nothing
  EXPECT_EQ(s().m_gameTickActive, 1);
}

TEST_F(EngineTest, TheEditorPutsTheGameBackExactlyAndKeepsThePaintHandshake) {
  Start(TwoBumps());
  Move(0, 0, 0, 1);
  Select(5, 5);
  const BoardState kept = s();
  ASSERT_TRUE(engine().EnterEditor());
  EXPECT_TRUE(engine().KeptGameInPlay());
  EXPECT_EQ(s().m_goalShown, 0);
  engine().LayOutEditorBoard(true);
  EXPECT_EQ(s().m_heights, kept.m_startHeights);
  EXPECT_EQ(s().m_phase, Idle);
  // A move in the editor, and a paint still owed when it is left.
  Select(0, 0);
  Click(0, 1);
  g.Tick();
  GameAccess::RepaintPending(engine()) = 1;
  engine().LeaveEditor();
  EXPECT_TRUE(engine().RepaintPending()) << "the view still owes that paint";
  BoardState expected = kept;
  expected.m_undoAvailable = 0;
  EXPECT_TRUE(s() == expected);
}

TEST_F(EngineTest, TheEditorWaitsForABookOnItsWay) {
  Start(TwoBumps());
  Select(0, 0);
  Click(0, 1);
  ASSERT_EQ(s().m_pendingSteps, 2);
  EXPECT_FALSE(engine().EnterEditor());
  EXPECT_EQ(s().m_editMode, 0);
}

TEST_F(EngineTest, ClearingTheBoardEndsPlayOrFlattensTheEditorsBoard) {
  Start(TwoBumps());
  Select(0, 0);
  engine().ClearBoard();
  EXPECT_EQ(s().m_phase, Finished);
  EXPECT_FALSE(s().HasSelection());
  EXPECT_EQ(std::count(s().m_heights.begin(), s().m_heights.end(), 0), kCellCount);

  ASSERT_TRUE(engine().EnterEditor());
  engine().LayOutEditorBoard(false);
  engine().LoadEditorBoard(TwoBumps());
  EXPECT_EQ(s().m_heights, TwoBumps());
  engine().ClearBoard();
  EXPECT_EQ(s().m_heights, Flat());
  EXPECT_EQ(s().m_phase, Idle);
}

// The character carries a pillar while a movement is due or under way; on
// a board emptied by the close command none can come, however long the
// window stays open and through the editor and back.
TEST_F(EngineTest, AClosedBoardLeavesNoPillarMovementForTheCharacter) {
  struct Case {
    const char* name;
    int due;
    int state;
  };
  for (const Case c : {Case{"nothing due", 0, 0}, Case{"a movement due", 1, 0}, Case{"a movement shown", 0, 2}}) {
    SCOPED_TRACE(c.name);
    Start(TwoBumps());
    s().m_pillarMoveDue = static_cast<Byte>(c.due);
    s().m_pillarMoveState = c.state;
    engine().ClearBoard();
    for (int i = 0; i < 700; ++i) g.Tick();
    EXPECT_EQ(s().m_pillarMoveDue, 0);
    EXPECT_EQ(s().m_pillarMoveState, 0);
    EXPECT_FALSE(g.m_timerRunning);

    ASSERT_TRUE(engine().EnterEditor());
    engine().LayOutEditorBoard(false);
    for (int i = 0; i < 700; ++i) g.Tick();
    engine().LeaveEditor();
    for (int i = 0; i < 700; ++i) g.Tick();
    EXPECT_EQ(s().m_phase, Finished);
    EXPECT_EQ(s().m_pillarMoveDue, 0);
    EXPECT_EQ(s().m_pillarMoveState, 0);
    EXPECT_FALSE(g.m_timerRunning);
  }
}

}  // namespace
}  // namespace shelfy::testing
