// A game without a window: the host that the command-line driver and the
// engine tests use. It paints after every step that asked for a repaint.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game.h"

namespace shelfy {

struct FinishedResult {
  int score = 0;
  int chain = 0;
};

class HeadlessGame : public EngineHost {
 public:
  explicit HeadlessGame(std::uint32_t seed = 1);

  BoardState& State() { return m_state; }
  const BoardState& State() const { return m_state; }
  Game& Engine() { return m_game; }
  Random& Rng() { return m_random; }

  // Player actions, each followed by the paint it asked for.
  void NewGame();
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

  // Host settings.
  bool m_answerYes = true;
  bool m_beginner = false;
  bool m_editMode = false;
  int m_editChangeLevel = 0;
  int m_bookImageCount = kDefaultBookImageCount;

  // What the host saw.
  bool m_timerRunning = false;
  int m_timerPeriod = 0;
  bool m_rotated = false;
  std::string m_status;
  std::vector<std::string> m_questions;
  std::optional<FinishedResult> m_finished;
  int m_paints = 0;
  int m_gameStarts = 0;

  // EngineHost
  void StartGameTimer(int periodMs) override;
  void StopGameTimer() override;
  void RequestRepaint(const Rect& rect) override;
  void RequestRepaintAll() override;
  void RepaintNow() override;
  bool PaintInProgress() const override { return m_painting; }
  void UnionCellRect(Rect& rect, int row, int col, int v) const override;
  int ClientWidth() const override { return 480; }
  int ClientHeight() const override { return 340; }
  void SetStatusText(const std::string& text) override { m_status = text; }
  bool AskYesNo(const std::string& question) override;
  bool BgmOn() const override { return false; }
  bool MusicDeviceOpen() const override { return false; }
  bool OpenMusic() override { return false; }
  bool PlayMusic() override { return false; }
  bool StopMusic() override { return true; }
  bool CloseMusic() override { return true; }
  void PlayEffect(const std::string&) override {}
  bool EditMode() const override { return m_editMode; }
  int EditChangeLevel() const override { return m_editChangeLevel; }
  void SetEditChangeLevel(int level) override { m_editChangeLevel = level; }
  void LeaveEditor(bool) override { m_editMode = false; }
  void ForgetProblemFile() override {}
  void RecordFinishedGame(int score, int maxChain) override { m_finished = FinishedResult{score, maxChain}; }
  bool BeginnerMode() const override { return m_beginner; }
  void SetRotated(bool rotated) override { m_rotated = rotated; }
  int BookImageCount() const override { return m_bookImageCount; }

 private:
  void Paint();
  void PaintIfRequested();

  BoardState m_state;
  Random m_random;
  Game m_game;
  bool m_repaintRequested = false;
  bool m_painting = false;
};

}  // namespace shelfy
