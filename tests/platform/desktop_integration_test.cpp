// The problem-file type registered into private data folders and checked
// with the desktop's own tools.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <tuple>

#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop_integration.h"
#include "support/core_app.h"

namespace shelfy {
namespace {

// Drives the registration of a file type against a temporary tree and compares the result with
// what xdg-mime, gio and other desktop tools then report. RegisterProblemFileType writes files and
// returns a list of refresh commands; a test that needs the caches or a default hands that list to
// RunRefresh before it asks a tool. Tests then change m_type, m_folders or files on disk and
// register again to play the next start. The other groups check the quoting of Exec lines, the
// ownership rule for program paths and the treatment of HOME and the XDG variables.
constexpr char kMime[] = "application/x-shelfy-problem";
// In this raw string \x06 stays four characters of text; the shared MIME database decodes the
// escape, so the magic matches the four bytes S, H, F and 6. The type must equal kMime, since the
// tests look up that name after the package is installed.
const QByteArray kPackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-shelfy-problem">
    <comment>Shelfy problem</comment>
    <icon name="shelfy"/>
    <magic priority="50"><match type="string" offset="0" value="SHF\x06"/></magic>
    <glob pattern="*.shf"/>
  </mime-type>
</mime-info>
)";

// Creates the parent folders first, so callers can name paths in folders that do not exist yet,
// and replaces earlier content. The assertion leaves only this helper when the file cannot be
// opened: the calling test goes on with a recorded fatal failure.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file that is missing or cannot be opened reads as empty, which lets the waiting loops below
// poll for a file before it has been created.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own temporary root with separate data, config and installed folders, a
// program file and a filled-in type description. Register reads these members at the moment of the
// call, so a test changes a member and calls it again to model a program that moved or a different
// account.
class DesktopIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    ASSERT_TRUE(m_root.isValid());
    m_folders.dataHome = m_root.path() + QStringLiteral("/data");
    m_folders.configHome = m_root.path() + QStringLiteral("/config");
    // Only this folder counts as installed for the registration. SessionEnvironment adds
    // /usr/share for the tools alone, so what the machine has installed does not enter through
    // this list.
    m_folders.dataDirs = {m_root.path() + QStringLiteral("/installed")};
    // The space in the folder name forces quoting in the Exec line, which
    // FreshRegistrationIsWhatTheDesktopToolsSee checks for.
    m_program = m_root.path() + QStringLiteral("/bin dir/shelfy");
    WriteFile(m_program, "#!/bin/sh\n");
    QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);

    m_type.mimeType = QString::fromLatin1(kMime);
    m_type.mimePackageName = QStringLiteral("shelfy.xml");
    m_type.mimePackage = kPackage;
    m_type.installedEntryId = QStringLiteral("com.corvanel.Shelfy.desktop");
    m_type.handlerEntryId = QStringLiteral("com.corvanel.Shelfy.OpenProblem.desktop");
    m_type.iconName = QStringLiteral("shelfy");
    // The icon bytes are short texts rather than images; comparing them is enough to tell which
    // icon was written where.
    m_type.icons = {{16, "png16"}, {48, "png48"}};
    m_type.executable = QFile::encodeName(m_program);
    m_facts = FactsBelow(m_root.path());
  }

  // The real rule inside the test's folder; the shared temporary folder
  // above it is taken as the user's own.
  static PathFacts FactsBelow(const QString& root) {
    // Starts from the system's facts and replaces only the lookup, so the user and the group rule
    // stay real. Folders strictly above root are reported as owned by the user and without the
    // bits 07022, that is setuid, setgid, sticky and write for group and others: a /tmp of 01777
    // comes out as 0755. Root itself and everything below it keep their real entries, so a chmod
    // made by a test still counts.
    PathFacts facts = PathFacts::System();
    const QByteArray top = QFile::encodeName(root);
    // The lambda holds its own copies of top and user, because the returned PathFacts outlives
    // this function's locals.
    facts.lookup = [top, user = facts.user](const QByteArray& path) {
      PathEntry entry = PathFacts::System().lookup(path);
      if (path != top && top.startsWith(path)) {
        entry.owner = user;
        entry.mode &= ~mode_t(07022);
      }
      return entry;
    };
    return facts;
  }

  Registration Register() const { return RegisterProblemFileType(m_type, m_folders, m_facts); }

  QString Data(const QString& relative) const { return m_folders.dataHome + QLatin1Char('/') + relative; }
  QString Installed(const QString& relative) const { return m_folders.dataDirs.front() + QLatin1Char('/') + relative; }

  // A session that sees our folders, on the desktop `desktop` (none when
  // empty), with a display when one is asked for.
  QProcessEnvironment SessionEnvironment(const QString& desktop, bool display) const {
    // Starts from the real environment so that PATH and the like survive, then drops the variables
    // by which the xdg tools recognise a desktop. Without that, the outcome would depend on the
    // session the tests were started from.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      environment.remove(QString::fromLatin1(name));
    }
    if (!desktop.isEmpty()) environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    // A display that is already set is kept; :0 is only a value for xdg-open to find.
    if (display && !environment.contains(QStringLiteral("DISPLAY"))) {
      environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    }
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folders.dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folders.configHome);
    // The private installed folder comes first and so takes precedence over /usr/share, which has
    // to stay in the list for the tools to find the system's own type definitions.
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_folders.dataDirs.join(QLatin1Char(':')) + QStringLiteral(":/usr/share"));
    return environment;
  }

  // Runs a tool found on PATH in that environment; its output.
  static QString RunIn(const QProcessEnvironment& environment, const QString& path, const QString& program,
                       const QStringList& arguments) {
    // Starts the tool directly, without a shell, so spaces in arguments need no quoting. The path
    // is what runs; program only names the tool in messages. A run over 30 seconds or a non-zero
    // exit status is recorded as a failure, but whatever output there is still comes back,
    // stripped of surrounding white space.
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

  // Runs a desktop tool the way a desktop session would see our folders.
  QString Tool(const QString& program, const QStringList& arguments) const {
    // Uses EXPECT with an explicit return because gtest's ASSERT macros need a function returning
    // void. A missing tool therefore gives an empty string and a non-fatal failure.
    const QString path = QStandardPaths::findExecutable(program);
    EXPECT_FALSE(path.isEmpty()) << program.toStdString() << " is missing (scripts/setup.sh installs it)";
    if (path.isEmpty()) return {};
    return RunIn(SessionEnvironment(QString(), false), path, program, arguments);
  }

  // As Tool, in a session with a display (xdg-open opens files only there;
  // nothing here connects to it) and the desktop `desktop` (none when empty).
  void ToolOn(const QString& desktop, const QString& program, const QStringList& arguments) const {
    // Being void, this one can assert. The assertion ends only this function, so a caller that
    // must stop has to ask HasFatalFailure.
    const QString path = QStandardPaths::findExecutable(program);
    ASSERT_FALSE(path.isEmpty()) << program.toStdString() << " is missing (scripts/setup.sh installs it)";
    RunIn(SessionEnvironment(desktop, true), path, program, arguments);
  }

  // Runs the commands one after another in the order given, each finished before the next starts,
  // so the caches and mimeapps.list are up to date on return.
  void RunRefresh(const Registration& registration) const {
    for (const RefreshCommand& command : registration.refresh) Tool(command.program, command.arguments);
  }

  // Stores the bytes under the given name and asks xdg-mime for the type. Name and content are
  // separate so that a test can let either the suffix or the leading bytes decide.
  QString FileType(const QString& name, const QByteArray& bytes) const {
    const QString path = m_root.path() + QStringLiteral("/samples/") + name;
    WriteFile(path, bytes);
    return Tool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), path});
  }

  // Maps every listed file below the data and config folders to its modification time. Comparing
  // two such maps shows files added, removed or rewritten, even when a rewrite left the same
  // content. Folders that do not exist contribute nothing.
  std::map<QString, QDateTime> Stamps() const {
    std::map<QString, QDateTime> stamps;
    for (const QString& root : {m_folders.dataHome, m_folders.configHome}) {
      // Files directly in the root, such as mimeapps.list, are taken here; the inner loop over
      // subfolders only sees what lies deeper.
      QDir dir(root);
      for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) stamps[info.filePath()] = info.lastModified();
      for (const QString& sub : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDirIterator it(root + QLatin1Char('/') + sub, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
          it.next();
          stamps[it.filePath()] = it.fileInfo().lastModified();
        }
      }
    }
    return stamps;
  }

  // Writes the entry under the file name that m_type.installedEntryId holds; the two must stay
  // equal for the registration to find it. exec goes into the line as given, so the caller quotes
  // it first. The type package and the icon are not included, and tests that want a complete
  // installation write them as well.
  void InstallMenuEntry(const QString& exec) {
    WriteFile(Installed(QStringLiteral("applications/com.corvanel.Shelfy.desktop")),
              "[Desktop Entry]\nType=Application\nName=Shelfy\nExec=" + exec.toUtf8() +
                  " %f\nIcon=shelfy\nMimeType=application/x-shelfy-problem;\n");
  }

  // Removes the whole tree when the fixture is destroyed. gtest builds a new fixture object for
  // each test, so nothing carries over from one to the next.
  QTemporaryDir m_root;
  DesktopFolders m_folders;
  QString m_program;
  ProblemFileType m_type;
  PathFacts m_facts;
};

