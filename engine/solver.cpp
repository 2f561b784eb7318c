// The solver's stages: breadth-first search near flat, beams of growing
// width, a best-first search taking turns beside the wide ones, and a proof
// that a board is hopeless. They play the game through SolverRules
// (solver_rules.h) and keep their positions in the tables of solver_memory.h,
// each within its share of the memory budget. Positions are keyed by their
// heights and by how many draws have been spent.
#include "solver.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "solver_memory.h"
#include "solver_rules.h"

namespace shelfy {

namespace {

using namespace solver;
using Clock = std::chrono::steady_clock;

constexpr int kMaxPlanLength = 400;
// Positions near flat are searched breadth first, which gives a shortest answer.
constexpr int kBreadthFirstDeviation = 16;
// Near flat does not mean near the end: past this many positions the beams take over.
constexpr std::int64_t kBreadthFirstCap = 500'000;
// Deeper than this, breadth-first search costs more than it is likely to save.
constexpr std::size_t kBreadthFirstDepth = 4;
// Past this width the beams take turns with best-first searches, each given
// a share of the positions the beam before it spent; beams then grow by half
// as much and break ties differently every round.
constexpr std::size_t kPortfolioFromWidth = 64;
constexpr std::size_t kPortfolioGrowth = 2;
// Best-first variants: weight of the score and of each move made. One,
// leaning a little to the score, given most of the search, clears more of the
// boards the beams miss than several taking smaller turns.
struct BestFirstWeights {
  int score;
  int depth;
};
constexpr BestFirstWeights kBestFirstVariants[] = {{7, 5}};
// Positions each gets per turn, in halves of those the beam before it spent.
constexpr std::int64_t kShareHalves[] = {32};
constexpr std::size_t kBestFirstRuns = std::size(kBestFirstVariants);
constexpr std::size_t kFirstBeamWidth = 4;
// Layers a beam may go on without a better score before it gives up.
constexpr int kBeamPatience = 40;
constexpr std::size_t kBeamGrowth = 4;
constexpr std::size_t kProofFromWidth = 256;
constexpr std::int64_t kProofShare = 4;
// Showing that no chain pick gives a shorter way may take at least this many
// positions, however few the search needed.
constexpr std::int64_t kEveryWayFloor = 2'000'000;
// More settled positions than this after one move of the answer, and the
// chains are too free to follow.
constexpr std::size_t kMaxWays = 4096;

// A best-first search that goes on where its last turn ended.
struct BestFirstRun {
  BestFirstWeights weights{};
  std::uint64_t salt = 0;
  bool started = false;
  NodeTable table;
  std::vector<std::uint16_t> depth;
  BucketQueue open;
  std::size_t Bytes() const { return table.Bytes() + depth.capacity() * sizeof(std::uint16_t) + open.Bytes(); }
  std::size_t BytesAfter(std::size_t more) const {
    const std::size_t n = depth.size() + more;
    return table.BytesAfter(more) + (n > depth.capacity() ? 2 * n : depth.capacity()) * sizeof(std::uint16_t) +
           2 * open.Bytes();
  }
  bool Prune();
};

// A full search keeps its best waiting positions, as many as an eighth of
// all it holds, with the ways to them, and goes on from there; false when
// those ways alone would fill more than half of it.
bool BestFirstRun::Prune() {
  const std::size_t size = table.Size();
  std::vector<std::int32_t> index(size, -1);
  std::vector<std::pair<std::size_t, std::int32_t>> waiting;
  std::size_t kept = 0;
  open.Visit([&](std::size_t priority, std::int32_t node) {
    waiting.emplace_back(priority, node);
    for (std::int32_t i = node; i >= 0 && index[static_cast<std::size_t>(i)] < 0; i = table[i].parent) {
      index[static_cast<std::size_t>(i)] = 0;
      ++kept;
    }
    return kept * 8 < size;
  });
  if (kept * 2 > size) return false;
  table.Keep(index);
  std::size_t d = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (index[i] >= 0) depth[d++] = depth[i];
  }
  depth.resize(d);
  open.Clear();
  for (const auto& [priority, node] : waiting) open.Push(priority, index[static_cast<std::size_t>(node)]);
  return true;
}

// kShallow: nothing within the depth limit, which left positions unexpanded.
enum class Stage { kFound, kExhausted, kShallow, kStopped };

// How gathering the children of one position ended: all of them, at a
// cleared one (the last gathered), at the cap or the budget, or with the
// stage's memory spent.
enum class Gathered { kAll, kCleared, kCut, kFull };

class Planner {
 public:
  Planner(const CellArray& target, const Random& generator, const SolverBudget& budget)
      : m_rules(target, generator), m_budget(budget), m_start(Clock::now()) {}

