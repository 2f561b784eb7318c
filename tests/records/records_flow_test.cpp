// The records flow, the problem commands and the start-up read, driven
// through the real view and window with scripted answers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "command_table.h"
#include "cp932.h"
#include "fake_audio.h"
#include "identity.h"
#include "input_name_dialog.h"
#include "main_frame.h"
#include "problem_bytes.h"
#include "problem_file.h"
#include "support/one_move_board.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using Kind = test::AskerEvent::Kind;

using test::FlatTarget;
using test::OneMoveFromFlat;
// The move that clears the one-move board. WinByOneMove plays it through a helper, and the test of
// closing during a move clicks these two cells itself.
constexpr CellPos kFrom = test::kOneMoveFrom;
constexpr CellPos kTo = test::kOneMoveTo;

// The flat problem's bytes with one byte too many at the end. Written out as bad.shf, it is a file
// that OpenCommand has to refuse without touching the game in play.
std::vector<std::uint8_t> Bytes71() {
  std::vector<std::uint8_t> b = test::FlatProblemBytes();
  b.push_back(12);
  return b;
}

// The sound system as the view drives it; notes when each fanfare sounds.
class WatchingAudio : public test::FakeAudio {
 public:
  // Both the log and the list of fanfare positions belong to the caller and are held by reference,
  // so they have to outlive the device. The count comes through a function because it must be read
  // at the moment a sound plays, not when the device is made.
  WatchingAudio(Log& log, std::function<std::size_t()> shown, std::vector<std::size_t>& fanfareAt)
      : FakeAudio(log), m_shown(std::move(shown)), m_fanfareAt(fanfareAt) {}
  void PlayEffect(const std::string& fileName) override {
    // Notes how many dialogs and messages had been shown by then: 0 means the fanfare came before
    // the first of them, 1 that one was already up.
    if (fileName == "fanfare.wav") m_fanfareAt.push_back(m_shown());
    // Passed on to the fake, so the ordinary log of effects is kept as well.
    FakeAudio::PlayEffect(fileName);
  }

 private:
  std::function<std::size_t()> m_shown;
  std::vector<std::size_t>& m_fanfareAt;
};

// Fixture for the whole records flow: it runs the real window over a scripted asker, a watched
// sound device, a temporary folder for problem files and the settings store. Scripted replies go
// into m_asker before a command or a winning move, and the events it gathered are checked
// afterwards.
class RecordsFlowTest : public test::ShownFrameTest {
 protected:
  // The base fixture is set up first; the temporary folder is then checked, since the problem
  // files made by ProblemFile depend on it.
  void SetUp() override {
    ShownFrameTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
  }

  // A window as the program opens it, optionally with a start-up file.
  void Open(const QString& startupFile = QString(), bool beginner = false, bool sound = true) {
    // The store is written and synced before the frame is made, so a window that reads its
    // settings while starting finds the mode and sound this test wants.
    QSettings raw(kCompanyName, kApplicationName);
    // The key's spelling is the one the store is used with throughout; a corrected spelling here
    // would set a value under another name.
    raw.setValue("Settings/Biginner", beginner ? 1 : 0);
    raw.setValue("Settings/Sound", sound ? 1 : 0);
    raw.sync();
    QStringList args{"shelfy"};
    if (!startupFile.isEmpty()) args << startupFile;
    MakeFrame(args);
    // The device is swapped in before the window is shown. The lambda looks at m_asker through
    // this on each call, so a test may assign a fresh ScriptedAsker and the count starts again
    // from 0 without a new device.
    View().Sound().SetAudioDevice(std::make_unique<WatchingAudio>(m_audio, [this] { return m_asker.m_events.size(); }, m_fanfareAt));
    ShowSettled();
  }

  // Goes through the current view, so it may be used only after Open has made a window, and a
  // reference kept from it does not survive m_frame.reset().
  GameRecords& Records() { return View().Records(); }

  // Builds an image from the heights, puts the records of both modes into it (index 0 normal, 1
  // beginner) and writes it into the test's folder. Calling it again with the same name replaces
  // the file, which the tests use to change a file behind the open game.
  QString ProblemFile(const char* name, const BestRecords& records, const CellArray& heights = OneMoveFromFlat()) {
    const QString path = m_dir.filePath(QString::fromUtf8(name));
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), RewrittenImage(NewProblemImage(heights), records)));
    return path;
  }

  // A failed ASSERT in a helper like this ends the helper, not the test that called it; the test
  // is still marked as failed.
  void Click(CellPos cell) { ASSERT_TRUE(test::ClickCell(View(), cell)); }

  // Makes the one move and waits until the game is over and recorded.
  void WinByOneMove() {
    ASSERT_TRUE(test::PlayClearingMove(View(), kFrom, kTo));
  }

  // A game with no problem file open, on the one-move board.
  void PlayRandomGameWorth1000() {
    // The board is handed straight to the engine, past the records, so no problem path is set and
    // the win counts as a random game. The next assertion makes sure of that, since an open
    // problem would send the win down the other path.
    ASSERT_TRUE(View().Engine().StartLoadedGame(OneMoveFromFlat(), FlatTarget()));
    ASSERT_TRUE(View().Records().ProblemPath().isEmpty());
    WinByOneMove();
    // The score that the expected values in the tests are built on: a stored 999 is beaten by it,
    // a stored 1000 is a tie.
    ASSERT_EQ(View().State().Score(), 1000);
  }

  // Fills the five places of one mode's table, 0 for normal and 1 for beginner. The key ends in
  // the mode and then the place, so mode 0 and place 3 give HiScore03 and HiScorer03. The holders
  // are named P1 to P5, which lets a test see which entry moved where.
  static void StoreTable(int mode, std::array<int, 5> scores) {
    QSettings raw(kCompanyName, kApplicationName);
    for (int p = 1; p <= 5; ++p) {
      raw.setValue(QStringLiteral("Settings/HiScore%1%2").arg(mode).arg(p), QString::number(scores[p - 1]));
      raw.setValue(QStringLiteral("Settings/HiScorer%1%2").arg(mode).arg(p), QStringLiteral("P%1").arg(p));
    }
  }
  // Reads through a new QSettings object, so the answer is what the store holds and not what the
  // records keep in memory. A key that was never written gives an empty string.
  static QString StoredValue(const QString& name) {
    return QSettings(kCompanyName, kApplicationName).value("Settings/" + name).toString();
  }

  // Deleted with all its files when the fixture goes, so problem files do not pass from one test
  // to another.
  QTemporaryDir m_dir;
  test::FakeAudio::Log m_audio;
  std::vector<std::size_t> m_fanfareAt;  // events shown before each fanfare
};

