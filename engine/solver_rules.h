// The game as the solver plays it: the moves it lists, the chains they set
// off, how far a position is from the target, and the engine that checks
// every answer. Moves are listed and chains resolved as Game::JudgeMove and
// the chain search do, matches taken in the engine's order from its own shape
// table, picked by the draws the game's own generator will make; a scratch
// game of the engine carries the moves where every pick is tried and plays
// every answer once more before it is given. Books decide the score, never
// whether a board can be cleared.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "board_state.h"
#include "game.h"
#include "move_rules.h"
#include "null_host.h"
#include "random.h"
#include "solver.h"
#include "solver_memory.h"

namespace shelfy::solver {

enum class Model {
  kReplay,     // chains pick as the generator will
  kAnyChoice,  // every pick a chain could make is a way on
};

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

class SolverRules {
 public:
  SolverRules(const CellArray& target, const Random& generator);

  // kUnknown for heights no game holds, kCannot for a board whose pillars
  // differ from the target's or one of whose regions of open cells holds
  // another number of books than the target asks there: pillars stay put and
  // books stay in their region, so it never matches.
  std::optional<SolveAnswer> Unplayable(const CellArray& heights) const;

  // The position play starts from and the draws its chains spent: shapes
  // standing in the given heights resolve before the first move, as in play.
  CellArray Start(const CellArray& heights, std::uint32_t& draws);

  bool IsTarget(const CellArray& h) const { return IsCleared(h, m_target); }

  // Calls emit(from, to, child heights, child key) for every way on, the key
  // counting the draws spent; stops early when emit returns false.
  template <class Emit>
  bool Expand(const Key& key, Model model, Emit&& emit);

  // Plays the moves through the engine; true when they end on the target.
  bool Replay(CellArray h, std::uint32_t draws, const std::vector<SolverMove>& moves,
              std::vector<CellArray>* positions = nullptr);

  // Whether a chain, picking as the generator does, has chosen between
  // matches that leave different heights; until it has, no draw decided
  // anything the search saw.
  bool Forked() const { return m_forked; }
  // Every position the heights or a move may settle to, whatever the chains
  // pick, added to out once each; MoveOutcomes is false for a refused move.
  void StartOutcomes(const CellArray& heights, std::vector<CellArray>& out);
  bool MoveOutcomes(const CellArray& h, const SolverMove& m, std::vector<CellArray>& out);

  // How far a position is from the target, lower is nearer; ChildScore asks
  // it of the child being emitted, from what changed since its parent.
  int Score(const CellArray& h) const;
  int ChildScore(const CellArray& child);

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
  bool MatchesDiffer() const;
  void CarryThroughEngine(const CellArray& h, int from, int to);
  int CellCost(const CellArray& h, int cell) const;

  NullHost m_host;
  Random m_scratchRandom;
  Game m_game;
  // The scratch game's position, set up directly between searches.
  BoardState& m_s;
  CellArray m_target;
  Random m_generator;
  std::vector<int> m_draws;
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
  bool m_forked = false;
};

template <class Emit>
bool SolverRules::Expand(const Key& key, Model model, Emit&& emit) {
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
      // Walking out along the line: past the first cell every step to the
      // target must be smooth, so the first rough step ends the line for
      // every target beyond it too.
      for (std::size_t k = 0; k < run.size(); ++k) {
        const int to = run[k];
        const int vt = h[static_cast<std::size_t>(to)];
        if (k > 0 && !SmoothStep(h[static_cast<std::size_t>(run[k - 1])], vt)) break;
        if (HeightRule(vs, vt) != kMoveAccepted) continue;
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

}  // namespace shelfy::solver
