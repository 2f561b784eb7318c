// The solver's memory budget, held by what it really allocates: this program
// counts every byte taken through operator new, so it runs on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "headless_game.h"
#include "solver.h"
#include "solver_memory.h"

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front, so that a free knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Take(std::size_t n) {
  void* raw = std::malloc(n + kHeader);
  if (raw == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(raw) = n;
  const std::size_t live = g_live.fetch_add(n) + n;
  std::size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(raw) + kHeader;
}

void Give(void* p) {
  if (p == nullptr) return;
  void* raw = static_cast<char*>(p) - kHeader;
  g_live.fetch_sub(*static_cast<std::size_t*>(raw));
  std::free(raw);
}

}  // namespace

void* operator new(std::size_t n) { return Take(n); }
void* operator new[](std::size_t n) { return Take(n); }
void operator delete(void* p) noexcept { Give(p); }
void operator delete[](void* p) noexcept { Give(p); }
void operator delete(void* p, std::size_t) noexcept { Give(p); }
void operator delete[](void* p, std::size_t) noexcept { Give(p); }

namespace shelfy::testing {
namespace {

struct Dealt {
  CellArray heights{};
  CellArray target{};
  Random generator;
};

Dealt DealBeginner(std::uint32_t seed) {
  HeadlessGame g(seed);
  g.Engine().SetBeginnerMode(true);
  g.NewGame();
  g.Settle();
  return Dealt{g.State().m_heights, g.State().m_target, g.Rng()};
}

// The most the solver holds at once beyond what it held when called.
std::size_t PeakDuring(const Dealt& b, const SolverBudget& budget, SolveResult& result) {
  const std::size_t before = g_live.load();
  g_peak = before;
  result = Solve(b.heights, b.target, b.generator, budget);
  return g_peak.load() - before;
}

TEST(SolverMemory, TheDefaultBudgetIsSmall) {
  EXPECT_LE(SolverBudget{}.maxMemoryBytes, std::size_t{128} << 20);
}

// The shares the stages take never add up to more than the budget: the
// beams' table and layer one share each, the best-first searches the rest.
TEST(SolverMemory, TheSharesFitTheBudget) {
  for (std::size_t mb : {1u, 7u, 32u, 128u, 1000u}) {
    SolverBudget b;
    b.maxMemoryBytes = mb << 20;
    EXPECT_LE(2 * solver::StageAllowance(b) + solver::BestFirstAllowance(b, 0), solver::TableAllowance(b))
        << mb << " MB";
    EXPECT_LE(solver::TableAllowance(b), b.maxMemoryBytes - b.maxMemoryBytes / 16)
        << mb << " MB: room is left beside the tables";
    EXPECT_EQ(solver::BestFirstAllowance(b, b.maxMemoryBytes), 0u) << mb << " MB";
  }
}

// A table's forecast of its own size is never below what it then holds.
TEST(SolverMemory, ATableForecastsItsGrowth) {
  solver::NodeTable table;
  CellArray h{};
  std::int64_t inserted = 0;
  for (int round = 0; round < 40; ++round) {
    const std::size_t forecast = table.BytesAfter(2048);
    for (int i = 0; i < 2048; ++i, ++inserted) {
      for (int c = 0; c < 9; ++c) h[static_cast<std::size_t>(c)] = static_cast<int>((inserted >> (c * 2)) & 3);
      ASSERT_GE(table.Insert(solver::Pack(h, static_cast<std::uint32_t>(inserted >> 18)), -1, 0, 0), 0);
    }
    ASSERT_LE(table.Bytes(), forecast) << "after " << inserted << " positions";
  }
}

// A full search keeps a part of its table: the kept nodes find their
// parents again, keep their keys, are known to lookups, and the dropped ones
// are not; the memory stays for what comes next.
TEST(SolverMemory, ATableKeepsPartOfItself) {
  solver::NodeTable table;
  const auto keyOf = [](int n) {
    CellArray h{};
    for (int c = 0; c < 8; ++c) h[static_cast<std::size_t>(c)] = (n >> c) & 1;
    return solver::Pack(h, static_cast<std::uint32_t>(n >> 8));
  };
  // A tree: node n's parent is (n - 1) / 2.
  const int count = 5000;
  for (int n = 0; n < count; ++n) ASSERT_EQ(table.Insert(keyOf(n), n == 0 ? -1 : (n - 1) / 2, n % 36, 0), n);
  const std::size_t bytes = table.Bytes();
  // Keep the way from the root to every node whose number ends in 7.
  std::vector<std::int32_t> index(count, -1);
  for (int n = 7; n < count; n += 10) {
    for (int i = n; i >= 0 && index[static_cast<std::size_t>(i)] < 0; i = i == 0 ? -1 : (i - 1) / 2) index[static_cast<std::size_t>(i)] = 0;
  }
  std::vector<bool> kept(count);
  for (int n = 0; n < count; ++n) kept[static_cast<std::size_t>(n)] = index[static_cast<std::size_t>(n)] >= 0;
  table.Keep(index);
  EXPECT_EQ(table.Bytes(), bytes);
  std::size_t keptCount = 0;
  for (int n = 0; n < count; ++n) {
    if (!kept[static_cast<std::size_t>(n)]) continue;
    ++keptCount;
    const std::int32_t at = index[static_cast<std::size_t>(n)];
    ASSERT_GE(at, 0);
    const solver::Node& node = table[at];
    EXPECT_TRUE(solver::Unpack(node.key) == solver::Unpack(keyOf(n)) && node.key.w == keyOf(n).w) << n;
    EXPECT_EQ(node.from, n % 36) << n;
    EXPECT_EQ(node.parent, n == 0 ? -1 : index[static_cast<std::size_t>((n - 1) / 2)]) << n;
  }
  EXPECT_EQ(table.Size(), keptCount);
  EXPECT_LT(keptCount, static_cast<std::size_t>(count) / 2);
  for (int n = 0; n < count; ++n) {
    const solver::Key k = keyOf(n);
    EXPECT_EQ(table.Contains(k, solver::Hash(k)), kept[static_cast<std::size_t>(n)]) << n;
  }
  const int dropped = static_cast<int>(std::find(kept.begin(), kept.end(), false) - kept.begin());
  ASSERT_LT(dropped, count);
  EXPECT_GE(table.Insert(keyOf(dropped), 0, 0, 0), 0) << "a dropped position is new again";
  EXPECT_EQ(table.Insert(keyOf(7), 0, 0, 0), -1) << "a kept position is known";
}

// Boards that fill any budget: every byte the search takes, its tables and
// its passing lists alike, stays within the budget it is given.
TEST(SolverMemory, HardBoardsStayWithinTheBudget) {
  struct Case {
    std::uint32_t seed;
    std::size_t mb;
    std::int64_t nodes;
  };
  // The last goes on long enough for the tables to stand full beside the
  // passing lists.
  for (const Case c : {Case{5065, 4, 4'000'000}, Case{5065, 24, 4'000'000}, Case{6025, 4, 4'000'000},
                       Case{6025, 24, 4'000'000}, Case{88, 16, 30'000'000}}) {
    const std::uint32_t seed = c.seed;
    const std::size_t mb = c.mb;
    const Dealt b = DealBeginner(seed);
    {
      SolverBudget budget;
      budget.maxTime = std::chrono::milliseconds(0);
      budget.maxNodes = c.nodes;
      budget.maxMemoryBytes = mb << 20;
      SolveResult r;
      const std::size_t peak = PeakDuring(b, budget, r);
      EXPECT_LE(peak, budget.maxMemoryBytes) << "seed " << seed << ", " << mb << " MB";
      EXPECT_GE(peak, budget.maxMemoryBytes / 3) << "seed " << seed << ", " << mb << " MB: the budget was never pressed";
    }
  }
}

}  // namespace
}  // namespace shelfy::testing