// Wins a 1000-point random game against different tables and run bests. A fifth place under 1000
// leads to the name entry and then the table; otherwise a message comes only if an earlier best of
// this run was beaten.
TEST_F(RecordsFlowTest, RandomGames) {
  struct Case {
    const char* name;
    std::array<int, 5> stored;  // normal-mode table
    // Best score since the program started; 0 stands for no game yet, and then the first score is
    // taken over without a message.
    std::uint32_t runBest;
    bool sound;
    // Replies for the name entry, in order. An empty list makes the entry count as cancelled.
    std::deque<QString> names;
    std::vector<Kind> shown;
    std::uint32_t runBestAfter;
    // Place counted from 1. It is also 0 when a place was reached but the name was cancelled,
    // because then the table stays as it was.
    int place;  // 0: none recorded
  };
  const std::vector<Case> cases = {
      {"first game of the run, no place", {5000, 5000, 5000, 5000, 5000}, 0, true, {}, {}, 1000, 0},
      {"higher than the run best, no place", {5000, 5000, 5000, 5000, 5000}, 500, true, {}, {Kind::kMessage}, 1000, 0},
      {"lower than the run best, no place", {5000, 5000, 5000, 5000, 5000}, 1500, true, {}, {}, 1500, 0},
      {"a place, with the fanfare", {3000, 2000, 500, 400, 300}, 0, true, {"Taro"}, {Kind::kName, Kind::kTable}, 1000, 3},
      {"a place with the sound off", {3000, 2000, 500, 400, 300}, 2000, false, {"Taro"}, {Kind::kName, Kind::kTable}, 2000, 3},
      {"a place, name cancelled", {3000, 2000, 500, 400, 300}, 0, true, {}, {Kind::kName}, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings outlive a window, so each case starts from a cleared store; otherwise a name
    // recorded by one case would be in the table of the next.
    test::ClearSettings();
    StoreTable(0, c.stored);
    m_asker = test::ScriptedAsker{};
    m_fanfareAt.clear();
    Open(QString(), false, c.sound);
    // Set after Open because the records are reached through the window's view. With 500 here the
    // 1000 points beat the run best and bring the message; with 1500 they do not, and 1500 stays.
    Records().Tables().m_runBest = c.runBest;
    m_asker.m_names = c.names;
    PlayRandomGameWorth1000();
    EXPECT_EQ(m_asker.Kinds(), c.shown);
    EXPECT_EQ(Records().Tables().m_runBest, c.runBestAfter);
    // Only the fifth place decides whether a score gets in: 300 is under 1000, so the score is
    // placed, while 5000 keeps it out.
    const bool placed = c.stored[4] < 1000;
    // The fanfare plays for a place, before the name is asked, and only with sound on.
    EXPECT_EQ(m_fanfareAt, placed && c.sound ? std::vector<std::size_t>{0} : std::vector<std::size_t>{});
    // True for the one case that shows the run-best message and nothing else.
    if (c.shown == std::vector<Kind>{Kind::kMessage}) {
      EXPECT_EQ(m_asker.m_events[0].caption, "Shelfy");
      EXPECT_EQ(m_asker.m_events[0].text, "やったね！今回のベスト記録です：1000点");
      EXPECT_EQ(m_asker.m_events[0].icon, MessageIcon::kNone);
    }
    // The first event is the name entry here, also in the cancelled case, since the player is told
    // of the place before deciding on a name.
    if (placed) {
      EXPECT_EQ(m_asker.m_events[0].text, "やったね！ハイスコアにランクインしました。");
    }
    if (c.place > 0) {
      const HiScoreTableTexts& table = m_asker.m_events[1].table;
      // Rows count from 0 and places from 1, so third place is the bold row 2.
      EXPECT_EQ(table.boldRow, c.place - 1);
      EXPECT_EQ(table.title, "Shelfyハイスコア[通常モード]");
      EXPECT_EQ(table.places[2], "3. Taro");
      EXPECT_EQ(table.scores[2], "1000点");
      EXPECT_EQ(table.chains[2], "連鎖なし");
      // Old 3 and 4 moved down, old 5 dropped; all on disk at once.
      EXPECT_EQ(StoredValue("HiScore03"), "1000");
      EXPECT_EQ(StoredValue("HiScorer03"), "Taro");
      EXPECT_EQ(StoredValue("HiScore04"), "500");
      EXPECT_EQ(StoredValue("HiScorer05"), "P4");
      EXPECT_EQ(StoredValue("HiScore05"), "400");
    } else {
      // With no place, or with the name cancelled, nothing may have moved. For the cancelled case
      // the store still holds 500 in third place and 300 in fifth.
      EXPECT_EQ(StoredValue("HiScore03"), QString::number(c.stored[2]));
      EXPECT_EQ(StoredValue("HiScore05"), QString::number(c.stored[4]));
    }
    EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
    // The window is destroyed before the next case, which clears the store and opens a new one
    // under its own settings.
    m_frame.reset();
  }
}

// The normal table is filled with zeros on purpose: 1000 points would take first place there too,
// so a score entered under the wrong mode would show up in HiScore01. The beginner table has no
// stored entries, and the score becomes its first place.
TEST_F(RecordsFlowTest, ABeginnerGameEntersTheBeginnerTableOnly) {
  StoreTable(0, {0, 0, 0, 0, 0});
  Open(QString(), true);
  m_asker.m_names = {"初心者"};
  PlayRandomGameWorth1000();
  EXPECT_EQ(StoredValue("HiScore11"), "1000");
  EXPECT_EQ(StoredValue("HiScorer11"), "初心者");
  EXPECT_EQ(StoredValue("HiScore01"), "0");
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kName, Kind::kTable}));
  EXPECT_EQ(m_asker.m_events[1].table.title, "Shelfyハイスコア[初心者モード]");
  EXPECT_EQ(m_asker.m_events[1].table.boldRow, 0);
}