// Compares the returned commands with a fixed list, including their order, then runs them and
// questions the tools. The type has to be found in three ways: by suffix, by content, and as a
// type with a default handler.
TEST_F(DesktopIntegrationTest, FreshRegistrationIsWhatTheDesktopToolsSee) {
  const Registration first = Register();
  EXPECT_EQ(first.handlerEntryId, m_type.handlerEntryId);
  const std::vector<RefreshCommand> expected = {
      {QStringLiteral("update-mime-database"), {Data(QStringLiteral("mime"))}},
      {QStringLiteral("update-desktop-database"), {Data(QStringLiteral("applications"))}},
      {QStringLiteral("xdg-mime"), {QStringLiteral("default"), m_type.handlerEntryId, QString::fromLatin1(kMime)}}};
  EXPECT_EQ(first.refresh, expected);
  EXPECT_EQ(ReadFile(Data(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png"))), QByteArray("png48"));
  RunRefresh(first);

  // The content does not match the magic, so only the *.shf pattern can give this answer.
  EXPECT_EQ(FileType(QStringLiteral("problem.shf"), "anything"), QString::fromLatin1(kMime));
  // No suffix here, so the first four bytes decide. The length 4 is stated explicitly, and 66
  // filler bytes bring the file to 70.
  EXPECT_EQ(FileType(QStringLiteral("renamed"), QByteArray("SHF\x06", 4) + QByteArray(66, '\x08')), QString::fromLatin1(kMime));
  // One byte away from the magic, 5 instead of 6. The space after \x05 also ends the hex escape.
  EXPECT_NE(FileType(QStringLiteral("other"), "SHF\x05 not a problem"), QString::fromLatin1(kMime));
  EXPECT_EQ(Tool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kMime)}),
            m_type.handlerEntryId);

  // The entry is valid, opens the file with this program and adds nothing
  // to the menu.
  const QString entry = Data(QStringLiteral("applications/") + m_type.handlerEntryId);
  // The check is the exit status, which RunIn compares with 0; the printed output is not used.
  Tool(QStringLiteral("desktop-file-validate"), {entry});
  const QByteArray text = ReadFile(entry);
  EXPECT_TRUE(text.contains("\nNoDisplay=true\n"));
  // The newline before Exec keeps this from matching inside the TryExec line. Exec is a command
  // line and needs quotes around a path with a space, while TryExec holds a bare path and is
  // expected without them.
  EXPECT_TRUE(text.contains("\nExec=\"" + m_program.toUtf8() + "\" %f\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nTryExec=" + m_program.toUtf8() + "\n")) << text.toStdString();
}

