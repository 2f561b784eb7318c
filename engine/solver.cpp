// The solver plans on the engine's rules: its search lists moves and resolves
// chains as Game::JudgeMove and the chain search do, matches taken in the
// engine's order from its own shape table, picked by the draws the game's own
// generator will make; the engine itself carries the moves where every pick
// is tried and plays every answer once more before it is given. Positions are
// keyed by their heights and by how many draws have been spent; books decide
// the score, never whether a board can be cleared.
#include "solver.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

#include "game.h"

namespace shelfy {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t kPillarNibble = 15;
constexpr int kMaxPlanLength = 400;
// Positions near flat are searched breadth first, which gives a shortest answer.
constexpr int kBreadthFirstDeviation = 16;
// Near flat does not mean near the end: past this many positions the beams take over.
constexpr std::int64_t kBreadthFirstCap = 500'000;
// Deeper than this, breadth-first search costs more than it is likely to save.
constexpr std::size_t kBreadthFirstDepth = 4;
// Weight of an off-target cell that no neighbour can feed or take from now.
constexpr int kStuckPenalty = 2;
// Past this width the beams take turns with best-first searches, each given
// a share of the positions the beam before it spent; beams then grow by half
// as much and break ties differently every round.
constexpr std::size_t kPortfolioFromWidth = 64;
constexpr std::size_t kPortfolioGrowth = 2;
// Best-first variants: weight of the score and of each move made. Each clears
// its own share of the boards the beams miss.
struct BestFirstWeights {
  int score;
  int depth;
};
constexpr BestFirstWeights kBestFirstVariants[] = {{1, 1}, {3, 2}, {2, 3}};
// Positions each gets per turn, in halves of those the beam before it spent:
// the first is the strongest alone.
constexpr std::int64_t kShareHalves[] = {8, 1, 1};
constexpr std::size_t kBestFirstRuns = std::size(kBestFirstVariants);
// The beams' or breadth-first search's table and the beams' layer may each
// fill this share of the memory budget, and give up their turn when they do;
// the best-first searches share the rest, and one that finds none left starts
// over with other tie-breaks.
constexpr std::size_t kMemoryShare = 5;
// Positions between two looks at the memory a stage holds; a look allows for
// twice as many new ones, a batch of children included.
constexpr std::int64_t kMemoryCheck = 1024;
constexpr std::size_t kFirstBeamWidth = 4;
// Layers a beam may go on without a better score before it gives up.
constexpr int kBeamPatience = 40;
constexpr std::size_t kBeamGrowth = 4;
constexpr std::size_t kProofFromWidth = 1024;
constexpr std::int64_t kProofShare = 4;
// A runaway chain would mean a broken rule; a real one ends long before this.
constexpr int kMaxChainSteps = 1000;

struct Key {
  std::array<std::uint64_t, 3> w{};
};

Key Pack(const CellArray& h, std::uint32_t draws) {
  Key k;
  for (int i = 0; i < kCellCount; ++i) {
    const std::uint64_t v = h[i] < 0 ? kPillarNibble : static_cast<std::uint64_t>(h[i]);
    k.w[i / 16] |= v << (4 * (i % 16));
  }
  k.w[2] |= static_cast<std::uint64_t>(draws) << 32;
  return k;
}

CellArray Unpack(const Key& k) {
  CellArray h{};
  for (int i = 0; i < kCellCount; ++i) {
    const auto v = static_cast<int>((k.w[i / 16] >> (4 * (i % 16))) & 15);
    h[i] = v == static_cast<int>(kPillarNibble) ? kPillar : v;
  }
  return h;
}

std::uint32_t DrawsOf(const Key& k) { return static_cast<std::uint32_t>(k.w[2] >> 32); }

std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

std::uint64_t Hash(const Key& k) { return Mix(k.w[0] ^ Mix(k.w[1] ^ Mix(k.w[2]))); }

// Salt 0 keeps equal scores in the order they came; another salt orders them
// by a hash of the position, so a search run again takes other ways.
int TieBroken(int score, const Key& k, std::uint64_t salt) {
  return salt == 0 ? score : score * 64 + static_cast<int>(Mix(Hash(k) ^ salt) & 63);
}

// Adds one to cell `to` and takes one from cell `from` in a packed key; the
// nibbles hold 0..8, so neither borrows nor carries.
Key Moved(Key k, int from, int to) {
  k.w[static_cast<std::size_t>(from / 16)] -= std::uint64_t{1} << (4 * (from % 16));
  k.w[static_cast<std::size_t>(to / 16)] += std::uint64_t{1} << (4 * (to % 16));
  return k;
}

// The height differences of a box's cells to its first, as one number.
constexpr int DiffKey(int d1, int d2, int d3) { return ((d1 + 32) * 64 + d2 + 32) * 64 + d3 + 32; }

// One place a chain shape's box can stand, and the height differences to its
// first cell that the shapes of that box ask.
struct Window {
  std::array<std::uint8_t, 4> cells{};
  int patterns = 0;
  std::array<int, 4> keys{};
};

// The open cells next to one, at most four.
struct Neighbours {
  std::array<int, 4> cells{};
  int count = 0;
  const int* begin() const { return cells.data(); }
  const int* end() const { return cells.data() + count; }
  void clear() { count = 0; }
  void push_back(int cell) { cells[static_cast<std::size_t>(count++)] = cell; }
};

struct Node {
  Key key;
  std::int32_t parent = -1;
  std::uint8_t from = 0;
  std::uint8_t to = 0;
};

// Every position of one search stage, with the way it was reached, and an
// open-addressing index over them. A slot holds the node's index plus one and
// the high half of its hash, so a probe rarely has to look at a node.
class NodeTable {
 public:
  void Clear() {
    m_nodes.clear();
    m_slots.assign(1024, 0);
  }
  // Index of the new node, or -1 when the position is known already.
  std::int32_t Insert(const Key& key, std::int32_t parent, int from, int to) {
    return Insert(key, Hash(key), parent, from, to);
  }
  std::int32_t Insert(const Key& key, std::uint64_t h, std::int32_t parent, int from, int to) {
    if ((m_nodes.size() + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t tag = h & ~std::uint64_t{0xffffffff};
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = m_slots[i];
      if (slot == 0) {
        const auto index = static_cast<std::int32_t>(m_nodes.size());
        m_nodes.push_back(Node{key, parent, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)});
        m_slots[i] = tag | (static_cast<std::uint64_t>(index) + 1);
        return index;
      }
      if ((slot & ~std::uint64_t{0xffffffff}) == tag && Same(m_nodes[(slot & 0xffffffff) - 1].key, key)) return -1;
    }
  }
  bool Contains(const Key& key) const { return Contains(key, Hash(key)); }
  bool Contains(const Key& key, std::uint64_t h) const {
    const std::uint64_t tag = h & ~std::uint64_t{0xffffffff};
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = m_slots[i];
      if (slot == 0) return false;
      if ((slot & ~std::uint64_t{0xffffffff}) == tag && Same(m_nodes[(slot & 0xffffffff) - 1].key, key)) return true;
    }
  }
  // Asks the memory for the slot a hash starts at, so that a batch of
  // inserts waits for all of them at once rather than for each in turn.
  void Prefetch(std::uint64_t h) const {
#if defined(__GNUC__)
    __builtin_prefetch(&m_slots[h & (m_slots.size() - 1)]);
#else
    (void)h;
#endif
  }
  const Node& operator[](std::int32_t i) const { return m_nodes[static_cast<std::size_t>(i)]; }
  std::size_t Size() const { return m_nodes.size(); }
  std::size_t Bytes() const {
    return m_nodes.capacity() * sizeof(Node) + m_slots.capacity() * sizeof(std::uint64_t);
  }
  // What the table may hold after `more` inserts: both arrays grow by doubling.
  std::size_t BytesAfter(std::size_t more) const {
    const std::size_t n = m_nodes.size() + more;
    const std::size_t nodes = n > m_nodes.capacity() ? 2 * std::max(n, m_nodes.capacity()) : m_nodes.capacity();
    const std::size_t slots = n * 2 > m_slots.size() ? 2 * m_slots.size() : m_slots.size();
    return nodes * sizeof(Node) + slots * sizeof(std::uint64_t);
  }

