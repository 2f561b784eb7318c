// The solver's three answers, checked by playing its moves through the real
// game and against a plain exhaustive search that plays the game itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "solver.h"

namespace shelfy::testing {
namespace {

CellArray TargetOf(const CellArray& heights) {
  CellArray t{};
  for (int i = 0; i < kCellCount; ++i) t[i] = heights[i] == kPillar ? kPillar : kFlatHeight;
  return t;
}

SolverBudget Nodes(std::int64_t n) {
  SolverBudget b;
  b.maxNodes = n;
  b.maxTime = std::chrono::milliseconds(0);
  return b;
}

// A game in beginner mode on the position, its starting chains resolved.
void StartBeginner(HeadlessGame& g, const CellArray& heights) {
  g.Engine().SetBeginnerMode(true);
  ASSERT_TRUE(g.Load(heights));
  ASSERT_TRUE(g.Settle());
}

void DealBeginner(HeadlessGame& g) {
  g.Engine().SetBeginnerMode(true);
  g.NewGame();
  ASSERT_TRUE(g.Settle());
}

// Plays one move as a player does; true when it ended the game.
bool Play(HeadlessGame& g, const SolverMove& m) {
  g.Click({m.source});
  g.Tick();
  g.Click({m.target});
  EXPECT_TRUE(g.Settle());
  return g.m_finished.has_value();
}

// Plays the moves; true when the last one, and no earlier one, cleared the board.
bool PlaysToClear(HeadlessGame& g, const std::vector<SolverMove>& moves) {
  for (std::size_t i = 0; i < moves.size(); ++i) {
    if (!g.Engine().CanMove(moves[i].source, moves[i].target)) return false;
    if (Play(g, moves[i])) return i + 1 == moves.size();
  }
  return false;
}

// Positions, not time, bound every search here: the answers are the same on
// any machine.
SolveResult SolveInPlay(HeadlessGame& g, const SolverBudget& budget = Nodes(20'000'000)) {
  return Solve(g.State().m_heights, g.State().m_target, g.Rng(), budget);
}

TEST(Solver, OneMoveFromFlat) {
  HeadlessGame g(3);
  StartBeginner(g, FlatWith({{2, 2, 5}, {2, 3, 3}}));
  const SolveResult r = SolveInPlay(g);
  ASSERT_EQ(r.answer, SolveAnswer::kCleared);
  ASSERT_EQ(r.moves.size(), 1u);
  EXPECT_TRUE(r.shortest);
  ASSERT_EQ(r.positions.size(), 1u);
  EXPECT_EQ(r.positions[0], Flat());
  EXPECT_TRUE(PlaysToClear(g, r.moves));
}

TEST(Solver, AlreadyFlatNeedsNoMove) {
  const SolveResult r = Solve(Flat(), Flat(), Random(1), Nodes(1000));
  EXPECT_EQ(r.answer, SolveAnswer::kCleared);
  EXPECT_TRUE(r.moves.empty());
}

// Four cells are off, so no single move clears by itself; the one that lifts
// (0,3) to 5 makes 3 3 5 5, whose chain step levels the row.
TEST(Solver, UsesAChainThatFinishesTheBoard) {
  const CellArray b = FlatWith({{0, 0, 3}, {0, 1, 3}, {0, 2, 5}, {1, 3, 5}});
  HeadlessGame g(5);
  StartBeginner(g, b);
  ASSERT_EQ(g.State().m_heights, b) << "no chain stands at the start";
  const SolveResult r = SolveInPlay(g);
  ASSERT_EQ(r.answer, SolveAnswer::kCleared);
  ASSERT_EQ(r.moves.size(), 1u);
  EXPECT_EQ(r.moves[0], (SolverMove{CellPos{1, 3}, CellPos{0, 3}}));
  EXPECT_TRUE(PlaysToClear(g, r.moves));
  EXPECT_EQ(g.m_finished->chain, 1);
}

// The same for the square shapes: one move from (3,4) makes the 2x2 block at
// (2,2) a shape whose chain step levels it; only a planner that sees the
// chain finds the one-move answer.
TEST(Solver, UsesASquareChainThatFinishesTheBoard) {
  struct Case {
    const char* name;
    CellArray heights;
  };
  const Case cases[] = {
      {"pairs side by side", FlatWith({{2, 2, 3}, {3, 2, 3}, {2, 3, 5}, {3, 4, 5}})},
      {"pairs one above the other", FlatWith({{2, 2, 3}, {2, 3, 3}, {3, 2, 5}, {3, 4, 5}})},
  };
  for (const Case& c : cases) {
    HeadlessGame g(5);
    StartBeginner(g, c.heights);
    ASSERT_EQ(g.State().m_heights, c.heights) << c.name << ": no chain stands at the start";
    const SolveResult r = SolveInPlay(g);
    ASSERT_EQ(r.answer, SolveAnswer::kCleared) << c.name;
    ASSERT_EQ(r.moves.size(), 1u) << c.name;
    EXPECT_EQ(r.moves[0], (SolverMove{CellPos{3, 4}, CellPos{3, 3}})) << c.name;
    EXPECT_TRUE(PlaysToClear(g, r.moves)) << c.name;
    EXPECT_EQ(g.m_finished->chain, 1) << c.name;
  }
}

// Shapes standing in the given position resolve before the first move, with
// the generator's first draw, exactly as when the position is put in play.
TEST(Solver, ChainsStandingAtTheStartResolveFirst) {
  const CellArray b = FlatWith({{0, 0, 3}, {0, 1, 3}, {0, 2, 5}, {0, 3, 5}});
  const SolveResult r = Solve(b, TargetOf(b), Random(9), Nodes(1000));
  EXPECT_EQ(r.answer, SolveAnswer::kCleared);
  EXPECT_TRUE(r.moves.empty());
}

struct Hopeless {
  const char* name;
  CellArray heights;
};

TEST(Solver, ProvesHopelessBoards) {
  CellArray twoCells{};
  twoCells.fill(kPillar);
  twoCells[CellIndex(2, 2)] = 6;
  twoCells[CellIndex(2, 3)] = 2;
  // Three cells in a corridor: a few positions are reachable, none level.
  CellArray corridor{};
  corridor.fill(kPillar);
  corridor[CellIndex(0, 0)] = 6;
  corridor[CellIndex(0, 1)] = 2;
  corridor[CellIndex(0, 2)] = 4;
  // Two islands: a book never crosses the pillars from one to the other.
  CellArray split{};
  split.fill(kPillar);
  split[CellIndex(0, 0)] = 5;
  split[CellIndex(0, 1)] = 4;
  split[CellIndex(5, 4)] = 3;
  split[CellIndex(5, 5)] = 4;
  const Hopeless cases[] = {
      {"6 and 2 among pillars", twoCells},
      {"6 2 4 in a corridor", corridor},
      {"one book too many", FlatWith({{3, 3, 5}})},
      {"one book too few", FlatWith({{0, 0, 3}})},
      {"two regions out of balance", split},
  };
  for (const Hopeless& c : cases) {
    const SolveResult r = Solve(c.heights, TargetOf(c.heights), Random(1), Nodes(1'000'000));
    EXPECT_EQ(r.answer, SolveAnswer::kCannot) << c.name;
    EXPECT_TRUE(r.moves.empty()) << c.name;
  }
}

// A region walled off by pillars (and the edge) keeps its books: when one
// holds more or fewer than its cells want, the board is hopeless, and the
// answer comes before any search, here with a single position to spend.
TEST(Solver, AWalledRegionOutOfBalanceIsHopelessAtOnce) {
  const Hopeless cases[] = {
      {"3 books closed in by three pillars and the edge",
       Board({4, P, 3, P, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 5, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4})},
      {"5 in a corner behind two pillars",
       Board({5, P, 4, 4, 4, 4,  //
              P, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 3, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4})},
      {"a column of pillars, 5 on one side and 3 on the other",
       Board({4, 4, P, 4, 4, 4,  //
              4, 5, P, 4, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, 4, P, 4, 3, 4,  //
              4, 4, P, 4, 4, 4})},
      {"a row of pillars, the books spread over both sides",
       Board({5, 5, 4, 4, 4, 4,  //
              4, 4, 4, 3, 4, 4,  //
              P, P, P, P, P, P,  //
              4, 4, 3, 4, 4, 4,  //
              4, 3, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4})},
      {"a ring of pillars round a square one book short",
       Board({4, 4, 4, 4, 4, 4,  //
              4, P, P, P, P, 4,  //
              4, P, 3, 4, P, 4,  //
              4, P, 4, 4, P, 5,  //
              4, P, P, P, P, 4,  //
              4, 4, 4, 4, 4, 4})},
      {"a cell that touches the rest only at its corners",
       Board({4, 4, 4, 4, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, P, 6, P, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, 4, 4, 4, 3, 3,  //
              4, 4, 4, 4, 4, 4})},
  };
  for (const Hopeless& c : cases) {
    ASSERT_GE(CountOpenRegions(c.heights), 2) << c.name;
    const SolveResult r = Solve(c.heights, TargetOf(c.heights), Random(1), Nodes(1));
    EXPECT_EQ(r.answer, SolveAnswer::kCannot) << c.name;
    EXPECT_EQ(r.nodes, 0) << c.name;
  }
}

// Walled regions that each hold what their cells want are no reason to give
// up: these clear, and the moves replay.
TEST(Solver, WalledRegionsInBalanceStillClear) {
  struct Case {
    const char* name;
    CellArray heights;
  };
  const Case cases[] = {
      {"a column of pillars, 5 and 3 on the same side",
       Board({4, 4, P, 4, 4, 4,  //
              4, 5, P, 4, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              3, 4, P, 4, 4, 4,  //
              4, 4, P, 4, 4, 4,  //
              4, 4, P, 4, 4, 4})},
      {"each side of a row of pillars one move from flat",
       Board({5, 3, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              P, P, P, P, P, P,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 6, 2, 4,  //
              4, 4, 4, 4, 4, 4})},
      {"a square inside a ring of pillars, rough but whole",
       Board({4, 4, 4, 4, 4, 4,  //
              4, P, P, P, P, 4,  //
              4, P, 6, 2, P, 4,  //
              4, P, 3, 5, P, 4,  //
              4, P, P, P, P, 4,  //
              4, 3, 4, 4, 4, 5})},
      {"a lone cell already at its height",
       Board({4, P, 5, 4, 4, 4,  //
              P, 4, 3, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4,  //
              4, 4, 4, 4, 4, 4})},
  };
  for (const Case& c : cases) {
    ASSERT_GE(CountOpenRegions(c.heights), 2) << c.name;
    HeadlessGame g(3);
    StartBeginner(g, c.heights);
    const SolveResult r = SolveInPlay(g, Nodes(2'000'000));
    ASSERT_EQ(r.answer, SolveAnswer::kCleared) << c.name;
    EXPECT_TRUE(PlaysToClear(g, r.moves)) << c.name;
  }
}

// What the proof rests on, checked against the engine itself: whatever is
// played, moves along lines and chain steps included, no book crosses from
// one region to another.
TEST(Solver, NoBookLeavesItsRegionInPlay) {
  const CellArray boards[] = {
      Board({2, 6, P, 4, 5, 3,  //
             4, 4, P, 6, 2, 4,  //
             3, 5, P, 4, 4, 4,  //
             P, P, P, 2, 2, 6,  //
             4, 6, 2, P, 6, 4,  //
             2, 4, 4, P, 2, 4}),
      Board({5, 5, 3, 3, 4, 4,  //
             P, 4, P, 4, P, 6,  //
             2, 6, 3, 5, 4, 2,  //
             P, P, P, P, P, P,  //
             3, 3, 5, 5, 4, 4,  //
             6, 2, 4, 4, 2, 6}),
      Board({4, 4, 4, 4, 4, 4,  //
             4, P, P, P, P, 4,  //
             6, P, 2, 6, P, 2,  //
             4, P, 6, 2, P, 4,  //
             3, P, P, P, P, 5,  //
             5, 3, 3, 5, 5, 3}),
  };
  Random pick(2024);
  int chainSteps = 0;
  int lineMoves = 0;
  for (const CellArray& board : boards) {
    HeadlessGame g(17);
    StartBeginner(g, board);
    CellArray region{};
    const int regions = LabelOpenRegions(board, region);
    ASSERT_GE(regions, 2);
    const auto booksPerRegion = [&](const CellArray& h) {
      std::vector<int> books(static_cast<std::size_t>(regions), 0);
      for (int i = 0; i < kCellCount; ++i) {
        if (region[i] >= 0) books[static_cast<std::size_t>(region[i])] += h[i];
      }
      return books;
    };
    const std::vector<int> start = booksPerRegion(board);
    for (int move = 0; move < 150 && !g.m_finished; ++move) {
      std::vector<SolverMove> legal;
      for (int s = 0; s < kCellCount; ++s) {
        for (int t = 0; t < kCellCount; ++t) {
          const SolverMove m{CellPos{s / 6, s % 6}, CellPos{t / 6, t % 6}};
          if (g.Engine().CanMove(m.source, m.target)) legal.push_back(m);
        }
      }
      if (legal.empty()) break;
      const SolverMove m = legal[static_cast<std::size_t>(pick.Next()) % legal.size()];
      if (std::abs(m.source.row - m.target.row) + std::abs(m.source.col - m.target.col) > 1) ++lineMoves;
      Play(g, m);
      chainSteps += g.State().m_chain;
      ASSERT_EQ(booksPerRegion(g.State().m_heights), start) << "after move " << move;
    }
  }
  EXPECT_GT(chainSteps, 0) << "the boards should set chains off";
  EXPECT_GT(lineMoves, 0) << "the boards should allow moves along lines";
}

// A small board too rough for the breadth-first start: the beams clear it,
// however narrow beams fare on it first.
TEST(Solver, BeamsClearASmallRoughBoard) {
  CellArray b{};
  b.fill(kPillar);
  const int cells[] = {2, 5, 1, 2, 4, 6, 8, 4};
  for (int i = 0; i < 8; ++i) b[CellIndex(i / 4, i % 4)] = cells[i];
  SolverBudget budget = Nodes(2'000'000);
  budget.polish = 0;
  HeadlessGame g(1);
  StartBeginner(g, b);
  const SolveResult r = SolveInPlay(g, budget);
  ASSERT_EQ(r.answer, SolveAnswer::kCleared);
  EXPECT_TRUE(PlaysToClear(g, r.moves));
}

// Too rough for the breadth-first start and too wide for a narrow beam to see
// all of it: an island of 8 0 that can never move beside a block that could
// level itself. Each region holds what it wants, so only the search can tell;
// it goes on until it has seen every position.
TEST(Solver, ProvesAHopelessRoughBoardPastTheBeams) {
  CellArray b{};
  b.fill(kPillar);
  b[CellIndex(0, 0)] = 8;
  b[CellIndex(0, 1)] = 0;
  const int block[] = {6, 2, 4, 4, 5, 3};
  for (int i = 0; i < 6; ++i) b[CellIndex(3 + i / 3, 2 + i % 3)] = block[i];
  const SolveResult r = Solve(b, TargetOf(b), Random(1), Nodes(5'000'000));
  EXPECT_EQ(r.answer, SolveAnswer::kCannot);
  EXPECT_GT(r.nodes, 10'000) << "more than a glance was needed";
}

TEST(Solver, SaysUnknownWhenTheBudgetRunsOut) {
  HeadlessGame g(11);
  DealBeginner(g);
  const SolveResult r = SolveInPlay(g, Nodes(500));
  EXPECT_EQ(r.answer, SolveAnswer::kUnknown);
  EXPECT_TRUE(r.moves.empty());
  EXPECT_LE(r.nodes, 500);

  SolverBudget small = Nodes(100'000'000);
  small.maxMemoryBytes = 1;
  const SolveResult cramped = SolveInPlay(g, small);
  EXPECT_EQ(cramped.answer, SolveAnswer::kUnknown) << "the memory bound holds the search";
  EXPECT_LT(cramped.nodes, 1000);

  // A small hopeless board that takes a search is not proved so within a
  // tiny budget either.
  CellArray corridor{};
  corridor.fill(kPillar);
  corridor[CellIndex(0, 0)] = 6;
  corridor[CellIndex(0, 1)] = 2;
  corridor[CellIndex(0, 2)] = 4;
  EXPECT_EQ(Solve(corridor, TargetOf(corridor), Random(1), Nodes(1)).answer, SolveAnswer::kUnknown);
  EXPECT_EQ(Solve(corridor, TargetOf(corridor), Random(1), Nodes(100)).answer, SolveAnswer::kCannot);
}

// A memory budget far below what the search would take: the best-first
// searches fill it again and again, keep a part of what they hold and go on;
// the search ends within its positions, and an answer found on the way
// replays.
TEST(Solver, ATinyMemoryBudgetStillEndsAndAnswersTruly) {
  for (std::uint32_t seed : {1u, 2u}) {
    HeadlessGame g(seed);
    DealBeginner(g);
    SolverBudget budget = Nodes(3'000'000);
    budget.maxMemoryBytes = std::size_t{1} << 20;
    budget.polish = 0;
    const SolveResult r = SolveInPlay(g, budget);
    EXPECT_LE(r.nodes, budget.maxNodes) << "seed " << seed;
    if (seed == 2) {
      ASSERT_EQ(r.answer, SolveAnswer::kCleared) << "seed " << seed;
      EXPECT_TRUE(PlaysToClear(g, r.moves)) << "seed " << seed;
    }
  }
}

TEST(Solver, StopsWhenCancelled) {
  HeadlessGame g(11);
  DealBeginner(g);
  std::atomic<bool> cancel{true};
  SolverBudget b = Nodes(100'000'000);
  b.cancel = &cancel;
  const SolveResult r = SolveInPlay(g, b);
  EXPECT_EQ(r.answer, SolveAnswer::kUnknown);
  EXPECT_LT(r.nodes, 100'000);
}

// Generated boards: the sequence replays through a fresh game of the same seed.
TEST(Solver, GeneratedBoardsReplayToAClear) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    HeadlessGame g(seed);
    DealBeginner(g);
    const SolveResult r = SolveInPlay(g, Nodes(20'000'000));
    ASSERT_EQ(r.answer, SolveAnswer::kCleared) << "seed " << seed;
    HeadlessGame replay(seed);
    DealBeginner(replay);
    EXPECT_TRUE(PlaysToClear(replay, r.moves)) << "seed " << seed;
  }
}

// Seed 395 deals a board that only beams thousands wide clear; the best-first
// search taking turns beside the narrower ones does, and its plan replays.
TEST(Solver, ABoardTheBeamsMissReplaysToAClear) {
  HeadlessGame g(395);
  DealBeginner(g);
  SolverBudget budget = Nodes(20'000'000);
  budget.polish = 0;
  const SolveResult r = SolveInPlay(g, budget);
  ASSERT_EQ(r.answer, SolveAnswer::kCleared);
  HeadlessGame replay(395);
  DealBeginner(replay);
  EXPECT_TRUE(PlaysToClear(replay, r.moves));
  ASSERT_EQ(r.positions.size(), r.moves.size());
  EXPECT_TRUE(IsCleared(r.positions.back(), replay.State().m_target));
}

// Boards where the best-first search wanders: it has to lean on the score and
// have most of the positions to clear them within a few million.
TEST(Solver, BoardsWhereTheSearchWandersClearWithinAFewMillionPositions) {
  for (std::uint32_t seed : {5490u, 40695u}) {
    HeadlessGame g(seed);
    DealBeginner(g);
    SolverBudget budget = Nodes(4'000'000);
    budget.polish = 0;
    const SolveResult r = SolveInPlay(g, budget);
    ASSERT_EQ(r.answer, SolveAnswer::kCleared) << "seed " << seed;
    HeadlessGame replay(seed);
    DealBeginner(replay);
    EXPECT_TRUE(PlaysToClear(replay, r.moves)) << "seed " << seed;
  }
}

// With a generator other than the game's, chain picks may differ from the
// plan: following it while the board shows the predicted heights, and
// planning again with the game's own generator when it does not, clears.
TEST(Solver, PlanningAgainWhereChainsPickedOtherwiseClears) {
  int replans = 0;
  for (std::uint32_t seed = 21; seed < 61 && replans < 2; ++seed) {
    HeadlessGame g(seed);
    DealBeginner(g);
    SolveResult plan = Solve(g.State().m_heights, g.State().m_target, Random(777), Nodes(20'000'000));
    ASSERT_EQ(plan.answer, SolveAnswer::kCleared);
    std::size_t step = 0;
    for (int moves = 0; !g.m_finished && moves < 400; ++moves) {
      ASSERT_LT(step, plan.moves.size());
      Play(g, plan.moves[step]);
      if (g.m_finished) break;
      if (g.State().m_heights == plan.positions[step]) {
        ++step;
        continue;
      }
      ++replans;
      plan = SolveInPlay(g, Nodes(20'000'000));
      ASSERT_EQ(plan.answer, SolveAnswer::kCleared);
      step = 0;
    }
    EXPECT_TRUE(g.m_finished.has_value()) << "seed " << seed;
  }
  EXPECT_GE(replans, 1) << "the stale generator should have mispredicted a chain";
}

TEST(Solver, NextMoveIsTheFirstOfAPlan) {
  HeadlessGame g(21);
  DealBeginner(g);
  const std::optional<SolverMove> next = NextSolverMove(g.State(), g.Rng(), Nodes(20'000'000));
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(*next, SolveInPlay(g, Nodes(20'000'000)).moves.front());
  EXPECT_TRUE(g.Engine().CanMove(next->source, next->target));
}

// A copy of a game in play: the whole position and the generator.
void CopyGame(HeadlessGame& from, HeadlessGame& to) {
  Position(to) = from.State();
  GameAccess::RepaintPending(to.Engine()) = from.Engine().RepaintPending() ? 1 : 0;
  to.Rng() = from.Rng();
  to.Engine().SetBeginnerMode(from.Engine().BeginnerMode());
  to.m_timerRunning = from.m_timerRunning;
  to.m_timerPeriod = from.m_timerPeriod;
}

// A plain breadth-first search that plays every move through a game of its
// own: the shortest number of moves to a clear, or -1 past maxDepth.
// Positions are told apart by heights and by the chain steps, one draw each.
int ShortestByPlaying(HeadlessGame& start, int maxDepth) {
  struct Reached {
    std::unique_ptr<HeadlessGame> game;
    int draws = 0;
  };
  std::vector<Reached> layer;
  layer.push_back(Reached{std::make_unique<HeadlessGame>(1), 0});
  CopyGame(start, *layer[0].game);
  std::set<std::pair<CellArray, int>> seen;
  HeadlessGame scratch(1);
  for (int depth = 1; depth <= maxDepth; ++depth) {
    std::vector<Reached> next;
    for (const Reached& at : layer) {
      for (int s = 0; s < kCellCount; ++s) {
        for (int t = 0; t < kCellCount; ++t) {
          const SolverMove m{CellPos{s / 6, s % 6}, CellPos{t / 6, t % 6}};
          if (!at.game->Engine().CanMove(m.source, m.target)) continue;
          CopyGame(*at.game, scratch);
          if (Play(scratch, m)) return depth;
          const int draws = at.draws + scratch.State().m_chain;
          if (depth == maxDepth || !seen.insert({scratch.State().m_heights, draws}).second) continue;
          next.push_back(Reached{std::make_unique<HeadlessGame>(1), draws});
          CopyGame(scratch, *next.back().game);
        }
      }
    }
    layer = std::move(next);
  }
  return -1;
}

// Small problems: the last moves of generated games. The solver's answer is a
// shortest one, as the exhaustive search finds it. (Three moves out, the
// search plays some hundred thousand games; two seeds go that far.)
TEST(Solver, NearFlatAnswersAreShortest) {
  struct Case {
    std::uint32_t seed;
    int farthest;
  };
  int checked = 0;
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 2}, Case{4, 2}, Case{5, 3}, Case{7, 2}, Case{8, 2}}) {
    HeadlessGame g(c.seed);
    DealBeginner(g);
    const SolveResult full = SolveInPlay(g, Nodes(20'000'000));
    ASSERT_EQ(full.answer, SolveAnswer::kCleared);
    const std::size_t n = full.moves.size();
    ASSERT_GE(n, static_cast<std::size_t>(c.farthest));
    for (std::size_t i = 0; i + static_cast<std::size_t>(c.farthest) < n; ++i) Play(g, full.moves[i]);
    for (int left = c.farthest; left >= 1; --left) {
      ASSERT_LE(DeviationFromFlat(g.State().m_heights), 8);
      const SolveResult r = SolveInPlay(g, Nodes(5'000'000));
      ASSERT_EQ(r.answer, SolveAnswer::kCleared);
      EXPECT_TRUE(r.shortest);
      EXPECT_EQ(static_cast<int>(r.moves.size()), ShortestByPlaying(g, left))
          << "seed " << c.seed << ", " << left << " moves left";
      ++checked;
      Play(g, full.moves[n - static_cast<std::size_t>(left)]);
    }
  }
  EXPECT_EQ(checked, 16);
}

