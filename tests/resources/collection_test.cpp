// The graded collection as committed: every problem loads, is cleared by its
// stored answer replayed through the engine, carries the grade of that
// answer, is another arrangement than the rest, and the files are exactly
// what tools/collection writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "headless_game.h"
#include "problem_code.h"
#include "problem_file.h"
#include "solver.h"

namespace {

using namespace shelfy;

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That query sits in its
// own nested #if because a preprocessor without __has_feature cannot parse the call, even behind a
// defined() check.
#define SHELFY_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHELFY_TEST_SANITIZED 1
#endif
#endif

// Fixed, so that a failing replay or solver run starts from the same seed the next time.
constexpr std::uint32_t kReplaySeed = 1;

QString Committed() { return QStringLiteral(SHELFY_RESOURCES_DIR "/collection"); }
QString CommittedHelp() { return QStringLiteral(SHELFY_RESOURCES_DIR "/help"); }

// A file that cannot be opened reads as empty instead of failing here, so a missing index shows up
// as too few entries in the tests that count them.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One index line: five tab-separated fields in this order, the last being the moves separated by
// spaces. A line ending in "2, proven, 0,1>2,3 4,5>6,7" gives grade 2, proven true and two moves.
struct Entry {
  QString file;
  QString code;
  int grade = 0;
  bool proven = false;
  std::vector<SolverMove> answer;
};

// The index, read without the tool's own code.
std::vector<Entry> ReadIndex() {
  std::vector<Entry> entries;
  for (const QByteArray& line : Read(Committed() + "/collection.txt").split('\n')) {
    if (line.isEmpty() || line.startsWith('#')) continue;
    const QList<QByteArray> fields = line.split('\t');
    EXPECT_EQ(fields.size(), 5) << line.toStdString();
    // EXPECT only records the failure, and ASSERT cannot be used in a function that returns a
    // value, so this keeps the indexing below within bounds.
    if (fields.size() != 5) continue;
    Entry e{QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), fields[2].toInt(), fields[3] == "proven", {}};
    EXPECT_TRUE(fields[3] == "proven" || fields[3] == "best") << line.toStdString();
    for (const QByteArray& move : fields[4].split(' ')) {
      // A number that does not parse stays -1. The move is still added, so the answer's length
      // remains the number of pieces in the field.
      int r0 = -1, c0 = -1, r1 = -1, c1 = -1;
      EXPECT_EQ(std::sscanf(move.constData(), "%d,%d>%d,%d", &r0, &c0, &r1, &c1), 4) << move.toStdString();
      e.answer.push_back(SolverMove{CellPos{r0, c0}, CellPos{r1, c1}});
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

// On a failed load the failure is recorded and a value-initialised board comes back, so callers
// need no check of their own.
CellArray CellsOf(const QString& file) {
  const std::optional<ProblemImage> image = ReadProblemImage(QFile::encodeName(Committed() + "/" + file).toStdString());
  EXPECT_TRUE(image) << file.toStdString() << " does not load";
  return image ? HeightsOf(*image) : CellArray{};
}

TEST(Collection, EveryProblemLoadsAndIsClearedByItsAnswer) {
  const std::vector<Entry> entries = ReadIndex();
  // Must stop the test when it fails, as front() and back() below need a non-empty list.
  ASSERT_GE(entries.size(), 30u);
  QSet<QString> codes;
  int previous = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.file.toStdString());
    const CellArray cells = CellsOf(e.file);
    EXPECT_EQ(QString::fromStdString(EncodeProblemCode(cells)), e.code);
    EXPECT_EQ(CountOpenRegions(cells), 1);
    codes.insert(e.code);
    // The grade is the answer's length; the list climbs.
    EXPECT_EQ(e.grade, static_cast<int>(e.answer.size()));
    // Equal neighbours are allowed: grades 2, 2, 5 pass, while 5, 4 fails.
    EXPECT_GE(e.grade, previous);
    previous = e.grade;

    HeadlessGame game(kReplaySeed);
    game.Engine().SetBeginnerMode(true);
    ASSERT_TRUE(game.Load(cells));
    ASSERT_TRUE(game.Settle());
    for (std::size_t i = 0; i < e.answer.size(); ++i) {
      // With the check after the loop, this demands that the board clears on exactly the last
      // move. A three-move answer must be unfinished before moves 1, 2 and 3 and finished after
      // the third.
      ASSERT_FALSE(game.m_finished.has_value()) << "cleared before move " << i + 1;
      const SolverMove& m = e.answer[i];
      // A move is two clicks, source then target, and the board has to settle before the next
      // pair.
      game.Click({m.source});
      game.Click({m.target});
      ASSERT_TRUE(game.Settle());
    }
    EXPECT_TRUE(game.m_finished.has_value()) << "the answer does not clear the board";
  }
  // The set drops repeated codes, and each code was compared with its file's cells above, so a
  // smaller set means a repeat.
  EXPECT_EQ(codes.size(), static_cast<qsizetype>(entries.size())) << "two problems of one arrangement";
  // From a few moves to long ones.
  EXPECT_LE(entries.front().grade, 3);
  EXPECT_GE(entries.back().grade, 20);
  // Exactly the listed files.
  EXPECT_EQ(QDir(Committed()).entryList({"*.shf"}, QDir::Files).size(), static_cast<qsizetype>(entries.size()));
}

TEST(Collection, AProvenGradeHasNoShorterAnswer) {
  int proven = 0;
  for (const Entry& e : ReadIndex()) {
    if (!e.proven) continue;
    SCOPED_TRACE(e.file.toStdString());
    HeadlessGame game(kReplaySeed);
    game.Engine().SetBeginnerMode(true);
    ASSERT_TRUE(game.Load(CellsOf(e.file)));
    ASSERT_TRUE(game.Settle());
    SolverBudget budget;
    budget.maxTime = std::chrono::milliseconds(0);
    budget.maxNodes = 3'000'000;
    budget.polish = 8;
    // The solver gets the settled board, the same position from which the replay test starts
    // clicking.
    const SolveResult r = Solve(game.State().m_heights, game.State().m_target, game.Rng(), budget);
    EXPECT_TRUE(r.shortest);
    // Only the length has to agree; another sequence of equally many moves is fine.
    EXPECT_EQ(r.moves.size(), e.answer.size());
    ++proven;
  }
  // Keeps the test from passing with next to nothing checked, since unproven entries are skipped.
  EXPECT_GE(proven, 3);
}

TEST(Collection, TheHelpListsEveryProblemWithItsGrade) {
  const QString page = QString::fromUtf8(Read(CommittedHelp() + "/problems.html"));
  const QString index = QString::fromUtf8(Read(CommittedHelp() + "/index.html"));
  EXPECT_TRUE(index.contains("href=\"problems.html\""));
  for (const Entry& e : ReadIndex()) {
    // Grade 5 reads "5 手（最短）" when proven and "5 手以内" otherwise. The four strings go in with one
    // arg() call, so a percent sign in a file name is not taken for a placeholder.
    const QString row = QStringLiteral("<tr><td>%1</td><td>%2 手%3</td><td><code>%4</code></td></tr>")
                            .arg(e.file, QString::number(e.grade), e.proven ? QStringLiteral("（最短）") : QStringLiteral("以内"), e.code);
    EXPECT_TRUE(page.contains(row)) << row.toStdString();
  }
}

// Returns the tool's exit code, or -1 if it does not start, crashes or runs past ten minutes.
int RunTool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(SHELFY_COLLECTION_TOOL), args);
  if (!p.waitForFinished(600000)) return -1;
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