// The first refresh has to run before the snapshot: it creates the caches and the default, and the
// second registration is compared against that finished state.
TEST_F(DesktopIntegrationTest, SecondStartRewritesNothing) {
  RunRefresh(Register());
  const auto before = Stamps();
  ASSERT_FALSE(before.empty());
  const Registration second = Register();
  EXPECT_TRUE(second.written.isEmpty()) << second.written.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(second.refresh.empty());
  EXPECT_EQ(Stamps(), before);
}

// Only the entry holds the program's path, so the type package and the icons stay as they are and
// update-mime-database is not among the commands. The new path also has no space, unlike the old
// one.
TEST_F(DesktopIntegrationTest, MovedProgramRewritesTheEntryAndItsDefault) {
  RunRefresh(Register());
  m_type.executable = QFile::encodeName(m_root.path() + QStringLiteral("/elsewhere/shelfy"));
  WriteFile(QFile::decodeName(m_type.executable), "#!/bin/sh\n");
  const Registration moved = Register();
  EXPECT_EQ(moved.written, QStringList{Data(QStringLiteral("applications/") + m_type.handlerEntryId)});
  // Asserted rather than expected, since the next lines index into the list.
  ASSERT_EQ(moved.refresh.size(), 2u);
  EXPECT_EQ(moved.refresh[0].program, QStringLiteral("update-desktop-database"));
  EXPECT_EQ(moved.refresh[1].program, QStringLiteral("xdg-mime"));
}

TEST_F(DesktopIntegrationTest, InstalledEntryStartingThisProgramIsUsedAsItIs) {
  // An earlier run from here left its own entry; the installation now serves.
  RunRefresh(Register());
  // The optional can be dereferenced because m_program holds no control character, the case in
  // which QuoteExecArgument returns nothing.
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  // Only the 48 pixel icon is installed, with bytes unlike m_type's, and the registration is still
  // expected to leave it at that.
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");

  const Registration registration = Register();
  EXPECT_EQ(registration.handlerEntryId, m_type.installedEntryId);
  EXPECT_FALSE(QFile::exists(Data(QStringLiteral("applications/") + m_type.handlerEntryId)));
  // The default named the entry that went: it moves to the installed one.
  const std::vector<RefreshCommand> expected = {
      {QStringLiteral("update-desktop-database"), {Data(QStringLiteral("applications"))}},
      {QStringLiteral("xdg-mime"), {QStringLiteral("default"), m_type.installedEntryId, QString::fromLatin1(kMime)}}};
  EXPECT_EQ(registration.refresh, expected);
  RunRefresh(registration);
  // Another start after the refresh finds the default already moved and asks for nothing.
  EXPECT_TRUE(Register().refresh.empty());
}