// With no positions to spare for shortening, the beam's first answer near
// flat is one move too long; breadth-first search below it finds the
// shortest, and the answer says so.
TEST(Solver, BreadthFirstBelowTheFirstAnswerFindsTheShortest) {
  const auto pillarsWith = [](std::initializer_list<std::pair<int, int>> pillars,
                              std::initializer_list<CellValue> books) {
    CellArray b = FlatWith(books);
    for (const auto& [row, col] : pillars) b[CellIndex(row, col)] = kPillar;
    return b;
  };
  struct Case {
    const char* name;
    CellArray heights;
    std::size_t shortest;
  };
  const Case cases[] = {
      {"a book across pillars",
       pillarsWith({{0, 2}, {0, 4}, {0, 5}, {1, 2}, {1, 4}, {2, 2}, {4, 0}, {4, 4}, {5, 0}}, {{1, 1, 5}, {5, 3, 3}}), 2},
      {"a book round a wall of pillars",
       pillarsWith({{1, 0}, {1, 2}, {2, 0}, {2, 4}, {2, 5}, {3, 0}, {4, 0}, {4, 2}, {5, 5}}, {{0, 0, 5}, {5, 0, 3}}), 3},
  };
  for (const Case& c : cases) {
    HeadlessGame g(1);
    StartBeginner(g, c.heights);
    ASSERT_EQ(g.State().m_heights, c.heights) << c.name << ": no chain stands at the start";
    SolverBudget budget = Nodes(5'000'000);
    budget.polish = 0;
    const SolveResult r = SolveInPlay(g, budget);
    ASSERT_EQ(r.answer, SolveAnswer::kCleared) << c.name;
    ASSERT_GT(r.firstLength, r.moves.size()) << c.name << ": the first answer is no longer too long";
    EXPECT_TRUE(r.shortest) << c.name;
    EXPECT_EQ(r.moves.size(), c.shortest) << c.name;
    EXPECT_EQ(ShortestByPlaying(g, static_cast<int>(r.firstLength)), static_cast<int>(c.shortest)) << c.name;
    EXPECT_TRUE(PlaysToClear(g, r.moves)) << c.name;
  }
}


