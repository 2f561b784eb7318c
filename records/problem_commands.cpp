// Reading, writing and closing problem files, their commands, the caption
// and the start-up read.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QFileInfo>

#include "collection_copy.h"
#include "game.h"
#include "editor.h"
#include "problem_code.h"
#include "records.h"

#include <algorithm>

namespace shelfy {

namespace {

constexpr const char* kProblemFilter = "問題ファイル(*.shf)";
constexpr const char* kProblemSuffix = "shf";
constexpr const char* kOpenTitle = "問題ファイルを開く";
constexpr const char* kSaveTitle = "問題ファイルの保存";
constexpr const char* kNotConnected = "現在の本の配置では全ての本を平らにすることができません";
constexpr const char* kAlreadyFlat = "すでに全ての本が平らになっているため、問題にすることができません";
// A stack of 7 or 8 would be written as a cell byte the reader refuses.
constexpr const char* kTooTall = "高さ7以上に積まれた本があるため、問題ファイルに保存できません";
constexpr int kTallestStored = 6;
constexpr const char* kCodeTitle = "問題コード";
constexpr const char* kKeepFailed = "問題ファイルを保存できませんでした";
constexpr const char* kOverwriteBest = "問題ファイルを保存すると\"%1\"の以前のハイスコアが消去されます。よろしいですか？";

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
  if (!problemTitle.isEmpty()) return problemTitle + QStringLiteral(" - ") + app + (editMode ? QStringLiteral(" [編集]") : QStringLiteral(" [実行]"));
  if (editMode) return QStringLiteral("新規問題ファイル - ") + app + QStringLiteral(" [編集]");
  return app;
}

// The tables take the store from m_wiring, since the parameter has already been moved from.
// Members are initialised in the order of their declaration, so m_wiring has to be declared before
// m_tables.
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
  m_problemCode.clear();
  UpdateWindowTitle();
  return true;
}

bool GameRecords::PlayProblemCode(const CellArray& cells) {
  if (EditMode()) {
    // A new problem to edit: the editor's file, if any, is no longer its own.
    m_wiring.game.LoadEditorBoard(cells);
    m_problemFile.clear();
    m_problemTitle.clear();
    m_best = BestRecords{};
    UpdateWindowTitle();
    return true;
  }
  if (!m_wiring.game.StartLoadedGame(cells, FlatTarget(cells))) return false;
  const QString code = QString::fromStdString(EncodeProblemCode(cells));
  m_problemImage = NewProblemImage(cells);
  m_imageFile.clear();
  m_problemFile.clear();
  m_problemCode = code;
  // The whole code would crowd the caption out; the copy command gives it.
  m_problemTitle = QString::fromUtf8(kCodeTitle);
  m_best = BestRecords{};
  UpdateWindowTitle();
  return true;
}

std::optional<CellArray> GameRecords::ArrangementToShare() const {
  const BoardState& s = m_wiring.game.State();
  if (s.m_editMode) return s.m_heights;
  if (!s.InPlay()) return std::nullopt;
  return s.m_startHeights;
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
  // Memory is all a code's problem has until the player saves it.
  if (CodeProblem()) return true;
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
  m_problemCode.clear();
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
  // A name that is a file stays a file, however it is spelt.
  if (LooksLikeProblemCode(file.toStdString()) && !QFileInfo::exists(QFile::decodeName(file))) {
    const CodeReading code = DecodeProblemCode(file.toStdString());
    if (code.cells && PlayProblemCode(*code.cells)) {
      m_startupFile = file;
      return;
    }
    TellCodeRefused(static_cast<int>(code.error));
    m_wiring.game.StartGame(StartQuestion::kAsk, StartLayout::kGenerate);
    return;
  }
  if (!file.isEmpty()) {
    if (ReadProblemFile(file)) {
      m_startupFile = file;
      return;
    }
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(texts::kStartupReadFailed), MessageIcon::kNone);
  }
  m_wiring.game.StartGame(StartQuestion::kAsk, StartLayout::kGenerate);
}

QString GameRecords::ProblemFolder() const {
  if (!m_problemFile.isEmpty()) {
    const qsizetype slash = m_problemFile.lastIndexOf('/');
    return slash > 0 ? QFile::decodeName(m_problemFile.left(slash)) : QStringLiteral("/");
  }
  return QDir::homePath();
}

