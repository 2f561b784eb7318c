// Stone pillars wander in normal mode: one moves onto a medium stack about
// every thirty seconds, shown first, then carried out.
#include <array>
#include <vector>

#include "game.h"

namespace shelfy {

namespace {
constexpr int kPillarPeriodTicks = 300;
constexpr int kShowTicks = 5;
constexpr int kMovedPillarHeight = 7;
}  // namespace

// Runs once per tick. A movement takes two steps, and a due step that is not allowed yet stays
// due. When it is shown on tick T, the wait is already 1 on that same tick and reaches 5 on T+4,
// so it is carried out on T+5 at the earliest.
void Game::PillarTimer() {
  ++m_s.m_pillarTicks;
  if (m_s.m_pillarTicks == kPillarPeriodTicks && !m_beginnerMode && !m_s.m_pillarMoveDue &&
      !m_s.m_editMode && m_s.m_pillarMoveState != 2) {
    m_s.m_pillarMoveDue = 1;
  }
  // The counter passes 300 before it wraps, 301 becoming 1, so the equality test above is met once
  // per 300 ticks.
  if (m_s.m_pillarTicks > kPillarPeriodTicks) m_s.m_pillarTicks -= kPillarPeriodTicks;
  if (m_s.m_pillarMoveDue) {
    if (PillarStepAllowed()) {
      PillarStep();
      m_s.m_pillarWait = 0;
    }
  }
  if (!m_s.m_pillarMoveDue && m_s.m_pillarMoveState == 2) {
    if (++m_s.m_pillarWait == kShowTicks) m_s.m_pillarMoveDue = 1;
  }
}

bool Game::PillarStepAllowed() const {
  return !m_s.m_editMode && !IsCleared(m_s.m_heights, m_s.m_target) &&
         (m_s.m_pillarMoveState == 0 || m_s.m_pillarMoveState == 2) && !m_s.m_chainPending &&
         m_s.m_pendingSteps == 1 && m_s.m_phase == Idle;
}

// Counts the coming ticks, up to limit, in which PillarTimer starts nothing; the counting here
// must match the counting there. With the counter at 298 the first tick makes 299 and the second
// 300, so the result is 1.
int Game::QuietPillarTicks(int limit) const {
  if (m_s.m_pillarMoveDue) {
    // A due step that the board does not allow now waits for a change that
    // only comes from outside the ticks.
    return PillarStepAllowed() ? 0 : limit;
  }
  // A shown movement is carried out a few ticks later.
  if (m_s.m_pillarMoveState != 0) return 0;
  if (m_beginnerMode || m_s.m_editMode) return limit;
  int ticks = m_s.m_pillarTicks;
  for (int k = 0; k < limit; ++k) {
    if (++ticks == kPillarPeriodTicks) return k;
    if (ticks > kPillarPeriodTicks) ticks -= kPillarPeriodTicks;
  }
  return limit;
}

void Game::PillarStep() {
  // Returning before the flag is cleared keeps the step due, so a later tick tries again.
  if (m_repaintPending) return;
  m_s.m_pillarMoveDue = 0;
  if (m_s.m_pillarMoveState == 0) {
    m_s.m_pillarMoveState = 1;
    if (!PillarSearch()) m_s.m_pillarMoveState = 0;
  } else if (m_s.m_pillarMoveState == 2) {
    PillarCarryOut();
  }
}

void Game::RepaintPillarCells() {
  std::array<CellLevel, 6> boxes;
  std::size_t n = 0;
  for (const CellPos& c : m_s.m_pillarMoveCells) {
    const int v = Value(c);
    boxes[n++] = CellLevel{c.row, c.col, v < 0 ? -v : v};
    boxes[n++] = CellLevel{c.row, c.col, 0};
  }
  m_host.RequestRepaintCells(boxes);
}

// Stack a becomes the pillar, the old pillar cell c a stack of 7, and b keeps the rest, so the
// number of books is unchanged: 4 and 5 give 7 and 2. Each medium stack is tried as a once, with
// one random b and c, so false does not prove that no movement exists.
bool Game::PillarSearch() {
  std::vector<int> pillars;
  std::vector<int> medium;
  for (int i = 0; i < kCellCount; ++i) {
    const int v = m_s.m_heights[i];
    if (v == kPillar) pillars.push_back(i);
    else if (v == 4 || v == 5) medium.push_back(i);
  }
  if (pillars.empty() || medium.size() < 2) return false;

  const int q = static_cast<int>(medium.size());
  const int p = static_cast<int>(pillars.size());
  std::vector<bool> tried(medium.size(), false);
  int triedCount = 0;
  while (triedCount < q) {
    const int e = m_random.Below(q);
    if (tried[e]) continue;
    tried[e] = true;
    ++triedCount;
    int d = 0;
    do {
      // This ends because at least two medium stacks are required above.
      d = m_random.Below(q);
    } while (d == e);
    const int m = m_random.Below(p);
    const int a = medium[e];
    const int b = medium[d];
    const int c = pillars[m];
    CellArray trial = m_s.m_heights;
    trial[b] = trial[a] + trial[b] - kMovedPillarHeight;
    trial[a] = kPillar;
    trial[c] = kMovedPillarHeight;
    if (CountOpenRegions(trial) != 1) continue;

    m_s.m_pillarMoveCells = {CellPos{a / kBoardSide, a % kBoardSide}, CellPos{b / kBoardSide, b % kBoardSide},
                             CellPos{c / kBoardSide, c % kBoardSide}};
    m_s.m_cellMarks[a] = m_s.m_cellMarks[b] = m_s.m_cellMarks[c] = 1;
    m_repaintPending = 1;
    RepaintPillarCells();
    m_host.RepaintNow();
    m_s.m_pillarMoveState = 2;
    return true;
  }
  return false;
}

void Game::PillarCarryOut() {
  m_s.m_pillarMoveState = 3;
  m_repaintPending = 1;
  const int a = CellIndex(m_s.m_pillarMoveCells[0]);
  const int b = CellIndex(m_s.m_pillarMoveCells[1]);
  const int c = CellIndex(m_s.m_pillarMoveCells[2]);
  m_s.m_cellMarks[a] = m_s.m_cellMarks[b] = m_s.m_cellMarks[c] = 0;
  const int ha = m_s.m_heights[a];
  const int hb = m_s.m_heights[b];
  // The snapshot must come before the books, heights and targets change, so that undo has the
  // position before the movement.
  TakeUndoSnapshot();
  for (int s = 0; s < ha; ++s) m_s.m_books[c][s] = m_s.m_books[a][s];
  // Books leave b from the top down: with ha 4 and hb 5, slots 4, 5 and 6 of c take b's books 4, 3
  // and 2, and b keeps its lowest 2.
  for (int s = ha, from = hb - 1; s < kMovedPillarHeight; ++s, --from) m_s.m_books[c][s] = m_s.m_books[b][from];
  m_s.m_heights[a] = kPillar;
  m_s.m_heights[b] = ha + hb - kMovedPillarHeight;
  m_s.m_heights[c] = kMovedPillarHeight;
  m_s.m_target[a] = kPillar;
  m_s.m_target[b] = m_s.m_goal[b];
  m_s.m_target[c] = m_s.m_goal[c];
  m_host.RequestRepaintAll();
  m_s.m_pillarTicks = 0;
  m_s.m_pillarMoveState = 0;
}

}  // namespace shelfy