// Boards whose open cells are the given rows, every other cell a pillar.
CellArray OpenRows(std::initializer_list<std::pair<int, std::array<int, 6>>> rows) {
  CellArray b{};
  b.fill(kPillar);
  for (const auto& [row, cells] : rows) {
    for (int c = 0; c < kBoardSide; ++c) b[CellIndex(row, c)] = cells[static_cast<std::size_t>(c)];
  }
  return b;
}

// Columns 0 and 1 of rows 2 to 5 hold the given heights, the rest are pillars.
CellArray TwoColumns(const std::array<std::array<int, 2>, 4>& rows) {
  CellArray b{};
  b.fill(kPillar);
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 2; ++c) b[CellIndex(r + 2, c)] = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
  }
  return b;
}

// Two squares stand: whichever goes first spoils the other, so the game
// starts from one of two positions and needs a different number of moves.
CellArray TwoSquaresThatSpoilEachOther() { return TwoColumns({{{6, 6}, {4, 4}, {2, 2}, {3, 5}}}); }

SolverBudget EveryWay(std::int64_t nodes) {
  SolverBudget b = Nodes(nodes);
  b.proveEveryWay = true;
  return b;
}

// Plays the moves until the game is cleared; true when it is by the last.
bool PlaysToClearByTheEnd(HeadlessGame& g, const std::vector<SolverMove>& moves) {
  for (const SolverMove& m : moves) {
    if (!g.Engine().CanMove(m.source, m.target)) return false;
    if (Play(g, m)) return true;
  }
  return false;
}

