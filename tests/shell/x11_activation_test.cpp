// A second start on a real X server with a window manager: the minimised
// game comes back, and its open dialog is the window that gets the focus.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>
#include <ctime>
#include <functional>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include "single_instance.h"
#include "support/core_app.h"
#include "support/private_display.h"

namespace shelfy {
namespace {

// Drives the game from outside on a private X display, with openbox managing the windows, and
// judges it by what xdotool and xprop report. SetUp has to bring up the server first and the
// window manager second, and it keeps the display's environment in m_environment, which Run hands
// to each tool. Nothing on the display changes synchronously, so the tests act through Run and
// then poll through Eventually. The tests start the game themselves in m_game, and TearDown ends
// whatever still runs.
class X11ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
      }
    }
    const QString display = test::StartPrivateDisplay(m_server);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    m_environment = test::OnDisplay(display);
    m_windowManager.setProcessEnvironment(m_environment);
    m_windowManager.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(m_windowManager.waitForStarted(5000));
    // Generous: openbox comes up slowly on a busy machine.
    ASSERT_TRUE(Eventually(
        [&] {
          // A window manager that follows EWMH sets this root property once it is in charge. Until
          // then xprop's answer has no window id, and windowactivate or windowminimize would have
          // nobody to carry them out.
          return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QStringLiteral("window id"));
        },
        60000))
        << "openbox " << (m_windowManager.state() == QProcess::Running ? "runs" : "ended") << ": "
        << m_windowManager.readAllStandardError().toStdString();
  }
  // Clients go before the server they are connected to. This also runs after a skip or a failed
  // assertion in SetUp, when some of the processes were never started; both calls then do nothing.
  void TearDown() override {
    for (QProcess* p : {&m_game, &m_windowManager, &m_server}) {
      p->kill();
      p->waitForFinished(5000);
    }
  }

  // Gives the trimmed standard output, or an empty string when the program cannot start or takes
  // over ten seconds. The exit code is not looked at, so callers tell failure by missing text.
  QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
  }

  // The condition is tried before the clock is read, so it runs at least once even with a tiny
  // timeout. Time spent inside the condition counts too: one slow Run can carry the wait past
  // timeoutMs.
  static bool Eventually(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThreadSleep(50);
    }
    return true;
  }
  // Keeps the event loop turning while it waits, so QProcess can notice output and exits. The loop
  // is needed because processEvents returns as soon as the queue is empty.
  static void QThreadSleep(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
  }

  QString WindowState(const QString& window) {
    return Run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
  }
  // With no active window xdotool prints no id, and the name is then empty without a second call.
  QString ActiveWindowName() {
    const QString active = Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    return active.isEmpty() ? QString() : Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), active});
  }

  QProcess m_server;
  QProcess m_windowManager;
  QProcess m_game;
  QProcessEnvironment m_environment;
};

TEST_F(X11ActivationTest, SecondStartRestoresTheGameAndFocusesItsDialog) {
  // The game's address depends on its display.
  qputenv("DISPLAY", m_environment.value(QStringLiteral("DISPLAY")).toLocal8Bit());
  // DefaultInstanceAddress runs in this process, where m_environment has no effect, so the test's
  // own variables must be set before it is called.
  qunsetenv("WAYLAND_DISPLAY");
  const std::optional<InstanceAddress> address = DefaultInstanceAddress();
  ASSERT_TRUE(address);
  m_game.setProcessEnvironment(m_environment);
  m_game.start(QStringLiteral(SHELFY_EXECUTABLE), {});
  ASSERT_TRUE(m_game.waitForStarted(5000));
  // A hand-over that succeeds shows that the game is up and answering at its address.
  ASSERT_TRUE(Eventually([&] { return SingleInstance(*address).HandOver({}, 200); }))
      << m_game.readAllStandardError().toStdString();
  // xdotool prints one window id per line; the first is kept, and no match leaves an empty string.
  const QString window = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                                         QString::number(m_game.processId()), QStringLiteral("--name"),
                                                         QStringLiteral("^Shelfy for Windows$")})
                           .section(QLatin1Char('\n'), 0, 0);
  ASSERT_FALSE(window.isEmpty());

  // The about box is open, then the game is minimised.
  Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("alt+h")});
  // Gives the menu time to open. The next key names no window, so it goes to whatever holds the
  // keyboard by then.
  QThreadSleep(300);
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("a")});
  ASSERT_TRUE(Eventually([&] { return ActiveWindowName() == QStringLiteral("バージョン情報"); })) << ActiveWindowName().toStdString();
  Run(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
  // Minimising is asynchronous. Without this wait the later check for Normal could pass on a
  // window that had never been iconic.
  ASSERT_TRUE(Eventually([&] { return WindowState(window).contains(QStringLiteral("Iconic")); }));

  QProcess second;
  second.setProcessEnvironment(m_environment);
  second.start(QStringLiteral(SHELFY_EXECUTABLE), {QStringLiteral("/nowhere/problem.shf")});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(Eventually([&] { return WindowState(window).contains(QStringLiteral("Normal")); })) << WindowState(window).toStdString();
  EXPECT_TRUE(Eventually([&] { return ActiveWindowName() == QStringLiteral("バージョン情報"); })) << ActiveWindowName().toStdString();
  EXPECT_EQ(m_game.state(), QProcess::Running);
}