// mimeapps.list names another program first and our entry second. The first name is the one in
// force, so removing our entry calls for a rebuilt desktop database but not for a new default.
TEST_F(DesktopIntegrationTest, RemovedEntryOfOursLeavesAnotherDefaultAlone) {
  RunRefresh(Register());
  WriteFile(m_folders.configHome + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\napplication/x-shelfy-problem=org.example.Editor.desktop;" + m_type.handlerEntryId.toUtf8() + ";\n");
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");
  const Registration registration = Register();
  EXPECT_EQ(registration.refresh, (std::vector<RefreshCommand>{{QStringLiteral("update-desktop-database"),
                                                                 {Data(QStringLiteral("applications"))}}}));
}

// Register has not run before in this test, so there is no entry of ours to remove and written
// stays empty. The stale name in mimeapps.list alone has to trigger the xdg-mime command, and
// after that command has run the next start must be quiet.
TEST_F(DesktopIntegrationTest, DefaultNamingOurEntryMovesToTheInstalledOneOnce) {
  // Our entry went by other hands; the default still names it.
  WriteFile(m_folders.configHome + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\napplication/x-shelfy-problem=" + m_type.handlerEntryId.toUtf8() + ";\n");
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");
  const Registration registration = Register();
  EXPECT_TRUE(registration.written.isEmpty());
  EXPECT_EQ(registration.refresh, (std::vector<RefreshCommand>{{QStringLiteral("xdg-mime"),
                                                                 {QStringLiteral("default"), m_type.installedEntryId, QString::fromLatin1(kMime)}}}));
  RunRefresh(registration);
  EXPECT_TRUE(Register().refresh.empty());
}

TEST_F(DesktopIntegrationTest, FreshAccountWithAnInstallationRegistersNothing) {
  // A bare name, made unlikely to exist on PATH by the process id.
  InstallMenuEntry(QStringLiteral("shelfy-not-on-path-%1").arg(QCoreApplication::applicationPid()));
  const Registration other = Register();
  // That entry starts another program: ours opens the files, hidden.
  EXPECT_EQ(other.handlerEntryId, m_type.handlerEntryId);

  // New data and config folders leave behind what the first registration wrote. The installed
  // folder stays the same, and its entry is overwritten with one that starts this program.
  QTemporaryDir clean;
  m_folders.dataHome = clean.path() + QStringLiteral("/data");
  m_folders.configHome = clean.path() + QStringLiteral("/config");
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");
  const Registration registration = Register();
  EXPECT_EQ(registration.handlerEntryId, m_type.installedEntryId);
  EXPECT_TRUE(registration.written.isEmpty());
  // The system's caches name the installed entry; the player's own
  // mimeapps.list stays as it is.
  EXPECT_TRUE(registration.refresh.empty());
  // Not even an empty folder may be created for an account that needs nothing.
  EXPECT_FALSE(QFileInfo::exists(m_folders.dataHome));
  EXPECT_FALSE(QFileInfo::exists(m_folders.configHome));
}

// Our entry stays in place and unchanged, but mimeapps.list now names only another program. The
// next start must not ask xdg-mime to take the default back.
TEST_F(DesktopIntegrationTest, DefaultThePlayerChoseStays) {
  RunRefresh(Register());
  WriteFile(m_folders.configHome + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\napplication/x-shelfy-problem=org.example.Editor.desktop\n");
  EXPECT_TRUE(Register().refresh.empty());
}

TEST(ExecQuotingTest, EveryPathComesBackFromTheExecLine) {
  // Two layers of escaping meet here. Inside quotes the Exec rule puts a backslash before a double
  // quote, backtick, dollar or backslash, and the entry's string rule then doubles each backslash.
  // So $ becomes \\$ in the file, and one backslash becomes two and then four, written as eight in
  // this C++ source. A percent sign is doubled but needs no quotes.
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("/usr/bin/shelfy"), QStringLiteral("/usr/bin/shelfy")},
      {QStringLiteral("/opt/本棚/shelfy-1.0+x=y,z@w"), QStringLiteral("/opt/本棚/shelfy-1.0+x=y,z@w")},
      {QStringLiteral("/home/a b/shelfy"), QStringLiteral("\"/home/a b/shelfy\"")},
      {QStringLiteral("/x/\"q\"/s"), QStringLiteral("\"/x/\\\\\"q\\\\\"/s\"")},
      {QStringLiteral("/x/$HOME/`id`"), QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`\"")},
      {QStringLiteral("/x/back\\slash"), QStringLiteral("\"/x/back\\\\\\\\slash\"")},
      {QStringLiteral("/x/100%/s"), QStringLiteral("/x/100%%/s")},
      {QStringLiteral("/x/本棚/シェルフィ;|&<>~*?#()'"), QStringLiteral("\"/x/本棚/シェルフィ;|&<>~*?#()'\"")},
  };
  for (const auto& [path, quoted] : cases) {
    const std::optional<QString> result = QuoteExecArgument(path);
    ASSERT_TRUE(result) << path.toStdString();
    // Checks the way back as well: with a field code appended, ExecProgram has to undo both layers
    // and stop at the end of the first argument.
    EXPECT_EQ(*result, quoted);
    // %% is the field-code rule, which the launcher applies after unquoting.
    EXPECT_EQ(ExecProgram(*result + QStringLiteral(" %f")).replace(QStringLiteral("%%"), QStringLiteral("%")), path);
  }
}

// An entry is read line by line, so a newline in a path would end the Exec line early. Tab and
// escape are refused in the same way, and HandlerEntry has to pass the refusal on instead of
// writing a partial entry.
TEST(ExecQuotingTest, ControlCharactersCannotStandInAnEntry) {
  for (const QString& path : {QStringLiteral("/x/a\nb"), QStringLiteral("/x/a\tb"), QStringLiteral("/x/\x1b")}) {
    EXPECT_FALSE(QuoteExecArgument(path));
  }
  ProblemFileType type;
  type.executable = "/x/new\nline";
  EXPECT_FALSE(HandlerEntry(type));
}

// The program is the first argument, after leading spaces are skipped. A quote that is never
// closed yields an empty string, not the text read so far.
TEST(ExecQuotingTest, ProgramOfPlainAndMalformedExecLines) {
  EXPECT_EQ(ExecProgram(QStringLiteral("shelfy %f")), QStringLiteral("shelfy"));
  EXPECT_EQ(ExecProgram(QStringLiteral("  /opt/shelfy")), QStringLiteral("/opt/shelfy"));
  EXPECT_EQ(ExecProgram(QStringLiteral("\"/opt/no end %f")), QString());
}

// Tab and newline are reserved too but are missing from the first list, because they are refused
// altogether. The second list leaves out the percent sign, which comes back doubled rather than
// unchanged.
TEST(ExecQuotingTest, QuotedExactlyWhenAReservedCharacterIsThere) {
  for (QChar c : QStringLiteral(" \"'\\><~|&;$*?#()`")) {
    const QString path = QStringLiteral("/x/a") + c + QStringLiteral("b");
    EXPECT_TRUE(QuoteExecArgument(path)->startsWith(QLatin1Char('"'))) << path.toStdString();
  }
  for (QChar c : QStringLiteral("=+@,:!^[]{}-_.本")) {
    const QString path = QStringLiteral("/x/a") + c + QStringLiteral("b");
    EXPECT_EQ(*QuoteExecArgument(path), path);
  }
}

// Byte ff cannot occur in UTF-8, and e6 9c is a three-byte character cut short. HandlerEntry is
// stricter than QuoteExecArgument about the percent sign: the quoting alone would give 100%%, yet
// no entry is made. Relative and empty paths are refused as well.
TEST(ExecQuotingTest, NoEntryForAPathNoLauncherCanStart) {
  for (const QByteArray& path : {QByteArray("/x/ff\xff/shelfy"), QByteArray("/x/\xe6\x9c/shelfy"), QByteArray("/x/100%/shelfy"),
                                 QByteArray("relative/shelfy"), QByteArray()}) {
    ProblemFileType type;
    type.executable = path;
    EXPECT_FALSE(HandlerEntry(type)) << path.toStdString();
  }
}

// The ownership rule over a made-up file system: user 1000, whose private
// group is 1000; group 50 has other members.
TEST(OwnershipRuleTest, OnlyPathsNobodyElseCanClaimPass) {
  using Kind = PathEntry::Kind;
  // The values are kind, owner, group, mode and a flag for an access list, as the cases below use
  // them.
  const PathEntry rootDir{Kind::kDirectory, 0, 0, 0755, false};
  const PathEntry userDir{Kind::kDirectory, 1000, 1000, 0700, false};
  const PathEntry userFile{Kind::kFile, 1000, 1000, 0755, false};
  struct Case {
    const char* name;
    // Paths absent from the tree are reported as not existing.
    std::map<QByteArray, PathEntry> tree;  // "/" and "/usr" are root's 0755
    QByteArray path;
    bool passes;
  };
  // Most refusals change one thing from a passing neighbour. Mode 0775 has the group write bit 020
  // set: that passes with group 1000, which is the user's alone, and fails with group 50 or with
  // an access list. A missing file is judged by the nearest folder that exists, so one gone from
  // the user's 0700 folder passes and one gone from /tmp at 01777 does not, sticky bit or not.
  const std::vector<Case> cases = {
      {"system program", {{"/usr/bin", rootDir}, {"/usr/bin/shelfy", {Kind::kFile, 0, 0, 0755, false}}}, "/usr/bin/shelfy", true},
      {"user's build", {{"/home", rootDir}, {"/home/u", userDir}, {"/home/u/shelfy", userFile}}, "/home/u/shelfy", true},
      {"folder others may write", {{"/home", rootDir}, {"/home/u", {Kind::kDirectory, 1000, 1000, 0777, false}}, {"/home/u/shelfy", userFile}}, "/home/u/shelfy", false},
      {"sticky shared folder", {{"/tmp", {Kind::kDirectory, 0, 0, 01777, false}}, {"/tmp/b", userDir}, {"/tmp/b/shelfy", userFile}}, "/tmp/b/shelfy", false},
      {"gone from the shared folder", {{"/tmp", {Kind::kDirectory, 0, 0, 01777, false}}}, "/tmp/b/shelfy", false},
      {"gone from the user's folder", {{"/home", rootDir}, {"/home/u", userDir}}, "/home/u/old/shelfy", true},
      {"another user's folder", {{"/home", rootDir}, {"/home/v", {Kind::kDirectory, 1001, 1001, 0755, false}}, {"/home/v/shelfy", userFile}}, "/home/v/shelfy", false},
      {"another user's program", {{"/home", rootDir}, {"/home/u", userDir}, {"/home/u/shelfy", {Kind::kFile, 1001, 1001, 0755, false}}}, "/home/u/shelfy", false},
      {"program others may write", {{"/home", rootDir}, {"/home/u", userDir}, {"/home/u/shelfy", {Kind::kFile, 1000, 1000, 0757, false}}}, "/home/u/shelfy", false},
      {"group write, private group", {{"/home", rootDir}, {"/home/u", {Kind::kDirectory, 1000, 1000, 0775, false}}, {"/home/u/shelfy", userFile}}, "/home/u/shelfy", true},
      {"group write, shared group", {{"/home", rootDir}, {"/home/u", {Kind::kDirectory, 1000, 50, 0775, false}}, {"/home/u/shelfy", userFile}}, "/home/u/shelfy", false},
      {"group write, access list", {{"/home", rootDir}, {"/home/u", {Kind::kDirectory, 1000, 1000, 0775, true}}, {"/home/u/shelfy", userFile}}, "/home/u/shelfy", false},
      {"shared group root folder", {{"/usr/local", {Kind::kDirectory, 0, 50, 02775, false}}, {"/usr/local/shelfy", userFile}}, "/usr/local/shelfy", false},
      {"a link on the way", {{"/home", rootDir}, {"/home/u", {Kind::kOther, 1000, 1000, 0777, false}}}, "/home/u/shelfy", false},
      {"a folder we may not read", {{"/home", rootDir}, {"/home/u", {Kind::kUnreadable, 0, 0, 0, false}}}, "/home/u/shelfy", false},
      {"a folder where the program should be", {{"/home", rootDir}, {"/home/u", userDir}, {"/home/u/shelfy", userDir}}, "/home/u/shelfy", false},
      {"dot-dot", {{"/home", rootDir}, {"/home/u", userDir}}, "/home/u/../v/shelfy", false},
      {"relative", {}, "home/u/shelfy", false},
  };
  for (const Case& c : cases) {
    PathFacts facts;
    facts.user = 1000;
    facts.groupOfUserAlone = [](gid_t group) { return group == 1000; };
    // Capturing c by reference is fine because facts is rebuilt in each round and does not outlive
    // it. The lookup is by exact bytes, so a path with a trailing slash would count as missing.
    facts.lookup = [&c, rootDir](const QByteArray& path) {
      if (path == "/" || path == "/usr") return rootDir;
      const auto found = c.tree.find(path);
      // A default PathEntry stands for nothing being there, which both "gone" cases rely on.
      return found == c.tree.end() ? PathEntry{} : found->second;
    };
    EXPECT_EQ(NobodyElseCanPlace(c.path, facts), c.passes) << c.name;
  }
}

TEST_F(DesktopIntegrationTest, OwnershipRuleReadsTheRealFileSystemInBytes) {
  const PathFacts system = PathFacts::System();
  // The canonical path is needed because a link on the way fails the rule, and on many systems
  // /bin is itself a link.
  const QString env = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("env"))).canonicalFilePath();
  ASSERT_FALSE(env.isEmpty());
  EXPECT_TRUE(NobodyElseCanPlace(QFile::encodeName(env), system));
  // Folders named with a byte no encoding knows, one open to everybody.
  const QByteArray root = QFile::encodeName(m_root.path());
  for (const auto& [name, mode, passes] : {std::tuple{QByteArray("/ff\xff"), 0755, true}, std::tuple{QByteArray("/open\xff"), 0777, false},
                                          std::tuple{QByteArray("/sticky\xfe"), 01777, false}}) {
    // Paths are built from bytes and given straight to the system calls; going through QString
    // could not carry the byte ff unchanged.
    const QByteArray folder = root + name;
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    // mkdir's mode is cut by the umask, so chmod sets the exact bits, including the sticky one.
    ASSERT_EQ(::chmod(folder.constData(), mode_t(mode)), 0);
    const QByteArray program = folder + "/shelfy";
    // A failed open gives -1, and close(-1) fails too, so this one assertion covers both calls.
    ASSERT_EQ(::close(::open(program.constData(), O_CREAT | O_WRONLY, 0755)), 0);
    EXPECT_EQ(NobodyElseCanPlace(program, m_facts), passes) << name.toStdString();
    // Without it nobody but the user can make it again.
    ASSERT_EQ(::unlink(program.constData()), 0);
    // With the program gone the folder decides, and the answer stays as it was: 0755 passes, 0777
    // and 01777 do not.
    EXPECT_EQ(NobodyElseCanPlace(program, m_facts), passes) << name.toStdString();
    // The shared temporary folder above is nobody's own.
    if (m_root.path().startsWith(QStringLiteral("/tmp/"))) {
      // The unaltered facts see the real /tmp, so even the program in the 0755 folder is refused
      // here.
      EXPECT_FALSE(NobodyElseCanPlace(program, system));
    }
  }
}