 private:
  static bool Same(const Key& a, const Key& b) {
    return ((a.w[0] ^ b.w[0]) | (a.w[1] ^ b.w[1]) | (a.w[2] ^ b.w[2])) == 0;
  }
  void Grow() {
    std::vector<std::uint64_t> slots(m_slots.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t n = 0; n < m_nodes.size(); ++n) {
      const std::uint64_t h = Hash(m_nodes[n].key);
      std::size_t i = h & mask;
      while (slots[i] != 0) i = (i + 1) & mask;
      slots[i] = (h & ~std::uint64_t{0xffffffff}) | (static_cast<std::uint64_t>(n) + 1);
    }
    m_slots.swap(slots);
  }

  std::vector<Node> m_nodes;
  std::vector<std::uint64_t> m_slots = std::vector<std::uint64_t>(1024, 0);
};

std::vector<SolverMove> PathIn(const NodeTable& table, std::int32_t node);

// A best-first search that goes on where its last turn ended.
struct BestFirstRun {
  BestFirstWeights weights{};
  std::uint64_t salt = 0;
  bool started = false;
  NodeTable table;
  std::vector<std::uint16_t> depth;
  // The open list as one stack of nodes per priority: the lowest first, the
  // newest of equals first.
  std::vector<std::vector<std::int32_t>> open;
  std::size_t lowest = 0;
  std::size_t waiting = 0;
  std::size_t openBytes = 0;
  std::size_t Bytes() const { return table.Bytes() + depth.capacity() * sizeof(std::uint16_t) + openBytes; }
  std::size_t BytesAfter(std::size_t more) const {
    const std::size_t n = depth.size() + more;
    return table.BytesAfter(more) + (n > depth.capacity() ? 2 * n : depth.capacity()) * sizeof(std::uint16_t) +
           2 * openBytes;
  }
  void Push(std::size_t f, std::int32_t node) {
    if (f >= open.size()) open.resize(f + 1);
    auto& bucket = open[f];
    if (bucket.size() == bucket.capacity()) openBytes += bucket.capacity() * sizeof(std::int32_t);
    bucket.push_back(node);
    lowest = std::min(lowest, f);
    ++waiting;
  }
  std::int32_t Pop() {
    while (open[lowest].empty()) ++lowest;
    const std::int32_t node = open[lowest].back();
    open[lowest].pop_back();
    --waiting;
    return node;
  }
  void ClearOpen() {
    open.clear();
    lowest = 0;
    waiting = 0;
    openBytes = 0;
  }
};

