// The timer-driven resolution of a move: carrying the book, chain steps and
// their score, the clear and the collapse.
#include <algorithm>
#include <array>
#include <span>

#include "game.h"

namespace shelfy {

namespace {

constexpr int kOutsideBox = -3;
// Low and high differ by 2, so one book moved from a high stack to a low one makes them level: 2,
// 2, 4, 4 becomes 3, 3, 3, 3.
constexpr int kLow = -1;
constexpr int kHigh = 1;

// The four values fill the box row by row, and rows times cols must be 4.
struct ShapeDef {
  int rows;
  int cols;
  int values[4];
};

// Each distinct shape appears twice, so each standing shape is matched twice:
// a chain picks among the matches with the generator, and seeded games replay
// the same only on this very list.
constexpr ShapeDef kShapeDefs[kShapeCount] = {
    {4, 1, {kLow, kLow, kHigh, kHigh}}, {1, 4, {kLow, kLow, kHigh, kHigh}},
    {4, 1, {kLow, kLow, kHigh, kHigh}}, {1, 4, {kLow, kLow, kHigh, kHigh}},
    {4, 1, {kHigh, kHigh, kLow, kLow}}, {1, 4, {kHigh, kHigh, kLow, kLow}},
    {4, 1, {kHigh, kHigh, kLow, kLow}}, {1, 4, {kHigh, kHigh, kLow, kLow}},
    {2, 2, {kLow, kHigh, kLow, kHigh}}, {2, 2, {kLow, kLow, kHigh, kHigh}},
    {2, 2, {kLow, kHigh, kLow, kHigh}}, {2, 2, {kLow, kLow, kHigh, kHigh}},
    {2, 2, {kHigh, kLow, kHigh, kLow}}, {2, 2, {kHigh, kHigh, kLow, kLow}},
    {2, 2, {kHigh, kLow, kHigh, kLow}}, {2, 2, {kHigh, kHigh, kLow, kLow}},
};

// The character changes frame every this many game ticks while it cheers.
constexpr int kCheerTicks = 4;

}  // namespace

void Game::ShapeBox(int shape, int& rows, int& cols) {
  rows = kShapeDefs[shape].rows;
  cols = kShapeDefs[shape].cols;
}

void Game::BuildShapes() {
  for (int k = 0; k < kShapeCount; ++k) {
    CellArray& grid = m_s.m_shapes[k];
    grid.fill(kOutsideBox);
    const ShapeDef& def = kShapeDefs[k];
    for (int p = 0; p < 4; ++p) {
      // Position 3 lands on row 3, column 0 in a 4 by 1 box, on row 0, column 3 in a 1 by 4 box
      // and on row 1, column 1 in a square.
      grid[CellIndex(p / def.cols, p % def.cols)] = def.values[p];
    }
  }
  m_s.m_shapeCount = kShapeCount;
}

// Compares differences in height, not heights themselves: the first cell fixes the offset and the
// others must fit it. Heights 1, 3, 1, 3 against low, high, low, high give offset 2 and match. A
// box reaching over the board's edge never matches.
bool Game::ShapeMatches(int shape, int row, int col) const {
  int rows = 0;
  int cols = 0;
  ShapeBox(shape, rows, cols);
  if (row < 0 || col < 0 || row + rows > kBoardSide || col + cols > kBoardSide) return false;
  const CellArray& grid = m_s.m_shapes[shape];
  bool first = true;
  int offset = 0;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int want = grid[CellIndex(r, c)];
      const int have = m_s.m_heights[CellIndex(row + r, col + c)];
      if (first) {
        if (have < 0) return false;
        offset = have - want;
        first = false;
      } else if (have != offset + want) {
        return false;
      }
    }
  }
  return true;
}