TEST_F(DesktopIntegrationTest, ProgramInAFolderOthersCanWriteIsNotRegistered) {
  // 0757 leaves the group without write permission, so the bit for others alone has to be enough.
  // Failure messages print the mode in decimal: 511, 1023 and 495 for these three.
  for (const mode_t mode : {mode_t(0777), mode_t(01777), mode_t(0757)}) {
    // Created inside m_root, where m_facts reports real modes, and new in each round so that files
    // from one mode cannot influence the next.
    QTemporaryDir clean(m_root.path() + QStringLiteral("/run-XXXXXX"));
    m_folders.dataHome = clean.path() + QStringLiteral("/data");
    m_folders.configHome = clean.path() + QStringLiteral("/config");
    const QString open = clean.path() + QStringLiteral("/open");
    m_type.executable = QFile::encodeName(open + QStringLiteral("/shelfy"));
    WriteFile(QFile::decodeName(m_type.executable), "#!/bin/sh\n");
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), mode), 0);

    const Registration refused = Register();
    EXPECT_TRUE(refused.handlerEntryId.isEmpty()) << mode;
    EXPECT_FALSE(QFile::exists(Data(QStringLiteral("applications/") + m_type.handlerEntryId))) << mode;
    // Commands for the type package and the desktop database are allowed; setting a default is
    // not, as there is no handler to name.
    for (const RefreshCommand& command : refused.refresh) {
      EXPECT_NE(command.program, QStringLiteral("xdg-mime")) << mode;
    }
    // The type itself is only data and is still known.
    EXPECT_EQ(ReadFile(Data(QStringLiteral("mime/packages/shelfy.xml"))), kPackage);
  }
}

