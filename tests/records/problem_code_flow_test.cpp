// Problems from codes in the real window: starting one, a code that does not
// decode, winning one and keeping it as a file, copying a board's code, and a
// code on the command line.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "command_table.h"
#include "collection_copy.h"
#include "cp932.h"
#include "identity.h"
#include "main_frame.h"
#include "problem_code.h"
#include "problem_file.h"
#include "support/one_move_board.h"
#include "support/shown_frame.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using Kind = test::AskerEvent::Kind;
using test::FlatTarget;
using test::OneMoveFromFlat;

// Encoding does not refuse a board with a stack of 7; the refusal comes when the code is read. The
// test of bad codes relies on this to get a well-formed code for such a board.
QString CodeOf(const CellArray& cells) { return QString::fromStdString(EncodeProblemCode(cells)); }

// Runs the real window with a scripted asker in place of dialogs. A test puts the replies into
// m_codes, m_answers, m_files and m_names before the step that asks, and reads from m_events what
// was asked and in which order. Clearing m_events just before a step keeps earlier questions out
// of the comparison.
class ProblemCodeFlowTest : public test::ShownFrameTest {
 protected:
  void SetUp() override {
    ShownFrameTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
  }

  // The startup text takes the place of the first argument after the program name, as on a real
  // command line; left empty, no argument is passed.
  void Open(const QString& startup = QString()) {
    QStringList args{"shelfy"};
    if (!startup.isEmpty()) args << startup;
    MakeFrame(args);
    ShowSettled();
  }

  GameRecords& Records() { return View().Records(); }

  // A failed ASSERT in a helper returns from the helper alone. The test is marked as failed but
  // its body runs on.
  void Click(CellPos cell) { ASSERT_TRUE(test::ClickCell(View(), cell)); }

  void WinByOneMove() {
    ASSERT_TRUE(test::PlayClearingMove(View(), test::kOneMoveFrom, test::kOneMoveTo));
  }

  // The code must be in place before the command runs, because the command asks for it while it
  // executes.
  void StartFrom(const QString& code) {
    m_asker.m_codes = {code};
    m_frame->ExecuteCommand(command::kStartFromCode);
  }

  QTemporaryDir m_dir;
};

TEST_F(ProblemCodeFlowTest, ACodePlaysTheSameGameAsTheFileOfItsArrangement) {
  CellArray arrangement = OneMoveFromFlat();
  arrangement[0] = kPillar;
  // No chain shape: nothing resolves by itself, whatever the generator draws.
  arrangement[35] = 2;
  arrangement[20] = 6;
  const QString path = m_dir.filePath("same.shf");
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(path).toStdString(), NewProblemImage(arrangement)));
  Open();

  m_asker.m_files = {path};
  Records().OpenCommand();
  ASSERT_EQ(Records().ProblemPath(), path);
  // The board has to come to rest before it is copied, or the copy could hold a state in the
  // middle of a change.
  ASSERT_TRUE(test::WaitSettled(View()));
  // A copy, because the start from the code below replaces the board in the view.
  const BoardState byFile = View().State();

  m_asker.m_events.clear();
  const QString code = CodeOf(arrangement);
  // Typed in lower case: the same problem.
  StartFrom(code.toLower());
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kCode})) << "a problem in play is replaced without asking";
  EXPECT_EQ(View().State().m_heights, byFile.m_heights);
  EXPECT_EQ(View().State().m_target, byFile.m_target);
  EXPECT_EQ(View().State().m_startHeights, arrangement);
  EXPECT_EQ(View().State().m_phase, Idle);
  EXPECT_TRUE(Records().ProblemOpen());
  EXPECT_TRUE(Records().CodeProblem());
  // An open problem with an empty path is what tells a code problem from one opened from a file.
  EXPECT_TRUE(Records().ProblemPath().isEmpty());
  EXPECT_EQ(m_frame->windowTitle(), "問題コード - Shelfy for Windows [実行]");
  EXPECT_TRUE(m_frame->CommandEnabled(command::kCloseProblem));

  // Over a random game it asks first, as opening a file does.
  ASSERT_TRUE(test::WaitSettled(View()));
  // Closing the problem and pressing F2 brings a random game, since the question is asked over
  // such a game and not over an open problem.
  m_frame->ExecuteCommand(command::kCloseProblem);
  QTest::keyClick(&View(), Qt::Key_F2);
  ASSERT_TRUE(test::WaitSettled(View()));
  EXPECT_FALSE(Records().ProblemOpen());
  const CellArray randomBoard = View().State().m_heights;
  m_asker.m_events.clear();
  // The refusal must leave the random board alone even though the code itself is good.
  m_asker.m_answers = {false};
  StartFrom(code);
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kCode, Kind::kYesNo}));
  EXPECT_EQ(View().State().m_heights, randomBoard);
  m_asker.m_events.clear();
  // The same start again, this time without a scripted refusal, so the question is asked and the
  // code's board replaces the random one.
  StartFrom(code);
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kCode, Kind::kYesNo}));
  EXPECT_EQ(View().State().m_heights, arrangement);
  EXPECT_TRUE(Records().CodeProblem());
}

