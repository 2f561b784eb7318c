// A host that shows nothing: outputs are dropped, questions answered no, and
// a repaint asked for now ends at once, as every paint does, with the
// attached game's OnPainted. A new host method gets its default here: the
// solver's scratch game plays on this host and the headless game builds on it.
#pragma once

#include <span>
#include <string>

#include "engine_host.h"

namespace shelfy {

class Game;

class NullHost : public EngineHost {
 public:
  // The game whose paints this host ends.
  void Attach(Game& game) { m_game = &game; }
  // Paints ended so far.
  int Paints() const { return m_paints; }

  void StartGameTimer(TickPeriod) override {}
  void StopGameTimer() override {}
  void RequestRepaintCells(std::span<const CellLevel>) override {}
  void RequestRepaintCharacter() override {}
  void RequestRepaintAll() override {}
  void RepaintNow() override;
  void SetStatusText(const std::string&) override {}
  bool AskYesNo(const std::string&) override { return false; }
  void MusicGameStarted() override {}
  void MusicClearedStep() override {}
  void ResetViewpoint() override {}
  void LeaveEditor(bool) override {}
  void ForgetProblemFile() override {}
  void RecordFinishedGame(int, int) override {}
  void CommandStatesChanged() override {}

 private:
  Game* m_game = nullptr;
  int m_paints = 0;
};

}  // namespace shelfy