// The scratch game's view: nothing to show, and paints that end the way
// every paint does.
class SolverHost final : public EngineHost {
 public:
  void Attach(Game& game) { m_game = &game; }
  int Paints() const { return m_paints; }

  void StartGameTimer(TickPeriod) override {}
  void StopGameTimer() override {}
  void RequestRepaintCells(std::span<const CellLevel>) override {}
  void RequestRepaintCharacter() override {}
  void RequestRepaintAll() override {}
  void RepaintNow() override {
    ++m_paints;
    m_game->OnPainted();
  }
  void SetStatusText(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  void MusicGameStarted() override {}
  void MusicClearedStep() override {}
  void ResetViewpoint() override {}
  void LeaveEditor(bool) override {}
  void ForgetProblemFile() override {}
  void RecordFinishedGame(int, int) override {}
  void CommandStatesChanged() override {}

 private:
  Game* m_game = nullptr;
  int m_paints = 0;
};

enum class Model {
  kReplay,     // chains pick as the generator will
  kAnyChoice,  // every pick a chain could make is a way on
};

// kShallow: nothing within the depth limit, which left positions unexpanded.
enum class Stage { kFound, kExhausted, kShallow, kStopped };

class Planner {
 public:
  Planner(const CellArray& target, const Random& generator, const SolverBudget& budget)
      : m_game(m_host, m_scratchRandom), m_s(GameAccess::Position(m_game)), m_target(target), m_generator(generator),
        m_budget(budget), m_start(Clock::now()) {
    m_host.Attach(m_game);
    m_game.SetBeginnerMode(true);
    StudyShapes();
  }

  SolveResult Run(const CellArray& heights);

 private:
  void StudyShapes();
  void PrepareLines(const CellArray& heights);
  int Draw(std::uint32_t n);
  void ResetScratch(const CellArray& h);
  bool ChainCouldStart(int a, int b) const;
  void RunChainStep();
  void ResolveChains(std::uint32_t& draws);
  void ResolveChainsHere(CellArray& h, std::uint32_t& draws);
  void ExploreChains(std::vector<CellArray>& out);
  void CarryThroughEngine(const CellArray& h, int from, int to);
  template <class Emit>
  bool Expand(const Key& key, Model model, Emit&& emit);
  bool Replay(CellArray h, std::uint32_t draws, const std::vector<SolverMove>& moves,
              std::vector<CellArray>* positions = nullptr);
  int Score(const CellArray& h) const;
  int CellCost(const CellArray& h, int cell) const;
  int ChildScore(const CellArray& child);
  bool Stop();
  Stage Breadth(const CellArray& root, std::uint32_t draws, Model model, std::int64_t cap,
                int maxDepth = kMaxPlanLength);
  Stage Beam(const CellArray& root, std::uint32_t draws, std::size_t width, bool& pruned,
             int maxDepth = kMaxPlanLength, std::int64_t cap = -1, std::uint64_t salt = 0);
  void Shorten(const CellArray& root, std::uint32_t draws, std::size_t width, SolveResult& result);
  Stage BestFirst(BestFirstRun& run, const CellArray& root, std::uint32_t draws, std::int64_t cap);
  std::vector<SolverMove> PathTo(std::int32_t node) const;