  SolveResult Run(const CellArray& heights);

 private:
  bool Stop();
  template <class BytesAfter>
  Gathered Gather(const Key& key, std::int64_t stopAt, std::size_t allowance, BytesAfter&& bytesAfter,
                  std::array<const NodeTable*, 2> lookIn);
  Stage Breadth(const CellArray& root, std::uint32_t draws, Model model, std::int64_t cap,
                int maxDepth = kMaxPlanLength);
  Stage Beam(const CellArray& root, std::uint32_t draws, std::size_t width, bool& pruned,
             int maxDepth = kMaxPlanLength, std::int64_t cap = -1, std::uint64_t salt = 0);
  void Shorten(const CellArray& root, std::uint32_t draws, std::size_t width, SolveResult& result);
  void EveryWay(const CellArray& heights, SolveResult& result);
  Stage BestFirst(BestFirstRun& run, const CellArray& root, std::uint32_t draws, std::int64_t cap);
  std::vector<SolverMove> PathTo(std::int32_t node) const { return PathIn(m_table, node); }

  SolverRules m_rules;
  SolverBudget m_budget;
  Clock::time_point m_start;
  Clock::time_point m_lastLook = m_start;
  Clock::duration m_longestGap{};
  std::int64_t m_nodes = 0;
  bool m_stopped = false;
  NodeTable m_table;
  NodeTable m_layer;
  std::array<BestFirstRun, kBestFirstRuns> m_runs;
  // The children of one expansion, gathered before they are looked up.
  struct Child {
    Key key;
    std::uint64_t hash;
    std::uint8_t from;
    std::uint8_t to;
    bool cleared;
    int score;
  };
  std::vector<Child> m_batch;
  std::int32_t m_foundNode = -1;
};

bool Planner::Stop() {
  if (m_stopped) return true;
  if (m_nodes >= m_budget.maxNodes) return m_stopped = true;
  if ((m_nodes & 255) == 0) {
    if (m_budget.cancel && m_budget.cancel->load(std::memory_order_relaxed)) return m_stopped = true;
    if (m_budget.maxTime.count() > 0) {
      // Between two looks at the clock a table may grow, which copies all of
      // it; the next growth may take twice the longest wait so far, and
      // freeing the tables at the end about as long again. Both must fit.
      const Clock::time_point now = Clock::now();
      m_longestGap = std::max(m_longestGap, now - m_lastLook);
      m_lastLook = now;
      if (now - m_start + 2 * m_longestGap >= m_budget.maxTime) return m_stopped = true;
    }
    std::size_t bytes = m_table.Bytes() + m_layer.Bytes();
    for (const BestFirstRun& run : m_runs) bytes += run.Bytes();
    if (bytes > TableAllowance(m_budget)) return m_stopped = true;
  }
  return false;
}

// The beams' and best-first searches' one way to expand a position: its
// children are hashed, their slots asked for in the tables they will be
// looked up in, and their scores taken into m_batch before any of them is
// looked up.
template <class BytesAfter>
Gathered Planner::Gather(const Key& key, std::int64_t stopAt, std::size_t allowance, BytesAfter&& bytesAfter,
                         std::array<const NodeTable*, 2> lookIn) {
  Gathered how = Gathered::kAll;
  m_batch.clear();
  m_rules.Expand(key, Model::kReplay, [&](int from, int to, const CellArray& child, const Key& k) {
    if (Stop() || m_nodes >= stopAt) {
      how = Gathered::kCut;
      return false;
    }
    if (MemorySpent(m_nodes, allowance, bytesAfter)) {
      how = Gathered::kFull;
      return false;
    }
    ++m_nodes;
    const std::uint64_t h = Hash(k);
    for (const NodeTable* table : lookIn) {
      if (table) table->Prefetch(h);
    }
    const bool cleared = m_rules.IsTarget(child);
    m_batch.push_back(Child{k, h, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), cleared,
                            cleared ? 0 : m_rules.ChildScore(child)});
    if (cleared) how = Gathered::kCleared;
    return !cleared;
  });
  return how;
}