namespace {

// Box positions of a match in row-major order, as board cells.
void MatchCells(const Match& m, int cols, CellPos out[4]) {
  for (int p = 0; p < 4; ++p) out[p] = CellPos{m.row + p / cols, m.col + p % cols};
}

// The high cell a low cell takes its book from: across the line that
// separates the pairs in a square, two places along in a line of four.
int PartnerPosition(const int values[4], int p) {
  // In a square of low, high, low, high position 0 pairs with 1. In low, low, high, high the
  // neighbour is equal, so 0 pairs with 2 and 1 with 3, in a square and in a line alike.
  return values[p ^ 1] != values[p] ? (p ^ 1) : (p ^ 2);
}

}  // namespace

void Game::GameTick() {
  FactsWatch watch(*this);
  if (m_s.m_gameTickActive) {
    const bool edit = m_s.m_editMode != 0;
    // The pace term would grow here when the cheer tick reaches a positive
    // multiple of 10, which it never does: every improving move scores the
    // same. The scores in the players' records stay comparable only so.
    if (!edit) m_s.m_cheerTick = (m_s.m_cheerTick + 1) % kCheerTicks;
    if (m_s.m_cheerTick == 0 && !edit && !m_repaintPending && m_s.m_cheer != 0) {
      // The cheer goes from 1 to 2 to 0, one change each time the tick counter wraps to 0 with no
      // paint outstanding.
      m_s.m_cheer = m_s.m_cheer == 1 ? 2 : 0;
      m_repaintPending = 1;
      m_host.RequestRepaintCharacter();
    }
    PillarTimer();
  }
  // Runs even when game ticks are inactive, because the collapse happens in that state. The
  // m_inStep test keeps a tick that arrives during a host call from starting a second step inside
  // the first.
  if (!m_inStep) GameStep();
}

int Game::QuietTicks(int limit) const {
  if (limit <= 0 || m_inStep) return 0;
  // Every step on a cleared board tells the music.
  if (IsCleared(m_s.m_heights, m_s.m_target)) return 0;
  // With game ticks inactive only the collapse can act, and it acts only once its last paint is
  // done.
  if (!m_s.m_gameTickActive) return !m_repaintPending && m_s.m_phase == Cleared ? 0 : limit;
  // A step waiting for a paint waits for the host, which comes back first.
  if (!m_repaintPending && (m_s.m_pendingSteps > 1 || m_s.m_chainPending ||
                            (m_s.m_pendingSteps == 1 && m_s.InPlay() && m_s.HasSelection()))) {
    return 0;
  }
  int quiet = QuietPillarTicks(limit);
  if (!m_s.m_editMode && !m_repaintPending && m_s.m_cheer != 0) {
    if (m_s.m_cheerTick < 0) return 0;
    // Counts the ticks before the counter wraps: at 1, the next two ticks reach 2 and 3 and are
    // quiet, and the third may change the cheer.
    quiet = std::min(quiet, kCheerTicks - 1 - m_s.m_cheerTick % kCheerTicks);
  }
  return quiet;
}

// Takes the due animation steps in order. Each one raises m_repaintPending, and the flag is tested
// again before the next, so a step waits until the previous one has been painted.
void Game::GameStep() {
  m_inStep = 1;
  if (m_s.m_gameTickActive) {
    if (!m_repaintPending && m_s.m_pendingSteps == 1 && m_s.InPlay() && m_s.HasSelection()) {
      StepSelectionRedraw();
    }
    if (!m_repaintPending && m_s.m_pendingSteps > 1) StepCarryBook();
    if (m_s.m_chainPending && !m_repaintPending) StepChain();
  } else if (!m_repaintPending && m_s.m_phase == Cleared) {
    // No paint can be under way here: paints never run the game step.
    StepCollapse();
  }
  if (IsCleared(m_s.m_heights, m_s.m_target)) m_host.MusicClearedStep();
  m_inStep = 0;
}

