// A game without a window: the host that the command-line driver and the
// engine tests use. It paints after every step that asked for a repaint.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game.h"
#include "null_host.h"

namespace shelfy {

struct FinishedResult {
  int score = 0;
  int chain = 0;
};

class HeadlessGame : public NullHost {
 public:
  explicit HeadlessGame(std::uint32_t seed = 1);

  const BoardState& State() const { return m_game.State(); }
  Game& Engine() { return m_game; }
  Random& Rng() { return m_random; }

  // Player actions, each followed by the paint it asked for.
  // True when a game started.
  bool NewGame();
  bool Load(const CellArray& heights);
  void Click(const std::vector<CellPos>& cells);
  void RightClick();
  void Undo();  // the Undo command, honouring its enable state
  void Hint();  // the Hint command, honouring its enable state
  void Enter();
  // One tick of timer 1; nothing happens while the timer is stopped.
  void Tick();
  // Ticks until nothing is left to resolve; false after maxTicks.
  bool Settle(int maxTicks = 100000);
  bool Settled() const;
  std::string ToJson() const;

  // How questions are answered.
  bool m_answerYes = true;

  // What the host saw.
  bool m_timerRunning = false;
  TickPeriod m_timerPeriod = TickPeriod::kPlay;
  bool m_viewpointReset = false;
  std::string m_status;
  std::vector<std::string> m_questions;
  std::optional<FinishedResult> m_finished;
  int m_musicStarts = 0;
  int m_musicClearedSteps = 0;
  // The repaints asked for since the last paint, and since the start.
  std::vector<CellLevel> m_repaintBoxes;
  bool m_characterRepaint = false;
  bool m_fullRepaint = false;
  int m_characterRepaints = 0;
  int m_commandStateChanges = 0;

  // EngineHost
  void StartGameTimer(TickPeriod period) override;
  void StopGameTimer() override;
  void RequestRepaintCells(std::span<const CellLevel> boxes) override;
  void RequestRepaintCharacter() override;
  void RequestRepaintAll() override;
  void RepaintNow() override;
  void SetStatusText(const std::string& text) override { m_status = text; }
  bool AskYesNo(const std::string& question) override;
  void MusicGameStarted() override { ++m_musicStarts; }
  void MusicClearedStep() override { ++m_musicClearedSteps; }
  void ResetViewpoint() override { m_viewpointReset = true; }
  void LeaveEditor(bool) override { m_game.LeaveEditor(); }
  void CommandStatesChanged() override { ++m_commandStateChanges; }
  void RecordFinishedGame(int score, int maxChain) override { m_finished = FinishedResult{score, maxChain}; }

 private:
  void Paint();
  void PaintIfRequested();

  Random m_random;
  Game m_game;
};

}  // namespace shelfy
