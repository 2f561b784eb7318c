// The single-instance rule with real processes: the probe program takes
// part in it exactly as the game does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "single_instance.h"
#include "support/core_app.h"

namespace shelfy {
namespace {

// Waits for a line that starts with `prefix`.
QString ReadLineStarting(QProcess& process, const QString& prefix, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < timeoutMs) {
    while (process.canReadLine()) {
      const QString line = QString::fromLatin1(process.readLine()).trimmed();
      if (line.startsWith(prefix)) return line;
    }
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(100);
  }
  return {};
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    ASSERT_TRUE(m_runtime.isValid());
    ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
  }
  void TearDown() override {
    for (QProcess* p : m_processes) {
      p->kill();
      p->waitForFinished(5000);
      delete p;
    }
  }

  QProcess& Start(const QStringList& arguments, const QProcessEnvironment& environment) {
    auto* process = new QProcess;
    m_processes.push_back(process);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(QStringLiteral(SHELFY_PROBE), arguments);
    return *process;
  }
  QProcess& Start(const QStringList& arguments = {}) { return Start(arguments, m_environment); }

  // Runs a second start and returns its exit code.
  int SecondStart(const QProcessEnvironment& environment) {
    QProcess& second = Start({QStringLiteral("/some/problem.shf")}, environment);
    EXPECT_TRUE(second.waitForFinished(10000));
    return second.exitCode();
  }

  QTemporaryDir m_runtime;
  QProcessEnvironment m_environment;
  std::vector<QProcess*> m_processes;
};

TEST_F(SingleInstanceTest, SecondStartRestoresTheMinimisedWindowHandsOnTheTokenAndEnds) {
  QProcess& first = Start({QStringLiteral("--minimised")});
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("ready")), QStringLiteral("ready"));
  QProcessEnvironment launcher = m_environment;
  launcher.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("launcher-token_42"));
  EXPECT_EQ(SecondStart(launcher), 0);
  EXPECT_EQ(ReadLineStarting(first, QStringLiteral("activated")),
            QStringLiteral("activated minimised=0 active=window token=launcher-token_42"));
  EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, SecondStartRaisesTheOpenDialogAboveTheWindow) {
  QProcess& first = Start({QStringLiteral("--dialog")});
  ASSERT_EQ(ReadLineStarting(first, QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(SecondStart(m_environment), 0);
  EXPECT_EQ(ReadLineStarting(first, QStringLiteral("activated")), QStringLiteral("activated minimised=0 active=dialog token="));
}

TEST_F(SingleInstanceTest, LockAndSocketOfAKilledProcessDoNotStopTheNextStart) {
  QProcess& crashed = Start();
  ASSERT_EQ(ReadLineStarting(crashed, QStringLiteral("ready")), QStringLiteral("ready"));
  crashed.kill();
  ASSERT_TRUE(crashed.waitForFinished(5000));
  const std::optional<InstanceAddress> address = [&] {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    return DefaultInstanceAddress();
  }();
  ASSERT_TRUE(address);
  ASSERT_TRUE(QFile::exists(address->lockPath));
  ASSERT_TRUE(QFile::exists(address->socketPath));

  QProcess& next = Start();
  ASSERT_EQ(ReadLineStarting(next, QStringLiteral("ready")), QStringLiteral("ready"));
  EXPECT_EQ(SecondStart(m_environment), 0);
  EXPECT_FALSE(ReadLineStarting(next, QStringLiteral("activated")).isEmpty());
}

TEST_F(SingleInstanceTest, SecondStartWhileTheFirstIsNotListeningYetEndsSilently) {
  const std::optional<InstanceAddress> address = [&] {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    return DefaultInstanceAddress();
  }();
  ASSERT_TRUE(address);
  SingleInstance starting(*address);
  ASSERT_TRUE(starting.TryBecomeFirst());
  EXPECT_EQ(SecondStart(m_environment), 3);
}

TEST_F(SingleInstanceTest, SixSimultaneousStartsLeaveOne) {
  std::vector<QProcess*> started;
  for (int i = 0; i < 6; ++i) started.push_back(&Start());
  for (QProcess* p : started) ASSERT_TRUE(p->waitForStarted(5000));
  int ended = 0;
  QElapsedTimer clock;
  clock.start();
  while (ended < 5 && clock.elapsed() < 15000) {
    ended = 0;
    for (QProcess* p : started) ended += p->state() == QProcess::NotRunning ? 1 : 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    started.front()->waitForFinished(50);
  }
  // The survivor goes on running.
  QProcess* survivor = nullptr;
  for (QProcess* p : started) {
    if (p->state() != QProcess::NotRunning) survivor = p;
  }
  ASSERT_EQ(ended, 5);
  ASSERT_NE(survivor, nullptr);
  EXPECT_FALSE(survivor->waitForFinished(500));
  for (QProcess* p : started) {
    if (p == survivor) continue;
    EXPECT_TRUE(p->exitCode() == 0 || p->exitCode() == 3) << p->exitCode();
  }
}

// The lock and the socket live where only this user may go, one name per
// display.
class InstanceAddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_saved = {qgetenv("XDG_RUNTIME_DIR"), qgetenv("WAYLAND_DISPLAY"), qgetenv("DISPLAY")};
  }
  void TearDown() override {
    qputenv("XDG_RUNTIME_DIR", m_saved[0]);
    qputenv("WAYLAND_DISPLAY", m_saved[1]);
    qputenv("DISPLAY", m_saved[2]);
  }
  QString Folder(mode_t mode) {
    const QString path = m_dir.path() + QStringLiteral("/run%1").arg(mode, 0, 8);
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    return path;
  }
  QString Socket(const char* wayland, const char* display) {
    qputenv("WAYLAND_DISPLAY", wayland);
    qputenv("DISPLAY", display);
    const std::optional<InstanceAddress> address = DefaultInstanceAddress();
    return address ? address->socketPath : QString();
  }

  QTemporaryDir m_dir;
  std::array<QByteArray, 3> m_saved;
};

