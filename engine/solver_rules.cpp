#include "solver_rules.h"

#include <algorithm>
#include <cstdlib>

namespace shelfy::solver {

namespace {

// Weight of an off-target cell that no neighbour can feed or take from now.
constexpr int kStuckPenalty = 2;
// A runaway chain would mean a broken rule; a real one ends long before this.
constexpr int kMaxChainSteps = 1000;

// The height differences of a box's cells to its first, as one number.
constexpr int DiffKey(int d1, int d2, int d3) { return ((d1 + 32) * 64 + d2 + 32) * 64 + d3 + 32; }

}  // namespace

SolverRules::SolverRules(const CellArray& target, const Random& generator)
    : m_game(m_host, m_scratchRandom), m_s(GameAccess::Position(m_game)), m_target(target), m_generator(generator) {
  m_host.Attach(m_game);
  m_game.SetBeginnerMode(true);
  StudyShapes();
}

std::optional<SolveAnswer> SolverRules::Unplayable(const CellArray& heights) const {
  // A book leaves its region of open cells neither by a move (a pillar
  // between two cells in line fails the walk) nor by a chain step (a shape's
  // four cells are open and side by side), so each region keeps its count.
  CellArray region{};
  const int regions = LabelOpenRegions(heights, region);
  std::array<int, kCellCount> books{};
  std::array<int, kCellCount> wanted{};
  for (int i = 0; i < kCellCount; ++i) {
    const int v = heights[static_cast<std::size_t>(i)];
    const int t = m_target[static_cast<std::size_t>(i)];
    if (v != kPillar && (v < 0 || v > kMaxHeight)) return SolveAnswer::kUnknown;
    if ((v == kPillar) != (t == kPillar) || (t != kPillar && (t < 0 || t > kMaxHeight))) return SolveAnswer::kCannot;
    const int r = region[static_cast<std::size_t>(i)];
    if (r < 0) continue;
    books[static_cast<std::size_t>(r)] += v;
    wanted[static_cast<std::size_t>(r)] += t;
  }
  for (int r = 0; r < regions; ++r) {
    if (books[static_cast<std::size_t>(r)] != wanted[static_cast<std::size_t>(r)]) return SolveAnswer::kCannot;
  }
  return std::nullopt;
}

CellArray SolverRules::Start(const CellArray& heights, std::uint32_t& draws) {
  PrepareLines(heights);
  ResetScratch(heights);
  m_game.ChainSearch();
  ResolveChains(draws);
  return m_s.m_heights;
}

// Notes the distinct shapes of the engine's table and whether each of their
// cells asks the height of a neighbour in the shape.
void SolverRules::StudyShapes() {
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

int SolverRules::Draw(std::uint32_t n) {
  while (m_draws.size() <= n) m_draws.push_back(m_generator.Next());
  return m_draws[n];
}

void SolverRules::PrepareLines(const CellArray& heights) {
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

void SolverRules::ResetScratch(const CellArray& h) {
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
bool SolverRules::ChainCouldStart(int a, int b) const {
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
void SolverRules::RunChainStep() {
  const int paints = m_host.Paints();
  while (m_s.m_chainPending && m_host.Paints() == paints) {
    GameAccess::RepaintPending(m_game) = 0;
    m_game.GameStep();
  }
}

// The table lists every shape twice, so only matches at other places or of
// other shapes make the pick matter.
bool SolverRules::MatchesDiffer() const {
  const Match& first = m_s.m_matches[0];
  for (int k = 1; k < m_s.m_matchCount; ++k) {
    const Match& m = m_s.m_matches[static_cast<std::size_t>(k)];
    if (m.row != first.row || m.col != first.col ||
        m_s.m_shapes[static_cast<std::size_t>(m.shape)] != m_s.m_shapes[static_cast<std::size_t>(first.shape)])
      return true;
  }
  return false;
}

void SolverRules::ResolveChains(std::uint32_t& draws) {
  for (int steps = 0; m_s.m_chainPending && steps < kMaxChainSteps; ++steps) {
    if (!m_forked && m_s.m_matchCount > 1) m_forked = MatchesDiffer();
    m_s.m_chosenMatch = Draw(draws++) % m_s.m_matchCount;
    RunChainStep();
  }
}

// The chain steps the game makes on these heights, as ResolveChains plays
// them through the engine: every step lists the matches in the engine's
// order and takes the one the next draw picks.
void SolverRules::ResolveChainsHere(CellArray& h, std::uint32_t& draws) {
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
    for (std::size_t i = 1; i < count && !m_forked; ++i) {
      const Placement& a = m_placements[m_matched[0]];
      const Placement& b = m_placements[m_matched[i]];
      m_forked = a.cells != b.cells || a.change != b.change;
    }
    const Placement& chosen = m_placements[m_matched[static_cast<std::size_t>(Draw(draws++) % static_cast<int>(count))]];
    for (std::size_t k = 0; k < 4; ++k) h[chosen.cells[k]] += chosen.change[k];
  }
}

void SolverRules::ExploreChains(std::vector<CellArray>& out) {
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

void SolverRules::StartOutcomes(const CellArray& heights, std::vector<CellArray>& out) {
  ResetScratch(heights);
  m_game.ChainSearch();
  ExploreChains(out);
}

bool SolverRules::MoveOutcomes(const CellArray& h, const SolverMove& m, std::vector<CellArray>& out) {
  ResetScratch(h);
  if (!m_game.CanMove(m.source, m.target)) return false;
  CarryThroughEngine(h, CellIndex(m.source), CellIndex(m.target));
  ExploreChains(out);
  return true;
}

// The move as the game carries it: accepted by CheckMove, carried by the game
// step, which ends with the chain search.
void SolverRules::CarryThroughEngine(const CellArray& h, int from, int to) {
  ResetScratch(h);
  m_s.m_phase = Selected;
  const CellPos s{from / kBoardSide, from % kBoardSide};
  const CellPos t{to / kBoardSide, to % kBoardSide};
  m_game.CheckMove(s, t);
  m_s.m_pendingSteps = m_s.m_pathLength;
  m_game.GameStep();
}

bool SolverRules::Replay(CellArray h, std::uint32_t draws, const std::vector<SolverMove>& moves,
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
int SolverRules::CellCost(const CellArray& h, int cell) const {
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

int SolverRules::Score(const CellArray& h) const {
  int score = 0;
  for (int i = 0; i < kCellCount; ++i) score += CellCost(h, i);
  return score;
}

// A move without a chain changes two cells, so only they and their
// neighbours cost differently from the parent.
int SolverRules::ChildScore(const CellArray& child) {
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

}  // namespace shelfy::solver
