// The real game started as a player's desktop would start it: one running
// game per session, and the problem-file type registered by the start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "desktop_integration.h"
#include "single_instance.h"
#include "support/core_app.h"

namespace shelfy {
namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    const std::optional<InstanceAddress> address = DefaultInstanceAddress();
    ASSERT_TRUE(address);
    m_address = *address;
    m_socket = address->socketPath;
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const char* desktop : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
      m_environment.remove(QString::fromLatin1(desktop));
    }
    // No installed entry or type interferes.
    m_environment.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
  }
  void TearDown() override {
    for (QProcess* p : m_processes) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
  }

  // Starts a game that TearDown will stop. The process is listed before it starts, so an early end
  // of the test still reaches it. The list holds pointers, so the returned reference stays valid
  // when later starts make the list grow.
  QProcess& Start(const QStringList& arguments = {}) {
    auto* process = new QProcess;
    m_processes.push_back(process);
    process->setProcessEnvironment(m_environment);
    process->start(QStringLiteral(SHELFY_EXECUTABLE), arguments);
    return *process;
  }

  // True once a running game answers on its socket.
  bool WaitListening(QProcess& game, int timeoutMs = 20000) {
    // Gives up as soon as the process has ended, not only when the time is over. A process just
    // started counts as Starting, so the first round is still entered.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && game.state() != QProcess::NotRunning) {
      // A hand-over the game answers (it only brings the window forward).
      if (SingleInstance(m_address).HandOver({}, 200)) return true;
      // A pause of at most 50 ms that also lets QProcess notice an exit. No event loop runs here,
      // so state() would otherwise stay out of date.
      game.waitForFinished(50);
    }
    return false;
  }

  static QString DataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
  static QString ConfigHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

  // Maps each file below the root to its time of last change. Comparing two such maps shows added,
  // removed and rewritten files alike.
  static std::map<QString, QDateTime> Stamps(const QString& root) {
    std::map<QString, QDateTime> stamps;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      it.next();
      stamps[it.filePath()] = it.fileInfo().lastModified();
    }
    return stamps;
  }

  InstanceAddress m_address;
  QString m_socket;
  QProcessEnvironment m_environment;
  std::vector<QProcess*> m_processes;
};

TEST_F(StartupTest, SecondStartWithAFileEndsAtOnceAndLeavesTheGameAsItWas) {
  QProcess& game = Start();
  ASSERT_TRUE(WaitListening(game));
  const QString settings = ConfigHome() + QStringLiteral("/Corvanel/Shelfy.conf");
  const QDateTime settingsBefore = QFileInfo(settings).lastModified();

  QProcess& second = Start({QStringLiteral("/nowhere/problem.shf")});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(game.state(), QProcess::Running);
  EXPECT_EQ(QFileInfo(settings).lastModified(), settingsBefore);
}

TEST_F(StartupTest, TwoStartsAtTheSameMomentLeaveOneGame) {
  QProcess& a = Start();
  QProcess& b = Start();
  ASSERT_TRUE(a.waitForStarted(5000));
  ASSERT_TRUE(b.waitForStarted(5000));
  QElapsedTimer clock;
  clock.start();
  // Ends when either game stops. The two short waits are the pause and also refresh both states.
  while (a.state() != QProcess::NotRunning && b.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
    a.waitForFinished(50);
    b.waitForFinished(50);
  }
  // If neither has ended, a counts as the survivor and the check on b fails. If both have ended, b
  // counts as the survivor and WaitListening returns false.
  QProcess& survivor = a.state() == QProcess::NotRunning ? b : a;
  QProcess& ended = &survivor == &a ? b : a;
  EXPECT_EQ(ended.state(), QProcess::NotRunning);
  EXPECT_EQ(ended.exitCode(), 0);
  EXPECT_TRUE(WaitListening(survivor));
  EXPECT_FALSE(survivor.waitForFinished(300));
}

