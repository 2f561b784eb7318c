/*
 * Checks the movement that walls up a stack and turns an old pillar back into a stack during play.
 * It involves three cells in a fixed order: the first becomes the pillar, and the third receives
 * its books, topped up to seven from the second. One PillarStep searches and marks the cells,
 * leaving m_pillarMoveState at 2, and a later one carries the movement out. Some tests call
 * PillarStep themselves, others play a move and let Tick get there.
 */
#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

// Pillars in the corners, medium stacks around, one bump left to play with.
CellArray PillarBoard() {
  CellArray b = Flat();
  b[CellIndex(0, 0)] = P;
  b[CellIndex(5, 5)] = P;
  // Two pairs of 5 and 3. PlayAMoveAndWait uses up the one in row 2, and the one in row 4 keeps
  // the board unfinished afterwards.
  b[CellIndex(2, 2)] = 5;
  b[CellIndex(2, 3)] = 3;
  b[CellIndex(4, 4)] = 5;
  b[CellIndex(4, 3)] = 3;
  return b;
}

int CountBooks(const BoardState& s) {
  int n = 0;
  // A pillar's value is not positive and must not enter the sum, or moving a pillar would seem to
  // change the number of books.
  for (int v : s.m_heights) n += v > 0 ? v : 0;
  return n;
}

// Plays one move so the pillar timer may act, then runs it to its period.
void PlayAMoveAndWait(HeadlessGame& g, int ticks) {
  g.Click({CellPos{2, 2}});
  g.Tick();
  g.Click({CellPos{2, 3}});
  // A failed ASSERT leaves only this helper, and the calling test goes on. With ticks at 0 the
  // caller runs the ticks itself and can look at the state after each.
  ASSERT_TRUE(g.Settle());
  for (int i = 0; i < ticks; ++i) g.Tick();
}

TEST_F(EngineTest, CarryingOutMovesPillarAndBooks) {
  CellArray b = Flat();
  b[CellIndex(1, 1)] = 5;  // A
  b[CellIndex(3, 3)] = 4;  // B
  b[CellIndex(5, 0)] = P;  // C
  Start(b);
  // Numbers from 100 mark A's books and numbers from 200 B's, so the order in C tells where each
  // book came from.
  for (int slot = 0; slot < 5; ++slot) Book(1, 1, slot) = 100 + 2 * slot;
  for (int slot = 0; slot < 4; ++slot) Book(3, 3, slot) = 200 + 2 * slot;
  s().m_pillarMoveCells = {CellPos{1, 1}, CellPos{3, 3}, CellPos{5, 0}};
  // State 2 stands for a movement already found and shown, so the next PillarStep carries it out
  // without a search.
  s().m_pillarMoveState = 2;
  s().m_cellMarks[CellIndex(1, 1)] = s().m_cellMarks[CellIndex(3, 3)] = s().m_cellMarks[CellIndex(5, 0)] = 1;
  const CellArray before = s().m_heights;
  const CellArray targetBefore = s().m_target;
  engine().PillarStep();
  EXPECT_EQ(H(1, 1), P);
  EXPECT_EQ(H(3, 3), 2);
  EXPECT_EQ(H(5, 0), 7);
  // A's five books keep their order. The two missing to make seven come off B's top one at a time,
  // so 206 lands before 204. No book is lost: 5 + 4 before, 7 + 2 after.
  const int expectedC[7] = {100, 102, 104, 106, 108, 206, 204};
  for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(Book(5, 0, slot), expectedC[slot]) << slot;
  EXPECT_EQ(Book(3, 3, 0), 200);
  EXPECT_EQ(Book(3, 3, 1), 202);
  EXPECT_EQ(s().m_target[CellIndex(1, 1)], P);
  EXPECT_EQ(s().m_target[CellIndex(3, 3)], 4);
  EXPECT_EQ(s().m_target[CellIndex(5, 0)], 4);
  EXPECT_EQ(s().m_pillarMoveState, 0);
  EXPECT_EQ(s().m_cellMarks, CellFlags{});
  EXPECT_EQ(s().m_pillarTicks, 0);

  // Undo brings the pillar back together with its place in the target.
  g.Undo();
  EXPECT_EQ(s().m_heights, before);
  EXPECT_EQ(s().m_target, targetBefore);
}

