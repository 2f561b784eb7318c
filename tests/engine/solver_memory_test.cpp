// The solver's memory budget, held by what it really allocates: this program
// counts every byte taken through operator new, so it runs on its own.
#include <gtest/gtest.h>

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
    EXPECT_LE(2 * solver::StageAllowance(b) + solver::BestFirstAllowance(b, 0), b.maxMemoryBytes) << mb << " MB";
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

// Boards that fill any budget: every byte the search takes, its tables and
// its passing lists alike, stays within the budget it is given.
TEST(SolverMemory, HardBoardsStayWithinTheBudget) {
  for (std::uint32_t seed : {5065u, 6025u}) {
    const Dealt b = DealBeginner(seed);
    for (std::size_t mb : {std::size_t{4}, std::size_t{24}}) {
      SolverBudget budget;
      budget.maxTime = std::chrono::milliseconds(0);
      budget.maxNodes = 4'000'000;
      budget.maxMemoryBytes = mb << 20;
      SolveResult r;
      const std::size_t peak = PeakDuring(b, budget, r);
      EXPECT_LE(peak, budget.maxMemoryBytes) << "seed " << seed << ", " << mb << " MB";
      EXPECT_GE(peak, budget.maxMemoryBytes / 2) << "seed " << seed << ", " << mb << " MB: the budget was never pressed";
    }
  }
}

}  // namespace
}  // namespace shelfy::testing
