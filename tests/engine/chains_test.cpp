/*
 * Plays small boards on a game without a window to check chains from the search to the score, and
 * then the collapse, the cheer and the repaint requests. A typical test loads a board, gives the
 * books distinct pictures, carries one book by selecting its stack and clicking another, and runs
 * ticks until the game settles. Single ticks are used where a state in between matters, because
 * settling runs past it. The pictures are set after loading and before the carry, since matching
 * tops change a chain's score.
 */
#include <algorithm>
#include <tuple>

#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

// Every book a picture of its own, so no two tops look alike by accident.
void DistinctBooks(BoardState& s) {
  // The number grows by 2 with each slot and goes on from one cell to the next, so no value comes
  // twice.
  for (int i = 0; i < kCellCount; ++i)
    for (int slot = 0; slot < kBookSlots; ++slot) s.m_books[i][slot] = 2 * (i * kBookSlots + slot);
}

TEST_F(EngineTest, ShapeTableHoldsEachShapeTwice) {
  // These eight indices and their partners two further on cover entries 0 to 15: eight shapes,
  // each stored twice.
  for (int k : {0, 1, 4, 5, 8, 9, 12, 13}) EXPECT_EQ(s().m_shapes[k], s().m_shapes[k + 2]) << k;
  for (int k : {0, 1, 4, 5, 8, 9, 12, 13}) {
    for (int j : {0, 1, 4, 5, 8, 9, 12, 13}) {
      if (j != k) {
        EXPECT_NE(s().m_shapes[k], s().m_shapes[j]) << k << " " << j;
      }
    }
  }
  // Entry 0 runs down column 0, a low pair followed by a high pair. The values are relative: -1
  // and 1 stand two apart, as 1 and 3 do on a board.
  const int lowFirst[4] = {-1, -1, 1, 1};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(s().m_shapes[0][CellIndex(p, 0)], lowFirst[p]);
  EXPECT_EQ(s().m_shapes[0][CellIndex(0, 1)], -3) << "outside the box";
  EXPECT_EQ(s().m_shapeCount, kShapeCount);
}

TEST_F(EngineTest, ChainSearchFindsExactlyTheChainShapes) {
  struct Case {
    const char* name;
    std::vector<std::pair<CellPos, int>> cells;
    int matches;
  };
  const Case cases[] = {
      {"0 0 2 2 in a row", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 2}, {{0, 3}, 2}}, 2},
      {"2 2 0 0 in a row", {{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 0}, {{0, 3}, 0}}, 2},
      {"6 6 8 8 at the right edge", {{{3, 2}, 6}, {{3, 3}, 6}, {{3, 4}, 8}, {{3, 5}, 8}}, 2},
      {"1 1 3 3 down a column", {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 3}, {{3, 0}, 3}}, 2},
      {"1 1 2 2 differ by one", {{{0, 0}, 1}, {{0, 1}, 1}, {{0, 2}, 2}, {{0, 3}, 2}}, 0},
      {"0 0 0 0 flat", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 0}, {{0, 3}, 0}}, 0},
      {"2 4 2 4 alternating", {{{0, 0}, 2}, {{0, 1}, 4}, {{0, 2}, 2}, {{0, 3}, 4}}, 0},
      {"2 2 4 5 uneven", {{{0, 0}, 2}, {{0, 1}, 2}, {{0, 2}, 4}, {{0, 3}, 5}}, 0},
      {"2 0 2 0 pairs split", {{{0, 0}, 2}, {{0, 1}, 0}, {{0, 2}, 2}, {{0, 3}, 0}}, 0},
      {"square low column left", {{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 2}, {{1, 1}, 4}}, 2},
      {"square low column right", {{{0, 0}, 4}, {{0, 1}, 2}, {{1, 0}, 4}, {{1, 1}, 2}}, 2},
      {"square low row on top", {{{4, 4}, 1}, {{4, 5}, 1}, {{5, 4}, 3}, {{5, 5}, 3}}, 2},
      {"square low row below", {{{0, 0}, 4}, {{0, 1}, 4}, {{1, 0}, 2}, {{1, 1}, 2}}, 2},
      {"square diagonal", {{{0, 0}, 2}, {{0, 1}, 4}, {{1, 0}, 4}, {{1, 1}, 2}}, 0},
      {"square uneven", {{{0, 0}, 2}, {{0, 1}, 2}, {{1, 0}, 4}, {{1, 1}, 5}}, 0},
  };
  for (const Case& c : cases) {
    // The cases share one engine, so the board is filled anew here and the pending flag is reset
    // below.
    s().m_heights.fill(P);  // pillars never fit, so only the cells below can match
    for (const auto& [pos, v] : c.cells) s().m_heights[CellIndex(pos)] = v;
    s().m_chainPending = 0;
    engine().ChainSearch();
    // One shape on the board counts as 2 matches, because the table holds each shape twice.
    EXPECT_EQ(s().m_matchCount, c.matches) << c.name;
    EXPECT_EQ(s().m_chainPending, c.matches > 0 ? 1 : 0) << c.name;
  }
}

