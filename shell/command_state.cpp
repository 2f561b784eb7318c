/*
 * Gathers what the command rules need from the engine, the records, the sound, the design, the two
 * bars and the running check into one CommandState.
 */
#include "command_state.h"

#include <QWidget>

#include "board_scale.h"
#include "shelfy_view.h"
#include "solver_commands.h"

namespace shelfy {

CommandState ReadCommandState(const CShelfyView& view, const QWidget& toolBar, const QWidget& statusBar,
                              const SolvabilityCheck& check) {
  // What the game tells of itself, the one source the toolbar's notices follow.
  const CommandFacts game = view.Engine().Facts();
  CommandState c;
  c.phase = game.phase;
  c.editMode = game.editMode;
  c.problemOpen = view.Records().ProblemOpen();
  c.newGameEnabled = game.newGameEnabled;
  c.undoAvailable = game.undoEnabled;
  c.hidePillarsEnabled = game.hidePillarsEnabled;
  c.viewpointEnabled = game.viewpointEnabled;
  c.pillarsShown = game.pillarsShown;
  c.hintShown = game.hintShown;
  c.bgmOn = view.Sound().MusicOn();
  c.soundOn = view.Sound().EffectsOn();
  c.beginnerMode = game.beginnerMode;
  const DesignPictures& design = view.Design();
  c.designCustom = design.m_designCustom != 0;
  // One raised flag is enough to make the result true.
  for (Byte changed : design.Sets().m_designChanged) c.designChanged = c.designChanged || changed;
  // isHidden asks about the bar itself; isVisible would also be false while the window around it
  // is not shown.
  c.toolbarVisible = !toolBar.isHidden();
  c.statusBarVisible = !statusBar.isHidden();
  c.settled = game.settled;
  c.checkRunning = check.Running();
  c.boardScale = view.BoardScale();
  // Needs boardScale from the line above: the board at that scale is taken off the window's size
  // to find what the bars use.
  c.largestBoardScale = LargestFittingScale(*view.window(), c.boardScale);
  return c;
}

}  // namespace shelfy