// A game that holds the lock, took the later start's request and never
// answers (hung in a file it opened, say): the later start says so in a
// message box of its own and ends with a failure, never silently.
TEST_F(X11ActivationTest, SecondStartBesideAGameThatDoesNotAnswerSaysSo) {
  qputenv("DISPLAY", m_environment.value(QStringLiteral("DISPLAY")).toLocal8Bit());
  qunsetenv("WAYLAND_DISPLAY");
  const std::optional<InstanceAddress> address = DefaultInstanceAddress();
  ASSERT_TRUE(address);
  SingleInstance hung(*address);
  ASSERT_TRUE(hung.TryBecomeFirst());
  // Listening without ever calling accept is enough: the kernel completes connections into the
  // backlog, so a later start can connect and then waits for an answer that never comes.
  const int deaf = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zeroed, because the memcpy below copies the path without its terminating NUL.
  sockaddr_un name{};
  name.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(address->socketPath);
  std::memcpy(name.sun_path, path.constData(), std::size_t(path.size()));
  ASSERT_EQ(::bind(deaf, reinterpret_cast<const sockaddr*>(&name), sizeof name), 0);
  ASSERT_EQ(::listen(deaf, 4), 0);
  // It took the lock long ago: no allowance for a game that is starting.
  const QByteArray lock = QFile::encodeName(address->lockPath);
  // Access and modification time both go back 600 seconds, so a lock taken at 12:00 looks like one
  // from 11:50.
  const timeval old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
  ASSERT_EQ(::utimes(lock.constData(), old), 0);

  m_game.setProcessEnvironment(m_environment);
  m_game.start(QStringLiteral(SHELFY_EXECUTABLE), {});
  ASSERT_TRUE(m_game.waitForStarted(5000));
  QString box;
  ASSERT_TRUE(Eventually([&] {
    box = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                         QString::number(m_game.processId()), QStringLiteral("--name"), QStringLiteral("^Shelfy for Windows$")})
              .section(QLatin1Char('\n'), 0, 0);
    // An early exit ends the wait too, so the assertion below can report the exit code at once.
    return !box.isEmpty() || m_game.state() == QProcess::NotRunning;
  }));
  ASSERT_FALSE(box.isEmpty()) << "ended with " << m_game.exitCode() << ": " << m_game.readAllStandardError().toStdString();
  // The error output is still unread here, since the assertion above evaluates its message only
  // when it fails.
  EXPECT_TRUE(QString::fromUtf8(m_game.readAllStandardError()).contains(QStringLiteral("起動している Shelfy が応答しません。")));
  Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), box, QStringLiteral("Return")});
  ASSERT_TRUE(m_game.waitForFinished(10000));
  EXPECT_EQ(m_game.exitCode(), 1);
  ::close(deaf);
}

// A minimal desktop with no program to open the help page: F1 still shows
// the help, in the game's own window, on top and with the focus.
TEST_F(X11ActivationTest, F1WithNoOpenerOnPathShowsTheHelpInTheGamesOwnWindow) {
  QTemporaryDir emptyBin;
  ASSERT_TRUE(emptyBin.isValid());
  // A copy, so that only the game gets the empty PATH and Run's tools keep the normal one.
  QProcessEnvironment environment = m_environment;
  environment.insert(QStringLiteral("PATH"), emptyBin.path());
  m_game.setProcessEnvironment(environment);
  m_game.start(QStringLiteral(SHELFY_EXECUTABLE), {});
  ASSERT_TRUE(m_game.waitForStarted(5000));
  QString window;
  ASSERT_TRUE(Eventually([&] {
    window = Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                             QString::number(m_game.processId()), QStringLiteral("--name"),
                                             QStringLiteral("^Shelfy for Windows$")})
                 .section(QLatin1Char('\n'), 0, 0);
    return !window.isEmpty();
  }));
  Run(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), window, QStringLiteral("F1")});
  EXPECT_TRUE(Eventually([&] { return ActiveWindowName() == QStringLiteral("Shelfy for Windowsのヘルプ"); }))
      << ActiveWindowName().toStdString();
  EXPECT_EQ(m_game.state(), QProcess::Running);
}

}  // namespace
}  // namespace shelfy