void Game::StepSelectionRedraw() {
  m_repaintPending = 1;
  // The path ends on the cell to redraw, so m_pathLength must be at least 1 here.
  const CellPos p = m_s.m_path[m_s.m_pathLength - 1];
  if (m_s.m_hintShown) {
    m_host.RequestRepaintAll();
  } else {
    const int v = Value(p);
    if (v >= 0) {
      RepaintBoxes({CellLevel{p.row, p.col, v}});
    } else {
      std::array<CellLevel, kMaxHeight> boxes;
      std::size_t n = 0;
      // For a negative height every level is renewed from the top down: -4 asks for levels 4, 3, 2
      // and 1. The size must not exceed kMaxHeight, the length of the array.
      for (int level = -v; level >= 1; --level) boxes[n++] = CellLevel{p.row, p.col, level};
      m_host.RequestRepaintCells(std::span<const CellLevel>(boxes.data(), n));
    }
  }
  --m_s.m_pendingSteps;
}

void Game::StepCarryBook() {
  m_repaintPending = 1;
  // Finds the current hop from the steps left. On a path of 4 cells, counts 4, 3 and 2 move the
  // book from cell 0 to 1, 1 to 2 and 2 to 3; at 1 it has arrived.
  const int k = m_s.m_pathLength - m_s.m_pendingSteps;
  const CellPos s = m_s.m_path[k];
  const CellPos t = m_s.m_path[k + 1];
  const int si = CellIndex(s);
  const int ti = CellIndex(t);
  const int sourceBefore = m_s.m_heights[si];
  const int targetBefore = m_s.m_heights[ti];
  // Copied before the heights change, since both indexes come from the old heights: the source's
  // top book goes to the first free place of the target.
  if (!m_s.m_editMode) m_s.m_books[ti][targetBefore] = m_s.m_books[si][sourceBefore - 1];
  ++m_s.m_heights[ti];
  --m_s.m_heights[si];
  if (m_s.m_hintShown) {
    m_host.RequestRepaintAll();
  } else {
    RepaintBoxes({CellLevel{s.row, s.col, sourceBefore}, CellLevel{t.row, t.col, targetBefore},
                  CellLevel{s.row, s.col, m_s.m_heights[si]}, CellLevel{t.row, t.col, m_s.m_heights[ti]}});
  }
  --m_s.m_pendingSteps;
  if (m_s.m_pendingSteps != 1) return;

  if (!m_s.m_editMode) {
    m_s.m_deviation = DeviationFromFlat(m_s.m_heights);
    // Only a deviation below the best so far scores, so going back to a position already reached
    // earns nothing. With a pace of 0 the gain is 1000.
    if (m_s.m_deviation < m_s.m_bestDeviation) {
      m_s.m_bestDeviation = m_s.m_deviation;
      m_s.m_flatScoreBefore = m_s.m_flatScore;
      m_s.m_flatScore += 10 * (100 - m_s.m_pace);
      m_s.m_cheer = 1;
    }
  }
  if (IsCleared(m_s.m_heights, m_s.m_target)) {
    EnterClear();
  } else {
    m_s.m_phase = Idle;
    m_s.m_hintShown = 0;
    ChainSearch();
  }
}

// Spreads one chain step over several ticks: phase 0 asks for a paint showing the marked cells,
// the next tick moves to 2, and the one after reaches 3 and moves the books. Phase 3 then waits
// for FinishChainStep.
void Game::StepChain() {
  if (m_s.m_chainPhase == 0) {
    m_repaintPending = 1;
    m_host.RequestRepaintAll();
    m_s.m_chainPhase = 1;
    return;
  }
  if (m_s.m_chainPhase < 3) {
    ++m_s.m_chainPhase;
    // The phase must already be 3 here, because the paint inside ExecuteChainStep calls
    // FinishChainStep, which ignores lower phases.
    if (m_s.m_chainPhase == 3) ExecuteChainStep();
  }
}