TEST_F(ProblemCodeFlowTest, ACodeThatDoesNotDecodeIsExplainedAndChangesNothing) {
  std::string good = EncodeProblemCode(OneMoveFromFlat());
  std::string mistyped = good;
  // One letter is exchanged for another usable one, so length and alphabet stay right and just the
  // check for typing errors can catch it.
  mistyped[15] = mistyped[15] == 'A' ? 'B' : 'A';
  CellArray tall = OneMoveFromFlat();
  tall[4] = 7;
  struct Case {
    QString code;
    QString why;
  };
  // "SHELFY1-" is 8 characters long. substr(9) therefore drops the first character of the body and
  // makes the code one too short, while substr(8) keeps the body whole under another version
  // digit. Position 10 lies inside the body, so the "U" there is a bad character and not a bad
  // prefix.
  const Case cases[] = {
      {"SHELFY1-" + QString::fromStdString(good.substr(9)), "問題コードの長さが違います。"},
      {QString::fromStdString(mistyped), "問題コードに打ち間違いがあります。"},
      {"SHELFY7-" + QString::fromStdString(good.substr(8)), "このShelfyでは読めない版の問題コードです。"},
      {QString::fromStdString(good).replace(10, 1, "U"), "問題コードに使えない文字が含まれています。"},
      {"hello", "問題コードは「SHELFY1-」で始まります。"},
      {CodeOf(tall), "高さ7以上に積まれた本がある配置は問題にできません。"},
  };
  Open();
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move);
  // A stack is picked up first, so the test also sees that a refused code leaves a half-made move
  // as it was.
  Click(move->source);
  ASSERT_EQ(View().State().m_phase, Selected);
  const BoardState before = View().State();
  const QString caption = m_frame->windowTitle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    m_asker.m_events.clear();
    StartFrom(c.code);
    ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kCode, Kind::kMessage}));
    EXPECT_EQ(m_asker.m_events[1].caption, "Shelfy for Windows");
    EXPECT_EQ(m_asker.m_events[1].text, "問題コードを読み込めませんでした。\n" + c.why);
    EXPECT_EQ(View().State().m_heights, before.m_heights);
    EXPECT_EQ(View().State().m_phase, before.m_phase);
    EXPECT_EQ(View().State().m_selRow, before.m_selRow);
    EXPECT_EQ(m_frame->windowTitle(), caption);
    EXPECT_FALSE(Records().ProblemOpen());
  }
  // Cancelled: nothing asked further.
  m_asker.m_events.clear();
  // With no code to hand out the asker answers as a cancelled dialog does, and no message may
  // follow.
  m_asker.m_codes = {};
  m_frame->ExecuteCommand(command::kStartFromCode);
  EXPECT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kCode}));
  EXPECT_EQ(View().State().m_heights, before.m_heights);
}