Stage Planner::Breadth(const CellArray& root, std::uint32_t draws, Model model, std::int64_t cap, int maxDepth) {
  m_table.Clear();
  m_foundNode = -1;
  std::vector<std::int32_t> frontier{m_table.Insert(Pack(root, model == Model::kReplay ? draws : 0), -1, 0, 0)};
  std::vector<std::int32_t> next;
  const std::int64_t stopAt = std::min(m_budget.maxNodes, m_nodes + cap);
  for (int depth = 0; !frontier.empty(); ++depth) {
    if (depth == maxDepth) return Stage::kShallow;
    next.clear();
    for (std::int32_t parent : frontier) {
      const Key key = m_table[parent].key;
      const bool more = m_rules.Expand(key, model, [&](int from, int to, const CellArray& child, const Key& childKey) {
        if (Stop() || m_nodes >= stopAt) return false;
        if (MemorySpent(m_nodes, StageAllowance(m_budget), [&](std::size_t n) { return m_table.BytesAfter(n); }))
          return false;
        ++m_nodes;
        const std::int32_t c = m_table.Insert(childKey, parent, from, to);
        if (c < 0) return true;
        if (m_rules.IsTarget(child)) {
          m_foundNode = c;
          return false;
        }
        next.push_back(c);
        return true;
      });
      if (m_foundNode >= 0) return Stage::kFound;
      // A full table proves nothing, not even that no shorter way exists.
      if (!more) return Stage::kStopped;
    }
    frontier.swap(next);
  }
  return Stage::kExhausted;
}

// Beam search: every layer keeps the width best-scored new positions.
Stage Planner::Beam(const CellArray& root, std::uint32_t draws, std::size_t width, bool& pruned, int maxDepth,
                    std::int64_t cap, std::uint64_t salt) {
  const std::int64_t stopAt = cap < 0 ? m_budget.maxNodes : std::min(m_budget.maxNodes, m_nodes + cap);
  // The table keeps the positions the beam kept, with their way back; the
  // layer's own table the new ones of one layer, most of which are dropped.
  m_table.Clear();
  m_foundNode = -1;
  pruned = false;
  std::vector<std::int32_t> layer{m_table.Insert(Pack(root, draws), -1, 0, 0)};
  std::vector<std::pair<int, std::int32_t>> candidates;
  int best = std::numeric_limits<int>::max();
  int bestDepth = 0;
  for (int depth = 0; depth < maxDepth && !layer.empty(); ++depth) {
    // A beam that has not come nearer for long is going round in circles.
    if (depth - bestDepth > kBeamPatience) {
      pruned = true;
      return Stage::kShallow;
    }
    candidates.clear();
    m_layer.Clear();
    for (std::int32_t parent : layer) {
      const Key key = m_table[parent].key;
      const Gathered how = Gather(
          key, stopAt, StageAllowance(m_budget),
          [&](std::size_t n) { return std::max(m_table.BytesAfter(n), m_layer.BytesAfter(n)); }, {&m_table, &m_layer});
      for (const Child& ch : m_batch) {
        if (m_table.Contains(ch.key, ch.hash)) continue;
        if (ch.cleared) {
          m_foundNode = m_table.Insert(ch.key, ch.hash, parent, ch.from, ch.to);
          break;
        }
        const std::int32_t c = m_layer.Insert(ch.key, ch.hash, parent, ch.from, ch.to);
        if (c < 0) continue;
        if (ch.score < best) {
          best = ch.score;
          bestDepth = depth;
        }
        candidates.emplace_back(TieBroken(ch.score, ch.key, salt), c);
      }
      if (m_foundNode >= 0) return Stage::kFound;
      if (how == Gathered::kFull) {
        pruned = true;
        return Stage::kShallow;
      }
      if (how != Gathered::kAll) return Stage::kStopped;
    }
    if (candidates.size() > width) {
      pruned = true;
      std::nth_element(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(width), candidates.end());
      candidates.resize(width);
    }
    layer.clear();
    for (const auto& c : candidates) {
      const Node& n = m_layer[c.second];
      layer.push_back(m_table.Insert(n.key, n.parent, n.from, n.to));
    }
  }
  return layer.empty() ? Stage::kExhausted : Stage::kShallow;
}