void Game::ExecuteChainStep() {
  const Match match = m_s.m_matches[m_s.m_chosenMatch];
  int rows = 0;
  int cols = 0;
  ShapeBox(match.shape, rows, cols);
  const ShapeDef& def = kShapeDefs[match.shape];
  CellPos cells[4];
  MatchCells(match, cols, cells);

  m_repaintPending = 1;
  for (const CellPos& c : cells) m_s.m_cellMarks[CellIndex(c)] = 0;

  // Books and heights are both worked out from these old heights, so the order in which the cells
  // are updated does not matter. A low stack of 1 beside a high one of 3 takes the book at index 2
  // into its index 1, and both end at 2.
  int before[4];
  for (int p = 0; p < 4; ++p) before[p] = Value(cells[p]);
  for (int p = 0; p < 4; ++p) {
    if (def.values[p] != kLow) continue;
    const int q = PartnerPosition(def.values, p);
    m_s.m_books[CellIndex(cells[p])][before[p]] = m_s.m_books[CellIndex(cells[q])][before[q] - 1];
  }
  // Kept locally because the search run by the paint below may replace the match list, while
  // scoring still needs these two cells.
  CellPos high[2];
  int highCount = 0;
  for (int p = 0; p < 4; ++p) {
    const int i = CellIndex(cells[p]);
    if (def.values[p] == kLow) {
      m_s.m_heights[i] = before[p] + 1;
    } else {
      m_s.m_heights[i] = before[p] - 1;
      high[highCount++] = cells[p];
    }
  }

  // The paint ends by searching for the next link, which may raise m_chain
  // before this step is scored.
  m_host.RepaintNow();

  if (m_s.m_editMode) return;
  m_s.m_deviation = DeviationFromFlat(m_s.m_heights);
  if (m_s.m_deviation >= m_s.m_bestDeviation) return;
  m_s.m_bestDeviation = m_s.m_deviation;
  m_s.m_chainScoreBefore = m_s.m_chainScore;
  if (m_s.m_chain < 1) return;
  m_s.m_cheer = 1;
  const int i1 = CellIndex(high[0]);
  const int i2 = CellIndex(high[1]);
  const int h1 = m_s.m_heights[i1];
  const int h2 = m_s.m_heights[i2];
  const int top1 = m_s.m_books[i1][h1 - 1];
  const int top2 = m_s.m_books[i2][h2 - 1];
  // Equal top books on the two lowered stacks give 2, and each stack whose next book also matches
  // adds 1, for at most 4. The deeper look needs two books in both stacks.
  int multiplier = 1;
  if (top1 == top2) {
    multiplier = 2;
    if (h1 > 1 && h2 > 1) {
      if (m_s.m_books[i1][h1 - 2] == top1) ++multiplier;
      if (m_s.m_books[i2][h2 - 2] == top1) ++multiplier;
    }
  }
  // With pace 0, multiplier 2 and chain 3 the step adds 20 * 100 * 2 * 3 = 12000.
  m_s.m_chainScore += 20 * (100 - m_s.m_pace) * multiplier * m_s.m_chain;
}

// Lists every match on the board, picks one at random and marks its high cells for StepChain to
// act on. Without a match nothing is left pending and the generator is not used.
void Game::ChainSearch() {
  if (m_s.m_chainsEnabled) {
    m_s.m_matchCount = 0;
    for (int shape = 0; shape < m_s.m_shapeCount; ++shape) {
      int rows = 0;
      int cols = 0;
      ShapeBox(shape, rows, cols);
      for (int row = 0; row <= kBoardSide - rows; ++row) {
        for (int col = 0; col <= kBoardSide - cols; ++col) {
          if (ShapeMatches(shape, row, col)) m_s.m_matches[m_s.m_matchCount++] = Match{row, col, shape};
        }
      }
    }
    if (m_s.m_matchCount > 0) {
      // Links found before scoring has started are still carried out but do not lengthen the
      // chain.
      if (m_s.m_scoringStarted) {
        ++m_s.m_chain;
        if (m_s.m_chain > m_s.m_maxChain) {
          m_s.m_maxChainBefore = m_s.m_maxChain;
          m_s.m_maxChain = m_s.m_chain;
        }
      }
      m_s.m_chosenMatch = m_random.Below(m_s.m_matchCount);
      const Match& m = m_s.m_matches[m_s.m_chosenMatch];
      int rows = 0;
      int cols = 0;
      ShapeBox(m.shape, rows, cols);
      CellPos cells[4];
      MatchCells(m, cols, cells);
      for (int p = 0; p < 4; ++p) {
        if (kShapeDefs[m.shape].values[p] == kHigh) m_s.m_cellMarks[CellIndex(cells[p])] = 1;
      }
      m_s.m_chainPending = 1;
      m_s.m_chainPhase = 0;
    }
  }
  // Reached with no further link to carry out: if either score differs from its stored earlier
  // value, the pace goes back to 0 and the cheer counter restarts.
  if (!m_s.m_chainPending &&
      (m_s.m_chainScoreBefore != m_s.m_chainScore || m_s.m_flatScoreBefore != m_s.m_flatScore)) {
    m_s.m_paceBefore = m_s.m_pace;
    m_s.m_pace = 0;
    m_s.m_cheerTick = 0;
  }
}