TEST_F(InstanceAddressTest, PrivateRuntimeFolderHoldsOneNamePerDisplay) {
  const QString runtime = Folder(0700);
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  const QString x0 = Socket("", ":0");
  EXPECT_TRUE(x0.startsWith(runtime + QLatin1Char('/'))) << x0.toStdString();
  EXPECT_EQ(Socket("", ":0.0"), x0);
  EXPECT_NE(Socket("", ":1"), x0);
  EXPECT_NE(Socket("wayland-0", ":0"), x0);
  EXPECT_EQ(Socket("wayland-0", ":0"), Socket("wayland-0", ":5"));
  // Nothing in a display name reaches outside the folder.
  EXPECT_TRUE(QFileInfo(Socket("../../etc/x", "")).absolutePath() == runtime);
  const std::optional<InstanceAddress> address = DefaultInstanceAddress();
  ASSERT_TRUE(address);
  EXPECT_EQ(QFileInfo(address->lockPath).absolutePath(), runtime);
}

TEST_F(InstanceAddressTest, FolderOthersMayEnterIsNotUsed) {
  for (mode_t mode : {mode_t(0770), mode_t(0777), mode_t(0701)}) {
    const QString open = Folder(mode);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    const QString socket = Socket("", ":0");
    EXPECT_FALSE(socket.startsWith(open)) << mode;
    if (socket.isEmpty()) continue;
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(socket).absolutePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, ::geteuid());
  }
}

TEST(ActivationRequestTest, EncodesAndDecodesTheLaunchersTokens) {
  const std::vector<ActivationRequest> requests = {
      {}, {"token-1", {}}, {{}, "startup_TIME1234"}, {"a", "b"}};
  for (const ActivationRequest& request : requests) {
    const std::optional<ActivationRequest> decoded = ActivationRequest::Decode(request.Encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, request);
  }
}

TEST(ActivationRequestTest, RefusesWhatIsNoRequest) {
  const std::vector<QByteArray> refused = {
      "", "\n\n", "shelfy-activate 1\n", "shelfy-activate 2\n\n", "hello\n\n",
      "shelfy-activate 1\nfile /tmp/x.shf\n\n", "shelfy-activate 1\ntoken \n\n",
      "shelfy-activate 1\ntoken a b\n\n", "shelfy-activate 1\ntoken a\ntoken b\n\n",
      "shelfy-activate 1\ntoken " + QByteArray(2000, 'x') + "\n\n"};
  for (const QByteArray& bytes : refused) EXPECT_FALSE(ActivationRequest::Decode(bytes)) << bytes.toStdString();
}

TEST(ActivationRequestTest, UnprintableTokensFromTheEnvironmentAreDropped) {
  qputenv("XDG_ACTIVATION_TOKEN", "bad\x01token");
  qputenv("DESKTOP_STARTUP_ID", "good_TIME5");
  const ActivationRequest request = ActivationRequest::FromEnvironment();
  EXPECT_TRUE(request.activationToken.isEmpty());
  EXPECT_EQ(request.startupId, QByteArray("good_TIME5"));
  qunsetenv("XDG_ACTIVATION_TOKEN");
  qunsetenv("DESKTOP_STARTUP_ID");
}

}  // namespace
}  // namespace shelfy