// The program's path is the same in both starts and only the mode of its folder changes. The rule
// is therefore applied to the existing entry again at the second start.
TEST_F(DesktopIntegrationTest, EntryOfAnEarlierStartThatOthersCouldClaimIsRemoved) {
  // An earlier start from a folder that was then opened to everybody.
  const QString build = m_root.path() + QStringLiteral("/build");
  m_type.executable = QFile::encodeName(build + QStringLiteral("/shelfy"));
  WriteFile(QFile::decodeName(m_type.executable), "#!/bin/sh\n");
  RunRefresh(Register());
  const QString entry = Data(QStringLiteral("applications/") + m_type.handlerEntryId);
  ASSERT_TRUE(QFile::exists(entry));
  ASSERT_EQ(::chmod(QFile::encodeName(build).constData(), 0777), 0);

  const Registration next = Register();
  EXPECT_FALSE(QFile::exists(entry));
  // A removed file is listed in written too, not only files with new content.
  EXPECT_EQ(next.written, QStringList{entry});
  EXPECT_EQ(next.refresh, (std::vector<RefreshCommand>{{QStringLiteral("update-desktop-database"), {Data(QStringLiteral("applications"))}}}));
  RunRefresh(next);
  // The cache is rebuilt by the refresh just run. A missing cache reads as empty and passes as
  // well, since it names no handler either.
  EXPECT_FALSE(ReadFile(Data(QStringLiteral("applications/mimeinfo.cache"))).contains(m_type.handlerEntryId.toUtf8()));
}