// Wins a problem whose file already holds a best for the mode played. The new score has to be
// strictly higher: against 1000 it is a tie and only the message comes, against 999 the name is
// asked first and the file is then rewritten.
TEST_F(RecordsFlowTest, ProblemGames) {
  struct Case {
    const char* name;
    bool beginner;
    std::uint32_t stored;  // this mode's best before
    std::deque<QString> names;
    // Makes the problem file and its folder vanish between opening and winning.
    bool failWrites;
    std::vector<Kind> shown;
    QString caption;
    QString text;
    // Whether the file must hold the new record afterwards; if not, both records must be the ones
    // from before.
    bool recorded;
  };
  const std::vector<Case> cases = {
      {"a tie", false, 1000, {}, false, {Kind::kMessage}, "Shelfy for Windows",
       "\"p.shf\"のベストスコアを更新できませんでした。\nベストスコアはKenさんの1000点(最大3連鎖)です。", false},
      {"a tie in beginner mode", true, 1000, {}, false, {Kind::kMessage}, "Shelfy for Windows[初心者]",
       "\"p.shf\"のベストスコアを更新できませんでした。\nベストスコアはKenさんの1000点(最大3連鎖)です。", false},
      {"beaten", false, 999, {"山田"}, false, {Kind::kName, Kind::kMessage}, "Shelfy for Windows[通常モード]",
       "\"p.shf\"のベストスコアを更新しました。\nベストスコアは山田さんの1000点(最大0連鎖)です。", true},
      {"beaten in beginner mode", true, 0, {"Ken"}, false, {Kind::kName, Kind::kMessage}, "Shelfy for Windows[初心者モード]",
       "\"p.shf\"のベストスコアを更新しました。\nベストスコアはKenさんの1000点(最大0連鎖)です。", true},
      {"beaten, then cancelled", false, 999, {}, false, {Kind::kName}, "", "", false},
      // The file keeps its record, and the player is told the best was not updated.
      {"beaten, the rewrite fails", false, 999, {"山田"}, true, {Kind::kName, Kind::kMessage}, "Shelfy for Windows",
       "\"p.shf\"のベストスコアを更新できませんでした。\nベストスコアはKenさんの999点(最大3連鎖)です。", false},
      {"beaten in beginner mode, the rewrite fails", true, 999, {"山田"}, true, {Kind::kName, Kind::kMessage},
       "Shelfy for Windows[初心者]", "\"p.shf\"のベストスコアを更新できませんでした。\nベストスコアはKenさんの999点(最大3連鎖)です。",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClearSettings();
    m_asker = test::ScriptedAsker{};
    m_fanfareAt.clear();
    // Each case has a folder of its own, because the failing cases remove theirs.
    QTemporaryDir dir;
    const QString path = dir.filePath("p.shf");
    const int mode = c.beginner ? 1 : 0;
    // Both modes get recognisable records before the one under test is replaced, so a result
    // written to the wrong mode, or a loss of the other mode's best, is caught when the file is
    // read back.
    BestRecords before{BestRecord{4242, 1, "other"}, BestRecord{4343, 2, "other"}};
    before[static_cast<std::size_t>(mode)] = BestRecord{c.stored, 3, "Ken"};
    const ProblemImage image = RewrittenImage(NewProblemImage(OneMoveFromFlat()), before);
    ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), image));

    Open(QString(), c.beginner);
    m_asker.m_files = {path};
    Records().OpenCommand();  // the random game in play is abandoned with Yes
    ASSERT_EQ(View().Records().ProblemPath(), path);
    EXPECT_EQ(m_frame->windowTitle(), "p.shf - Shelfy for Windows [実行]");
    // Opening has already left its own events, the chooser and the question; they are dropped so
    // that the checks below see the win's events alone.
    m_asker.m_events.clear();
    m_asker.m_names = c.names;
    if (c.failWrites) {
      // The folder goes as well as the file, so a rewrite cannot succeed by simply creating the
      // file anew. rmdir works on an empty folder only, hence the order.
      ASSERT_TRUE(QFile::remove(path) && QDir().rmdir(dir.path()));
    }
    WinByOneMove();

    EXPECT_EQ(m_asker.Kinds(), c.shown);
    EXPECT_TRUE(m_fanfareAt.empty()) << "no sound for a problem's best";
    // Leaves out just the cancelled case. On a tie the first event is already the final message;
    // when the best is beaten it is the name entry with its own text, even if the rewrite fails
    // later.
    if (!c.names.empty() || c.stored >= 1000) {
      EXPECT_EQ(m_asker.m_events.front().text, c.stored >= 1000 ? c.text : QStringLiteral("やったね！\"p.shf\"のベストスコアを更新しました。"));
    }
    if (!c.caption.isEmpty()) {
      EXPECT_EQ(m_asker.m_events.back().caption, c.caption);
      EXPECT_EQ(m_asker.m_events.back().text, c.text);
      EXPECT_EQ(m_asker.m_events.back().icon, MessageIcon::kInformation);
    }
    // The failing cases have no file left to read.
    if (!c.failWrites) {
      const std::optional<ProblemImage> after = ReadProblemImage(QFile::encodeName(path).toStdString());
      ASSERT_TRUE(after);
      BestRecords want = before;
      // The other mode's record stays as it was. The winning move makes no chain, so the chain
      // count is 0, and the name is kept in code page 932 bytes, not in the UTF-8 of this source.
      if (c.recorded) want[static_cast<std::size_t>(mode)] = BestRecord{1000, 0, *EncodeCp932(c.names.front().toStdString())};
      EXPECT_EQ(BestRecordsOf(*after), want);
      // The arrangement is the one opened, not the board as played.
      EXPECT_EQ(HeightsOf(*after), OneMoveFromFlat());
    }
    // The won problem is closed; the next game is random.
    EXPECT_TRUE(View().Records().ProblemPath().isEmpty());
    EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
    m_asker.m_events.clear();
    // F2 starts the next game. Since the last one is over there is nothing to abandon, so no
    // question may appear, and the board must not be the problem's again.
    QTest::keyClick(&View(), Qt::Key_F2);
    EXPECT_TRUE(m_asker.m_events.empty());
    EXPECT_EQ(View().State().m_phase, Idle);
    EXPECT_NE(View().State().m_heights, OneMoveFromFlat());
    m_frame.reset();
  }
}

