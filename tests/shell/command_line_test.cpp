// The command line as a terminal user meets it: answers without a window,
// a one-line complaint for an option nobody knows, and everything else
// handed on to the game unchanged.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <list>
#include <string>
#include <vector>

#include "command_line.h"

namespace shelfy {
namespace {

using Action = CommandLine::Action;

CommandLine Parse(std::vector<std::string> words) {
  // The result points into argv: the words stay where they are for the
  // whole test (a list never moves its elements).
  static std::list<std::vector<std::string>> words_kept;
  // The pointer arrays are kept as well, a separate one for each call, so a later Parse leaves the
  // arguments of an earlier result alone.
  static std::list<std::vector<char*>> argvs;
  // The words move into the list before a pointer to them is taken: a short std::string can hold
  // its characters inside the object, so a pointer taken earlier could be left behind by the move.
  std::vector<std::string>& kept = words_kept.emplace_back(std::move(words));
  std::vector<char*>& argv = argvs.emplace_back();
  // By reference, since pointers into a copy would dangle after each round.
  for (std::string& word : kept) argv.push_back(word.data());
  return ParseCommandLine(int(argv.size()), argv.data());
}

// The two iterators pick the range constructor, which builds a std::string from each pointer, so
// the comparison is by text and not by address.
std::vector<std::string> Strings(const std::vector<char*>& arguments) {
  return {arguments.begin(), arguments.end()};
}

TEST(CommandLineTest, EachFormGetsItsAnswer) {
  struct Case {
    std::vector<std::string> words;
    Action action;
    std::vector<std::string> handedOn;  // for kRun
  };
  // "--helpme" and "-version" expect a usage error, so a parser that matched by prefix or
  // overlooked a missing dash would fail here. Only the first "--" goes: of "--", "-x.shf", "--"
  // the last two words stay.
  const std::vector<Case> cases = {
      {{"shelfy"}, Action::kRun, {"shelfy"}},
      {{"shelfy", "q.shf"}, Action::kRun, {"shelfy", "q.shf"}},
      {{"shelfy", "--help"}, Action::kHelp, {}},
      {{"shelfy", "-h"}, Action::kHelp, {}},
      {{"shelfy", "q.shf", "--version"}, Action::kVersion, {}},
      {{"shelfy", "--bogus"}, Action::kUsageError, {}},
      {{"shelfy", "-x", "q.shf"}, Action::kUsageError, {}},
      {{"shelfy", "--helpme"}, Action::kUsageError, {}},
      {{"shelfy", "-version"}, Action::kUsageError, {}},
      // Qt's own options, with their values, reach the application object.
      {{"shelfy", "-platform", "offscreen", "q.shf"}, Action::kRun, {"shelfy", "-platform", "offscreen", "q.shf"}},
      {{"shelfy", "--style=fusion", "-reverse"}, Action::kRun, {"shelfy", "--style=fusion", "-reverse"}},
      {{"shelfy", "-display", ":7"}, Action::kRun, {"shelfy", "-display", ":7"}},
      {{"shelfy", "-style"}, Action::kUsageError, {}},
      // After "--" every word is a file, and the "--" itself goes.
      {{"shelfy", "--", "--help"}, Action::kRun, {"shelfy", "--help"}},
      {{"shelfy", "--", "-x.shf", "--"}, Action::kRun, {"shelfy", "-x.shf", "--"}},
      {{"shelfy", "-"}, Action::kRun, {"shelfy", "-"}},
  };
  for (const Case& c : cases) {
    std::string shown;
    // The rows share the checks below, so the joined words tell which one failed.
    for (const std::string& word : c.words) shown += word + ' ';
    const CommandLine line = Parse(c.words);
    EXPECT_EQ(line.action, c.action) << shown;
    if (c.action == Action::kRun) {
      EXPECT_EQ(Strings(line.arguments), c.handedOn) << shown;
    }
    if (c.action == Action::kUsageError) {
      // The complaint must quote the refused option. That is the last word, except in a row ending
      // in "q.shf": for "-x q.shf" the search is for words[1], "-x". A new error row ending in
      // another file name would need this choice extended.
      EXPECT_NE(line.error.find(c.words.back() == "q.shf" ? c.words[1] : c.words.back()), std::string::npos) << line.error;
      EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
    }
  }
}

TEST(CommandLineTest, HelpSpeaksTheMessagesLanguage) {
  EXPECT_NE(HelpText("ja_JP.UTF-8").find("使い方"), std::string::npos);
  EXPECT_NE(HelpText("C.UTF-8").find("Usage: shelfy"), std::string::npos);
  EXPECT_NE(HelpText("").find("--version"), std::string::npos);
  // rfind from position 0 can match only at the very start, so 0 means "begins with".
  EXPECT_EQ(VersionText().rfind("shelfy ", 0), 0u);
}

// The real program, where no window could be opened: no display, the X11
// platform forced, so anything that built the application would fail.
class CommandLineProcessTest : public ::testing::Test {
 protected:
  struct Result {
    int status = -1;
    // The exit status is read along with the code because the code means something only after a
    // normal exit.
    QProcess::ExitStatus exit = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
  };

