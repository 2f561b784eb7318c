// The game as a whole: its construction, the questions every layer asks of
// it, the display switches and the notice of changed command states.
#include "game.h"

namespace shelfy {

// Answers what other layers ask about the game and reports changes in those answers to the host.
// The display switches hold a FactsWatch while they work; when the outermost watch ends, TellFacts
// compares the current facts with those last told and calls the host once if they differ. The
// constructor builds the shape grids because chain searches read them.
Game::Game(EngineHost& host, Random& random) : m_host(host), m_random(random) { BuildShapes(); }

Game::FactsWatch::~FactsWatch() {
  if (--m_game.m_watchDepth == 0) m_game.TellFacts();
}

void Game::TellFacts() {
  const CommandFacts now = Facts();
  if (now == m_toldFacts) return;
  // Stored before the call, so an operation the host starts from inside it compares against the
  // new facts.
  m_toldFacts = now;
  m_host.CommandStatesChanged();
}

void Game::SetStatus(const std::string& text) { m_host.SetStatusText(text); }

// A count of 1 is not movement: StepCarryBook stops there, leaving at most a selection redraw.
bool Game::Moving() const {
  return m_s.m_pendingSteps > 1 || m_s.m_chainPending || m_s.m_pillarMoveState != 0;
}

bool Game::NewGameWaits() const { return m_s.m_phase == Cleared || m_s.m_pendingSteps > 1 || m_s.m_chainPending; }

CommandFacts Game::Facts() const {
  CommandFacts f;
  f.phase = m_s.m_phase;
  f.editMode = m_s.m_editMode != 0;
  f.newGameEnabled = m_s.m_newGameEnabled != 0;
  f.undoEnabled = UndoEnabled();
  f.hidePillarsEnabled = m_s.m_hidePillarsEnabled != 0;
  f.viewpointEnabled = m_s.m_viewpointEnabled != 0;
  f.pillarsShown = m_s.m_pillarsShown != 0;
  f.hintShown = m_s.m_hintShown != 0;
  f.goalShown = m_s.m_goalShown != 0;
  f.beginnerMode = m_beginnerMode;
  f.settled = Settled();
  return f;
}

void Game::SetBeginnerMode(bool on) {
  FactsWatch watch(*this);
  m_beginnerMode = on;
}

void Game::TogglePillarsShown() {
  FactsWatch watch(*this);
  m_s.m_pillarsShown = m_s.m_pillarsShown ? 0 : 1;
  m_host.RequestRepaintAll();
}

void Game::ToggleGoal() {
  FactsWatch watch(*this);
  m_s.m_goalShown = m_s.m_goalShown ? 0 : 1;
  m_host.RequestRepaintAll();
}

void Game::SetGoalShown(bool shown) {
  FactsWatch watch(*this);
  m_s.m_goalShown = shown ? 1 : 0;
}

void Game::PauseTicks() {
  // Only the outermost pause saves the flag; a nested one would save the 0 already set.
  if (m_tickPauses++ > 0) return;
  m_tickActiveBeforePause = m_s.m_gameTickActive;
  m_s.m_gameTickActive = 0;
}

void Game::ResumeTicks() {
  if (m_tickPauses == 0 || --m_tickPauses > 0) return;
  m_s.m_gameTickActive = m_tickActiveBeforePause;
}

}  // namespace shelfy