// The file is changed on disk between opening and winning, so a record remembered from opening
// time is out of date. The 1000 points have to be measured against the file as it is at the end:
// they lose to Ann's 5000, but beat Ken's 999 while Bob's 6000 in the other mode is carried over.
TEST_F(RecordsFlowTest, ABetterBestWrittenByAnotherGameMeanwhileIsNeverOverwritten) {
  struct Case {
    const char* name;
    BestRecords meanwhile;  // what another game wrote after this one opened the file
    bool beaten;
  };
  const std::vector<Case> cases = {
      {"this mode bettered", {BestRecord{5000, 4, "Ann"}, BestRecord{4343, 2, "other"}}, false},
      {"the other mode bettered", {BestRecord{999, 3, "Ken"}, BestRecord{6000, 5, "Bob"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ClearSettings();
    m_asker = test::ScriptedAsker{};
    const QString path = ProblemFile("p.shf", {BestRecord{999, 3, "Ken"}, BestRecord{4343, 2, "other"}});
    Open();
    m_asker.m_files = {path};
    Records().OpenCommand();
    ASSERT_EQ(View().Records().ProblemPath(), path);
    // Replaces the file under the open game, standing in for a second program that finished first.
    ProblemFile("p.shf", c.meanwhile);
    m_asker.m_events.clear();
    m_asker.m_names = {"山田"};
    WinByOneMove();
    const std::optional<ProblemImage> after = ReadProblemImage(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(after);
    // Whatever was written meanwhile is the base of the expected result; only the normal mode's
    // record may differ from it, and only when it was beaten.
    BestRecords want = c.meanwhile;
    if (c.beaten) want[0] = BestRecord{1000, 0, *EncodeCp932("山田")};
    EXPECT_EQ(BestRecordsOf(*after), want);
    if (!c.beaten) {
      // No name entry: the best now in the file is already out of reach, and the message names its
      // holder and not the one seen on opening.
      ASSERT_EQ(m_asker.Kinds(), std::vector<Kind>{Kind::kMessage});
      EXPECT_EQ(m_asker.m_events.back().text,
                "\"p.shf\"のベストスコアを更新できませんでした。\nベストスコアはAnnさんの5000点(最大4連鎖)です。");
    }
    m_frame.reset();
  }
}

TEST_F(RecordsFlowTest, AProblemWhoseNameIsNoValidTextOpensAndIsRewrittenInPlace) {
  // A folder and a file name with bytes that no text encoding takes back.
  const QByteArray folder = QFile::encodeName(m_dir.path()) + "/\xff\xfe";
  // Made with the system call because it takes the raw bytes; a path held as QString would already
  // have lost them.
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray file = folder + "/p\xff.shf";
  ASSERT_TRUE(WriteProblemImage(file.toStdString(),
                                RewrittenImage(NewProblemImage(OneMoveFromFlat()), {BestRecord{999, 3, "Ken"}, BestRecord{}})));
  Open();
  // The path is handed over as bytes and the read is started by hand, since the program's
  // arguments in this fixture are QStrings and could not carry this name.
  Records().SetStartupProblem(file);
  Records().StartupRead();
  ASSERT_TRUE(Records().ProblemOpen()) << "the file was refused";
  // The records must keep the bytes as given. If the path were turned into text and back, the
  // later rewrite would go to a different name.
  EXPECT_EQ(Records().ProblemFile(), file);
  EXPECT_EQ(View().State().m_heights, OneMoveFromFlat());
  m_asker.m_events.clear();
  m_asker.m_names = {"山田"};
  WinByOneMove();
  const std::optional<ProblemImage> after = ReadProblemImage(file.toStdString());
  ASSERT_TRUE(after);
  EXPECT_EQ(BestRecordsOf(*after)[0].score, 1000u) << "the best went into that very file";
  // The folder's name is decoded for this look, so it leads to where a path that had gone through
  // text would end up, not to the real folder with the problem in it.
  EXPECT_EQ(QDir(QFile::decodeName(folder)).entryList(QDir::Files).size(), 0) << "no file of a mangled name beside it";
}

// The limit counts bytes in code page 932, where a kanji takes two and a Latin letter or
// half-width kana one. Eight letters and two kanji make twelve bytes: the first kanji ends exactly
// at ten and stays, the second is dropped. Nine letters and a kanji make eleven, and cutting at
// ten would split the kanji, so nine bytes remain.
TEST_F(RecordsFlowTest, AProblemsBestNameIsCutToTenBytesAtAWholeCharacter) {
  struct Case {
    const char* typed;
    const char* kept;  // as the file holds it, decoded
  };
  const Case cases[] = {
      {"ABCDEFGHIJ", "ABCDEFGHIJ"},              // ten bytes: all of it
      {"山田山田山", "山田山田山"},              // ten bytes of double-byte characters
      {"ABCDEFGHIJK", "ABCDEFGHIJ"},             // one byte over
      {"ｱｲｳｴｵｶｷｸｹｺｻ", "ｱｲｳｴｵｶｷｸｹｺ"},            // half-width kana take one byte each
      {"山田山田山A", "山田山田山"},             // eleven bytes
      {"ABCDEFGHI山", "ABCDEFGHI"},              // a double-byte character across the limit
      {"山田山田山田", "山田山田山"},            // twelve bytes
      {"ABCDEFGH山田", "ABCDEFGH山"},            // twelve, the last whole character ends at the limit
      {"ABCDEFGHI\xF0\x9F\x98\x80", "ABCDEFGHI?"},  // no code page 932 form: '?' takes the last byte
  };
  // One window serves all the cases; each win closes its problem, and the next case opens the file
  // again.
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Written anew with 999 points for each case, because the case before left 1000 there and the
    // same score would only tie.
    const QString path = ProblemFile("p.shf", {BestRecord{999, 3, "Ken"}, BestRecord{}});
    m_asker = test::ScriptedAsker{};
    m_asker.m_files = {path};
    Records().OpenCommand();
    ASSERT_EQ(View().Records().ProblemPath(), path);
    m_asker.m_events.clear();
    m_asker.m_names = {QString::fromUtf8(c.typed)};
    WinByOneMove();
    const std::optional<ProblemImage> after = ReadProblemImage(QFile::encodeName(path).toStdString());
    ASSERT_TRUE(after);
    const std::string kept = *EncodeCp932(c.kept);
    EXPECT_EQ(BestRecordsOf(*after)[0], (BestRecord{1000, 0, kept}));
    // The message has to show the name as cut, so the player sees what the file really holds.
    EXPECT_EQ(m_asker.m_events.back().text,
              QStringLiteral("\"p.shf\"のベストスコアを更新しました。\nベストスコアは%1さんの1000点(最大0連鎖)です。")
                  .arg(QString::fromUtf8(c.kept)));
  }
}

// A file given on the command line marks the program as started for that problem. Winning it
// closes the window, but not before the name entry and the message have been answered.
TEST_F(RecordsFlowTest, AProgramStartedWithAProblemEndsItselfOnceItIsWon) {
  const QString path = ProblemFile("start.shf", {BestRecord{}, BestRecord{}});
  Open(path);
  EXPECT_EQ(View().Records().StartupProblemPath(), path);
  EXPECT_EQ(View().Records().ProblemPath(), path);
  EXPECT_EQ(View().State().m_heights, OneMoveFromFlat());
  EXPECT_EQ(m_frame->windowTitle(), "start.shf - Shelfy for Windows [実行]");
  m_asker.m_names = {"Ken"};
  // The window is still open while the flow shows its messages.
  std::vector<bool> openAtEachMessage;
  // Called for each event as it is shown, which tells whether the window was still there at that
  // moment; checking after the win could not show the order.
  m_asker.m_onEvent = [&](const test::AskerEvent&) { openAtEachMessage.push_back(m_frame->isVisible()); };
  WinByOneMove();
  EXPECT_EQ(openAtEachMessage, (std::vector<bool>{true, true}));
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kName, Kind::kMessage}));
  // The window closes some time after the win is recorded, so the event loop has to be kept
  // running until it does.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }, 10000)) << "the program did not end itself";
  EXPECT_EQ(BestRecordsOf(*ReadProblemImage(QFile::encodeName(path).toStdString()))[0].score, 1000u);
}