// Runs after every paint, so it must do nothing unless a chain step has just moved its books.
void Game::FinishChainStep() {
  if (!m_s.m_chainPending || m_s.m_chainPhase < 3) return;
  // Lowered before the search, which raises it again when another link is found.
  m_s.m_chainPending = 0;
  if (IsCleared(m_s.m_heights, m_s.m_target)) {
    EnterClear();
  } else {
    ChainSearch();
    m_s.m_phase = Idle;
  }
}

void Game::OnPainted() {
  FactsWatch watch(*this);
  // Released first, so that the next animation step can run once this returns.
  m_repaintPending = 0;
  FinishChainStep();
}

void Game::EnterClear() {
  m_s.m_phase = Cleared;
  m_s.m_undoAvailable = 0;
  m_s.m_newGameEnabled = 0;
  m_host.StopGameTimer();
  // Sends later ticks to the collapse branch of GameStep and holds back the cheer and the pillars.
  m_s.m_gameTickActive = 0;
  m_host.StartGameTimer(TickPeriod::kCollapse);
}

void Game::RepaintBoxes(std::initializer_list<CellLevel> boxes) {
  m_host.RequestRepaintCells(std::span<const CellLevel>(boxes.begin(), boxes.size()));
}

// Removes up to three levels per step from randomly drawn cells that are not empty, drawing afresh
// each time so that one cell may lose several. An empty board ends the game, even partway through
// the rounds.
void Game::StepCollapse() {
  m_repaintPending = 1;
  for (int round = 0; round < 3; ++round) {
    int cells[kCellCount];
    int count = 0;
    for (int i = 0; i < kCellCount; ++i) {
      if (m_s.m_heights[i] != 0) cells[count++] = i;
    }
    if (count == 0) {
      FinishGame();
      return;
    }
    int& v = m_s.m_heights[cells[m_random.Below(count)]];
    if (v > 0) --v;
    else v = v == -2 ? 0 : v + 1;
    m_host.RequestRepaintAll();
  }
}

// The order matters: the finished phase is set before the final paint, and the result is handed
// over last.
void Game::FinishGame() {
  m_host.StopGameTimer();
  m_s.m_phase = Finished;
  m_s.m_newGameEnabled = 1;
  m_s.m_undoAvailable = 0;
  m_s.m_viewpointEnabled = 0;
  m_s.m_hidePillarsEnabled = 0;
  m_host.RepaintNow();
  // The records' dialogs come up over a window whose commands already say
  // the game is over.
  TellFacts();
  m_host.RecordFinishedGame(m_s.Score(), m_s.m_maxChain);
}

void Game::SkipCollapse() {
  FactsWatch watch(*this);
  if (m_s.m_phase != Cleared) return;
  // Only empties the board; the next StepCollapse finds no cell left and finishes the game as
  // usual.
  m_s.m_heights.fill(0);
  m_host.RequestRepaintAll();
}

}  // namespace shelfy