TEST_F(EngineTest, LineChainStepMovesTheHighTopsOntoTheLowPair) {
  // 3 in the background: a pair of 2s beside a pair of 4s is the only shape.
  CellArray b{};
  b.fill(3);
  const int row0[6] = {2, 2, 4, 3, 3, 3};
  for (int c = 0; c < 6; ++c) b[c] = row0[c];
  // Carrying the top of this 5 onto the 3 at (0,3) leaves both at 4 and makes row 0 begin 2 2 4 4.
  b[CellIndex(1, 3)] = 5;
  Start(b);
  DistinctBooks(s());
  // Slots count from 0, so the top of a stack of 4 is slot 3 and that of a stack of 5 is slot 4.
  const int top02 = Book(0, 2, 3);
  const int moved = Book(1, 3, 4);
  Select(1, 3);
  Click(0, 3);
  g.Tick();  // carried: 2 2 4 4
  EXPECT_EQ(s().m_chain, 1);
  EXPECT_EQ(s().m_chainPending, 1);
  // While the step is pending the high cells, which will give up their tops, are marked, and the
  // low ones are not.
  EXPECT_EQ(s().m_cellMarks[CellIndex(0, 2)], 1);
  EXPECT_EQ(s().m_cellMarks[CellIndex(0, 3)], 1);
  EXPECT_EQ(s().m_cellMarks[CellIndex(0, 0)], 0);
  EXPECT_FALSE(engine().UndoEnabled()) << "no undo under a pending chain step";
  ASSERT_TRUE(g.Settle());
  for (int c = 0; c < 4; ++c) EXPECT_EQ(H(0, c), 3) << c;
  // Each top lands as the third book of its new stack, the first high cell's on the first low cell
  // and the second's on the second.
  EXPECT_EQ(Book(0, 0, 2), top02);
  EXPECT_EQ(Book(0, 1, 2), moved);
  EXPECT_EQ(s().m_cellMarks[CellIndex(0, 2)], 0);
  // The carry that levelled the 5 and the 3 brings 1000, the chain step 2000.
  EXPECT_EQ(s().m_flatScore, 1000);
  EXPECT_EQ(s().m_chainScore, 2000);
  EXPECT_EQ(s().m_maxChain, 1);
  EXPECT_EQ(s().m_phase, Idle);
}

TEST_F(EngineTest, ChainStepScoresWithTheRaisedChainCount) {
  CellArray b{};
  b.fill(3);
  const int row0[6] = {2, 2, 4, 3, 5, 5};
  const int row1[6] = {3, 3, 3, 5, 4, 4};
  for (int c = 0; c < 6; ++c) {
    b[c] = row0[c];
    b[6 + c] = row1[c];
  }
  Start(b);
  DistinctBooks(s());
  // The carry makes row 0 read 2 2 4 4 5 5. The first step turns it into 3 3 3 3 5 5, where the
  // last four cells form a new chain, and the second into 3 3 4 4 4 4.
  Move(1, 3, 0, 3);
  const int expectedRow0[6] = {3, 3, 4, 4, 4, 4};
  for (int c = 0; c < 6; ++c) EXPECT_EQ(H(0, c), expectedRow0[c]) << c;
  EXPECT_EQ(s().m_maxChain, 2);
  EXPECT_EQ(s().m_flatScore, 1000);
  // The first step's repaint already found the second link: both score x2.
  EXPECT_EQ(s().m_chainScore, 2000 * 2 + 2000 * 2);
}