// Best-first search on the weighted score plus a weight per move made: a
// weighted A*. It goes on for cap more positions; its open list keeps every
// position generated; when it has filled its share of memory it keeps its
// best waiting positions, or starts over with other tie-breaks where those
// would not leave room.
Stage Planner::BestFirst(BestFirstRun& run, const CellArray& root, std::uint32_t draws, std::int64_t cap) {
  const std::int64_t stopAt = std::min(m_budget.maxNodes, m_nodes + cap);
  std::size_t others = 0;
  for (const BestFirstRun& r : m_runs) others += &r == &run ? 0 : r.Bytes();
  const std::size_t memory = BestFirstAllowance(m_budget, others);
  m_foundNode = -1;
  // Priority, then a tie-break from the salt.
  const auto push = [&](std::int32_t node, std::uint64_t hash, int score) {
    const int f = run.weights.score * score + run.weights.depth * run.depth[static_cast<std::size_t>(node)];
    const std::uint64_t tie = run.salt == 0 ? 0 : Mix(hash ^ run.salt) & 3;
    run.open.Push(static_cast<std::size_t>(f) * 4 + tie, node);
  };
  bool full = false;
  // When room was last made; full again before a new position, the run
  // cannot go on within its share this turn.
  std::int64_t roomAt = -1;
  while (!m_stopped && m_nodes < stopAt) {
    if (run.started && run.open.Empty()) {
      // Seen through up to the plan limit; the next turn starts over.
      run.started = false;
      return Stage::kShallow;
    }
    if (full && run.Prune()) {
      full = false;
      roomAt = m_nodes;
    }
    if (!run.started || full) {
      if (full) run.salt = Mix(run.salt + 1);
      roomAt = m_nodes;
      run.started = true;
      full = false;
      run.table.Clear();
      run.depth.assign(1, 0);
      run.open.Clear();
      const Key rootKey = Pack(root, draws);
      push(run.table.Insert(rootKey, -1, 0, 0), Hash(rootKey), 0);
    }
    const std::int32_t parent = run.open.Pop();
    const int depth = run.depth[static_cast<std::size_t>(parent)] + 1;
    if (depth > kMaxPlanLength) continue;
    const Key key = run.table[parent].key;
    const Gathered how =
        Gather(key, stopAt, memory, [&](std::size_t n) { return run.BytesAfter(n); }, {&run.table, nullptr});
    if (how == Gathered::kFull) {
      if (roomAt == m_nodes) {
        run.open.Push(0, parent);
        return Stage::kShallow;
      }
      full = true;
    }
    for (const Child& ch : m_batch) {
      const std::int32_t c = run.table.Insert(ch.key, ch.hash, parent, ch.from, ch.to);
      if (c < 0) continue;
      run.depth.push_back(static_cast<std::uint16_t>(depth));
      if (ch.cleared) {
        m_foundNode = c;
        break;
      }
      push(c, ch.hash, ch.score);
    }
    if (m_foundNode >= 0) return Stage::kFound;
    // A position cut short by the cap, the budget or the memory goes back on
    // the list.
    if (how != Gathered::kAll) run.open.Push(0, parent);
  }
  return m_stopped ? Stage::kStopped : Stage::kShallow;
}

// Wider beams, each kept below the best length so far, look for a shorter
// sequence; a beam that never had to drop a position proves none exists.
void Planner::Shorten(const CellArray& root, std::uint32_t draws, std::size_t width, SolveResult& result) {
  result.firstSeconds = std::chrono::duration<double>(Clock::now() - m_start).count();
  result.firstLength = result.moves.size();
  const std::int64_t spare = m_nodes * m_budget.polish;
  const std::int64_t until = std::min(m_budget.maxNodes, m_nodes + spare);
  // The start is not cleared, so one move is as short as it gets.
  for (std::size_t w = width * kBeamGrowth; !m_stopped && m_nodes < until && result.moves.size() > 1;
       w *= kBeamGrowth) {
    bool pruned = false;
    const Stage stage = Beam(root, draws, w, pruned, static_cast<int>(result.moves.size()) - 1, until - m_nodes);
    if (stage == Stage::kFound) {
      result.moves = PathTo(m_foundNode);
      continue;
    }
    if (stage == Stage::kStopped) return;
    // Every position short of the best length was seen, none of them cleared.
    if (!pruned) {
      result.shortest = true;
      return;
    }
  }
  if (result.moves.size() == 1) result.shortest = true;
}