  SolverHost m_host;
  Random m_scratchRandom;
  Game m_game;
  BoardState& m_s;
  CellArray m_target;
  Random m_generator;
  std::vector<int> m_draws;
  SolverBudget m_budget;
  Clock::time_point m_start;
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
  std::vector<int> m_distinctShapes;
  // Per cell, the cells in line with it, nearest first, one run per direction.
  std::array<std::vector<std::vector<int>>, kCellCount> m_lines;
  std::array<Neighbours, kCellCount> m_neighbours;
  // Per cell, the open windows that take it in; the shapes by box, as
  // differences of their cells to the first.
  std::array<std::vector<Window>, kCellCount> m_windows;
  // Every open place of every shape of the engine's table, in the order its
  // chain search lists matches (duplicate shapes included), with the height
  // differences to the first cell and which cells take a book.
  struct Placement {
    std::array<std::uint8_t, 4> cells{};
    std::array<int, 3> diff{};
    std::array<int, 4> change{};
  };
  std::vector<Placement> m_placements;
  std::vector<std::uint16_t> m_matched;
  std::vector<std::pair<int, int>> m_boxes;
  std::vector<std::vector<std::array<int, 3>>> m_boxPatterns;
  // Every shape's box holds four cells, so the windows stand in for the
  // engine's shape test.
  bool m_windowsExact = true;
  std::int32_t m_foundNode = -1;
  // The position being expanded, its score once asked, and the move that made
  // the child being emitted when no chain followed it (from < 0 otherwise).
  const CellArray* m_parent = nullptr;
  int m_parentScore = -1;
  CellArray m_parentCosts{};
  int m_childFrom = -1;
  int m_childTo = -1;
  // Every cell of every shape has a neighbour in the shape asking the same
  // height, so a cell in a match has an open neighbour as high as itself.
  bool m_pairedShapes = true;
};

// Notes the distinct shapes of the engine's table and whether each of their
// cells asks the height of a neighbour in the shape.
void Planner::StudyShapes() {
  for (int k = 0; k < m_s.m_shapeCount; ++k) {
    const CellArray& grid = m_s.m_shapes[static_cast<std::size_t>(k)];
    bool seen = false;
    for (int j : m_distinctShapes) seen = seen || m_s.m_shapes[static_cast<std::size_t>(j)] == grid;
    int rows = 0;
    int cols = 0;
    Game::ShapeBox(k, rows, cols);
    if (!seen) {
      m_distinctShapes.push_back(k);
      if (rows * cols != 4) {
        m_windowsExact = false;
      } else {
        std::array<int, 3> diff{};
        const int first = grid[0];
        for (int p = 1; p < 4; ++p) diff[static_cast<std::size_t>(p - 1)] = grid[static_cast<std::size_t>(CellIndex(p / cols, p % cols))] - first;
        std::size_t box = 0;
        while (box < m_boxes.size() && m_boxes[box] != std::pair{rows, cols}) ++box;
        if (box == m_boxes.size()) {
          m_boxes.emplace_back(rows, cols);
          m_boxPatterns.emplace_back();
        }
        m_boxPatterns[box].push_back(diff);
      }
    }
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const int want = grid[static_cast<std::size_t>(CellIndex(r, c))];
        bool paired = false;
        for (const auto& [dr, dc] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
          const int r2 = r + dr;
          const int c2 = c + dc;
          if (r2 >= 0 && r2 < rows && c2 >= 0 && c2 < cols && grid[static_cast<std::size_t>(CellIndex(r2, c2))] == want)
            paired = true;
        }
        m_pairedShapes = m_pairedShapes && paired;
      }
    }
  }
}

int Planner::Draw(std::uint32_t n) {
  while (m_draws.size() <= n) m_draws.push_back(m_generator.Next());
  return m_draws[n];
}

