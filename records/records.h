// The records of the game: the open problem file and its best results, the
// two high-score tables, the commands on them, the caption, and the flow
// that offers a won game to them. The view owns one and wires it.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "board_state.h"
#include "high_scores.h"
#include "problem_file.h"
#include "records_asker.h"

namespace shelfy {

class Game;
class SettingsStore;

// What the records need from the view around them.
struct RecordsWiring {
  BoardState& state;
  Game& game;
  SettingsStore& settings;
  std::function<RecordsAsker&()> asker;
  // The view's fields: the open problem and the start-up mark.
  QString& problemPath;
  QString& problemTitle;
  QString& startupProblemPath;
  std::function<bool()> soundOn;
  std::function<void()> playFanfare;
  std::function<void(const QString&)> setCaption;
  // Posted: the window closes once the current event is handled.
  std::function<void()> requestClose;
  std::function<void()> redraw;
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
  // A board the file format cannot hold: says so and answers true.
  bool RefuseUnstorableBoard();
  bool ProblemOpen() const { return !m_wiring.problemPath.isEmpty(); }
  bool EditMode() const { return m_wiring.state.m_editMode != 0; }
  RecordsAsker& Ask() { return m_wiring.asker(); }
  QString ProblemFolder() const;

  RecordsWiring m_wiring;
  HiScores m_tables;
  ProblemImage m_problemImage{};
  BestRecords m_best{};
  // The file m_problemImage was read from for play; empty once that problem
  // is closed, so an editor never rewrites its file from another arrangement.
  QString m_imagePath;
};

}  // namespace shelfy
