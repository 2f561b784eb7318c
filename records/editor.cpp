/*
 * Switches the game view into and out of the problem editor, keeping the game, the records and the
 * music in step.
 */
#include "editor.h"

#include <utility>

#include "game.h"
#include "records.h"

namespace shelfy {

ProblemEditor::ProblemEditor(EditorWiring wiring) : m_w(std::move(wiring)) {}

bool ProblemEditor::Active() const { return m_w.game.State().m_editMode != 0; }

bool ProblemEditor::ToggleEditMode(bool ask) { return Active() ? Leave(ask) : Enter(ask); }

bool ProblemEditor::Enter(bool ask) {
  // The editor is for new problems; a problem open in play stays in play.
  if (!m_w.game.Settled() || m_w.records.ProblemOpen()) return false;
  m_w.musicEditorEntered();
  m_w.game.EnterEditor();
  m_w.records.EditorEntered();
  // With `ask` false or no kept game in play, nothing is asked and fromGame stays false.
  const bool fromGame = m_w.game.KeptGameInPlay() && ask && m_w.host.AskYesNo(texts::kStartFromGame);
  m_w.game.LayOutEditorBoard(fromGame);
  return true;
}

bool ProblemEditor::Leave(bool ask) {
  // Declining returns before anything has changed; with `ask` false, pending edits go without a
  // question.
  if (m_w.game.State().m_editChangeLevel > 0 && ask && !m_w.host.AskYesNo(texts::kDiscardEdit)) return false;
  m_w.game.LeaveEditor();
  m_w.records.EditorLeft();
  m_w.musicEditorLeft();
  return true;
}

}  // namespace shelfy