// The game's shortest way from the position as a game on this generator
// seed puts it in play; 0 when its standing chains already clear it.
int ShortestInGame(const CellArray& heights, std::uint32_t seed, int maxDepth) {
  HeadlessGame g(seed);
  StartBeginner(g, heights);
  if (g.m_finished || g.State().m_phase == Cleared) return 0;
  return ShortestByPlaying(g, maxDepth);
}

constexpr std::uint32_t kGameSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};

// What the solver says however the chains fall holds in games on other
// generators: every game's shortest way is the length it gives as shortest,
// every game is cleared by its moves (some before the last). Where the chains decide, it claims
// neither, whichever generator it planned with.
TEST(Solver, AnswersForEveryWayTheChainsFallHoldInEveryGame) {
  struct Case {
    const char* name;
    CellArray heights;
    bool exact;
  };
  const Case cases[] = {
      {"two squares that spoil each other", TwoSquaresThatSpoilEachOther(), false},
      // Of three standing shapes, two go first on the way to flat.
      // Nothing stands; three moves clear it on some picks of a chain that
      // the four-move answers of other generators never set off.
      {"a shorter way on a lucky pick off the answer", TwoColumns({{{4, 5}, {4, 4}, {4, 5}, {1, 5}}}), false},
      {"a start flat on some picks", OpenRows({{0, {3, 3, 5, 5, 3, 3}}, {1, {4, 4, 4, 4, 5, 5}}}), false},
      // Two shapes in rows of their own: either goes first, both end flat.
      {"a start flat on every pick", OpenRows({{0, {3, 3, 5, 5, 4, 4}}, {2, {4, 4, 3, 3, 5, 5}}}), true},
      {"two standing shapes, then two moves",
       OpenRows({{0, {3, 3, 5, 5, 4, 4}}, {2, {4, 4, 3, 3, 5, 5}}, {4, {5, 4, 4, 4, 3, 4}}, {5, {5, 4, 4, 4, 3, 4}}}),
       true},
      {"a row of 6 4 4 4 4 2", OpenRows({{4, {6, 4, 4, 4, 4, 2}}}), true},
  };
  for (const Case& c : cases) {
    std::set<int> inGames;
    for (std::uint32_t seed : kGameSeeds) inGames.insert(ShortestInGame(c.heights, seed, 4));
    ASSERT_FALSE(inGames.count(-1)) << c.name << ": a game needs more than four moves";
    // The fixture's chains decide what the games need, or they do not.
    ASSERT_EQ(inGames.size() == 1, c.exact) << c.name;
    int shortestHere = 0;
    for (std::uint32_t seed : kGameSeeds) {
      const SolveResult r = Solve(c.heights, TargetOf(c.heights), Random(seed), EveryWay(5'000'000));
      ASSERT_EQ(r.answer, SolveAnswer::kCleared) << c.name << ", seed " << seed;
      const int n = static_cast<int>(r.moves.size());
      shortestHere += r.shortest;
      EXPECT_EQ(r.shortestEveryWay, c.exact) << c.name << ", seed " << seed;
      if (r.moves.empty()) {
        EXPECT_EQ(r.clearsEveryWay, c.exact) << c.name << ", seed " << seed;
      }
      if (r.shortestEveryWay) {
        EXPECT_EQ(inGames, std::set<int>{n}) << c.name << ", seed " << seed;
      }
      if (!r.clearsEveryWay) continue;
      for (std::uint32_t game : kGameSeeds) {
        HeadlessGame g(game);
        StartBeginner(g, c.heights);
        if (n == 0) {
          EXPECT_TRUE(g.m_finished || g.State().m_phase == Cleared) << c.name << ", game " << game;
        } else {
          EXPECT_TRUE(PlaysToClearByTheEnd(g, r.moves)) << c.name << ", seed " << seed << ", game " << game;
        }
      }
    }
    // On its own generator every answer was the shortest: that much was never in doubt.
    EXPECT_EQ(shortestHere, static_cast<int>(std::size(kGameSeeds))) << c.name;
  }
}

