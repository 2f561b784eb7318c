#include "command_state.h"

#include <QWidget>

#include "shelfy_view.h"
#include "solver_commands.h"

namespace shelfy {

CommandState ReadCommandState(const CShelfyView& view, const QWidget& toolBar, const QWidget& statusBar,
                              const SolvabilityCheck& check) {
  const BoardState& s = view.State();
  const Game& game = view.Engine();
  CommandState c;
  c.phase = s.m_phase;
  c.editMode = s.m_editMode != 0;
  c.problemOpen = !view.m_problemPath.isEmpty();
  c.newGameEnabled = s.m_newGameEnabled != 0;
  // Undo also waits while a move or chain step is still being carried out.
  c.undoAvailable = game.UndoEnabled();
  c.hidePillarsEnabled = s.m_hidePillarsEnabled != 0;
  c.viewpointEnabled = s.m_viewpointEnabled != 0;
  c.pillarsShown = s.m_pillarsShown != 0;
  c.hintShown = s.m_hintShown != 0;
  c.bgmOn = view.m_bgmOn != 0;
  c.soundOn = view.m_soundOn != 0;
  c.beginnerMode = game.BeginnerMode();
  const DesignPictures& design = view.Design();
  c.designCustom = design.m_designCustom != 0;
  for (Byte changed : design.Sets().m_designChanged) c.designChanged = c.designChanged || changed;
  c.toolbarVisible = !toolBar.isHidden();
  c.statusBarVisible = !statusBar.isHidden();
  c.settled = !game.Busy() && !game.Unresolved();
  c.checkRunning = check.Running();
  return c;
}

}  // namespace shelfy