void GameRecords::OpenCommand() {
  FileChoice choice{QString::fromUtf8(kOpenTitle), QString::fromUtf8(kProblemFilter), ProblemFolder(), QString()};
  // The collection, copied for the player at the first open if not before.
  // With no problem of their own open, a player is shown the collection first.
  if (const QString collection = PrepareCollection(); !collection.isEmpty()) {
    choice.places << collection;
    if (!ProblemOpen()) choice.folder = collection;
  }
  const QString path = Ask().ChooseOpenFile(choice);
  if (path.isEmpty()) return;
  if (ProblemOpen()) {
    if (EditMode() && m_wiring.game.State().m_editChangeLevel > 0 && !Ask().AskYesNo(QString::fromUtf8(texts::kDiscardEdit))) return;
  } else if (!EditMode() && m_wiring.game.State().InPlay() && !Ask().AskYesNo(QString::fromUtf8(texts::kAbandonGame))) {
    return;
  }
  ReadProblemFile(path);
}

void GameRecords::TellCodeRefused(int error) {
  QString why;
  switch (static_cast<CodeError>(error)) {
    case CodeError::kNone:
    case CodeError::kNotACode: why = QStringLiteral("問題コードは「SHELFY1-」で始まります。"); break;
    case CodeError::kVersion: why = QStringLiteral("このShelfyでは読めない版の問題コードです。"); break;
    case CodeError::kCharacter: why = QStringLiteral("問題コードに使えない文字が含まれています。"); break;
    case CodeError::kLength: why = QStringLiteral("問題コードの長さが違います。"); break;
    case CodeError::kCheck: why = QStringLiteral("問題コードに打ち間違いがあります。"); break;
    case CodeError::kNoBoard: why = QStringLiteral("問題コードが本の配置を表していません。"); break;
    case CodeError::kTooTall: why = QStringLiteral("高さ7以上に積まれた本がある配置は問題にできません。"); break;
  }
  Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(texts::kCodeRefused).arg(why), MessageIcon::kNone);
}

void GameRecords::StartFromCodeCommand() {
  const QString text = Ask().AskProblemCode();
  if (text.isEmpty()) return;
  const CodeReading code = DecodeProblemCode(text.toStdString());
  if (!code.cells) {
    TellCodeRefused(static_cast<int>(code.error));
    return;
  }
  // The same questions as opening a file, and in the editor whenever edits would be lost.
  if (EditMode()) {
    if (m_wiring.game.State().m_editChangeLevel > 0 && !Ask().AskYesNo(QString::fromUtf8(texts::kDiscardEdit))) return;
  } else if (!ProblemOpen() && m_wiring.game.State().InPlay() && !Ask().AskYesNo(QString::fromUtf8(texts::kAbandonGame))) {
    return;
  }
  PlayProblemCode(*code.cells);
}

void GameRecords::OfferToKeepCodeProblem() {
  if (!Ask().AskYesNo(QString::fromUtf8(texts::kKeepCodeProblem))) return;
  const QString path = Ask().ChooseSaveFile(FileChoice{QString::fromUtf8(kSaveTitle), QString::fromUtf8(kProblemFilter),
                                                       ProblemFolder(), QString::fromUtf8(kProblemSuffix)});
  if (path.isEmpty()) return;
  if (!WriteProblemImage(LocalPath(QFile::encodeName(path)), RewrittenImage(m_problemImage, m_best))) {
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(kKeepFailed), MessageIcon::kNone);
  }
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
  Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(kTooTall), MessageIcon::kNone);
  return true;
}

void GameRecords::SaveCommand() {
  if (RefuseUnstorableBoard()) return;
  const CellArray& heights = m_wiring.game.State().m_heights;
  if (CountOpenRegions(heights) != 1) {
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(kNotConnected), MessageIcon::kNone);
    return;
  }
  if (std::all_of(heights.begin(), heights.end(), [](int v) { return v == kFlatHeight || v == kPillar; })) {
    Ask().ShowMessage(QString::fromUtf8(kProgramTitle), QString::fromUtf8(kAlreadyFlat), MessageIcon::kNone);
    return;
  }
  if (!ProblemOpen()) {
    SaveAsCommand();
    return;
  }
  const QString question = QString::fromUtf8(kOverwriteBest).arg(m_problemTitle);
  if (!Ask().AskQuestion(QString::fromUtf8(kApplicationName), question)) return;
  WriteNewProblemFile(m_problemFile);
  m_wiring.game.DropUndo();
}

void GameRecords::SaveAsCommand() {
  if (RefuseUnstorableBoard()) return;
  const QString path = Ask().ChooseSaveFile(FileChoice{QString::fromUtf8(kSaveTitle), QString::fromUtf8(kProblemFilter),
                                                       ProblemFolder(), QString::fromUtf8(kProblemSuffix)});
  if (path.isEmpty()) return;
  // In the editor the chosen file becomes the open problem; in play this only writes a copy beside
  // it.
  WriteNewProblemFile(path);
}

}  // namespace shelfy
