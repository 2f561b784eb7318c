// The records of the game: the open problem file and its best results, the
// two high-score tables, the commands on them, the caption, and the flow
// that offers a won game to them. The view owns one and wires it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <optional>

#include "board_state.h"
#include "game.h"
#include "high_scores.h"
#include "problem_file.h"
#include "records_asker.h"

namespace shelfy {

class Game;
class SettingsStore;

// What the records need from the view around them.
struct RecordsWiring {
  Game& game;
  SettingsStore& settings;
  std::function<RecordsAsker&()> asker;
  std::function<bool()> soundOn;
  std::function<void()> playFanfare;
  std::function<void(const QString&)> setCaption;
  // Posted: the window closes once the current event is handled.
  std::function<void()> requestClose;
};

namespace texts {
inline constexpr const char* kStartupReadFailed = "問題読み込みに失敗しました";
inline constexpr const char* kHighScoreEntered = "やったね！ハイスコアにランクインしました。";
inline constexpr const char* kKeepCodeProblem = "この問題を問題ファイルとして保存しますか？";
inline constexpr const char* kCodeRefused = "問題コードを読み込めませんでした。\n%1";
}  // namespace texts

// The caption of the main window for an open problem's title and the editor flag.
QString WindowCaption(const QString& problemTitle, bool editMode);
// The texts of the table dialog; |place| 1..5 is shown in bold.
HiScoreTableTexts HiScoreTexts(const HiScoreTable& table, bool beginnerMode, int place);

class GameRecords {
 public:
  // Loads the high-score tables.
  explicit GameRecords(RecordsWiring wiring);

  // The problem file. A path is the system's bytes; the text forms are for
  // names the file dialogs give, which are always valid text.
  bool ReadProblemFile(const QByteArray& file);
  bool ReadProblemFile(const QString& path) { return ReadProblemFile(QFile::encodeName(path)); }
  bool WriteNewProblemFile(const QByteArray& file);
  bool WriteNewProblemFile(const QString& path) { return WriteNewProblemFile(QFile::encodeName(path)); }
  bool RewriteProblemFile();
  void UpdateWindowTitle();
  // A random game starts: the problem and the start-up mark are forgotten.
  void ForgetProblemFile();
  // The view's first initial update: the file named on the command line, or
  // a random game.
  void StartupRead();
  // The file named on the command line, read by StartupRead.
  void SetStartupProblem(const QByteArray& file) { m_startupFile = file; }
  void SetStartupProblem(const QString& path) { m_startupFile = QFile::encodeName(path); }

  // A problem from a code: played as a problem without a file. Its best
  // lives in memory; a won game offers to save it as a file. In the editor
  // the code's arrangement becomes a new problem to edit. False when a move
  // still resolves.
  bool PlayProblemCode(const CellArray& cells);
  // The arrangement the copy command shares: the editor's board, else the
  // game's starting one; empty when no game is in play.
  std::optional<CellArray> ArrangementToShare() const;
  // The open problem came from a code and has no file.
  bool CodeProblem() const { return m_problemFile.isEmpty() && !m_problemCode.isEmpty(); }

  // The open problem: its absolute path and its title, empty when none. The
  // start-up problem stays marked while it is open: winning it ends the program.
  bool ProblemOpen() const { return !m_problemFile.isEmpty() || !m_problemCode.isEmpty(); }
  const QByteArray& ProblemFile() const { return m_problemFile; }
  QString ProblemPath() const { return QFile::decodeName(m_problemFile); }
  const QString& ProblemTitle() const { return m_problemTitle; }
  QString StartupProblemPath() const { return QFile::decodeName(m_startupFile); }
  // The editor works on a new problem of its own: the one in play (if any)
  // waits until it is left.
  void EditorEntered();
  void EditorLeft();

  // Commands.
  void OpenCommand();
  // "問題コードから開始...": a code that does not decode is explained and
  // changes nothing.
  void StartFromCodeCommand();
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
  // A won game on a code: the player may keep the problem, with its best, as a file.
  void OfferToKeepCodeProblem();
  // The message for a refused code.
  void TellCodeRefused(int error);
  // The open problem's record of the current mode, as the file keeps it.
  void ShowBestKept();
  bool EditMode() const { return m_wiring.game.State().m_editMode != 0; }
  RecordsAsker& Ask() { return m_wiring.asker(); }
  QString ProblemFolder() const;

  RecordsWiring m_wiring;
  // Absolute, as the system's bytes.
  QByteArray m_problemFile;
  QString m_problemTitle;
  // The code of the problem in play when it came from one.
  QString m_problemCode;
  QByteArray m_startupFile;
  // The problem in play while the editor is on.
  QByteArray m_keptFile;
  QString m_keptTitle;
  BestRecords m_keptBest{};
  HiScores m_tables;
  ProblemImage m_problemImage{};
  BestRecords m_best{};
  // The file m_problemImage was read from for play; empty once that problem
  // is closed, so an editor never rewrites its file from another arrangement.
  QByteArray m_imageFile;
};

}  // namespace shelfy
