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
#include <QTemporaryDir>

#include <map>

#include "desktop_integration.h"
#include "support/core_app.h"

namespace shelfy {
namespace {

constexpr char kMime[] = "application/x-shelfy-problem";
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

void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DesktopIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    ASSERT_TRUE(m_root.isValid());
    m_folders.dataHome = m_root.path() + QStringLiteral("/data");
    m_folders.configHome = m_root.path() + QStringLiteral("/config");
    m_folders.dataDirs = {m_root.path() + QStringLiteral("/installed")};
    m_program = m_root.path() + QStringLiteral("/bin dir/shelfy");
    WriteFile(m_program, "#!/bin/sh\n");
    QFile::setPermissions(m_program, QFile::permissions(m_program) | QFileDevice::ExeOwner);

    m_type.mimeType = QString::fromLatin1(kMime);
    m_type.mimePackageName = QStringLiteral("shelfy.xml");
    m_type.mimePackage = kPackage;
    m_type.installedEntryId = QStringLiteral("com.corvanel.Shelfy.desktop");
    m_type.handlerEntryId = QStringLiteral("com.corvanel.Shelfy.OpenProblem.desktop");
    m_type.iconName = QStringLiteral("shelfy");
    m_type.icons = {{16, "png16"}, {48, "png48"}};
    m_type.executable = m_program;
  }

  QString Data(const QString& relative) const { return m_folders.dataHome + QLatin1Char('/') + relative; }
  QString Installed(const QString& relative) const { return m_folders.dataDirs.front() + QLatin1Char('/') + relative; }