// Whether the answer holds for a game whose chains pick otherwise. A search
// whose chains never had a choice saw what every game sees. Otherwise the
// moves are played on every way the chains may go, and a shortest answer
// stands only if breadth-first search with chains picking freely finds
// nothing shorter from any start.
void Planner::EveryWay(const CellArray& heights, SolveResult& result) {
  if (!m_rules.Forked()) {
    result.clearsEveryWay = true;
    result.shortestEveryWay = result.shortest;
    return;
  }
  if (!m_budget.proveEveryWay) return;
  std::vector<CellArray> starts;
  m_rules.StartOutcomes(heights, starts);
  std::vector<CellArray> ways = starts;
  std::vector<CellArray> next;
  for (const SolverMove& m : result.moves) {
    next.clear();
    for (const CellArray& h : ways) {
      if (Stop()) return;
      ++m_nodes;
      // A game cleared early has ended.
      if (m_rules.IsTarget(h)) {
        if (std::find(next.begin(), next.end(), h) == next.end()) next.push_back(h);
        continue;
      }
      if (!m_rules.MoveOutcomes(h, m, next) || next.size() > kMaxWays) return;
    }
    ways.swap(next);
  }
  for (const CellArray& h : ways) {
    if (!m_rules.IsTarget(h)) return;
  }
  result.clearsEveryWay = true;
  if (result.moves.empty()) {
    result.shortestEveryWay = true;
    return;
  }
  if (!result.shortest) return;
  const std::int64_t cap = std::max(m_nodes, kEveryWayFloor);
  for (const CellArray& s : starts) {
    if (m_rules.IsTarget(s)) return;
    const Stage below = Breadth(s, 0, Model::kAnyChoice, cap, static_cast<int>(result.moves.size()) - 1);
    if (below != Stage::kShallow && below != Stage::kExhausted) return;
  }
  result.shortestEveryWay = true;
}