// The whole road with the real dialogs: a start-up problem, two clicks, the
// name dialog, the record in the file, and the program ends by itself.
TEST_F(RecordsFlowTest, WithTheRealDialogsAStartUpProblemIsWonRecordedAndTheProgramEnds) {
  const QString path = ProblemFile("real.shf", {BestRecord{}, BestRecord{}});
  QSettings(kCompanyName, kApplicationName).setValue("Settings/Biginner", 0);
  // Made directly, without the fixture's scripted replies, so that the real name dialog and
  // message box open. The other steps, the design fixtures, the initial update and showing the
  // window, are therefore done by hand below.
  m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy", path});
  test::UseFixtures(View().Design());
  m_frame->InitialUpdate();
  m_frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));

  // The player: types a name into the name entry and reads the message.
  QStringList seen;
  // A modal dialog runs its own event loop and holds up the code that opened it. The timer keeps
  // firing inside that loop and plays the user; without it WinByOneMove would wait for an answer
  // that never comes.
  QTimer player;
  QObject::connect(&player, &QTimer::timeout, [&] {
    // Null while no dialog is open; both casts then give null too and the tick does nothing.
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* entry = qobject_cast<CInputName*>(modal)) {
      seen << entry->MessageLabel()->text();
      QTest::keyClicks(entry->NameEdit(), "Ken");
      QTest::mouseClick(entry->OkButton(), Qt::LeftButton);
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      seen << box->windowTitle() + "|" + box->text();
      EXPECT_TRUE(m_frame->isVisible());
      box->button(QMessageBox::Ok)->click();
    }
  });
  // Has to run before the winning move, since the name dialog opens while that move is still being
  // waited for.
  player.start(20);
  WinByOneMove();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }, 5000)) << "the program did not end itself";
  // With no window left, the application's loop ends.
  EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
  // Together with the quit setting above, this is what makes a real program stop: one forgotten
  // visible window would keep it alive.
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
  // Exactly two entries in this order, so neither dialog was opened twice and no other message box
  // came up.
  EXPECT_EQ(seen, (QStringList{"やったね！\"real.shf\"のベストスコアを更新しました。",
                               "Shelfy for Windows[通常モード]|\"real.shf\"のベストスコアを更新しました。\n"
                               "ベストスコアはKenさんの1000点(最大0連鎖)です。"}));
  const BestRecords best = BestRecordsOf(*ReadProblemImage(QFile::encodeName(path).toStdString()));
  EXPECT_EQ(best[0], (BestRecord{1000, 0, "Ken"}));
}

// A start-up file that cannot be read gives one message, and the program goes on with a random
// game as if no file had been named.
TEST_F(RecordsFlowTest, ARefusedStartUpFileIsReportedAndForgottenAndARandomGameFollows) {
  QFile bad(m_dir.filePath("bad.shf"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("SHF\x06 too short");
  bad.close();
  // Three ways to fail: a file that is too short, one that does not exist, and a folder in place
  // of a file.
  for (const QString& path : {bad.fileName(), m_dir.filePath("missing.shf"), m_dir.path()}) {
    SCOPED_TRACE(path.toStdString());
    m_asker = test::ScriptedAsker{};
    Open(path);
    ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kMessage}));
    EXPECT_EQ(m_asker.m_events[0].caption, "Shelfy for Windows");
    EXPECT_EQ(m_asker.m_events[0].text, "問題読み込みに失敗しました");
    EXPECT_EQ(m_asker.m_events[0].icon, MessageIcon::kNone);
    // The start-up mark has to go as well as the path. If it stayed, winning the random game would
    // close the window as if the start-up problem had been solved.
    EXPECT_TRUE(View().Records().StartupProblemPath().isEmpty());
    EXPECT_TRUE(View().Records().ProblemPath().isEmpty());
    EXPECT_EQ(View().State().m_phase, Idle);
    EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
    // A won random game then ends nothing.
    StoreTable(0, {5000, 5000, 5000, 5000, 5000});
    PlayRandomGameWorth1000();
    // The window closes with a delay after a start-up problem is won, so the event loop gets a
    // moment in which a wrong close could happen.
    QTest::qWait(50);
    EXPECT_TRUE(m_frame->isVisible());
    m_frame.reset();
  }
}

TEST_F(RecordsFlowTest, OpeningAsksOnlyOverAGameInPlayAndARefusedFileChangesNothing) {
  const QString good = ProblemFile("good.shf", {BestRecord{}, BestRecord{}});
  // Differs from the first problem in one cell, a pillar in the corner, so the test can tell which
  // of the two files is on the board.
  const QString other = ProblemFile("other.shf", {BestRecord{}, BestRecord{}}, [] {
    CellArray h = OneMoveFromFlat();
    h[0] = kPillar;
    return h;
  }());
  test::WriteBytes(QFile::encodeName(m_dir.filePath("bad.shf")).toStdString(), Bytes71());
  Open();
  // A copy of the random board, to prove that a cancel, a No and a refused file each leave it
  // alone.
  const CellArray randomBoard = View().State().m_heights;

  m_asker.m_files = {};  // the chooser is cancelled
  Records().OpenCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kOpenFile}));
  EXPECT_EQ(m_asker.m_events[0].caption, "問題ファイルを開く");
  EXPECT_EQ(m_asker.m_events[0].choice.filter, "問題ファイル(*.shf)");
  EXPECT_EQ(View().State().m_heights, randomBoard);

  m_asker.m_events.clear();
  m_asker.m_files = {good};
  // The question comes after the chooser, so a player who cancels the chooser is never asked about
  // the game.
  m_asker.m_answers = {false};
  Records().OpenCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kOpenFile, Kind::kYesNo}));
  EXPECT_EQ(m_asker.m_events[1].text, "現在のゲームを中断して\n新しいゲームを開始しますか？");
  EXPECT_EQ(View().State().m_heights, randomBoard);
  EXPECT_TRUE(View().Records().ProblemPath().isEmpty());

  // A refused file after Yes: the game, caption and records stay.
  m_asker.m_events.clear();
  // No reply is scripted this time, and the question then counts as answered with Yes; the game
  // survives because the file itself is refused.
  m_asker.m_files = {m_dir.filePath("bad.shf")};
  Records().OpenCommand();
  EXPECT_EQ(View().State().m_heights, randomBoard);
  EXPECT_EQ(View().State().m_phase, Idle);
  EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");

  m_asker.m_files = {good};
  Records().OpenCommand();
  EXPECT_EQ(View().Records().ProblemPath(), good);
  EXPECT_EQ(View().State().m_heights, OneMoveFromFlat());
  EXPECT_EQ(View().State().m_target, FlatTarget());
  EXPECT_TRUE(View().Records().StartupProblemPath().isEmpty()) << "only a start-up file sets the mark";
  // The chooser starts in the open problem's folder.
  m_asker.m_events.clear();
  m_asker.m_files = {other};
  Records().OpenCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kOpenFile})) << "a problem in play is replaced without asking";
  EXPECT_EQ(m_asker.m_events[0].choice.folder, m_dir.path());
  EXPECT_EQ(View().Records().ProblemPath(), other);
  EXPECT_EQ(View().State().m_heights[0], kPillar);
  // The target is worked out from the loaded board: the pillar stays a pillar in it, where the
  // first problem's target was the plain flat one.
  EXPECT_EQ(View().State().m_target[0], kPillar);
  EXPECT_EQ(m_frame->windowTitle(), "other.shf - Shelfy for Windows [実行]");
}