// A search in which the chains never chose between shapes saw what every
// game sees: its answer holds however they fall, with no proof asked for.
// Where they chose, nothing is claimed without one.
TEST(Solver, WhereChainsNeverChooseTheAnswerIsExactWithoutAProof) {
  struct Case {
    const char* name;
    CellArray heights;
    std::size_t moves;
  };
  const Case cases[] = {
      {"no square and no line can form", FlatWith({{5, 4, 5}, {5, 5, 3}, {4, 4, kPillar}, {4, 5, kPillar}}), 1},
      // The table lists each shape twice: one shape standing is no choice.
      {"one shape standing, flat after it", OpenRows({{0, {3, 3, 5, 5, 4, 4}}, {1, {4, 4, 4, 4, 4, 4}}}), 0},
      {"a row of 6 4 4 4 4 2", OpenRows({{4, {6, 4, 4, 4, 4, 2}}}), 3},
  };
  for (const Case& c : cases) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
      const SolveResult r = Solve(c.heights, TargetOf(c.heights), Random(seed), Nodes(5'000'000));
      ASSERT_EQ(r.answer, SolveAnswer::kCleared) << c.name;
      EXPECT_EQ(r.moves.size(), c.moves) << c.name;
      EXPECT_TRUE(r.clearsEveryWay) << c.name;
      EXPECT_TRUE(r.shortestEveryWay) << c.name;
    }
  }
  const SolveResult chosen = Solve(TwoSquaresThatSpoilEachOther(), TargetOf(TwoSquaresThatSpoilEachOther()),
                                   Random(3), Nodes(5'000'000));
  ASSERT_EQ(chosen.answer, SolveAnswer::kCleared);
  EXPECT_FALSE(chosen.clearsEveryWay);
  EXPECT_FALSE(chosen.shortestEveryWay);
}

}  // namespace
}  // namespace shelfy::testing
