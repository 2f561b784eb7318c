// The won game's way into the records, and the records' two commands.
#include <QFile>
#include <QFileInfo>

#include "cp932.h"
#include "records.h"

namespace shelfy {

namespace {

constexpr const char* kRunBest = "やったね！今回のベスト記録です：%1点";
constexpr const char* kProblemBestEntered = "やったね！\"%1\"のベストスコアを更新しました。";
constexpr const char* kProblemBestUpdated = "\"%1\"のベストスコアを更新しました。\nベストスコアは%2さんの%3点(最大%4連鎖)です。";
constexpr const char* kProblemBestKept = "\"%1\"のベストスコアを更新できませんでした。\nベストスコアは%2さんの%3点(最大%4連鎖)です。";
constexpr const char* kProblemBestShown = "ベストスコアは%1さんの%2点(最大%3連鎖)です。";
constexpr const char* kClearTables = "ハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？";
constexpr const char* kClearProblem = "\"%1\"のハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？";

// A record keeps the score's 32 bits unsigned; shown, they are the signed
// number the game counted.
QString Signed(std::uint32_t score) { return QString::number(static_cast<std::int32_t>(score)); }

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The name entry only takes what fits; should a name still not, it is cut
// at a whole character and what has no code page 932 form becomes '?'.
std::string NameBytes(const QString& name) {
  if (const std::optional<std::string> all = EncodeCp932(name.toStdString()); all && all->size() <= kProblemNameBytes) {
    return *all;
  }
  std::string bytes;
  // Going by code points keeps a surrogate pair together, so a character outside the basic plane
  // becomes one '?' and not two.
  for (const uint c : name.toUcs4()) {
    const std::optional<std::string> one = EncodeCp932(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1).toStdString());
    const std::string piece = one ? *one : std::string("?");
    // The first piece that does not fit ends the name, even if a narrower one follows, so the
    // result stays a prefix of what was typed and a two-byte character is never split.
    if (bytes.size() + piece.size() > kProblemNameBytes) break;
    bytes += piece;
  }
  return bytes;
}

QString NameText(const BestRecord& r) { return QString::fromStdString(DecodeCp932(r.nameBytes)); }

}  // namespace

HiScoreTableTexts HiScoreTexts(const HiScoreTable& table, bool beginnerMode, int place) {
  HiScoreTableTexts texts;
  texts.title = beginnerMode ? QStringLiteral("Shelfyハイスコア[初心者モード]") : QStringLiteral("Shelfyハイスコア[通常モード]");
  int n = 1;
  for (std::size_t i = 0; i < table.size(); ++i) {
    // Equal scores share a number; the next lower score takes the next one.
    if (i > 0 && table[i].score < table[i - 1].score) ++n;
    texts.places[i] = QStringLiteral("%1. %2").arg(QString::number(n), QString::fromStdString(table[i].name));
    texts.scores[i] = QStringLiteral("%1点").arg(Signed(table[i].score));
    texts.chains[i] = table[i].chain > 0 ? QStringLiteral("最大%1連鎖").arg(table[i].chain) : QStringLiteral("連鎖なし");
  }
  texts.boldRow = place >= 1 && place <= kHiScorePlaces ? place - 1 : -1;
  return texts;
}

void GameRecords::RecordFinishedGame(int score, int maxChain) {
  const auto result = static_cast<std::uint32_t>(score);
  if (!ProblemOpen()) RegisterHiScore(result, maxChain);
  else RegisterProblemBest(result, maxChain);
  // Posted: it takes effect once the flow and its dialogs are over.
  if (CodeProblem()) OfferToKeepCodeProblem();
  if (!m_startupFile.isEmpty()) m_wiring.requestClose();
  if (ProblemOpen()) {
    m_imageFile.clear();
    m_problemFile.clear();
    m_problemCode.clear();
    m_problemTitle.clear();
    UpdateWindowTitle();
  }
}

void GameRecords::RegisterHiScore(std::uint32_t score, int chain) {
  const int mode = CurrentMode();
  const std::optional<int> place = m_tables.FindPlace(mode, score);
  std::uint32_t& runBest = m_tables.m_runBest;
  if (!place) {
    if (runBest == 0) {
      runBest = score;
    } else if (score > runBest) {
      runBest = score;
      Ask().ShowMessage(Utf8(kApplicationName), Utf8(kRunBest).arg(runBest), MessageIcon::kNone);
    }
    return;
  }
  if (runBest == 0 || runBest < score) runBest = score;
  if (m_wiring.soundOn()) m_wiring.playFanfare();
  const QString name = AskPlayerName(Utf8(texts::kHighScoreEntered));
  if (name.isEmpty()) return;
  m_tables.Insert(mode, *place, HiScoreEntry{name.toStdString(), score, chain});
  m_tables.Save(mode);
  ShowHiScoreDialog(*place);
}

