// The problem editor's board: the game in play kept aside while it is on,
// the editor's own switches, and the commands that change its cells.
#include <array>

#include "game.h"

namespace shelfy {

namespace {

// The editor's target: no board ever matches it, so nothing clears.
constexpr int kUnreachableTarget = -1;

}  // namespace

bool Game::EnterEditor() {
  FactsWatch watch(*this);
  // A book, chain step, pillar movement or the collapse still under way
  // would be carried out on the editor's board.
  if (m_s.m_editMode || !Settled()) return false;
  m_kept = m_s;
  m_s.m_editChangeLevel = 0;
  m_s.m_editMode = 1;
  m_s.m_hidePillarsEnabled = 1;
  m_s.m_viewpointEnabled = 1;
  m_s.m_hintShown = 0;
  m_s.m_goalShown = 0;
  return true;
}

void Game::LayOutEditorBoard(bool fromKeptGame) {
  FactsWatch watch(*this);
  if (!m_s.m_editMode) return;
  if (fromKeptGame) {
    m_s.m_heights = m_s.m_startHeights;
  } else {
    m_s.m_heights.fill(kFlatHeight);
  }
  m_s.m_cellMarks.fill(0);
  m_s.m_target.fill(kUnreachableTarget);

  TakeUndoSnapshot();
  m_s.m_undoAvailable = 0;
  m_s.m_phase = Idle;
  m_s.m_hintShown = 0;
  m_s.m_chainsEnabled = 0;

  // After a finished game no timer runs, and the editor's moves need one.
  if (m_kept.m_phase == Finished) {
    m_s.m_gameTickActive = 1;
    m_host.StartGameTimer(TickPeriod::kPlay);
  }
  ClearSelection();
  m_host.RequestRepaintAll();
}

void Game::LeaveEditor() {
  FactsWatch watch(*this);
  if (!m_s.m_editMode) return;
  // The game comes back exactly as it was kept, bookkeeping included, so
  // nothing the editor's moves touched (scoring start, undo stage, pace,
  // pillar clock) leaks into it, and a book still on its way in the editor
  // is dropped with the editor's board.
  m_s = m_kept;
  m_s.m_editMode = 0;
  if (m_kept.m_phase == Finished) {
    m_s.m_gameTickActive = 0;
    m_host.StopGameTimer();
  }
  m_s.m_undoAvailable = 0;
  m_s.m_chainsEnabled = 1;
  m_host.RequestRepaintAll();
}

void Game::LoadEditorBoard(const CellArray& heights) {
  FactsWatch watch(*this);
  if (!m_s.m_editMode) return;
  ClearSelection();
  m_s.m_phase = Idle;
  m_s.m_hintShown = 0;
  m_s.m_heights = heights;
  m_s.m_undoAvailable = 0;
  // The board is the file's now: nothing to lose yet.
  m_s.m_editChangeLevel = 0;
  m_host.RequestRepaintAll();
}

void Game::ChangeToPillar() {
  FactsWatch watch(*this);
  if (!m_s.m_editMode) return;
  if (m_s.m_phase != Selected || !OnBoard(m_s.m_selRow, m_s.m_selCol) ||
      m_s.m_heights[CellIndex(m_s.m_selRow, m_s.m_selCol)] == kPillar) {
    SetStatus(texts::kSelectBookFirst);
    return;
  }
  int& cell = m_s.m_heights[CellIndex(m_s.m_selRow, m_s.m_selCol)];
  if (cell != kFlatHeight) {
    SetStatus(texts::kMakeHeightFour);
    return;
  }
  cell = kPillar;
  // The cell stays recorded as the selection, but nothing is selected.
  m_s.m_phase = Idle;
  m_s.m_hintShown = 0;
  AdvanceEditChangeLevel(+1);
  // The pillar stands taller than the stack it replaces: every level of it.
  std::array<CellLevel, kMaxHeight + 1> boxes;
  for (int level = 0; level <= kMaxHeight; ++level) {
    boxes[static_cast<std::size_t>(level)] = CellLevel{m_s.m_selRow, m_s.m_selCol, level};
  }
  m_host.RequestRepaintCells(boxes);
}

void Game::ChangeToBooks() {
  FactsWatch watch(*this);
  if (!m_s.m_editMode) return;
  if (m_s.m_phase != Selected || !OnBoard(m_s.m_selRow, m_s.m_selCol) ||
      m_s.m_heights[CellIndex(m_s.m_selRow, m_s.m_selCol)] != kPillar) {
    SetStatus(texts::kSelectPillarFirst);
    return;
  }
  m_s.m_heights[CellIndex(m_s.m_selRow, m_s.m_selCol)] = kFlatHeight;
  m_s.m_phase = Idle;
  m_s.m_hintShown = 0;
  AdvanceEditChangeLevel(+1);
  m_host.RequestRepaintAll();
}

void Game::ClearBoard() {
  FactsWatch watch(*this);
  m_s.m_undoAvailable = 0;
  if (m_s.m_editMode) {
    m_s.m_heights.fill(kFlatHeight);
    m_s.m_phase = Idle;
    m_s.m_hintShown = 0;
  } else {
    m_s.m_heights.fill(0);
    m_s.m_phase = Finished;
    // No game is left for a pillar to move in: the clock that would make a
    // movement due stops as at the end of a game, and one already due or
    // shown is dropped, so the character rests.
    m_s.m_pillarMoveDue = 0;
    m_s.m_pillarMoveState = 0;
    m_s.m_pillarWait = 0;
    m_s.m_gameTickActive = 0;
    m_host.StopGameTimer();
  }
  ClearSelection();
  m_host.RequestRepaintAll();
}

void Game::DropUndo() {
  FactsWatch watch(*this);
  m_s.m_undoAvailable = 0;
}

}  // namespace shelfy
