// The records of the game: the open problem file and its best results, the
// two high-score tables, the commands on them, the caption, and the flow
// that offers a won game to them. The view owns one and wires it.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "asker.h"
#include "board_state.h"
#include "game.h"
#include "high_scores.h"
#include "problem_file.h"

namespace shelfy {

class Game;
class SettingsStore;

// What the records need from the view around them.
struct RecordsWiring {
  Game& game;
  SettingsStore& settings;
  std::function<Asker&()> asker;
  std::function<bool()> soundOn;
  std::function<void()> playFanfare;
  std::function<void(const QString&)> setCaption;
  // Posted: the window closes once the current event is handled.
  std::function<void()> requestClose;
};

namespace texts {
inline constexpr const char* kStartupReadFailed = "問題読み込みに失敗しました";
inline constexpr const char* kHighScoreEntered = "やったね！ハイスコアにランクインしました。";
}  // namespace texts

// The caption of the main window for an open problem's title and the editor flag.
QString WindowCaption(const QString& problemTitle, bool editMode);
// The texts of the table dialog; |place| 1..5 is shown in bold.
HiScoreTableTexts HiScoreTexts(const HiScoreTable& table, bool beginnerMode, int place);

class GameRecords {
 public:
  // Loads the high-score tables.
  explicit GameRecords(RecordsWiring wiring);

  // The problem file.
  bool ReadProblemFile(const QString& path);
  bool WriteNewProblemFile(const QString& path);
  bool RewriteProblemFile();
  void UpdateWindowTitle();
  // A random game starts: the problem and the start-up mark are forgotten.
  void ForgetProblemFile();
  // The view's first initial update: the file named on the command line, or
  // a random game.
  void StartupRead();
  // The file named on the command line, read by StartupRead.
  void SetStartupProblem(const QString& path) { m_startupProblemPath = path; }

  // The open problem: its absolute path and its title, empty when none. The
  // start-up problem stays marked while it is open: winning it ends the program.
  bool ProblemOpen() const { return !m_problemPath.isEmpty(); }
  const QString& ProblemPath() const { return m_problemPath; }
  const QString& ProblemTitle() const { return m_problemTitle; }
  const QString& StartupProblemPath() const { return m_startupProblemPath; }
  // The editor works on a new problem of its own: the one in play (if any)
  // waits until it is left.
  void EditorEntered();
  void EditorLeft();

  // Commands.
  void OpenCommand();
  void CloseCommand();
  void SaveCommand();
  void SaveAsCommand();
  void HiScoreCommand();
  void ClearHiScoresCommand();

  // The won game's hand-over.
  void RecordFinishedGame(int score, int maxChain);
  void RegisterHiScore(std::uint32_t score, int chain);
  void RegisterProblemBest(std::uint32_t score, int chain);
  void ShowHiScoreDialog(int place);
  QString AskPlayerName(const QString& message);
  void ClearProblemBest();

  HiScores& Tables() { return m_tables; }
  const BestRecords& ProblemBest() const { return m_best; }
  const ProblemImage& ProblemImageKept() const { return m_problemImage; }
  int CurrentMode() const;

 private:
  // The open problem's file as it is now: where it holds a better best for a
  // mode than the one kept, that one is kept instead.
  void TakeBetterBestsFromFile();
  // A board the file format cannot hold: says so and answers true.
  bool RefuseUnstorableBoard();
  bool EditMode() const { return m_wiring.game.State().m_editMode != 0; }
  Asker& Ask() { return m_wiring.asker(); }
  QString ProblemFolder() const;

  RecordsWiring m_wiring;
  QString m_problemPath;
  QString m_problemTitle;
  QString m_startupProblemPath;
  // The problem in play while the editor is on.
  QString m_keptPath;
  QString m_keptTitle;
  HiScores m_tables;
  ProblemImage m_problemImage{};
  BestRecords m_best{};
  // The file m_problemImage was read from for play; empty once that problem
  // is closed, so an editor never rewrites its file from another arrangement.
  QString m_imagePath;
};

}  // namespace shelfy
