// Reading, writing and closing problem files, their commands, the caption
// and the start-up read.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "game.h"
#include "editor.h"
#include "records.h"
#include "ui_text.h"

#include <algorithm>

namespace shelfy {

namespace {

constexpr const char* kProblemFilter = QT_TRANSLATE_NOOP("Shelfy", "問題ファイル(*.shf)");
constexpr const char* kProblemSuffix = "shf";
constexpr const char* kOpenTitle = QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを開く");
constexpr const char* kSaveTitle = QT_TRANSLATE_NOOP("Shelfy", "問題ファイルの保存");
constexpr const char* kNotConnected = QT_TRANSLATE_NOOP("Shelfy", "現在の本の配置では全ての本を平らにすることができません");
constexpr const char* kAlreadyFlat = QT_TRANSLATE_NOOP("Shelfy", "すでに全ての本が平らになっているため、問題にすることができません");
// A stack of 7 or 8 would be written as a cell byte the reader refuses.
constexpr const char* kTooTall = QT_TRANSLATE_NOOP("Shelfy", "高さ7以上に積まれた本があるため、問題ファイルに保存できません");
constexpr int kTallestStored = 6;
constexpr const char* kOverwriteBest = QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを保存すると\"%1\"の以前のハイスコアが消去されます。よろしいですか？");

std::string LocalPath(const QByteArray& file) { return file.toStdString(); }

// Made absolute as the bytes stand: a name that is no valid text survives.
QByteArray AbsoluteFile(const QByteArray& file) {
  if (file.startsWith('/')) return file;
  return QFile::encodeName(QDir::currentPath()) + '/' + file;
}

QString FileTitle(const QByteArray& file) { return QFile::decodeName(file.mid(file.lastIndexOf('/') + 1)); }

}  // namespace

QString WindowCaption(const QString& problemTitle, bool editMode) {
  const QString app = QString::fromUtf8(kProgramTitle);
  if (!problemTitle.isEmpty()) return problemTitle + QStringLiteral(" - ") + app + (editMode ? Tr(QT_TRANSLATE_NOOP("Shelfy", " [編集]")) : Tr(QT_TRANSLATE_NOOP("Shelfy", " [実行]")));
  if (editMode) return Tr(QT_TRANSLATE_NOOP("Shelfy", "新規問題ファイル - ")) + app + Tr(QT_TRANSLATE_NOOP("Shelfy", " [編集]"));
  return app;
}

GameRecords::GameRecords(RecordsWiring wiring) : m_wiring(std::move(wiring)), m_tables(m_wiring.settings) {
  m_tables.Load();
}

int GameRecords::CurrentMode() const { return m_wiring.game.BeginnerMode() ? 1 : 0; }

bool GameRecords::ReadProblemFile(const QByteArray& file) {
  const std::optional<ProblemImage> image = ReadProblemImage(LocalPath(file));
  if (!image) return false;
  const QByteArray absolute = AbsoluteFile(file);
  if (EditMode()) {
    // The editor takes the arrangement; the kept image stays. The records
    // shown and cleared are the file's.
    m_wiring.game.LoadEditorBoard(HeightsOf(*image));
    m_best = BestRecordsOf(*image);
  } else if (!m_wiring.game.StartLoadedGame(HeightsOf(*image), FlatTarget(HeightsOf(*image)))) {
    // A move still resolving: the game stays exactly as it was.
    return false;
  } else {
    m_problemImage = *image;
    m_imageFile = absolute;
    m_best = BestRecordsOf(*image);
  }
  m_problemFile = absolute;
  m_problemTitle = FileTitle(absolute);
  UpdateWindowTitle();
  return true;
}

bool GameRecords::WriteNewProblemFile(const QByteArray& file) {
  if (!WriteProblemImage(LocalPath(file), NewProblemImage(m_wiring.game.State().m_heights))) return false;
  const QByteArray absolute = AbsoluteFile(file);
  // The kept image no longer describes that file.
  if (absolute == m_imageFile) m_imageFile.clear();
  if (EditMode()) {
    m_problemFile = absolute;
    m_problemTitle = FileTitle(absolute);
    m_best = BestRecords{};
    m_wiring.game.DropUndo();
    UpdateWindowTitle();
  }
  return true;
}