void Planner::PrepareLines(const CellArray& heights) {
  static constexpr int kDirs[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int i = 0; i < kCellCount; ++i) {
    m_lines[static_cast<std::size_t>(i)].clear();
    m_neighbours[static_cast<std::size_t>(i)].clear();
    if (heights[static_cast<std::size_t>(i)] < 0) continue;
    for (const auto& d : kDirs) {
      std::vector<int> run;
      // A pillar on the way fails the walk for every cell behind it too.
      for (int r = i / kBoardSide + d[0], c = i % kBoardSide + d[1]; OnBoard(r, c) && heights[static_cast<std::size_t>(CellIndex(r, c))] >= 0;
           r += d[0], c += d[1]) {
        run.push_back(CellIndex(r, c));
      }
      if (!run.empty()) {
        m_neighbours[static_cast<std::size_t>(i)].push_back(run.front());
        m_lines[static_cast<std::size_t>(i)].push_back(std::move(run));
      }
    }
  }
  // A window over a pillar never matches: pillars stay put here.
  for (auto& w : m_windows) w.clear();
  for (std::size_t box = 0; box < m_boxes.size(); ++box) {
    const auto [rows, cols] = m_boxes[box];
    Window w;
    for (const auto& diff : m_boxPatterns[box]) {
      if (w.patterns == static_cast<int>(w.keys.size())) {
        m_windowsExact = false;
        break;
      }
      w.keys[static_cast<std::size_t>(w.patterns++)] = DiffKey(diff[0], diff[1], diff[2]);
    }
    for (int r0 = 0; r0 + rows <= kBoardSide; ++r0) {
      for (int c0 = 0; c0 + cols <= kBoardSide; ++c0) {
        bool open = true;
        for (int p = 0; p < 4; ++p) {
          const int cell = CellIndex(r0 + p / cols, c0 + p % cols);
          w.cells[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(cell);
          open = open && heights[static_cast<std::size_t>(cell)] >= 0;
        }
        if (!open) continue;
        for (std::uint8_t cell : w.cells) m_windows[cell].push_back(w);
      }
    }
  }
  m_placements.clear();
  if (!m_windowsExact) return;
  for (int k = 0; k < m_s.m_shapeCount; ++k) {
    const CellArray& grid = m_s.m_shapes[static_cast<std::size_t>(k)];
    int rows = 0;
    int cols = 0;
    Game::ShapeBox(k, rows, cols);
    std::array<int, 4> want{};
    for (int p = 0; p < 4; ++p) want[static_cast<std::size_t>(p)] = grid[static_cast<std::size_t>(CellIndex(p / cols, p % cols))];
    const int low = *std::min_element(want.begin(), want.end());
    for (int r0 = 0; r0 + rows <= kBoardSide; ++r0) {
      for (int c0 = 0; c0 + cols <= kBoardSide; ++c0) {
        Placement pl;
        bool open = true;
        for (int p = 0; p < 4; ++p) {
          const int cell = CellIndex(r0 + p / cols, c0 + p % cols);
          pl.cells[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(cell);
          open = open && heights[static_cast<std::size_t>(cell)] >= 0;
          pl.change[static_cast<std::size_t>(p)] = want[static_cast<std::size_t>(p)] == low ? 1 : -1;
          if (p > 0) pl.diff[static_cast<std::size_t>(p - 1)] = want[static_cast<std::size_t>(p)] - want[0];
        }
        if (open) m_placements.push_back(pl);
      }
    }
  }
}

void Planner::ResetScratch(const CellArray& h) {
  m_s.m_heights = h;
  m_s.m_target = m_target;
  m_s.m_phase = Idle;
  m_s.m_selRow = m_s.m_selCol = -1;
  m_s.m_pathLength = 0;
  m_s.m_pendingSteps = 0;
  m_s.m_chainsEnabled = 1;
  m_s.m_chainPending = 0;
  m_s.m_chainPhase = 0;
  m_s.m_scoringStarted = 1;
  m_s.m_pillarMoveState = 0;
  m_s.m_gameTickActive = 1;
  GameAccess::RepaintPending(m_game) = 0;
  m_s.m_hintShown = 0;
  m_s.m_editMode = 0;
  // Nothing here scores: the best deviation cannot be beaten.
  m_s.m_bestDeviation = 0;
  m_s.m_chain = m_s.m_maxChain = 0;
}

// Before a move the board holds no chain shape, so one after it must take in
// a cell the move changed.
bool Planner::ChainCouldStart(int a, int b) const {
  if (m_pairedShapes) {
    const auto pairedHere = [&](int cell) {
      const int v = m_s.m_heights[static_cast<std::size_t>(cell)];
      for (int j : m_neighbours[static_cast<std::size_t>(cell)]) {
        if (m_s.m_heights[static_cast<std::size_t>(j)] == v) return true;
      }
      return false;
    };
    if (!pairedHere(a) && !pairedHere(b)) return false;
  }
  if (m_windowsExact) {
    const CellArray& h = m_s.m_heights;
    for (int cell : {a, b}) {
      for (const Window& w : m_windows[static_cast<std::size_t>(cell)]) {
        const int h0 = h[w.cells[0]];
        const int key = DiffKey(h[w.cells[1]] - h0, h[w.cells[2]] - h0, h[w.cells[3]] - h0);
        for (int p = 0; p < w.patterns; ++p) {
          if (key == w.keys[static_cast<std::size_t>(p)]) return true;
        }
      }
    }
    return false;
  }
  for (int shape : m_distinctShapes) {
    int rows = 0;
    int cols = 0;
    Game::ShapeBox(shape, rows, cols);
    for (int cell : {a, b}) {
      const int r = cell / kBoardSide;
      const int c = cell % kBoardSide;
      for (int r0 = r - rows + 1; r0 <= r; ++r0) {
        for (int c0 = c - cols + 1; c0 <= c; ++c0) {
          if (m_game.ShapeMatches(shape, r0, c0)) return true;
        }
      }
    }
  }
  return false;
}

// Ticks one chain step through to its execution, painting as a view would.
void Planner::RunChainStep() {
  const int paints = m_host.Paints();
  while (m_s.m_chainPending && m_host.Paints() == paints) {
    GameAccess::RepaintPending(m_game) = 0;
    m_game.GameStep();
  }
}

void Planner::ResolveChains(std::uint32_t& draws) {
  for (int steps = 0; m_s.m_chainPending && steps < kMaxChainSteps; ++steps) {
    m_s.m_chosenMatch = Draw(draws++) % m_s.m_matchCount;
    RunChainStep();
  }
}

// The chain steps the game makes on these heights, as ResolveChains plays
// them through the engine: every step lists the matches in the engine's
// order and takes the one the next draw picks.
void Planner::ResolveChainsHere(CellArray& h, std::uint32_t& draws) {
  m_matched.resize(m_placements.size());
  for (int steps = 0; steps < kMaxChainSteps; ++steps) {
    // A board that reaches its target ends the move there.
    if (IsCleared(h, m_target)) return;
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_placements.size(); ++i) {
      const Placement& p = m_placements[i];
      const int h0 = h[p.cells[0]];
      if (h[p.cells[1]] - h0 == p.diff[0] && h[p.cells[2]] - h0 == p.diff[1] && h[p.cells[3]] - h0 == p.diff[2])
        m_matched[count++] = static_cast<std::uint16_t>(i);
    }
    if (count == 0) return;
    const Placement& chosen = m_placements[m_matched[static_cast<std::size_t>(Draw(draws++) % static_cast<int>(count))]];
    for (std::size_t k = 0; k < 4; ++k) h[chosen.cells[k]] += chosen.change[k];
  }
}

void Planner::ExploreChains(std::vector<CellArray>& out) {
  if (!m_s.m_chainPending) {
    if (std::find(out.begin(), out.end(), m_s.m_heights) == out.end()) out.push_back(m_s.m_heights);
    return;
  }
  const CellArray before = m_s.m_heights;
  const int count = m_s.m_matchCount;
  for (int k = 0; k < count; ++k) {
    if (k > 0) {
      ResetScratch(before);
      m_game.ChainSearch();
    }
    m_s.m_chosenMatch = k;
    RunChainStep();
    ExploreChains(out);
  }
}

// The move as the game carries it: accepted by CheckMove, carried by the game
// step, which ends with the chain search.
void Planner::CarryThroughEngine(const CellArray& h, int from, int to) {
  ResetScratch(h);
  m_s.m_phase = Selected;
  const CellPos s{from / kBoardSide, from % kBoardSide};
  const CellPos t{to / kBoardSide, to % kBoardSide};
  m_game.CheckMove(s, t);
  m_s.m_pendingSteps = m_s.m_pathLength;
  m_game.GameStep();
}

// Calls emit(from, to, child heights, child key) for every way on, the key
// counting the draws spent; stops early when emit returns false.
template <class Emit>
bool Planner::Expand(const Key& key, Model model, Emit&& emit) {
  const CellArray h = Unpack(key);
  const std::uint32_t draws = DrawsOf(key);
  ResetScratch(h);
  m_parent = &h;
  m_parentScore = -1;
  m_childFrom = -1;
  std::vector<CellArray> outcomes;
  for (int from = 0; from < kCellCount; ++from) {
    const int vs = h[static_cast<std::size_t>(from)];
    if (vs <= 0) continue;
    for (const std::vector<int>& run : m_lines[static_cast<std::size_t>(from)]) {
      // Game::JudgeMove walking out along the line: past the first cell every
      // step to the target must be smooth, so the first rough step ends the
      // line for every target beyond it too.
      for (std::size_t k = 0; k < run.size(); ++k) {
        const int to = run[k];
        const int vt = h[static_cast<std::size_t>(to)];
        if (k > 0 && std::abs(vt - h[static_cast<std::size_t>(run[k - 1])]) > 1) break;
        if (vs - vt < 0 || vs - vt > 2 || (vs == kMaxHeight && vt == kMaxHeight)) continue;
        --m_s.m_heights[static_cast<std::size_t>(from)];
        ++m_s.m_heights[static_cast<std::size_t>(to)];
        if (!ChainCouldStart(from, to)) {
          m_childFrom = from;
          m_childTo = to;
          const bool more = emit(from, to, m_s.m_heights, Moved(key, from, to));
          m_childFrom = -1;
          --m_s.m_heights[static_cast<std::size_t>(to)];
          ++m_s.m_heights[static_cast<std::size_t>(from)];
          if (!more) return false;
          continue;
        }
        if (model == Model::kReplay && m_windowsExact) {
          CellArray child = m_s.m_heights;
          --m_s.m_heights[static_cast<std::size_t>(to)];
          ++m_s.m_heights[static_cast<std::size_t>(from)];
          std::uint32_t after = draws;
          ResolveChainsHere(child, after);
          if (!emit(from, to, child, Pack(child, after))) return false;
          continue;
        }
        CarryThroughEngine(h, from, to);
        if (model == Model::kReplay) {
          std::uint32_t after = draws;
          ResolveChains(after);
          const CellArray child = m_s.m_heights;
          if (!emit(from, to, child, Pack(child, after))) return false;
        } else {
          outcomes.clear();
          ExploreChains(outcomes);
          for (const CellArray& child : outcomes) {
            if (!emit(from, to, child, Pack(child, draws))) return false;
          }
        }
        ResetScratch(h);
      }
    }
  }
  return true;
}

bool Planner::Replay(CellArray h, std::uint32_t draws, const std::vector<SolverMove>& moves,
                     std::vector<CellArray>* positions) {
  for (const SolverMove& m : moves) {
    ResetScratch(h);
    if (!m_game.CanMove(m.source, m.target)) return false;
    CarryThroughEngine(h, CellIndex(m.source), CellIndex(m.target));
    ResolveChains(draws);
    h = m_s.m_heights;
    if (positions) positions->push_back(h);
  }
  return IsCleared(h, m_target);
}

// An off-target cell's squared distance, and the stuck weight when no
// neighbour can feed it or take from it now.
int Planner::CellCost(const CellArray& h, int cell) const {
  const int v = h[static_cast<std::size_t>(cell)];
  if (v < 0) return 0;
  const int d = v - m_target[static_cast<std::size_t>(cell)];
  if (d == 0) return 0;
  for (int j : m_neighbours[static_cast<std::size_t>(cell)]) {
    const int w = h[static_cast<std::size_t>(j)];
    const int step = d < 0 ? w - v : v - w;
    if (step >= 0 && step <= 2 && (d > 0 || w > 0)) return d * d;
  }
  return d * d + kStuckPenalty;
}

int Planner::Score(const CellArray& h) const {
  int score = 0;
  for (int i = 0; i < kCellCount; ++i) score += CellCost(h, i);
  return score;
}

// A move without a chain changes two cells, so only they and their
// neighbours cost differently from the parent.
int Planner::ChildScore(const CellArray& child) {
  if (m_childFrom < 0 || m_parent == nullptr) return Score(child);
  if (m_parentScore < 0) {
    m_parentScore = 0;
    for (int i = 0; i < kCellCount; ++i) {
      m_parentCosts[static_cast<std::size_t>(i)] = CellCost(*m_parent, i);
      m_parentScore += m_parentCosts[static_cast<std::size_t>(i)];
    }
  }
  std::array<int, 10> cells{};
  std::size_t n = 0;
  const auto add = [&](int cell) {
    for (std::size_t i = 0; i < n; ++i) {
      if (cells[i] == cell) return;
    }
    cells[n++] = cell;
  };
  for (int moved : {m_childFrom, m_childTo}) {
    add(moved);
    for (int j : m_neighbours[static_cast<std::size_t>(moved)]) add(j);
  }
  int score = m_parentScore;
  for (std::size_t i = 0; i < n; ++i) {
    score += CellCost(child, cells[i]) - m_parentCosts[static_cast<std::size_t>(cells[i])];
  }
  return score;
}

bool Planner::Stop() {
  if (m_stopped) return true;
  if (m_nodes >= m_budget.maxNodes) return m_stopped = true;
  if ((m_nodes & 255) == 0) {
    if (m_budget.cancel && m_budget.cancel->load(std::memory_order_relaxed)) return m_stopped = true;
    if (m_budget.maxTime.count() > 0 && Clock::now() - m_start >= m_budget.maxTime) return m_stopped = true;
    std::size_t bytes = m_table.Bytes() + m_layer.Bytes();
    for (const BestFirstRun& run : m_runs) bytes += run.Bytes();
    if (bytes > m_budget.maxMemoryBytes) return m_stopped = true;
  }
  return false;
}

std::vector<SolverMove> Planner::PathTo(std::int32_t node) const { return PathIn(m_table, node); }

std::vector<SolverMove> PathIn(const NodeTable& table, std::int32_t node) {
  std::vector<SolverMove> moves;
  for (std::int32_t i = node; table[i].parent >= 0; i = table[i].parent) {
    const Node& n = table[i];
    moves.push_back(SolverMove{CellPos{n.from / kBoardSide, n.from % kBoardSide},
                               CellPos{n.to / kBoardSide, n.to % kBoardSide}});
  }
  std::reverse(moves.begin(), moves.end());
  return moves;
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
      const bool more = Expand(key, model,
                               [&](int from, int to, const CellArray& child, const Key& childKey) {
                                 if (Stop() || m_nodes >= stopAt) return false;
                                 if (m_nodes % kMemoryCheck == 0 &&
                                     m_table.BytesAfter(2 * kMemoryCheck) > m_budget.maxMemoryBytes / kMemoryShare)
                                   return false;
                                 ++m_nodes;
                                 const std::int32_t c = m_table.Insert(childKey, parent, from, to);
                                 if (c < 0) return true;
                                 if (IsCleared(child, m_target)) {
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
  bool full = false;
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
      m_batch.clear();
      const bool more = Expand(key, Model::kReplay, [&](int from, int to, const CellArray& child, const Key& k) {
        if (Stop() || m_nodes >= stopAt) return false;
        if (m_nodes % kMemoryCheck == 0 && std::max(m_table.BytesAfter(2 * kMemoryCheck), m_layer.BytesAfter(2 * kMemoryCheck)) >
                                         m_budget.maxMemoryBytes / kMemoryShare) {
          full = true;
          return false;
        }
        ++m_nodes;
        const std::uint64_t h = Hash(k);
        m_table.Prefetch(h);
        m_layer.Prefetch(h);
        const bool cleared = IsCleared(child, m_target);
        m_batch.push_back(Child{k, h, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), cleared,
                                cleared ? 0 : ChildScore(child)});
        return !cleared;
      });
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
      if (full) {
        pruned = true;
        return Stage::kShallow;
      }
      if (!more) return Stage::kStopped;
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
// position generated, and when it has filled its share of memory it starts
// over with other tie-breaks.
Stage Planner::BestFirst(BestFirstRun& run, const CellArray& root, std::uint32_t draws, std::int64_t cap) {
  const std::int64_t stopAt = std::min(m_budget.maxNodes, m_nodes + cap);
  std::size_t others = 0;
  for (const BestFirstRun& r : m_runs) others += &r == &run ? 0 : r.Bytes();
  const std::size_t shared = m_budget.maxMemoryBytes / kMemoryShare * (kMemoryShare - 2);
  const std::size_t memory = shared > others ? shared - others : 0;
  m_foundNode = -1;
  // Priority, then a tie-break from the salt.
  const auto push = [&](std::int32_t node, std::uint64_t hash, int score) {
    const int f = run.weights.score * score + run.weights.depth * run.depth[static_cast<std::size_t>(node)];
    const std::uint64_t tie = run.salt == 0 ? 0 : Mix(hash ^ run.salt) & 3;
    run.Push(static_cast<std::size_t>(f) * 4 + tie, node);
  };
  bool full = false;
  while (!m_stopped && m_nodes < stopAt) {
    if (run.started && run.waiting == 0) {
      // Seen through up to the plan limit; the next turn starts over.
      run.started = false;
      return Stage::kShallow;
    }
    if (!run.started || full) {
      if (full) run.salt = Mix(run.salt + 1);
      run.started = true;
      full = false;
      run.table.Clear();
      run.depth.assign(1, 0);
      run.ClearOpen();
      const Key rootKey = Pack(root, draws);
      push(run.table.Insert(rootKey, -1, 0, 0), Hash(rootKey), 0);
    }
    const std::int32_t parent = run.Pop();
    const int depth = run.depth[static_cast<std::size_t>(parent)] + 1;
    if (depth > kMaxPlanLength) continue;
    const Key key = run.table[parent].key;
    // A position cut short by the cap or the memory goes back on the list.
    bool cut = false;
    m_batch.clear();
    Expand(key, Model::kReplay, [&](int from, int to, const CellArray& child, const Key& k) {
      if (Stop() || m_nodes >= stopAt) return !(cut = true);
      if (m_nodes % kMemoryCheck == 0 && run.BytesAfter(2 * kMemoryCheck) > memory) {
        full = true;
        return false;
      }
      ++m_nodes;
      const std::uint64_t h = Hash(k);
      run.table.Prefetch(h);
      const bool cleared = IsCleared(child, m_target);
      m_batch.push_back(Child{k, h, static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), cleared,
                              cleared ? 0 : ChildScore(child)});
      return !cleared;
    });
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
    if (cut) run.Push(0, parent);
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

SolveResult Planner::Run(const CellArray& heights) {
  SolveResult result;
  std::uint32_t draws = 0;
  CellArray root{};
  const auto finish = [&](SolveAnswer answer) {
    if (answer == SolveAnswer::kCleared) {
      // The search's own move and chain tests stand in for the engine's; the
      // answer is played through the engine once more before it is given.
      if (!Replay(root, draws, result.moves, &result.positions)) {
        answer = SolveAnswer::kUnknown;
        result.moves.clear();
        result.positions.clear();
        result.shortest = false;
      }
      if (answer == SolveAnswer::kCleared && result.firstLength == 0) {
        result.firstLength = result.moves.size();
        result.firstSeconds = std::chrono::duration<double>(Clock::now() - m_start).count();
      }
    }
    result.answer = answer;
    result.nodes = m_nodes;
    result.seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    return result;
  };

  // Books stay on the board and pillars stay put: a board whose count or
  // pillars differ from the target's never matches it.
  int books = 0;
  int wanted = 0;
  for (int i = 0; i < kCellCount; ++i) {
    const int v = heights[static_cast<std::size_t>(i)];
    const int t = m_target[static_cast<std::size_t>(i)];
    if (v != kPillar && (v < 0 || v > kMaxHeight)) return finish(SolveAnswer::kUnknown);
    if ((v == kPillar) != (t == kPillar) || (t != kPillar && (t < 0 || t > kMaxHeight))) return finish(SolveAnswer::kCannot);
    if (v > 0) books += v;
    if (t > 0) wanted += t;
  }
  if (books != wanted) return finish(SolveAnswer::kCannot);
  PrepareLines(heights);

  // Shapes standing at the start resolve before the first move, as in play.
  ResetScratch(heights);
  m_game.ChainSearch();
  ResolveChains(draws);
  root = m_s.m_heights;
  if (IsCleared(root, m_target)) {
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
      if (Replay(root, draws, moves)) {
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
  const bool inPlay = state.m_phase == Idle || state.m_phase == Selected;
  if (!inPlay || state.m_pendingSteps > 1 || state.m_chainPending || state.m_pillarMoveState != 0) return std::nullopt;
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