// Closing in play does not deal a random game. The phase is Finished and not Idle, the board holds
// zeros, and the start-up mark is gone together with the path and title.
TEST_F(RecordsFlowTest, ClosingInPlayLeavesAnEmptyBoardWithoutAGame) {
  const QString path = ProblemFile("c.shf", {BestRecord{}, BestRecord{}});
  Open(path);
  Records().CloseCommand();
  EXPECT_TRUE(View().Records().ProblemPath().isEmpty());
  EXPECT_TRUE(View().Records().ProblemTitle().isEmpty());
  EXPECT_TRUE(View().Records().StartupProblemPath().isEmpty());
  EXPECT_EQ(View().State().m_phase, Finished);
  EXPECT_FALSE(View().State().HasSelection());
  for (int v : View().State().m_heights) EXPECT_EQ(v, 0);
  EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
}

// If a close were let through while a book is moving, the win would arrive with no problem open
// and be entered as a random game. The command therefore does nothing during a move.
TEST_F(RecordsFlowTest, ClosingWaitsForAMoveOnItsWaySoTheWinStaysTheProblems) {
  const QString path = ProblemFile("busy.shf", {BestRecord{}, BestRecord{}});
  Open();
  m_asker.m_files = {path};
  Records().OpenCommand();
  // The board must have come to rest before the clicks, or they might not start the move.
  ASSERT_TRUE(test::WaitSettled(View()));
  Click(kFrom);
  Click(kTo);
  ASSERT_TRUE(View().Engine().Moving());
  Records().CloseCommand();
  EXPECT_EQ(View().Records().ProblemPath(), path) << "closed under a book in flight";
  m_asker.m_names = {"Ken"};
  // Keeps the event loop running until the move ends and the win has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return View().State().m_phase == Finished; }, 10000));
  EXPECT_EQ(BestRecordsOf(*ReadProblemImage(QFile::encodeName(path).toStdString()))[0].score, 1000u);
  // Empty means the key was never written, so the 1000 points did not go into the normal table.
  EXPECT_EQ(QSettings(kCompanyName, kApplicationName).value("Settings/HiScore01").toString(), "");
}

TEST_F(RecordsFlowTest, TheFramesCommandsReachTheRecords) {
  const QString path = ProblemFile("menu.shf", {BestRecord{}, BestRecord{}});
  Open();
  m_frame->ExecuteCommand(command::kHighScores);
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kTable}));
  // Saving is the editor's; in play both save rows do nothing.
  m_frame->ExecuteCommand(command::kSaveProblem);
  m_frame->ExecuteCommand(command::kSaveProblemAs);
  // Still the one table event from before: neither save command opened a chooser or showed a
  // message.
  EXPECT_EQ(m_asker.m_events.size(), 1u);
  EXPECT_FALSE(m_frame->CommandEnabled(command::kCloseProblem));
  m_asker.m_files = {path};
  m_frame->ExecuteCommand(command::kOpenProblem);
  EXPECT_EQ(View().Records().ProblemPath(), path);
  EXPECT_TRUE(m_frame->CommandEnabled(command::kCloseProblem));
  // Answered with No, as the test is only after the question, which must name the open problem and
  // not speak of the tables.
  m_asker.m_answers = {false};
  m_frame->ExecuteCommand(command::kClearHighScores);
  EXPECT_EQ(m_asker.m_asked.back(), "\"menu.shf\"のハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？");
  m_frame->ExecuteCommand(command::kCloseProblem);
  EXPECT_TRUE(View().Records().ProblemPath().isEmpty());
  EXPECT_EQ(View().State().m_phase, Finished);
}

// Without a problem the command shows the five places; with one it shows that file's best for the
// current mode.
TEST_F(RecordsFlowTest, TheHighScoreCommandShowsTheTableOrTheProblemsBest) {
  // Equal scores share a place and the next score takes the number right after it: 500, 300, 300,
  // 0 are numbered 1, 2, 2, 3, and not 1, 2, 2, 4.
  StoreTable(0, {500, 300, 300, 0, 0});
  Open();
  Records().HiScoreCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kTable}));
  EXPECT_EQ(m_fanfareAt.size(), 1u);
  const HiScoreTableTexts& t = m_asker.m_events[0].table;
  // No row is bold, because the table was asked for and no new entry was made.
  EXPECT_EQ(t.boldRow, -1);
  EXPECT_EQ(t.places[1], "2. P2");
  EXPECT_EQ(t.places[2], "2. P3");
  EXPECT_EQ(t.places[3], "3. P4");

  const std::string name = *EncodeCp932("山田");
  m_asker.m_files = {ProblemFile("best.shf", {BestRecord{1200, 5, name}, BestRecord{7, 0, "b"}})};
  Records().OpenCommand();
  m_asker.m_events.clear();
  Records().HiScoreCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kMessage}));
  EXPECT_EQ(m_asker.m_events[0].caption, "Shelfy 問題\"best.shf\"のハイスコア[通常]");
  EXPECT_EQ(m_asker.m_events[0].text, "ベストスコアは山田さんの1200点(最大5連鎖)です。");
  EXPECT_EQ(m_asker.m_events[0].icon, MessageIcon::kNone);
  // The mode is switched with the same problem open; the second record of the file is shown
  // without opening it again. The mode stays on for the odd name below, which is why that name
  // sits in the second record.
  View().Engine().SetBeginnerMode(true);
  Records().HiScoreCommand();
  EXPECT_EQ(m_asker.m_events[1].caption, "Shelfy 問題\"best.shf\"のハイスコア[初心者]");
  EXPECT_EQ(m_asker.m_events[1].text, "ベストスコアはbさんの7点(最大0連鎖)です。");

  // A name that is no code page 932 text still opens, with marks for what is not.
  m_asker.m_files = {ProblemFile("odd.shf", {BestRecord{}, BestRecord{3, 1, "A\xFF\x81"}})};
  Records().OpenCommand();
  ASSERT_EQ(View().Records().ProblemTitle(), "odd.shf");
  Records().HiScoreCommand();
  EXPECT_EQ(m_asker.m_events.back().text, "ベストスコアはA\uFFFD\uFFFDさんの3点(最大1連鎖)です。");
}

