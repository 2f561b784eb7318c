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

#include <map>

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

  QProcess& Start(const QStringList& arguments = {}) {
    auto* process = new QProcess;
    m_processes.push_back(process);
    process->setProcessEnvironment(m_environment);
    process->start(QStringLiteral(SHELFY_EXECUTABLE), arguments);
    return *process;
  }

  // True once a running game answers on its socket.
  bool WaitListening(QProcess& game, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs && game.state() != QProcess::NotRunning) {
      // A hand-over the game answers (it only brings the window forward).
      if (SingleInstance(m_address).HandOver({}, 200)) return true;
      game.waitForFinished(50);
    }
    return false;
  }

  static QString DataHome() { return qEnvironmentVariable("XDG_DATA_HOME"); }
  static QString ConfigHome() { return qEnvironmentVariable("XDG_CONFIG_HOME"); }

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
  while (a.state() != QProcess::NotRunning && b.state() != QProcess::NotRunning && clock.elapsed() < 15000) {
    a.waitForFinished(50);
    b.waitForFinished(50);
  }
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
  crashed.kill();
  ASSERT_TRUE(crashed.waitForFinished(5000));
  ASSERT_TRUE(QFile::exists(m_socket));

  QProcess& next = Start();
  ASSERT_TRUE(WaitListening(next));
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
  EXPECT_TRUE(entry.readAll().contains("\nExec=\"" + executable.toUtf8() + "\" %f\n"));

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

}  // namespace
}  // namespace shelfy