// The counterpart to the test above: here the existing entry starts m_program, whose folder is
// still private, and only the newly started program is refused. The entry must then survive byte
// for byte. The three names are refused for different reasons: an open folder, a byte outside
// UTF-8 and a percent sign.
TEST_F(DesktopIntegrationTest, RefusedProgramLeavesAnEntryNobodyElseCanClaim) {
  RunRefresh(Register());
  const QString entry = Data(QStringLiteral("applications/") + m_type.handlerEntryId);
  const QByteArray before = ReadFile(entry);
  ASSERT_FALSE(before.isEmpty());
  for (const QByteArray& name : {QByteArray("/open/shelfy"), QByteArray("/ff\xff/shelfy"), QByteArray("/100%/shelfy")}) {
    m_type.executable = QFile::encodeName(m_root.path()) + name;
    const QByteArray folder = m_type.executable.left(m_type.executable.lastIndexOf('/'));
    ::mkdir(folder.constData(), 0700);
    ASSERT_EQ(::close(::open(m_type.executable.constData(), O_CREAT | O_WRONLY, 0755)), 0);
    if (name.startsWith("/open")) {
      // Only the first folder is opened up; the other two keep 0700, so their names alone cause
      // the refusal.
      ASSERT_EQ(::chmod(folder.constData(), 0777), 0);
    }
    const Registration refused = Register();
    EXPECT_TRUE(refused.handlerEntryId.isEmpty()) << name.toStdString();
    EXPECT_TRUE(refused.written.isEmpty()) << name.toStdString();
    EXPECT_TRUE(refused.refresh.empty()) << name.toStdString();
    EXPECT_EQ(ReadFile(entry), before) << name.toStdString();
  }
}

// The entry tried with the launchers people use: GLib's (gio, and xdg-open
// on a GNOME desktop) and xdg-open's own when no desktop is known.
TEST_F(DesktopIntegrationTest, LaunchersStartTheRegisteredProgramWithTheFile) {
  // One place to run the program from, and whether xdg-open's own launcher is tried there.
  struct Case {
    QString folder;
    bool genericOpener;  // xdg-open's own splits the Exec line at spaces
  };
  const std::vector<Case> cases = {{QStringLiteral("plain/bin"), true},
                                   {QStringLiteral("本棚/bin+1.0=x"), true},
                                   {QStringLiteral("with space/it's (1)"), false}};
  // The log lies directly in m_root, outside the folder with the apostrophe, because the script
  // below puts its path between single quotes.
  const QString log = m_root.path() + QStringLiteral("/launched");
  for (const Case& c : cases) {
    const QString program = m_root.path() + QLatin1Char('/') + c.folder + QStringLiteral("/shelfy");
    // The program appends its first argument and a newline to the log. Quoting $1 keeps a file
    // name with spaces in one piece, so an argument split by a launcher would show up as a
    // shortened path.
    WriteFile(program, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(log) + "'\n");
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    m_type.executable = QFile::encodeName(program);
    // The program moves in each round, so the entry is rewritten and the caches refreshed before
    // the launches.
    RunRefresh(Register());
    const QString entry = Data(QStringLiteral("applications/") + m_type.handlerEntryId);
    const QString sample = m_root.path() + QStringLiteral("/samples/my problem.shf");
    WriteFile(sample, QByteArray("SHF\x06", 4) + QByteArray(66, '\x08'));

    // The first launch names the entry directly, while the others only name the file and so depend
    // on the type and its default being registered. The order matters: the loop below picks the
    // GNOME session by index 2.
    std::vector<std::pair<QString, QStringList>> launches = {
        {QStringLiteral("gio"), {QStringLiteral("launch"), entry, sample}},
        {QStringLiteral("gio"), {QStringLiteral("open"), sample}},
        {QStringLiteral("xdg-open"), {sample}},  // as on GNOME: see ToolOn
    };
    if (c.genericOpener) launches.push_back({QStringLiteral("xdg-open"), {sample}});
    for (std::size_t i = 0; i < launches.size(); ++i) {
      // Removes the line from the launch before, which would otherwise end the wait at once and
      // pass for this one.
      QFile::remove(log);
      const bool gnome = i == 2;
      ToolOn(gnome ? QStringLiteral("GNOME") : QString(), launches[i].first, launches[i].second);
      // A missing launcher fails inside ToolOn and leaves only that function; returning here
      // avoids a ten second wait for a program that was not started.
      if (HasFatalFailure()) return;
      // The program runs detached from the launcher.
      QElapsedTimer clock;
      // The wait ends when the log ends in a newline, the sign that the whole line has arrived, or
      // after 10 seconds; the comparison then shows what is there.
      clock.start();
      while (!ReadFile(log).endsWith('\n') && clock.elapsed() < 10000) QThread::msleep(20);
      EXPECT_EQ(ReadFile(log), QFile::encodeName(sample) + '\n')
          << c.folder.toStdString() << ": " << launches[i].first.toStdString() << ' ' << launches[i].second.front().toStdString()
          << (gnome ? " on GNOME" : "");
    }
  }
}