TEST_F(StartupTest, GameKilledWithItsLockAndSocketDoesNotStopTheNextStart) {
  QProcess& crashed = Start();
  ASSERT_TRUE(WaitListening(crashed));
  // A killed process gets no chance to clean up, so the socket file stays behind. The check on the
  // file makes sure the next start really meets that leftover.
  crashed.kill();
  ASSERT_TRUE(crashed.waitForFinished(5000));
  ASSERT_TRUE(QFile::exists(m_socket));

  QProcess& next = Start();
  ASSERT_TRUE(WaitListening(next));
  // Shows that the game started over the leftovers is a full owner of the session: a further start
  // gives way to it.
  QProcess& third = Start();
  ASSERT_TRUE(third.waitForFinished(10000));
  EXPECT_EQ(third.exitCode(), 0);
  EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(StartupTest, StartRegistersTheFileTypeAndTheNextStartRewritesNothing) {
  QProcess& game = Start();
  ASSERT_TRUE(WaitListening(game));
  // The desktop tools run beside the game; wait for the last of them.
  const QString defaults = ConfigHome() + QStringLiteral("/mimeapps.list");
  QElapsedTimer clock;
  clock.start();
  auto registered = [&] {
    QFile file(defaults);
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("application/x-shelfy-problem=") &&
           QFile::exists(DataHome() + QStringLiteral("/mime/mime.cache")) &&
           QFile::exists(DataHome() + QStringLiteral("/applications/mimeinfo.cache"));
  };
  while (!registered() && clock.elapsed() < 15000) game.waitForFinished(50);
  ASSERT_TRUE(registered());

  const QString sample = DataHome() + QStringLiteral("/../sample.shf");
  {
    QFile file(sample);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("SHF\x06", 4) + QByteArray(66, '\x0c'));
  }
  QProcess query;
  query.setProcessEnvironment(m_environment);
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), sample});
  ASSERT_TRUE(query.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(query.readAllStandardOutput()).trimmed(), QStringLiteral("application/x-shelfy-problem"));
  QFile entry(DataHome() + QStringLiteral("/applications/com.corvanel.Shelfy.OpenProblem.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString executable = QFileInfo(QStringLiteral(SHELFY_EXECUTABLE)).canonicalFilePath();
  // The build folder is one nobody else may write, so the start registers it.
  EXPECT_TRUE(entry.readAll().contains("\nExec=" + QuoteExecArgument(executable)->toUtf8() + " %f\n"));

  game.kill();
  ASSERT_TRUE(game.waitForFinished(5000));
  const auto data = Stamps(DataHome());
  const QDateTime defaultsStamp = QFileInfo(defaults).lastModified();
  QProcess& again = Start();
  ASSERT_TRUE(WaitListening(again));
  // Registration runs right after the window shows; give it ample time.
  again.waitForFinished(1000);
  EXPECT_EQ(Stamps(DataHome()), data);
  EXPECT_EQ(QFileInfo(defaults).lastModified(), defaultsStamp);
}

// Waits for the desktop tools the start ran beside the game.
bool WaitRegistered(QProcess& game, const QString& dataHome, const QString& configHome) {
  auto registered = [&] {
    QFile file(configHome + QStringLiteral("/mimeapps.list"));
    return file.open(QIODevice::ReadOnly) && file.readAll().contains("application/x-shelfy-problem=") &&
           QFile::exists(dataHome + QStringLiteral("/applications/mimeinfo.cache"));
  };
  QElapsedTimer clock;
  clock.start();
  while (!registered() && clock.elapsed() < 15000) game.waitForFinished(50);
  return registered();
}

TEST_F(StartupTest, RelativeBaseFoldersAreIgnoredByTheGameAndTheTools) {
  QTemporaryDir root;
  const QString home = root.path() + QStringLiteral("/home");
  const QString cwd = root.path() + QStringLiteral("/cwd");
  ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(cwd));
  m_environment.insert(QStringLiteral("HOME"), home);
  m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("rel/config"));
  m_environment.insert(QStringLiteral("XDG_DATA_HOME"), QStringLiteral("rel/data"));
  auto* game = new QProcess;
  m_processes.push_back(game);
  game->setProcessEnvironment(m_environment);
  game->setWorkingDirectory(cwd);
  game->start(QStringLiteral(SHELFY_EXECUTABLE), {});
  ASSERT_TRUE(WaitListening(*game));
  // Where a desktop that keeps the rules looks: the defaults under HOME.
  EXPECT_TRUE(WaitRegistered(*game, home + QStringLiteral("/.local/share"), home + QStringLiteral("/.config")));
  EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.local/share/applications/com.corvanel.Shelfy.OpenProblem.desktop")));
  EXPECT_EQ(QDir(cwd).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

TEST_F(StartupTest, NoHomeCreatesNothingAtTheRoot) {
  const bool configBefore = QFileInfo::exists(QStringLiteral("/.config"));
  const bool localBefore = QFileInfo::exists(QStringLiteral("/.local"));
  QTemporaryDir fresh;
  const QString data = fresh.path() + QStringLiteral("/data");
  const QString config = fresh.path() + QStringLiteral("/config");
  m_environment.remove(QStringLiteral("HOME"));
  m_environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
  m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  QProcess& game = Start();
  ASSERT_TRUE(WaitListening(game));
  // The folders the environment names absolutely are the ones used.
  EXPECT_TRUE(WaitRegistered(game, data, config));
  EXPECT_EQ(QFileInfo::exists(QStringLiteral("/.config")), configBefore);
  EXPECT_EQ(QFileInfo::exists(QStringLiteral("/.local")), localBefore);
}

// The game run from a folder whose name is no UTF-8: no entry can name it,
// so none is written and none becomes the default; the game runs. The
// folder lies beside the build, which nobody else may write either.
TEST_F(StartupTest, ProgramInAFolderNamedWithoutAnEncodingRunsAndRegistersNothing) {
  QTemporaryDir root(QFileInfo(QStringLiteral(SHELFY_EXECUTABLE)).absolutePath() + QStringLiteral("/encoding-test-XXXXXX"));
  ASSERT_TRUE(root.isValid());
  const QString data = root.path() + QStringLiteral("/data");
  const QString config = root.path() + QStringLiteral("/config");
  m_environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
  m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  const QByteArray folder = QFile::encodeName(root.path()) + "/ff\xff";
  ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
  const QByteArray copy = folder + "/shelfy";
  {
    // QFile cannot spell the name; copy by bytes.
    QFile from(QStringLiteral(SHELFY_EXECUTABLE));
    ASSERT_TRUE(from.open(QIODevice::ReadOnly));
    const QByteArray bytes = from.readAll();
    const int fd = ::open(copy.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0755);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
  }
  auto* game = new QProcess;
  m_processes.push_back(game);
  game->setProcessEnvironment(m_environment);
  // QProcess spells the program through its own encoding; a shell does not.
  game->setProgram(QStringLiteral("/bin/sh"));
  game->setArguments({QStringLiteral("-c"), QStringLiteral("exec \"$(printf '%s/ff\\377/shelfy' \"$1\")\""), QStringLiteral("sh"), root.path()});
  game->start();
  ASSERT_TRUE(WaitListening(*game));
  // The registration runs right after the window shows; the type is there
  // once its tools have run, the handler never.
  QElapsedTimer clock;
  clock.start();
  while (!QFile::exists(data + QStringLiteral("/mime/mime.cache")) && clock.elapsed() < 15000) game->waitForFinished(50);
  EXPECT_TRUE(QFile::exists(data + QStringLiteral("/mime/mime.cache")));
  EXPECT_FALSE(QFile::exists(data + QStringLiteral("/applications/com.corvanel.Shelfy.OpenProblem.desktop")));
  QFile defaults(config + QStringLiteral("/mimeapps.list"));
  EXPECT_FALSE(defaults.open(QIODevice::ReadOnly) && defaults.readAll().contains("application/x-shelfy-problem="));
  EXPECT_EQ(game->state(), QProcess::Running);
  // QTemporaryDir cannot spell the name either.
  ::unlink(copy.constData());
  ::rmdir(folder.constData());
}

}  // namespace
}  // namespace shelfy