void GameRecords::TakeBetterBestsFromFile() {
  if (m_imageFile.isEmpty() || m_imageFile != m_problemFile) return;
  const std::optional<ProblemImage> now = ReadProblemImage(m_imageFile.toStdString());
  // Another arrangement in the file's place is another problem.
  if (!now || HeightsOf(*now) != HeightsOf(m_problemImage)) return;
  const BestRecords theirs = BestRecordsOf(*now);
  for (std::size_t mode = 0; mode < m_best.size(); ++mode) {
    if (theirs[mode].score > m_best[mode].score) m_best[mode] = theirs[mode];
  }
}

void GameRecords::RegisterProblemBest(std::uint32_t score, int chain) {
  // A game on another display or login may have bettered the file since it
  // was read; the rewrite must not put an older best back over it.
  TakeBetterBestsFromFile();
  const int mode = CurrentMode();
  BestRecord& r = m_best[static_cast<std::size_t>(mode)];
  const bool beginner = mode == 1;
  const QString& title = m_problemTitle;
  if (score > r.score) {
    const QString name = AskPlayerName(Utf8(kProblemBestEntered).arg(title));
    if (name.isEmpty()) return;
    const BestRecord before = r;
    r = BestRecord{score, chain, NameBytes(name)};
    if (!RewriteProblemFile()) {
      // The file keeps its record, and the player is told so.
      r = before;
      ShowBestKept();
      return;
    }
    const QString caption = Utf8(beginner ? "Shelfy for Windows[初心者モード]" : "Shelfy for Windows[通常モード]");
    Ask().ShowMessage(caption, Utf8(kProblemBestUpdated).arg(title, NameText(r), Signed(r.score), QString::number(r.chain)),
                      MessageIcon::kInformation);
    return;
  }
  ShowBestKept();
}

void GameRecords::ShowBestKept() {
  const BestRecord& r = m_best[static_cast<std::size_t>(CurrentMode())];
  const QString caption = Utf8(CurrentMode() == 1 ? "Shelfy for Windows[初心者]" : "Shelfy for Windows");
  Ask().ShowMessage(caption,
                    Utf8(kProblemBestKept).arg(m_problemTitle, NameText(r), Signed(r.score), QString::number(r.chain)),
                    MessageIcon::kInformation);
}

void GameRecords::ShowHiScoreDialog(int place) {
  Ask().ShowHiScoreTable(HiScoreTexts(m_tables.Table(CurrentMode()), CurrentMode() == 1, place));
}

QString GameRecords::AskPlayerName(const QString& message) { return Ask().AskPlayerName(message); }

void GameRecords::ClearProblemBest() {
  if (!ProblemOpen()) return;
  const BestRecords before = m_best;
  m_best = BestRecords{};
  if (RewriteProblemFile()) return;
  // What is shown stays what the file holds.
  m_best = before;
  ShowBestKept();
}

void GameRecords::HiScoreCommand() {
  if (m_wiring.soundOn()) m_wiring.playFanfare();
  if (!ProblemOpen()) {
    ShowHiScoreDialog(0);
    return;
  }
  const BestRecord& r = m_best[static_cast<std::size_t>(CurrentMode())];
  const QString caption = (CurrentMode() == 1 ? QStringLiteral("Shelfy 問題\"%1\"のハイスコア[初心者]")
                                              : QStringLiteral("Shelfy 問題\"%1\"のハイスコア[通常]"))
                              .arg(m_problemTitle);
  Ask().ShowMessage(caption, Utf8(kProblemBestShown).arg(NameText(r), Signed(r.score), QString::number(r.chain)), MessageIcon::kNone);
}

void GameRecords::ClearHiScoresCommand() {
  if (!ProblemOpen()) {
    if (Ask().AskYesNo(Utf8(kClearTables))) m_tables.Clear();
    return;
  }
  if (Ask().AskYesNo(Utf8(kClearProblem).arg(m_problemTitle))) ClearProblemBest();
}

}  // namespace shelfy