TEST(PillarMovement, NormalModeMovesAPillarAfterItsPeriod) {
  HeadlessGame g(21);
  ASSERT_TRUE(g.Load(PillarBoard()));
  ASSERT_TRUE(g.Settle());
  const int books = CountBooks(g.State());
  PlayAMoveAndWait(g, 0);
  const CellArray before = g.State().m_heights;
  int shownAt = -1;
  // The pillar counter acts on its 300th tick, so 320 leaves a little slack. The loop stops at
  // state 2, before the movement is carried out.
  for (int t = 0; t < 320 && shownAt < 0; ++t) {
    g.Tick();
    if (g.State().m_pillarMoveState == 2) shownAt = t;
  }
  ASSERT_GE(shownAt, 0) << "a movement is shown within one period";
  const auto cells = g.State().m_pillarMoveCells;
  for (const CellPos& c : cells) EXPECT_EQ(g.State().m_cellMarks[CellIndex(c)], 1);
  EXPECT_EQ(g.State().m_heights, before) << "shown first, not yet carried out";
  g.Click({CellPos{3, 3}});
  EXPECT_EQ(g.State().m_phase, Idle) << "clicks wait while a movement is shown";
  ASSERT_TRUE(g.Settle());
  EXPECT_EQ(g.State().m_heights[CellIndex(cells[0])], kPillar);
  EXPECT_EQ(g.State().m_heights[CellIndex(cells[2])], 7);
  EXPECT_EQ(CountBooks(g.State()), books);
  EXPECT_EQ(CountOpenRegions(g.State().m_heights), 1);
  // The target has to follow the pillar. If it stayed behind, it would ask for a pillar where
  // there are books, and the board could not be solved.
  for (int i = 0; i < kCellCount; ++i)
    EXPECT_EQ(g.State().m_target[i] == kPillar, g.State().m_heights[i] == kPillar) << i;
  EXPECT_FALSE(g.State().m_chainPending) << "a pillar movement starts no chain search";
}

TEST(PillarMovement, NeverInBeginnerModeOrInTheEditor) {
  for (const bool beginner : {true, false}) {
    HeadlessGame g(21);
    g.Engine().SetBeginnerMode(beginner);
    ASSERT_TRUE(g.Load(PillarBoard()));
    ASSERT_TRUE(g.Settle());
    PlayAMoveAndWait(g, 0);
    // Only one obstacle is tested at a time: beginner mode outside the editor, then normal mode
    // inside it. The editor is switched on after the move, which is thus played as in an ordinary
    // game.
    Position(g).m_editMode = !beginner;
    const CellArray before = g.State().m_heights;
    for (int t = 0; t < 1000; ++t) {
      g.Tick();
      ASSERT_EQ(g.State().m_pillarMoveState, 0);
    }
    EXPECT_EQ(g.State().m_heights, before);
  }
}

TEST(PillarMovement, WaitsWhileACellIsSelected) {
  HeadlessGame g(21);
  ASSERT_TRUE(g.Load(PillarBoard()));
  ASSERT_TRUE(g.Settle());
  PlayAMoveAndWait(g, 0);
  g.Click({CellPos{4, 4}});
  for (int t = 0; t < 600; ++t) g.Tick();
  EXPECT_EQ(g.State().m_pillarMoveState, 0);
  // Two full periods have passed in these 600 ticks. The step is remembered instead of dropped,
  // which is why a single tick is enough once the next move has settled.
  EXPECT_EQ(g.State().m_pillarMoveDue, 1) << "the step stays due";
  g.RightClick();
  g.Click({CellPos{4, 4}});
  g.Tick();
  g.Click({CellPos{3, 4}});
  ASSERT_TRUE(g.Settle());
  g.Tick();
  EXPECT_EQ(g.State().m_pillarMoveState, 2) << "the due step runs once a move has completed";
}

TEST(PillarMovement, NeverCutsTheOpenCellsApart) {
  // A corridor among pillars: most candidate movements would cut it.
  CellArray b{};
  b.fill(kPillar);
  const CellPos corridor[] = {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 3}, {2, 4}};
  const int heights[] = {4, 5, 4, 3, 4, 5, 4};
  // Walling up (0, 1), for one, cuts (0, 0) off from the rest unless the cell opened in exchange
  // joins them again.
  for (int i = 0; i < 7; ++i) b[CellIndex(corridor[i])] = heights[i];
  int moved = 0;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    HeadlessGame g(seed);
    ASSERT_TRUE(g.Load(b));
    ASSERT_TRUE(g.Settle());
    g.Engine().PillarStep();  // the search
    // A search may find no movement that keeps the cells together. Such seeds are skipped, and the
    // count at the end makes sure that not all of them were.
    if (g.State().m_pillarMoveState != 2) continue;
    g.Engine().PillarStep();  // carried out
    ++moved;
    EXPECT_EQ(CountOpenRegions(g.State().m_heights), 1) << "seed " << seed;
  }
  EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace shelfy::testing