SolveResult Planner::Run(const CellArray& heights) {
  SolveResult result;
  std::uint32_t draws = 0;
  CellArray root{};
  const auto finish = [&](SolveAnswer answer) {
    if (answer == SolveAnswer::kCleared) {
      // The search's own move and chain tests stand in for the engine's; the
      // answer is played through the engine once more before it is given.
      if (!m_rules.Replay(root, draws, result.moves, &result.positions)) {
        answer = SolveAnswer::kUnknown;
        result.moves.clear();
        result.positions.clear();
        result.shortest = false;
      }
      if (answer == SolveAnswer::kCleared && result.firstLength == 0) {
        result.firstLength = result.moves.size();
        result.firstSeconds = std::chrono::duration<double>(Clock::now() - m_start).count();
      }
      if (answer == SolveAnswer::kCleared) EveryWay(heights, result);
    }
    result.answer = answer;
    result.nodes = m_nodes;
    result.seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    return result;
  };

  if (const std::optional<SolveAnswer> answer = m_rules.Unplayable(heights)) return finish(*answer);
  root = m_rules.Start(heights, draws);
  if (m_rules.IsTarget(root)) {
    result.shortest = true;
    return finish(SolveAnswer::kCleared);
  }

  // Near flat, a narrow beam gives a first length; breadth-first search below
  // it either finds a shorter sequence or shows there is none.
  if (DeviationFromFlat(root) <= kBreadthFirstDeviation) {
    bool pruned = false;
    const Stage quick = Beam(root, draws, kFirstBeamWidth, pruned);
    if (quick == Stage::kExhausted && !pruned) return finish(SolveAnswer::kCannot);
    const bool found = quick == Stage::kFound;
    if (found) {
      result.moves = PathTo(m_foundNode);
      Shorten(root, draws, kFirstBeamWidth, result);
    }
    if (!result.shortest && !m_stopped && (!found || result.moves.size() <= kBreadthFirstDepth + 1)) {
      const int below = found ? static_cast<int>(result.moves.size()) - 1 : kMaxPlanLength;
      const Stage stage =
          Breadth(root, draws, Model::kReplay, std::min(m_budget.maxNodes / 2, kBreadthFirstCap), below);
      if (stage == Stage::kFound) {
        result.moves = PathTo(m_foundNode);
        result.shortest = true;
        return finish(SolveAnswer::kCleared);
      }
      if (stage == Stage::kExhausted && !found) return finish(SolveAnswer::kCannot);
      if (stage == Stage::kExhausted || stage == Stage::kShallow) result.shortest = found;
    }
    if (found) return finish(SolveAnswer::kCleared);
  }

  // Beams of growing width look for a sequence. Between them, once the beams
  // have spent a fair share, breadth-first search with chains picking freely
  // tries to prove the board hopeless: it only adds ways on, so if even then
  // nothing clears, nothing the generator picks will.
  std::int64_t proofAt = 0;
  std::uint64_t round = 0;
  for (std::size_t i = 0; i < kBestFirstRuns; ++i) m_runs[i].weights = kBestFirstVariants[i];
  for (std::size_t width = kFirstBeamWidth; !m_stopped;
       width *= width < kPortfolioFromWidth ? kBeamGrowth : kPortfolioGrowth) {
    bool pruned = false;
    const std::int64_t before = m_nodes;
    const bool portfolio = width > kPortfolioFromWidth;
    const Stage stage = Beam(root, draws, width, pruned, kMaxPlanLength, -1, portfolio ? ++round : 0);
    if (stage == Stage::kFound) {
      result.moves = PathTo(m_foundNode);
      Shorten(root, draws, width, result);
      return finish(SolveAnswer::kCleared);
    }
    if (stage == Stage::kExhausted && !pruned) return finish(SolveAnswer::kCannot);
    if (stage == Stage::kStopped) break;
    if (portfolio) {
      const std::int64_t share = m_nodes - before;
      for (std::size_t i = 0; i < kBestFirstRuns; ++i) {
        BestFirstRun& run = m_runs[i];
        const Stage best = BestFirst(run, root, draws, share * kShareHalves[i] / 2);
        if (best == Stage::kFound) {
          result.moves = PathIn(run.table, m_foundNode);
          Shorten(root, draws, kPortfolioFromWidth, result);
          return finish(SolveAnswer::kCleared);
        }
        if (best == Stage::kStopped) break;
      }
      if (m_stopped) break;
    }
    // Generated boards can all be cleared: the proof gets a small share, and a
    // turn only once the search has doubled since its last.
    if (width < kProofFromWidth || m_nodes < 2 * proofAt) continue;
    proofAt = m_nodes;
    const Stage proof = Breadth(root, draws, Model::kAnyChoice, m_nodes / kProofShare);
    if (proof == Stage::kExhausted) return finish(SolveAnswer::kCannot);
    if (proof == Stage::kFound) {
      std::vector<SolverMove> moves = PathTo(m_foundNode);
      if (m_rules.Replay(root, draws, moves)) {
        result.moves = std::move(moves);
        result.shortest = true;
        return finish(SolveAnswer::kCleared);
      }
    }
  }
  return finish(SolveAnswer::kUnknown);
}

}  // namespace

SolveResult Solve(const CellArray& heights, const CellArray& target, const Random& generator,
                  const SolverBudget& budget) {
  Planner planner(target, generator, budget);
  return planner.Run(heights);
}

std::optional<SolverMove> NextSolverMove(const BoardState& state, const Random& generator,
                                         const SolverBudget& budget) {
  const SolveResult r = Solve(state.m_heights, state.m_target, generator, budget);
  if (r.answer != SolveAnswer::kCleared || r.moves.empty()) return std::nullopt;
  return r.moves.front();
}

const char* SolveAnswerName(SolveAnswer answer) {
  switch (answer) {
    case SolveAnswer::kCleared:
      return "cleared";
    case SolveAnswer::kCannot:
      return "cannot";
    case SolveAnswer::kUnknown:
      break;
  }
  return "unknown";
}

}  // namespace shelfy
