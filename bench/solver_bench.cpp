// shelfy-solver-bench: the solver on generated beginner boards.
//
//   shelfy-solver-bench [benchmark flags]       time to an answer, nodes/s
//   shelfy-solver-bench --survey FIRST LAST MS  one line per seed and a summary:
//                                               answers within MS each, time and
//                                               length of the sequences found
//   shelfy-solver-bench --seeds MS SEED...      the same for the seeds named
//
// A survey times each search from the call to its return, the freeing of its
// tables included, and reads the process's peak resident memory, which it
// resets before each search (Linux: /proc/self/clear_refs, VmHWM).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "headless_game.h"
#include "solver.h"

namespace {

using namespace shelfy;

// The board shelfy-engine-cli deals after "seed N", "mode beginner", "new",
// with its starting chains resolved.
struct Dealt {
  CellArray heights{};
  CellArray target{};
  // The generator as it stands once the starting chains have settled, so a search can work with
  // the random draws that the game would make from here on.
  Random generator;
};

// The fields are copies, so the result outlives the local game. Replays repeats these steps in the
// same order; change one without the other and the moves would meet a different board.
Dealt Deal(std::uint32_t seed) {
  HeadlessGame g(seed);
  g.Engine().SetBeginnerMode(true);
  g.NewGame();
  g.Settle();
  return Dealt{g.State().m_heights, g.State().m_target, g.Rng()};
}

// Plays the moves through a fresh game of the same seed.
bool Replays(std::uint32_t seed, const std::vector<SolverMove>& moves) {
  HeadlessGame g(seed);
  g.Engine().SetBeginnerMode(true);
  g.NewGame();
  g.Settle();
  // Each move is two clicks, source then target, with a tick between them. A move that does not
  // settle fails the replay. Once the game is finished, moves left over are not played.
  for (const SolverMove& m : moves) {
    g.Click({m.source});
    g.Tick();
    g.Click({m.target});
    if (!g.Settle()) return false;
    if (g.m_finished) break;
  }
  // Settling runs the collapse through to the records.
  return g.m_finished.has_value();
}

// Solves the boards of seeds 1 to the argument in turn and adds up nodes, moves and clearances for
// the counters.
void BM_SolveBeginnerBoard(benchmark::State& state) {
  const auto seeds = static_cast<std::uint32_t>(state.range(0));
  std::vector<Dealt> boards;
  // Dealt ahead of the timed loop, so generating and settling the boards does not count in the
  // solver's time.
  for (std::uint32_t s = 1; s <= seeds; ++s) boards.push_back(Deal(s));
  SolverBudget budget;
  budget.maxTime = std::chrono::milliseconds(1000);
  std::int64_t nodes = 0;
  std::int64_t moves = 0;
  std::int64_t cleared = 0;
  std::size_t next = 0;
  for (auto _ : state) {
    const Dealt& b = boards[next++ % boards.size()];
    const SolveResult r = Solve(b.heights, b.target, b.generator, budget);
    benchmark::DoNotOptimize(r.moves.data());
    nodes += r.nodes;
    moves += static_cast<std::int64_t>(r.moves.size());
    cleared += r.answer == SolveAnswer::kCleared ? 1 : 0;
  }
  // A rate divides the sum by the time run, an average by the iterations: 40 boards cleared in 50
  // iterations show as 0.8.
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
  state.counters["cleared"] = benchmark::Counter(static_cast<double>(cleared), benchmark::Counter::kAvgIterations);
}
// The iterations equal the number of seeds, so each board is solved exactly once and the averages
// are per board. Change both numbers together.
BENCHMARK(BM_SolveBeginnerBoard)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(50);

// Near flat: a generated board six moves of one solution from clear; the
// first answer, unshortened.
void BM_SolveNearFlat(benchmark::State& state) {
  const Dealt b = Deal(1);
  const SolveResult full = Solve(b.heights, b.target, b.generator);
  HeadlessGame g(1);
  g.Engine().SetBeginnerMode(true);
  g.NewGame();
  g.Settle();
  // A solution of 20 moves has its first 14 played, leaving six. With six moves or fewer, or none
  // found, nothing is played and the board is searched as dealt.
  const std::size_t keep = full.moves.size() > 6 ? full.moves.size() - 6 : 0;
  for (std::size_t i = 0; i < keep; ++i) {
    g.Click({full.moves[i].source});
    g.Tick();
    g.Click({full.moves[i].target});
    g.Settle();
  }
  std::int64_t nodes = 0;
  std::int64_t moves = 0;
  SolverBudget first;
  first.polish = 0;
  for (auto _ : state) {
    // No click is made inside the loop, so the game stays at the same position from one iteration
    // to the next.
    const SolveResult r = Solve(g.State().m_heights, g.State().m_target, g.Rng(), first);
    benchmark::DoNotOptimize(r.moves.data());
    nodes += r.nodes;
    moves += static_cast<std::int64_t>(r.moves.size());
  }
  state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SolveNearFlat)->Unit(benchmark::kMillisecond);

// A reset lowers the peak to what is resident at that moment, not to zero, so memory the process
// already holds counts in the next figure. The temporary stream is flushed and closed at the end
// of the statement, before the search begins.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak resident memory since the last reset, in MB; 0 where unknown.
double PeakMemoryMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    // Searching backwards from position 0 tests the start of the line only. The number is in kB
    // and strtod stops at the unit: 20480 kB gives 20.
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024;
  }
  return 0;
}

