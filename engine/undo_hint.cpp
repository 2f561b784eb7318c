// One level of undo, and the hint marks of the selected stack.
#include "game.h"

namespace shelfy {

void Game::TakeUndoSnapshot() {
  m_s.m_undoHeights = m_s.m_heights;
  m_s.m_undoBooks = m_s.m_books;
  m_s.m_undoTarget = m_s.m_target;
  m_s.m_undoAvailable = 1;
}

void Game::RestoreUndoSnapshot() {
  m_s.m_heights = m_s.m_undoHeights;
  m_s.m_books = m_s.m_undoBooks;
  // A pillar brought back by undo must find its target again; the editor
  // keeps its own unreachable target.
  if (!m_s.m_editMode) m_s.m_target = m_s.m_undoTarget;
  m_s.m_maxChain = m_s.m_maxChainBefore;
  ClearSelection();
  m_s.m_undoAvailable = 0;
  m_host.RequestRepaintAll();
}

bool Game::UndoEnabled() const { return m_s.m_undoAvailable && !Moving(); }

void Game::UndoCommand() {
  FactsWatch watch(*this);
  // Restoring under a move, chain step or pillar movement still to be carried
  // out would let it act on the wrong board.
  if (Moving()) return;
  if (m_s.m_phase == Selected) {
    ClearSelection();
    m_s.m_hintShown = 0;
    m_host.RequestRepaintAll();
    m_s.m_phase = Idle;
  } else if (m_s.m_phase == Idle) {
    RestoreUndoSnapshot();
    m_s.m_pace += m_s.m_paceBefore;
    AdvanceEditChangeLevel(-1);
    if (!m_s.m_editMode) {
      if (m_s.m_flatScoreBefore != m_s.m_flatScore) {
        m_s.m_flatScore = m_s.m_flatScoreBefore;
      } else if (m_s.m_chainScoreBefore != m_s.m_chainScore) {
        m_s.m_chainScore = m_s.m_chainScoreBefore;
      }
    }
  }
  if (m_s.m_undoStage == 1 || m_s.m_undoStage == 2) {
    --m_s.m_undoStage;
    if (m_s.m_undoStage == 0) m_s.m_undoAvailable = 0;
  }
}

void Game::ComputeHintMarks() {
  const CellPos sel{m_s.m_selRow, m_s.m_selCol};
  for (int row = 0; row < kBoardSide; ++row) {
    for (int col = 0; col < kBoardSide; ++col) {
      const CellPos x{row, col};
      const bool legal = Value(x) >= 0 && CanMove(sel, x);
      m_s.m_hintMarks[CellIndex(x)] = legal ? 1 : 0;
    }
  }
}

void Game::MarkHintTarget(CellPos target) {
  FactsWatch watch(*this);
  if (m_s.m_phase != Selected || !OnBoard(target.row, target.col)) return;
  m_s.m_hintMarks.fill(0);
  m_s.m_hintMarks[CellIndex(target)] = 1;
  m_s.m_hintShown = 1;
  m_host.RequestRepaintAll();
}

void Game::ToggleHint() {
  FactsWatch watch(*this);
  m_s.m_hintShown = m_s.m_hintShown ? 0 : 1;
  // MarkHintTarget may have left a single mark for this selection.
  if (m_s.m_hintShown && m_s.m_phase == Selected && m_s.HasSelection() &&
      Value(CellPos{m_s.m_selRow, m_s.m_selCol}) >= 0) {
    ComputeHintMarks();
  }
  m_host.RequestRepaintAll();
}

}  // namespace shelfy