TEST_F(EngineTest, SquareResolvesAtTheStartWithoutScoring) {
  CellArray b{};
  b.fill(2);  // flat at 2, so the resolved square matches nothing further
  b[CellIndex(0, 0)] = 1;
  b[CellIndex(0, 1)] = 1;
  b[CellIndex(1, 0)] = 3;
  b[CellIndex(1, 1)] = 3;
  // Loading alone finds the square, so no book is carried, and both the score and the chain count
  // stay 0.
  ASSERT_TRUE(g.Load(b));
  ASSERT_EQ(s().m_chainPending, 1);
  DistinctBooks(s());
  const int top10 = Book(1, 0, 2);
  const int top11 = Book(1, 1, 2);
  ASSERT_TRUE(g.Settle());
  EXPECT_EQ(H(0, 0), 2);
  EXPECT_EQ(H(0, 1), 2);
  EXPECT_EQ(H(1, 0), 2);
  EXPECT_EQ(H(1, 1), 2);
  // The tops of the two 3s end as the second books of the stacks above them in the same columns.
  EXPECT_EQ(Book(0, 0, 1), top10);
  EXPECT_EQ(Book(0, 1, 1), top11);
  EXPECT_EQ(s().m_chain, 0);
  EXPECT_EQ(s().m_maxChain, 0);
  EXPECT_EQ(s().Score(), 0);
}

// The multiplier looks at the books left on the two high cells. Different tops give 1 whatever
// lies below; like tops give 2, and one more for each second book that matches them. So 20 over 20
// beside 20 over 30 gives 3, a chain score of 6000.
TEST_F(EngineTest, ChainMultiplierFollowsTheTopBooksOfTheHighCells) {
  struct Case {
    const char* name;
    int h1Second, h1Top, h2Second, h2Top;
    int multiplier;
  };
  // Books below the ones named are distinct.
  const Case cases[] = {
      {"tops differ", 10, 20, 30, 40, 1},
      {"tops alike", 10, 20, 30, 20, 2},
      {"tops alike, first also below", 20, 20, 30, 20, 3},
      {"tops alike, second also below", 10, 20, 20, 20, 3},
      {"four alike", 20, 20, 20, 20, 4},
      {"seconds alike but tops differ", 50, 20, 50, 40, 1},
  };
  for (const Case& c : cases) {
    // A new game for each case, so that no score carries over from the one before.
    HeadlessGame game(3);
    CellArray b{};
    b.fill(3);
    const int row0[6] = {2, 2, 4, 3, 3, 3};
    for (int col = 0; col < 6; ++col) b[col] = row0[col];
    b[CellIndex(1, 3)] = 5;
    ASSERT_TRUE(game.Load(b));
    ASSERT_TRUE(game.Settle());
    DistinctBooks(Position(game));
    auto& books = Position(game).m_books;
    // After the move and the step, H1 = (0,2) keeps 3 books, H2 = (0,3) keeps 3.
    books[CellIndex(0, 2)][1] = c.h1Second;
    books[CellIndex(0, 2)][2] = c.h1Top;
    books[CellIndex(0, 3)][1] = c.h2Second;
    // The carried book lies above this one for a moment, in slot 3, and leaves with the chain
    // step, so slot 2 is the top again.
    books[CellIndex(0, 3)][2] = c.h2Top;
    game.Click({CellPos{1, 3}});
    game.Tick();
    game.Click({CellPos{0, 3}});
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.State().m_chainScore, 2000 * c.multiplier) << c.name;
  }
}

TEST_F(EngineTest, ReachingTheTargetThroughAChainClearsTheBoard) {
  // Carrying from (1,3) to (0,3) makes row 0 begin 3 3 5 5, and the chain step levels these to 4,
  // which completes the flat target.
  Start(FlatWith({{0, 0, 3}, {0, 1, 3}, {0, 2, 5}, {1, 3, 5}}));
  DistinctBooks(s());
  Select(1, 3);
  Click(0, 3);
  while (s().m_phase != Cleared && g.m_timerRunning) g.Tick();
  ASSERT_EQ(s().m_phase, Cleared);
  EXPECT_EQ(g.m_timerPeriod, TickPeriod::kCollapse);
  EXPECT_EQ(s().m_gameTickActive, 0);
  EXPECT_EQ(s().m_newGameEnabled, 0);
  EXPECT_FALSE(engine().UndoEnabled());
  ASSERT_TRUE(g.Settle());
  EXPECT_EQ(s().m_phase, Finished);
  EXPECT_FALSE(g.m_timerRunning);
  for (int v : s().m_heights) EXPECT_EQ(v, 0);
  ASSERT_TRUE(g.m_finished.has_value());
  // All of it comes from the chain step: the carry left a 4 and a 5, which are not level, and
  // scored nothing.
  EXPECT_EQ(g.m_finished->score, 2000);
  EXPECT_EQ(g.m_finished->chain, 1);
  EXPECT_EQ(s().m_newGameEnabled, 1);
  EXPECT_EQ(s().m_viewpointEnabled, 0);
  EXPECT_EQ(s().m_hidePillarsEnabled, 0);
}