bool GameRecords::RewriteProblemFile() {
  if (!ProblemOpen()) return false;
  // The kept image belongs to the problem read for play; never write it
  // into another file (one opened in the editor, say): that one keeps the
  // arrangement it holds on disk.
  const bool played = !EditMode() && m_imageFile == m_problemFile;
  const std::optional<ProblemImage> base = played ? std::optional<ProblemImage>(m_problemImage) : ReadProblemImage(LocalPath(m_problemFile));
  if (!base) return false;
  const ProblemImage image = RewrittenImage(*base, m_best);
  if (!WriteProblemImage(LocalPath(m_problemFile), image)) return false;
  if (played) m_problemImage = image;
  return true;
}

void GameRecords::UpdateWindowTitle() { m_wiring.setCaption(WindowCaption(m_problemTitle, EditMode())); }

void GameRecords::ForgetProblemFile() {
  m_imageFile.clear();
  m_problemFile.clear();
  m_problemTitle.clear();
  m_startupFile.clear();
  UpdateWindowTitle();
}

void GameRecords::EditorEntered() {
  m_keptFile = m_problemFile;
  m_keptTitle = m_problemTitle;
  m_keptBest = m_best;
  m_problemFile.clear();
  m_problemTitle.clear();
  UpdateWindowTitle();
}

void GameRecords::EditorLeft() {
  m_problemFile = m_keptFile;
  m_problemTitle = m_keptTitle;
  m_best = m_keptBest;
  UpdateWindowTitle();
}

void GameRecords::StartupRead() {
  // The start-up mark ends the program after a won game, so it is set only
  // once its file has been accepted.
  const QByteArray file = m_startupFile;
  m_startupFile.clear();
  if (!file.isEmpty()) {
    if (ReadProblemFile(file)) {
      m_startupFile = file;
      return;
    }
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), Tr(texts::kStartupReadFailed), MessageIcon::kNone);
  }
  m_wiring.game.StartGame(StartQuestion::kAsk, StartLayout::kGenerate);
}

QString GameRecords::ProblemFolder() const {
  if (ProblemOpen()) {
    const qsizetype slash = m_problemFile.lastIndexOf('/');
    return slash > 0 ? QFile::decodeName(m_problemFile.left(slash)) : QStringLiteral("/");
  }
  return QDir::homePath();
}

void GameRecords::OpenCommand() {
  const QString path = Ask().ChooseOpenFile(
      FileChoice{Tr(kOpenTitle), Tr(kProblemFilter), ProblemFolder(), QString()});
  if (path.isEmpty()) return;
  if (ProblemOpen()) {
    if (EditMode() && m_wiring.game.State().m_editChangeLevel > 0 && !Ask().AskYesNo(Tr(texts::kDiscardEdit))) return;
  } else if (!EditMode() && m_wiring.game.State().InPlay() && !Ask().AskYesNo(Tr(texts::kAbandonGame))) {
    return;
  }
  ReadProblemFile(path);
}

void GameRecords::CloseCommand() {
  // A book or chain still on its way, or the collapse, would land on the
  // emptied board and be recorded as a random game; it finishes first.
  if (!m_wiring.game.Settled()) return;
  ForgetProblemFile();
  m_wiring.game.ClearBoard();
}

bool GameRecords::RefuseUnstorableBoard() {
  const CellArray& heights = m_wiring.game.State().m_heights;
  if (std::none_of(heights.begin(), heights.end(), [](int v) { return v > kTallestStored; })) return false;
  Ask().ShowMessage(QString::fromUtf8(kProgramTitle), Tr(kTooTall), MessageIcon::kNone);
  return true;
}

void GameRecords::SaveCommand() {
  if (RefuseUnstorableBoard()) return;
  const CellArray& heights = m_wiring.game.State().m_heights;
  if (CountOpenRegions(heights) != 1) {
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), Tr(kNotConnected), MessageIcon::kNone);
    return;
  }
  if (std::all_of(heights.begin(), heights.end(), [](int v) { return v == kFlatHeight || v == kPillar; })) {
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), Tr(kAlreadyFlat), MessageIcon::kNone);
    return;
  }
  if (!ProblemOpen()) {
    SaveAsCommand();
    return;
  }
  const QString question = Tr(kOverwriteBest).arg(m_problemTitle);
  if (!Ask().AskQuestion(QString::fromUtf8(kApplicationName), question)) return;
  WriteNewProblemFile(m_problemFile);
  m_wiring.game.DropUndo();
}

void GameRecords::SaveAsCommand() {
  if (RefuseUnstorableBoard()) return;
  const QString path = Ask().ChooseSaveFile(FileChoice{Tr(kSaveTitle), Tr(kProblemFilter),
                                                       ProblemFolder(), QString::fromUtf8(kProblemSuffix)});
  if (path.isEmpty()) return;
  WriteNewProblemFile(path);
}

}  // namespace shelfy