// What gets cleared depends on whether a problem is open: with none, the tables of both modes in
// the store; with one, both records in its file. The other side must be untouched each time.
TEST_F(RecordsFlowTest, ClearingTouchesTheTablesOrTheOpenProblemNeverBoth) {
  StoreTable(0, {500, 300, 0, 0, 0});
  StoreTable(1, {900, 0, 0, 0, 0});
  const BestRecords kept{BestRecord{1200, 5, "Ken"}, BestRecord{7, 1, "b"}};
  const QString elsewhere = ProblemFile("elsewhere.shf", kept);
  const QString open = ProblemFile("open.shf", kept);
  Open();

  // No problem open: both tables, after the question; No changes nothing.
  m_asker.m_answers = {false, true};
  Records().ClearHiScoresCommand();
  EXPECT_EQ(StoredValue("HiScore01"), "500");
  Records().ClearHiScoresCommand();
  EXPECT_EQ(m_asker.m_asked.back(), "ハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？");
  for (int mode = 0; mode < 2; ++mode) {
    // QString::arg reads %10 as marker number ten and not as %1 followed by a zero, so the names
    // come out as HiScore01 and HiScore11, the first place of each mode.
    EXPECT_EQ(StoredValue(QStringLiteral("HiScore%10").arg(mode) + "1"), "0");
    // The tables in memory have to be emptied too, or the old scores would still be shown and
    // could be written back.
    EXPECT_EQ(Records().Tables().Table(mode)[0], HiScoreEntry{});
  }
  EXPECT_EQ(BestRecordsOf(*ReadProblemImage(QFile::encodeName(elsewhere).toStdString())), kept);

  // A problem open: its file, both modes; the store stays.
  StoreTable(0, {500, 300, 0, 0, 0});
  m_asker.m_files = {open};
  Records().OpenCommand();
  Records().ClearHiScoresCommand();
  EXPECT_EQ(m_asker.m_asked.back(), "\"open.shf\"のハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？");
  const std::optional<ProblemImage> cleared = ReadProblemImage(QFile::encodeName(open).toStdString());
  ASSERT_TRUE(cleared);
  EXPECT_EQ(BestRecordsOf(*cleared), BestRecords{});
  // Clearing rewrites the file with empty records; the books in it must stay where they were.
  EXPECT_EQ(HeightsOf(*cleared), OneMoveFromFlat());
  EXPECT_EQ(StoredValue("HiScore01"), "500");
}

// The records of a problem once played are never written into a file the
// editor has open, which may hold another arrangement by now; clearing there
// clears that file's own records, which is what the editor then shows.
TEST_F(RecordsFlowTest, ClearingInTheEditorClearsItsFilesRecordsAndNeverWritesAnotherArrangement) {
  const QString path = ProblemFile("edited.shf", {BestRecord{500, 1, "Ken"}, BestRecord{}});
  Open();
  m_asker.m_files = {path};
  Records().OpenCommand();
  // The problem is opened and closed first, so anything remembered from it would still describe
  // the old arrangement when the editor opens the changed file.
  Records().CloseCommand();
  CellArray other = OneMoveFromFlat();
  other[0] = kPillar;
  const ProblemImage edited = RewrittenImage(NewProblemImage(other), {BestRecord{500, 1, "Ken"}, BestRecord{}});
  // Same path and same records but another arrangement, so a rewrite from an old copy would be
  // seen in the heights.
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), edited));
  // Edit mode is switched on directly in the board's state, and the file is then read without the
  // chooser.
  test::Position(View()).m_editMode = 1;
  ASSERT_TRUE(Records().ReadProblemFile(path));
  EXPECT_EQ(m_frame->windowTitle(), "edited.shf - Shelfy for Windows [編集]");
  EXPECT_EQ(View().State().m_heights, other);
  m_asker.m_events.clear();
  Records().HiScoreCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kMessage}));
  EXPECT_EQ(m_asker.m_events.back().text, "ベストスコアはKenさんの500点(最大1連鎖)です。");
  // No leaves everything; Yes clears the file, its arrangement stays.
  m_asker.m_answers = {false, true};
  Records().ClearHiScoresCommand();
  EXPECT_EQ(m_asker.m_asked.back(), "\"edited.shf\"のハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？");
  // Compared as a whole image, so even a rewrite that changed something other than the records
  // would be noticed.
  EXPECT_EQ(*ReadProblemImage(QFile::encodeName(path).toStdString()), edited);
  Records().ClearHiScoresCommand();
  EXPECT_EQ(*ReadProblemImage(QFile::encodeName(path).toStdString()), RewrittenImage(edited, BestRecords{}));
  m_asker.m_events.clear();
  Records().HiScoreCommand();
  EXPECT_EQ(m_asker.m_events.back().text, "ベストスコアはNo Nameさんの0点(最大0連鎖)です。");
  EXPECT_EQ(View().State().m_heights, other);

  // A file that can no longer be written is said so, and what is shown stays the file's.
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), edited));
  ASSERT_TRUE(Records().ReadProblemFile(path));
  // Only the file is removed and the folder stays; clearing must report the failure and not create
  // the file again.
  ASSERT_TRUE(QFile::remove(path));
  m_asker.m_events.clear();
  m_asker.m_answers = {true};
  Records().ClearHiScoresCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kYesNo, Kind::kMessage}));
  // The records shown go back to those last read from the file, since the clearing did not take
  // place.
  EXPECT_EQ(m_asker.m_events.back().text,
            "\"edited.shf\"のベストスコアを更新できませんでした。\nベストスコアはKenさんの500点(最大1連鎖)です。");
  EXPECT_FALSE(QFile::exists(path));
  Records().HiScoreCommand();
  EXPECT_EQ(m_asker.m_events.back().text, "ベストスコアはKenさんの500点(最大1連鎖)です。");
  // Play mode is restored so that the window is taken down in the state the other tests leave it
  // in.
  test::Position(View()).m_editMode = 0;
}