TEST_F(EngineTest, CollapseShrinksPillarsStepByStep) {
  const CellArray b = FlatWith({{3, 3, P}, {0, 0, 5}, {0, 1, 3}});
  // This game runs through to the end for its record; the second one below is stopped as the
  // collapse begins.
  Start(b);
  Move(0, 0, 0, 1);
  ASSERT_EQ(s().m_phase, Finished);
  ASSERT_TRUE(g.m_finished.has_value());
  EXPECT_EQ(g.m_finished->score, 1000);

  // Watch one pillar fall: it passes -7..-2 and then vanishes.
  HeadlessGame watch(11);
  ASSERT_TRUE(watch.Load(b));
  ASSERT_TRUE(watch.Settle());
  watch.Click({CellPos{0, 0}});
  watch.Tick();
  watch.Click({CellPos{0, 1}});
  watch.Tick();
  ASSERT_EQ(watch.State().m_phase, Cleared);
  std::vector<int> seen;
  // The height is read before each tick, so the first value is the untouched pillar. The last can
  // be 0 only if the pillar is gone while the phase is still Cleared.
  while (watch.State().m_phase == Cleared) {
    const int v = watch.State().m_heights[CellIndex(3, 3)];
    if (seen.empty() || seen.back() != v) seen.push_back(v);
    watch.Tick();
  }
  // Several shrinks can land on it within one tick, so values may be skipped.
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen.front(), P);
  EXPECT_EQ(seen.back(), 0);
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_NE(seen[i], -1) << "-2 falls straight to 0";
  }
}

TEST_F(EngineTest, EnterCutsTheCollapseShortWithTheSameRecord) {
  Start(FlatWith({{0, 0, 5}, {0, 1, 3}}));
  Select(0, 0);
  Click(0, 1);
  g.Tick();
  ASSERT_EQ(s().m_phase, Cleared);
  // Enter empties the board at once, but the phase changes to Finished with the next tick.
  g.Enter();
  for (int v : s().m_heights) EXPECT_EQ(v, 0);
  g.Tick();
  EXPECT_EQ(s().m_phase, Finished);
  ASSERT_TRUE(g.m_finished.has_value());
  EXPECT_EQ(g.m_finished->score, 1000);
  EXPECT_EQ(g.m_finished->chain, 0);

  g.Enter();  // outside the collapse nothing happens
  EXPECT_EQ(s().m_phase, Finished);
}

TEST_F(EngineTest, CheerRunsThroughBothFramesFourTicksEachAfterAScore) {
  Start(TwoBumps());
  Move(0, 0, 0, 1);
  EXPECT_EQ(s().m_cheer, 1);
  // Taken after the move, so that repaints it asked for itself are not counted.
  const int repaintsBefore = g.m_characterRepaints;
  std::vector<int> frames{1};
  std::vector<int> changedAt;
  // Four ticks more than the cheer lasts, which shows that it stays at 0 once it is over.
  for (int tick = 1; tick <= 12; ++tick) {
    g.Tick();
    if (frames.back() == s().m_cheer) continue;
    frames.push_back(s().m_cheer);
    changedAt.push_back(tick);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(changedAt, (std::vector<int>{4, 8}));
  // Each new frame renews the character, and nothing else asks for it.
  EXPECT_EQ(g.m_characterRepaints - repaintsBefore, 2);
}

TEST_F(EngineTest, CarryingABookRenewsBothStacksAtTheirOldAndNewTops) {
  Start(TwoBumps());
  Select(0, 0);
  Click(0, 1);
  // The step alone, without the paint that would clear what it asked for.
  engine().GameStep();
  EXPECT_FALSE(g.m_fullRepaint);
  std::vector<CellLevel> boxes = g.m_repaintBoxes;
  // Sorted by row, column and level, so the test does not depend on the order of the requests.
  std::sort(boxes.begin(), boxes.end(), [](const CellLevel& x, const CellLevel& y) {
    return std::tie(x.row, x.col, x.level) < std::tie(y.row, y.col, y.level);
  });
  // The stack at (0,0) goes from 5 to 4 and the one at (0,1) from 3 to 4, so each has two levels
  // to renew.
  EXPECT_EQ(boxes, (std::vector<CellLevel>{{0, 0, 4}, {0, 0, 5}, {0, 1, 3}, {0, 1, 4}}));
}

}  // namespace
}  // namespace shelfy::testing