  // Runs a desktop tool the way a desktop session would see our folders.
  QString Tool(const QString& program, const QStringList& arguments) const {
    const QString path = QStandardPaths::findExecutable(program);
    EXPECT_FALSE(path.isEmpty()) << program.toStdString() << " is missing (scripts/setup.sh installs it)";
    if (path.isEmpty()) return {};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      environment.remove(QString::fromLatin1(desktop));
    }
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_folders.dataHome);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folders.configHome);
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_folders.dataDirs.join(QLatin1Char(':')) + QStringLiteral(":/usr/share"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(path, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

  void RunRefresh(const Registration& registration) const {
    for (const RefreshCommand& command : registration.refresh) Tool(command.program, command.arguments);
  }

  QString FileType(const QString& name, const QByteArray& bytes) const {
    const QString path = m_root.path() + QStringLiteral("/samples/") + name;
    WriteFile(path, bytes);
    return Tool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), path});
  }

  std::map<QString, QDateTime> Stamps() const {
    std::map<QString, QDateTime> stamps;
    for (const QString& root : {m_folders.dataHome, m_folders.configHome}) {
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

  void InstallMenuEntry(const QString& exec) {
    WriteFile(Installed(QStringLiteral("applications/com.corvanel.Shelfy.desktop")),
              "[Desktop Entry]\nType=Application\nName=Shelfy\nExec=" + exec.toUtf8() +
                  " %f\nIcon=shelfy\nMimeType=application/x-shelfy-problem;\n");
  }

  QTemporaryDir m_root;
  DesktopFolders m_folders;
  QString m_program;
  ProblemFileType m_type;
};

TEST_F(DesktopIntegrationTest, FreshRegistrationIsWhatTheDesktopToolsSee) {
  const Registration first = RegisterProblemFileType(m_type, m_folders);
  EXPECT_EQ(first.handlerEntryId, m_type.handlerEntryId);
  const std::vector<RefreshCommand> expected = {
      {QStringLiteral("update-mime-database"), {Data(QStringLiteral("mime"))}},
      {QStringLiteral("update-desktop-database"), {Data(QStringLiteral("applications"))}},
      {QStringLiteral("xdg-mime"), {QStringLiteral("default"), m_type.handlerEntryId, QString::fromLatin1(kMime)}}};
  EXPECT_EQ(first.refresh, expected);
  EXPECT_EQ(ReadFile(Data(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png"))), QByteArray("png48"));
  RunRefresh(first);

  EXPECT_EQ(FileType(QStringLiteral("problem.shf"), "anything"), QString::fromLatin1(kMime));
  EXPECT_EQ(FileType(QStringLiteral("renamed"), QByteArray("SHF\x06", 4) + QByteArray(66, '\x08')), QString::fromLatin1(kMime));
  EXPECT_NE(FileType(QStringLiteral("other"), "SHF\x05 not a problem"), QString::fromLatin1(kMime));
  EXPECT_EQ(Tool(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(kMime)}),
            m_type.handlerEntryId);

  // The entry is valid, opens the file with this program and adds nothing
  // to the menu.
  const QString entry = Data(QStringLiteral("applications/") + m_type.handlerEntryId);
  Tool(QStringLiteral("desktop-file-validate"), {entry});
  const QByteArray text = ReadFile(entry);
  EXPECT_TRUE(text.contains("\nNoDisplay=true\n"));
  EXPECT_TRUE(text.contains("\nExec=\"" + m_program.toUtf8() + "\" %f\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\nTryExec=" + m_program.toUtf8() + "\n")) << text.toStdString();
}

TEST_F(DesktopIntegrationTest, SecondStartRewritesNothing) {
  RunRefresh(RegisterProblemFileType(m_type, m_folders));
  const auto before = Stamps();
  ASSERT_FALSE(before.empty());
  const Registration second = RegisterProblemFileType(m_type, m_folders);
  EXPECT_TRUE(second.written.isEmpty()) << second.written.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(second.refresh.empty());
  EXPECT_EQ(Stamps(), before);
}

TEST_F(DesktopIntegrationTest, MovedProgramRewritesTheEntryAndItsDefault) {
  RunRefresh(RegisterProblemFileType(m_type, m_folders));
  m_type.executable = m_root.path() + QStringLiteral("/elsewhere/shelfy");
  WriteFile(m_type.executable, "#!/bin/sh\n");
  const Registration moved = RegisterProblemFileType(m_type, m_folders);
  EXPECT_EQ(moved.written, QStringList{Data(QStringLiteral("applications/") + m_type.handlerEntryId)});
  ASSERT_EQ(moved.refresh.size(), 2u);
  EXPECT_EQ(moved.refresh[0].program, QStringLiteral("update-desktop-database"));
  EXPECT_EQ(moved.refresh[1].program, QStringLiteral("xdg-mime"));
}

TEST_F(DesktopIntegrationTest, InstalledEntryStartingThisProgramIsUsedAsItIs) {
  // An earlier run from here left its own entry; the installation now serves.
  RunRefresh(RegisterProblemFileType(m_type, m_folders));
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");

  const Registration registration = RegisterProblemFileType(m_type, m_folders);
  EXPECT_EQ(registration.handlerEntryId, m_type.installedEntryId);
  EXPECT_FALSE(QFile::exists(Data(QStringLiteral("applications/") + m_type.handlerEntryId)));
  const std::vector<RefreshCommand> expected = {
      {QStringLiteral("update-desktop-database"), {Data(QStringLiteral("applications"))}},
      {QStringLiteral("xdg-mime"), {QStringLiteral("default"), m_type.installedEntryId, QString::fromLatin1(kMime)}}};
  EXPECT_EQ(registration.refresh, expected);
  RunRefresh(registration);
  EXPECT_TRUE(RegisterProblemFileType(m_type, m_folders).refresh.empty());
}

TEST_F(DesktopIntegrationTest, FreshAccountWithAnInstallationWritesOnlyTheDefault) {
  InstallMenuEntry(QStringLiteral("shelfy-not-on-path-%1").arg(QCoreApplication::applicationPid()));
  const Registration other = RegisterProblemFileType(m_type, m_folders);
  // That entry starts another program: ours opens the files, hidden.
  EXPECT_EQ(other.handlerEntryId, m_type.handlerEntryId);

  QTemporaryDir clean;
  m_folders.dataHome = clean.path() + QStringLiteral("/data");
  m_folders.configHome = clean.path() + QStringLiteral("/config");
  InstallMenuEntry(*QuoteExecArgument(m_program));
  WriteFile(Installed(QStringLiteral("mime/packages/shelfy.xml")), kPackage);
  WriteFile(Installed(QStringLiteral("icons/hicolor/48x48/apps/shelfy.png")), "installed");
  const Registration registration = RegisterProblemFileType(m_type, m_folders);
  EXPECT_TRUE(registration.written.isEmpty());
  EXPECT_EQ(registration.refresh, (std::vector<RefreshCommand>{{QStringLiteral("xdg-mime"),
                                                                 {QStringLiteral("default"), m_type.installedEntryId, QString::fromLatin1(kMime)}}}));
}

TEST_F(DesktopIntegrationTest, DefaultThePlayerChoseStays) {
  RunRefresh(RegisterProblemFileType(m_type, m_folders));
  WriteFile(m_folders.configHome + QStringLiteral("/mimeapps.list"),
            "[Default Applications]\napplication/x-shelfy-problem=org.example.Editor.desktop\n");
  EXPECT_TRUE(RegisterProblemFileType(m_type, m_folders).refresh.empty());
}

TEST(ExecQuotingTest, EveryPathComesBackFromTheExecLine) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("/usr/bin/shelfy"), QStringLiteral("\"/usr/bin/shelfy\"")},
      {QStringLiteral("/home/a b/shelfy"), QStringLiteral("\"/home/a b/shelfy\"")},
      {QStringLiteral("/x/\"q\"/s"), QStringLiteral("\"/x/\\\\\"q\\\\\"/s\"")},
      {QStringLiteral("/x/$HOME/`id`"), QStringLiteral("\"/x/\\\\$HOME/\\\\`id\\\\`\"")},
      {QStringLiteral("/x/back\\slash"), QStringLiteral("\"/x/back\\\\\\\\slash\"")},
      {QStringLiteral("/x/100%/s"), QStringLiteral("\"/x/100%%/s\"")},
      {QStringLiteral("/x/本棚/シェルフィ;|&<>~*?#()'"), QStringLiteral("\"/x/本棚/シェルフィ;|&<>~*?#()'\"")},
  };
  for (const auto& [path, quoted] : cases) {
    const std::optional<QString> result = QuoteExecArgument(path);
    ASSERT_TRUE(result) << path.toStdString();
    EXPECT_EQ(*result, quoted);
    // %% is the field-code rule, which the launcher applies after unquoting.
    EXPECT_EQ(ExecProgram(*result + QStringLiteral(" %f")).replace(QStringLiteral("%%"), QStringLiteral("%")), path);
  }
}

TEST(ExecQuotingTest, ControlCharactersCannotStandInAnEntry) {
  for (const QString& path : {QStringLiteral("/x/a\nb"), QStringLiteral("/x/a\tb"), QStringLiteral("/x/\x1b")}) {
    EXPECT_FALSE(QuoteExecArgument(path));
  }
  ProblemFileType type;
  type.executable = QStringLiteral("/x/new\nline");
  EXPECT_FALSE(HandlerEntry(type));
}

TEST(ExecQuotingTest, ProgramOfPlainAndMalformedExecLines) {
  EXPECT_EQ(ExecProgram(QStringLiteral("shelfy %f")), QStringLiteral("shelfy"));
  EXPECT_EQ(ExecProgram(QStringLiteral("  /opt/shelfy")), QStringLiteral("/opt/shelfy"));
  EXPECT_EQ(ExecProgram(QStringLiteral("\"/opt/no end %f")), QString());
}

}  // namespace
}  // namespace shelfy