// Searches the seeds one after another, prints a line for each, then medians and extremes. Returns
// 0 when every sequence found also clears the board in a replay.
int Survey(const std::vector<std::uint32_t>& seeds, long ms) {
  std::vector<double> walls;
  std::vector<double> peaks;
  int answeredInTime = 0;
  std::vector<double> times;
  std::vector<double> firstTimes;
  std::vector<std::size_t> lengths;
  std::vector<std::size_t> firstLengths;
  int cleared = 0;
  int replayed = 0;
  int cannot = 0;
  int unknown = 0;
  double nodes = 0;
  double seconds = 0;
  for (const std::uint32_t seed : seeds) {
    const Dealt b = Deal(seed);
    SolverBudget budget;
    budget.maxTime = std::chrono::milliseconds(ms);
    budget.maxNodes = 4'000'000'000;
    // Reset after the deal and before the clock starts, so neither the deal's own peak nor the
    // reset's time goes into the search's figures.
    ResetPeakMemory();
    const auto called = std::chrono::steady_clock::now();
    const SolveResult r = Solve(b.heights, b.target, b.generator, budget);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - called).count();
    walls.push_back(wall);
    // Read before the replay below, whose game would otherwise add to the peak.
    peaks.push_back(PeakMemoryMb());
    // A proof that the board cannot be cleared counts as an answer too. With a limit of 1000 ms, a
    // search that returns after 1004 ms does not count, even if it cleared the board.
    if (r.answer != SolveAnswer::kUnknown && wall * 1000 <= static_cast<double>(ms)) ++answeredInTime;
    nodes += static_cast<double>(r.nodes);
    seconds += r.seconds;
    const bool ok = r.answer == SolveAnswer::kCleared && Replays(seed, r.moves);
    std::printf("seed %u: %s, %zu moves (first %zu after %.1f ms), %lld nodes, %.1f ms, returned after %.1f ms, "
                "peak %.1f MB%s\n",
                seed, SolveAnswerName(r.answer), r.moves.size(), r.firstLength, r.firstSeconds * 1000,
                static_cast<long long>(r.nodes), r.seconds * 1000, wall * 1000, peaks.back(),
                r.answer == SolveAnswer::kCleared && !ok ? " REPLAY FAILED" : "");
    // Times and lengths come from cleared boards only, while walls and peaks hold a value for
    // every seed.
    if (r.answer == SolveAnswer::kCleared) {
      ++cleared;
      times.push_back(r.seconds);
      firstTimes.push_back(r.firstSeconds);
      lengths.push_back(r.moves.size());
      firstLengths.push_back(r.firstLength);
    } else if (r.answer == SolveAnswer::kCannot) {
      ++cannot;
    } else {
      ++unknown;
    }
    replayed += ok ? 1 : 0;
  }
  // Each list is sorted by itself, so equal positions no longer belong to the same seed. The
  // middle index then gives the median, the upper of the two middle values for an even count:
  // index 2 of 4.
  for (auto* v : {&times, &firstTimes, &walls, &peaks}) std::sort(v->begin(), v->end());
  for (auto* v : {&lengths, &firstLengths}) std::sort(v->begin(), v->end());
  const int total = static_cast<int>(seeds.size());
  std::printf("%d seeds from %u to %u, %ld ms each: cleared %d of %d (replayed %d), cannot %d, unknown %d\n", total,
              seeds.empty() ? 0 : seeds.front(), seeds.empty() ? 0 : seeds.back(), ms, cleared, total, replayed, cannot,
              unknown);
  if (!walls.empty()) {
    std::printf("answered within %ld ms from call to return: %d of %d; returned after: median %.1f ms, worst %.1f ms\n",
                ms, answeredInTime, total, walls[walls.size() / 2] * 1000, walls.back() * 1000);
    std::printf("peak resident memory: median %.1f MB, worst %.1f MB\n", peaks[peaks.size() / 2], peaks.back());
  }
  if (!times.empty()) {
    std::printf("time to the first sequence: median %.1f ms, worst %.1f ms\n", firstTimes[firstTimes.size() / 2] * 1000,
                firstTimes.back() * 1000);
    std::printf("time to the answer (shortened): median %.1f ms, worst %.1f ms\n", times[times.size() / 2] * 1000,
                times.back() * 1000);
    std::printf("moves of the first: median %zu, worst %zu\n", firstLengths[firstLengths.size() / 2],
                firstLengths.back());
    std::printf("moves of the answer: median %zu, worst %zu, best %zu\n", lengths[lengths.size() / 2], lengths.back(),
                lengths.front());
  }
  std::printf("nodes/s overall: %.0f\n", seconds > 0 ? nodes / seconds : 0.0);
  // Boards left unsolved do not fail the survey; only a found sequence that does not replay does.
  return replayed == cleared ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--survey") == 0) {
    std::vector<std::uint32_t> seeds;
    const auto last = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10));
    // Both ends are included: 1 to 100 makes 100 seeds. A first seed above the last gives an empty
    // list, for which the summary skips its medians.
    for (auto s = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)); s <= last; ++s) seeds.push_back(s);
    return Survey(seeds, std::strtol(argv[4], nullptr, 10));
  }
  if (argc >= 3 && std::strcmp(argv[1], "--seeds") == 0) {
    std::vector<std::uint32_t> seeds;
    // The time limit comes before the seeds, so they start at the fourth argument.
    for (int i = 3; i < argc; ++i) seeds.push_back(static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)));
    return Survey(seeds, std::strtol(argv[2], nullptr, 10));
  }
  // Takes the flags it knows out of argv. Anything left, such as a survey call with the wrong
  // number of arguments, is reported and ends the program with 1.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
