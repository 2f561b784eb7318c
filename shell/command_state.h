// What the command rules look at, and the one place it is read from the
// game, the view and the frame.
#pragma once

class QWidget;

namespace shelfy {

class CShelfyView;
class SolvabilityCheck;

// Taken fresh for every update pass.
struct CommandState {
  int phase = 0;  // GamePhase
  bool editMode = false;
  bool problemOpen = false;
  bool newGameEnabled = false;
  bool undoAvailable = false;
  bool hidePillarsEnabled = false;
  bool viewpointEnabled = false;
  bool pillarsShown = true;
  bool hintShown = false;
  bool bgmOn = false;
  bool soundOn = false;
  bool beginnerMode = false;
  bool designCustom = false;
  bool designChanged = false;  // any of the four design change flags
  bool toolbarVisible = false;
  bool statusBarVisible = false;
  // Nothing left to resolve: no book on its way, no chain step, no pillar
  // movement, no collapse.
  bool settled = false;
  // A solvability check runs beside the interface.
  bool checkRunning = false;
  // The board's scale now, and the largest the window's screen has room for.
  int boardScale = 1;
  int largestBoardScale = 1;
};

// The state now: the game and the view's switches, the two bars as shown and
// the solvability check.
CommandState ReadCommandState(const CShelfyView& view, const QWidget& toolBar, const QWidget& statusBar,
                              const SolvabilityCheck& check);

}  // namespace shelfy