  Result Run(const QStringList& arguments, const QString& lang = QStringLiteral("C.UTF-8")) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES outrank LANG; left in place, they could override the language a test
    // asks for.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"}) environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), lang);
    // Set explicitly, so that a platform inherited from the test environment, such as "offscreen",
    // can't let an application start without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    // These would take precedence over the folders under HOME, and files written there would
    // escape Left().
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(QStringLiteral(SHELFY_EXECUTABLE), arguments);
    // Up to 60 seconds. EXPECT and not ASSERT, because a fatal assertion needs a function
    // returning void.
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), process.exitStatus(), process.readAllStandardOutput(), process.readAllStandardError()};
  }

  // Whatever the program left in its home and runtime folder.
  QStringList Left() const {
    QStringList left;
    // Hidden brings in dot folders such as .config, System brings in sockets and the like, and
    // without NoDotAndDotDot an empty folder would not give an empty list.
    QDirIterator it(m_home.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) left << it.next();
    return left;
  }

  // Each test gets its own fresh folder, but all runs within a test share it.
  QTemporaryDir m_home;
};

TEST_F(CommandLineProcessTest, HelpAndVersionAnswerOnStandardOutputWithoutAWindow) {
  for (const QString& option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
    const Result help = Run({option});
    EXPECT_EQ(help.exit, QProcess::NormalExit);
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    EXPECT_TRUE(help.out.startsWith("Usage: shelfy")) << help.out.toStdString();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
  }
  const Result japanese = Run({QStringLiteral("--help")}, QStringLiteral("ja_JP.UTF-8"));
  EXPECT_EQ(japanese.status, 0);
  EXPECT_TRUE(QString::fromUtf8(japanese.out).startsWith(QStringLiteral("使い方: shelfy"))) << japanese.out.toStdString();

  const Result version = Run({QStringLiteral("--version")});
  EXPECT_EQ(version.exit, QProcess::NormalExit);
  EXPECT_EQ(version.status, 0) << version.err.toStdString();
  // Compared whole, line end included; the adjacent literals join, so SHELFY_VERSION must be a
  // string literal.
  EXPECT_EQ(version.out, QByteArray("shelfy " SHELFY_VERSION "\n"));
  EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();
  // Checked once at the end, this covers all four runs above.
  EXPECT_EQ(Left(), QStringList());
}

TEST_F(CommandLineProcessTest, UnknownOptionGetsOneLineOnStandardErrorAndStatusTwo) {
  for (const QStringList& arguments : {QStringList{QStringLiteral("--bogus")}, QStringList{QStringLiteral("-q"), QStringLiteral("x.shf")}}) {
    const Result result = Run(arguments);
    EXPECT_EQ(result.exit, QProcess::NormalExit);
    EXPECT_EQ(result.status, 2) << result.err.toStdString();
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
    // One line break in all, and that at the very end, makes the output exactly one line.
    EXPECT_EQ(result.err.count('\n'), 1) << result.err.toStdString();
    EXPECT_TRUE(result.err.endsWith('\n'));
    // The refused option comes first in both argument lists.
    EXPECT_TRUE(result.err.contains(arguments.front().toUtf8())) << result.err.toStdString();
  }
  EXPECT_EQ(Left(), QStringList());
}

}  // namespace
}  // namespace shelfy
