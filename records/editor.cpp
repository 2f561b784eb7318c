#include "editor.h"

#include <array>
#include <utility>

#include "game.h"

namespace shelfy {

namespace {

// The editor's target: no board ever matches it, so nothing clears.
constexpr int kUnreachableTarget = -1;

}  // namespace

ProblemEditor::ProblemEditor(EditorWiring wiring) : m_w(std::move(wiring)) {}

bool ProblemEditor::ToggleEditMode(bool ask) { return Active() ? Leave(ask) : Enter(ask); }

bool ProblemEditor::Enter(bool ask) {
  BoardState& s = m_w.state;
  // A book, chain step, pillar movement or the collapse still under way
  // would be carried out on the editor's board; the command waits for it.
  if (m_w.game.Busy() || s.m_phase == Cleared) return false;
  // The editor is for new problems; a problem open in play stays in play.
  if (!m_w.problemPath.isEmpty()) return false;
  m_w.musicEditorEntered();

  m_kept = s;
  m_keptGoalShown = m_w.goalShown;
  m_savedPlayPath = m_w.problemPath;
  m_savedPlayTitle = m_w.problemTitle;

  s.m_editChangeLevel = 0;
  s.m_editMode = 1;
  s.m_hidePillarsEnabled = 1;
  s.m_viewpointEnabled = 1;
  s.m_hintShown = 0;
  m_w.goalShown = 0;
  m_w.problemPath.clear();
  m_w.problemTitle.clear();
  m_w.updateWindowTitle();

  if (m_kept.InPlay() && ask && m_w.host.AskYesNo(texts::kStartFromGame)) {
    s.m_heights = s.m_startHeights;
  } else {
    s.m_heights.fill(kFlatHeight);
  }
  s.m_cellMarks.fill(0);
  s.m_target.fill(kUnreachableTarget);

  m_w.game.TakeUndoSnapshot();
  s.m_undoAvailable = 0;
  s.m_phase = Idle;
  s.m_hintShown = 0;
  s.m_chainsEnabled = 0;

  // After a finished game no timer runs, and the editor's moves need one.
  if (m_kept.m_phase == Finished) {
    s.m_gameTickActive = 1;
    m_w.host.StartGameTimer(TickPeriod::kPlay);
  }
  s.m_selRow = s.m_selCol = -1;
  m_w.host.RequestRepaintAll();
  return true;
}

bool ProblemEditor::Leave(bool ask) {
  BoardState& s = m_w.state;
  if (s.m_editChangeLevel > 0 && ask && !m_w.host.AskYesNo(texts::kDiscardEdit)) return false;

  // The game comes back exactly as it was kept, bookkeeping included, so
  // nothing the editor's moves touched (scoring start, undo stage, pace,
  // pillar clock) leaks into it, and a book still on its way in the editor
  // is dropped with the editor's board. Only the paint handshake is live.
  const Byte repaintPending = s.m_repaintPending;
  const Byte inStep = s.m_inStep;
  s = m_kept;
  s.m_repaintPending = repaintPending;
  s.m_inStep = inStep;
  s.m_editMode = 0;
  m_w.problemPath = m_savedPlayPath;
  m_w.problemTitle = m_savedPlayTitle;
  m_w.updateWindowTitle();

  m_w.goalShown = m_keptGoalShown;
  if (m_kept.m_phase == Finished) {
    s.m_gameTickActive = 0;
    m_w.host.StopGameTimer();
  }
  s.m_undoAvailable = 0;
  s.m_chainsEnabled = 1;
  m_w.host.RequestRepaintAll();
  m_w.musicEditorLeft();
  return true;
}

void ProblemEditor::RaiseChangeLevel() {
  BoardState& s = m_w.state;
  if (s.m_editChangeLevel < kMaxEditChangeLevel) ++s.m_editChangeLevel;
}

void ProblemEditor::OnChangeToPillar() {
  BoardState& s = m_w.state;
  if (!Active()) return;
  if (s.m_phase != Selected || !OnBoard(s.m_selRow, s.m_selCol) ||
      s.m_heights[CellIndex(s.m_selRow, s.m_selCol)] == kPillar) {
    m_w.host.SetStatusText(texts::kSelectBookFirst);
    return;
  }
  int& cell = s.m_heights[CellIndex(s.m_selRow, s.m_selCol)];
  if (cell != kFlatHeight) {
    m_w.host.SetStatusText(texts::kMakeHeightFour);
    return;
  }
  cell = kPillar;
  // The cell stays recorded as the selection, but nothing is selected.
  s.m_phase = Idle;
  s.m_hintShown = 0;
  RaiseChangeLevel();
  // The pillar stands taller than the stack it replaces: every level of it.
  std::array<CellLevel, kMaxHeight + 1> boxes;
  for (int level = 0; level <= kMaxHeight; ++level) {
    boxes[static_cast<std::size_t>(level)] = CellLevel{s.m_selRow, s.m_selCol, level};
  }
  m_w.host.RequestRepaintCells(boxes);
}

void ProblemEditor::OnChangeToBook() {
  BoardState& s = m_w.state;
  if (!Active()) return;
  if (s.m_phase != Selected || !OnBoard(s.m_selRow, s.m_selCol) ||
      s.m_heights[CellIndex(s.m_selRow, s.m_selCol)] != kPillar) {
    m_w.host.SetStatusText(texts::kSelectPillarFirst);
    return;
  }
  s.m_heights[CellIndex(s.m_selRow, s.m_selCol)] = kFlatHeight;
  s.m_phase = Idle;
  s.m_hintShown = 0;
  RaiseChangeLevel();
  m_w.host.RequestRepaintAll();
}

}  // namespace shelfy