TEST_F(ProblemCodeFlowTest, AWonCodeGameIsKeptAsAFileWithItsBestWhenThePlayerWants) {
  const QString code = CodeOf(OneMoveFromFlat());
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    // Both passes play the same problem, so the settings and the script start afresh; otherwise
    // the second could see what the first left behind.
    test::ClearSettings();
    m_asker = test::ScriptedAsker{};
    const QString path = m_dir.filePath(keep ? "kept.shf" : "dropped.shf");
    Open();
    StartFrom(code);
    m_asker.m_events.clear();
    m_asker.m_names = {"山田"};
    m_asker.m_answers = {keep};
    m_asker.m_files = {path};
    // Read before the win, which closes the problem; it picks the record that the file must hold.
    const int mode = Records().CurrentMode();
    WinByOneMove();
    // The file chooser comes last and only after a yes to the offer.
    const std::vector<Kind> kept{Kind::kName, Kind::kMessage, Kind::kYesNo, Kind::kSaveFile};
    const std::vector<Kind> dropped{Kind::kName, Kind::kMessage, Kind::kYesNo};
    ASSERT_EQ(m_asker.Kinds(), keep ? kept : dropped);
    EXPECT_EQ(m_asker.m_events[0].text, "やったね！\"問題コード\"のベストスコアを更新しました。");
    EXPECT_EQ(m_asker.m_events[2].text, "この問題を問題ファイルとして保存しますか？");
    if (keep) {
      EXPECT_EQ(m_asker.m_events[3].choice.filter, "問題ファイル(*.shf)");
      const std::optional<ProblemImage> written = ReadProblemImage(QFile::encodeName(path).toStdString());
      ASSERT_TRUE(written);
      EXPECT_EQ(HeightsOf(*written), OneMoveFromFlat());
      BestRecords want{};
      // The win fills the record of the mode played, and the other one stays a default record.
      // Names are held as CP932 bytes, so the expected name is encoded first.
      want[static_cast<std::size_t>(mode)] = BestRecord{1000, 0, *EncodeCp932("山田")};
      EXPECT_EQ(BestRecordsOf(*written), want);
    } else {
      EXPECT_FALSE(QFile::exists(path));
    }
    // Won, the problem is closed as a file's is.
    EXPECT_FALSE(Records().ProblemOpen());
    EXPECT_EQ(m_frame->windowTitle(), "Shelfy for Windows");
    // The window goes before the next pass clears the settings and builds its own.
    m_frame.reset();
  }
}

TEST_F(ProblemCodeFlowTest, CopyingGivesTheStartingArrangementOrTheEditorsBoard) {
  QGuiApplication::clipboard()->setText("untouched");
  Open();
  EXPECT_TRUE(m_frame->CommandEnabled(command::kCopyProblemCode));
  const CellArray start = View().State().m_startHeights;
  // A move played: the code is still the game's start.
  const std::optional<test::Move> move = test::FindLegalMove(View());
  ASSERT_TRUE(move);
  Click(move->source);
  Click(move->target);
  ASSERT_TRUE(test::WaitSettled(View()));
  // Without a changed board the next check could not tell the start's code from the current
  // board's.
  ASSERT_NE(View().State().m_heights, start);
  m_frame->ExecuteCommand(command::kCopyProblemCode);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), CodeOf(start));
  EXPECT_EQ(View().StatusText(), "問題コードをコピーしました：" + CodeOf(start));

  // In the editor, its board as it stands.
  m_asker.m_answers = {false};  // a flat board, not the game's
  m_frame->ExecuteCommand(command::kEditProblem);
  ASSERT_TRUE(View().State().m_editMode);
  CellArray flat{};
  flat.fill(4);
  m_frame->ExecuteCommand(command::kCopyProblemCode);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), CodeOf(flat));

  // A board no problem holds gives no code.
  QGuiApplication::clipboard()->setText("untouched");
  // 7 and 1 add up to 8 like two flat stacks of 4, so the total stays right and the height alone
  // is at fault.
  CellArray tall = flat;
  tall[0] = 7;
  tall[1] = 1;
  // The board is put straight into the engine, and the clipboard text set before shows whether the
  // command copied anything.
  View().Engine().LoadEditorBoard(tall);
  m_frame->ExecuteCommand(command::kCopyProblemCode);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
  EXPECT_EQ(View().StatusText(), "高さ7以上に積まれた本があるため、問題コードにできません");

  // A code started in the editor becomes the board to edit.
  StartFrom(CodeOf(OneMoveFromFlat()));
  EXPECT_TRUE(View().State().m_editMode);
  EXPECT_EQ(View().State().m_heights, OneMoveFromFlat());
  EXPECT_EQ(m_frame->windowTitle(), "新規問題ファイル - Shelfy for Windows [編集]");
}