TEST(Collection, TheToolWritesEveryCommittedFileByteForByte) {
#ifdef SHELFY_TEST_SANITIZED
  // The tool's solver runs take minutes here; the plain build checks it, and
  // the tests above check the committed files under the sanitizers too.
  GTEST_SKIP() << "the regeneration is checked in the plain build";
#endif
  QTemporaryDir collection, help;
  ASSERT_TRUE(collection.isValid() && help.isValid());
  ASSERT_EQ(RunTool({collection.path(), help.path()}), 0);
  const QStringList written = QDir(collection.path()).entryList(QDir::Files);
  // Comparing the name lists first catches missing and surplus files alike, so the loop need only
  // walk one side.
  EXPECT_EQ(written, QDir(Committed()).entryList(QDir::Files));
  for (const QString& name : written) {
    EXPECT_TRUE(Read(collection.filePath(name)) == Read(Committed() + "/" + name))
        << name.toStdString() << " differs from the tool's output; run the regenerate-collection target";
  }
  EXPECT_EQ(QDir(help.path()).entryList(QDir::Files), QStringList{"problems.html"});
  EXPECT_TRUE(Read(help.filePath("problems.html")) == Read(CommittedHelp() + "/problems.html"));
  // Run last, because the help directory passed here is the one the checks above read.
  EXPECT_NE(RunTool({collection.filePath("no/such"), help.path()}), 0);
  EXPECT_NE(RunTool({}), 0);
}

}  // namespace