// Names and titles holding the marks the texts are filled at: each message
// is filled in one step, so what the player typed is shown as typed.
TEST_F(RecordsFlowTest, NamesAndTitlesWithPercentSignsAreShownAsTheyAre) {
  struct Case {
    const char* title;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"%1%2", "%1%2"}, {"%2", "%1"}, {"a%%b", "%%"}, {"100%", "%"}, {"%3%4", "x%4y%3"}, {"plain", "%9%1"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const QString title = QString::fromUtf8(c.title) + ".shf";
    const QString name = QString::fromUtf8(c.name);
    // These names are plain ASCII, so their bytes are the same in UTF-8 and in code page 932 and
    // can go into the record directly.
    const std::string bytes = name.toStdString();
    const QString path = ProblemFile((std::string(c.title) + ".shf").c_str(), {BestRecord{1000, 3, bytes}, BestRecord{}});

    // The high-score command's caption and message.
    m_asker.m_files = {path};
    Records().OpenCommand();
    ASSERT_EQ(Records().ProblemTitle(), title);
    m_asker.m_events.clear();
    Records().HiScoreCommand();
    ASSERT_EQ(m_asker.m_events.size(), 1u);
    EXPECT_EQ(m_asker.m_events[0].caption, "Shelfy 問題\"" + title + "\"のハイスコア[通常]");
    EXPECT_EQ(m_asker.m_events[0].text, "ベストスコアは" + name + "さんの1000点(最大3連鎖)です。");
    // The question goes unscripted and so counts as Yes, which empties the records; the file is
    // therefore written anew before the tie is tried.
    Records().ClearHiScoresCommand();
    EXPECT_EQ(m_asker.m_asked.back(), "\"" + title + "\"のハイスコアを消去します。（通常モード、初心者モードとも）\nよろしいですか？");

    // A tie: the best stays.
    ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), RewrittenImage(NewProblemImage(OneMoveFromFlat()), {BestRecord{1000, 3, bytes}, BestRecord{}})));
    m_asker.m_files = {path};
    Records().OpenCommand();
    m_asker.m_events.clear();
    WinByOneMove();
    ASSERT_EQ(m_asker.m_events.size(), 1u);
    EXPECT_EQ(m_asker.m_events[0].text, "\"" + title + "\"のベストスコアを更新できませんでした。\nベストスコアは" + name + "さんの1000点(最大3連鎖)です。");

    // Beaten: the name entry and the message after it.
    ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), RewrittenImage(NewProblemImage(OneMoveFromFlat()), {BestRecord{999, 3, "Ken"}, BestRecord{}})));
    m_asker.m_files = {path};
    Records().OpenCommand();
    m_asker.m_events.clear();
    m_asker.m_names = {name};
    WinByOneMove();
    ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kName, Kind::kMessage}));
    EXPECT_EQ(m_asker.m_events[0].text, "やったね！\"" + title + "\"のベストスコアを更新しました。");
    EXPECT_EQ(m_asker.m_events[1].text, "\"" + title + "\"のベストスコアを更新しました。\nベストスコアは" + name + "さんの1000点(最大0連鎖)です。");
    // The names are shorter than the ten-byte limit, so the file must hold them whole.
    EXPECT_EQ(BestRecordsOf(*ReadProblemImage(QFile::encodeName(path).toStdString()))[0].nameBytes, bytes);

    // The table dialog's place texts.
    HiScoreTable table{};
    table[0] = HiScoreEntry{bytes, 700, 2};
    EXPECT_EQ(HiScoreTexts(table, false, 1).places[0], "1. " + name);
    EXPECT_EQ(HiScoreTexts(table, false, 1).places[1], "2. No Name");
  }
}

// Saves first in play and then in the editor. In play only a copy is written and no problem
// becomes open; in the editor the board is checked first, and the saved file becomes the open one.
TEST_F(RecordsFlowTest, SavingWritesTheBoardAsANewProblem) {
  Open();
  View().Engine().StartLoadedGame(OneMoveFromFlat(), FlatTarget());
  const QString path = m_dir.filePath("saved");
  m_asker.m_files = {path + ".shf"};
  Records().SaveAsCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kSaveFile}));
  EXPECT_EQ(m_asker.m_events[0].caption, "問題ファイルの保存");
  EXPECT_EQ(m_asker.m_events[0].choice.filter, "問題ファイル(*.shf)");
  EXPECT_EQ(m_asker.m_events[0].choice.defaultSuffix, "shf");
  const std::optional<ProblemImage> saved = ReadProblemImage(QFile::encodeName(path + ".shf").toStdString());
  ASSERT_TRUE(saved);
  // A newly saved problem carries the arrangement and blank records.
  EXPECT_EQ(*saved, NewProblemImage(OneMoveFromFlat()));
  EXPECT_TRUE(View().Records().ProblemPath().isEmpty()) << "in play the path stays";

  // In the editor: the checks, then the file becomes the open one.
  BoardState& s = test::Position(View());
  s.m_editMode = 1;
  m_asker.m_events.clear();
  // A board that is flat already is no puzzle, and the save is turned down.
  s.m_heights.fill(4);
  Records().SaveCommand();
  s.m_heights = OneMoveFromFlat();
  // Six pillars on the one-move board leave an arrangement that cannot be made flat. Both refusals
  // come before any chooser opens, as the two plain messages below show.
  for (int c = 0; c < 6; ++c) s.m_heights[CellIndex(3, c)] = kPillar;
  Records().SaveCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kMessage, Kind::kMessage}));
  EXPECT_EQ(m_asker.m_events[0].text, "すでに全ての本が平らになっているため、問題にすることができません");
  EXPECT_EQ(m_asker.m_events[1].text, "現在の本の配置では全ての本を平らにすることができません");
  s.m_heights = OneMoveFromFlat();
  m_asker.m_files = {path + ".shf"};
  Records().SaveCommand();  // no file open: as save-as
  EXPECT_EQ(View().Records().ProblemPath(), path + ".shf");
  EXPECT_EQ(m_frame->windowTitle(), "saved.shf - Shelfy for Windows [編集]");
  m_asker.m_events.clear();
  m_asker.m_answers = {true};
  // Changes one cell, so the file read back afterwards proves that this second save was written.
  s.m_heights[0] = kPillar;
  Records().SaveCommand();
  // With a file open there is no chooser, just the warning that its old high scores will be lost.
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kQuestion}));
  EXPECT_EQ(m_asker.m_events[0].caption, "Shelfy");
  EXPECT_EQ(m_asker.m_events[0].text, "問題ファイルを保存すると\"saved.shf\"の以前のハイスコアが消去されます。よろしいですか？");
  EXPECT_EQ(HeightsOf(*ReadProblemImage(QFile::encodeName(path + ".shf").toStdString()))[0], kPillar);
  // Closing in the editor gives a new problem with all cells at 4, unlike closing in play, which
  // leaves zeros.
  Records().CloseCommand();
  EXPECT_EQ(m_frame->windowTitle(), "新規問題ファイル - Shelfy for Windows [編集]");
  for (int v : s.m_heights) EXPECT_EQ(v, 4);
  s.m_editMode = 0;
}

}  // namespace
}  // namespace shelfy