TEST_F(ProblemCodeFlowTest, ACodeOnTheCommandLineStartsLikeAFileAndEndsTheProgramWhenWon) {
  const QString code = CodeOf(OneMoveFromFlat());
  Open(code);
  // Nothing is in play at startup, so no question comes before the code's board.
  EXPECT_TRUE(m_asker.m_events.empty());
  EXPECT_EQ(View().State().m_heights, OneMoveFromFlat());
  EXPECT_EQ(Records().StartupProblemPath(), code);
  m_asker.m_names = {"Ken"};
  // The refusal answers the offer to save the won problem.
  m_asker.m_answers = {false};
  WinByOneMove();
  // qWaitFor keeps the event loop running, which the window needs to close by itself.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_frame->isVisible(); }, 10000)) << "the program did not end itself";
}

TEST_F(ProblemCodeFlowTest, ABadCodeOnTheCommandLineIsExplainedAndARandomGameFollows) {
  std::string bad = EncodeProblemCode(OneMoveFromFlat());
  // Dropping the last character leaves a valid prefix, so the argument is still taken for a code
  // and reported with the length message.
  bad.pop_back();
  Open(QString::fromStdString(bad));
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kMessage}));
  EXPECT_EQ(m_asker.m_events[0].text, "問題コードを読み込めませんでした。\n問題コードの長さが違います。");
  EXPECT_TRUE(Records().StartupProblemPath().isEmpty());
  EXPECT_FALSE(Records().ProblemOpen());
  EXPECT_EQ(View().State().m_phase, Idle);
}

TEST_F(ProblemCodeFlowTest, AFileNamedLikeACodeIsAFile) {
  const QString name = CodeOf(OneMoveFromFlat());
  CellArray other = OneMoveFromFlat();
  // The file holds a different board from the one its name encodes, so the board on show tells
  // which of the two was used.
  other[0] = kPillar;
  // The argument is a bare name, which finds the file only from inside its folder.
  ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
  ASSERT_TRUE(WriteProblemImage(QFile::encodeName(name).toStdString(), NewProblemImage(other)));
  Open(name);
  EXPECT_EQ(View().State().m_heights, other);
  EXPECT_EQ(Records().ProblemPath(), m_dir.filePath(name));
}

TEST_F(ProblemCodeFlowTest, TheOpenChooserOffersThePlayersCopyOfTheCollection) {
  Open();
  m_asker.m_events.clear();
  m_asker.m_files = {};
  Records().OpenCommand();
  ASSERT_EQ(m_asker.Kinds(), (std::vector<Kind>{Kind::kOpenFile}));
  const QString folder = PlayerCollectionFolder();
  EXPECT_EQ(m_asker.m_events[0].choice.places, QStringList{folder});
  EXPECT_EQ(m_asker.m_events[0].choice.folder, folder) << "with no problem open the chooser starts there";
  const QStringList problems = QDir(folder).entryList({"*.shf"}, QDir::Files);
  // This has to stop the test on a short list, because front() below needs at least one entry.
  ASSERT_GE(problems.size(), 30);
  // Played from there, its best is written into the player's copy.
  m_asker.m_files = {folder + "/" + problems.front()};
  Records().OpenCommand();
  EXPECT_EQ(Records().ProblemPath(), folder + "/" + problems.front());
  EXPECT_TRUE(QFileInfo(Records().ProblemPath()).isWritable());
}

}  // namespace
}  // namespace shelfy