// The environment as a start finds it, restored afterwards.
class DesktopEnvironmentTest : public ::testing::Test {
 protected:
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_DIRS"};
  void SetUp() override {
    test::Core();
    // The optional keeps a variable that was unset apart from one set to an empty value, which
    // TearDown has to restore differently.
    for (const char* name : kNames) m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
  }
  // gtest calls this after a failed assertion in the test body too, so the variables come back in
  // that case as well.
  void TearDown() override {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        qputenv(name, *value);
      } else {
        qunsetenv(name);
      }
    }
  }
  std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

// SettleDesktopEnvironment has to run before the folders are read. It removes a relative single
// folder altogether, so that the default below HOME applies, and filters the list:
// rel/a:/usr/share:rel/b becomes /usr/share. The expected paths are built from the HOME the test
// was started with, so that must be set.
TEST_F(DesktopEnvironmentTest, RelativeBaseFoldersGiveWayToTheDefaultsForQtAsWell) {
  const QString home = qEnvironmentVariable("HOME");
  qputenv("XDG_CONFIG_HOME", "rel/config");
  qputenv("XDG_DATA_HOME", "rel/data");
  qputenv("XDG_CACHE_HOME", "rel/cache");
  qputenv("XDG_DATA_DIRS", "rel/a:/usr/share:rel/b");
  SettleDesktopEnvironment();
  EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
  EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CACHE_HOME"));
  EXPECT_EQ(qgetenv("XDG_DATA_DIRS"), QByteArray("/usr/share"));
  const std::optional<DesktopFolders> folders = DesktopFolders::FromEnvironment();
  ASSERT_TRUE(folders);
  EXPECT_EQ(folders->configHome, home + QStringLiteral("/.config"));
  EXPECT_EQ(folders->dataHome, home + QStringLiteral("/.local/share"));
  // Qt reads the same, so the settings land beside what the desktop sees.
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), folders->configHome);
  EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), folders->dataHome);
}

TEST_F(DesktopEnvironmentTest, WithoutAHomeNoFolderComesFromTheRoot) {
  // The empty value stands for HOME being unset; the other two are set but cannot serve as a base.
  for (const QByteArray& home : {QByteArray(), QByteArray("/"), QByteArray("relative/home")}) {
    if (home.isEmpty()) {
      qunsetenv("HOME");
    } else {
      qputenv("HOME", home);
    }
    // Needed in each round, because the end of the loop body sets both variables again.
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_FALSE(DesktopFolders::FromEnvironment()) << home.toStdString();
    // Named absolutely, the folders need no home.
    qputenv("XDG_DATA_HOME", "/data/home");
    qputenv("XDG_CONFIG_HOME", "/config/home");
    const std::optional<DesktopFolders> named = DesktopFolders::FromEnvironment();
    ASSERT_TRUE(named) << home.toStdString();
    EXPECT_EQ(named->dataHome, QStringLiteral("/data/home"));
    EXPECT_EQ(named->configHome, QStringLiteral("/config/home"));
  }
  // A start without HOME takes the account's own home folder, if it has one.
  qunsetenv("HOME");
  SettleDesktopEnvironment();
  const passwd* account = ::getpwuid(::geteuid());
  struct stat info {};
  // The account's folder counts only if it is not the root, exists, is a directory and belongs to
  // the effective user. The order of the tests matters: info is filled by stat before its fields
  // are read.
  const bool usable = account && std::strcmp(account->pw_dir, "/") != 0 && ::stat(account->pw_dir, &info) == 0 &&
                      S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
  // An unset variable reads as an empty array, so this also covers an account without a usable
  // home.
  EXPECT_EQ(qgetenv("HOME"), usable ? QByteArray(account->pw_dir) : QByteArray());
  EXPECT_NE(qgetenv("HOME"), QByteArray("/"));
}

// xdg-mime writes mimeapps.list into the folder named by XDG_CONFIG_HOME. The process environment
// points elsewhere on purpose, so the line appears in the right place only if StartRefresh hands
// the given folders to the tool.
TEST_F(DesktopEnvironmentTest, RefreshToolsWriteWhereTheRegistrationDid) {
  QTemporaryDir root;
  DesktopFolders folders;
  folders.dataHome = root.path() + QStringLiteral("/data");
  folders.configHome = root.path() + QStringLiteral("/config");
  folders.dataDirs = {QStringLiteral("/usr/share")};
  // The environment names other folders.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path() + QStringLiteral("/elsewhere")));
  StartRefresh({{QStringLiteral("xdg-mime"), {QStringLiteral("default"), QStringLiteral("a.desktop"), QString::fromLatin1(kMime)}}}, folders);
  const QString list = folders.configHome + QStringLiteral("/mimeapps.list");
  QElapsedTimer clock;
  // StartRefresh is not relied on to wait for the tool, so the file is polled for up to 20
  // seconds. Looking for the text rather than the file avoids stopping at one that exists but is
  // not filled yet.
  clock.start();
  while (!ReadFile(list).contains("a.desktop") && clock.elapsed() < 20000) QThread::msleep(20);
  EXPECT_TRUE(ReadFile(list).contains(QByteArray(kMime) + "=a.desktop"));
  EXPECT_FALSE(QFileInfo::exists(root.path() + QStringLiteral("/elsewhere")));
}

}  // namespace
}  // namespace shelfy
