// The display going away under a running game, or a signal asking it to
// end: the program ends by itself and leaves no torn settings behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

#include "identity.h"
#include "support/private_display.h"

namespace shelfy {
namespace {

// The real game on the display, with a home and settings folder of its own.
void StartGame(QProcess& game, const QString& display, const QString& home, const QString& config) {
  QProcessEnvironment env = test::OnDisplay(display);
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", config);
  env.insert("XDG_RUNTIME_DIR", home);
  game.setProcessEnvironment(env);
  game.start(SHELFY_EXECUTABLE, {});
}

TEST(XConnection, LosingTheDisplayEndsTheGameWithoutTornFiles) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  if (xvfb.isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  int argc = 1;
  char name[] = "x-connection-test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);

  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString config = home.filePath("config");
  const QString company = config + "/" + kCompanyName;
  ASSERT_TRUE(QDir().mkpath(company));
  const QString conf = company + "/" + kApplicationName + ".conf";
  {
    QSettings settings(conf, QSettings::IniFormat);
    settings.setValue("Settings/Goal", 0);
    settings.setValue("Settings/Biginner", 0);
  }

  QProcess server;
  const QString display = test::StartPrivateDisplay(server, QStringLiteral("800x600x24"));
  ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

  QProcess game;
  StartGame(game, display, home.path(), config);
  ASSERT_TRUE(game.waitForStarted(5000));
  // Its window on the display (or a while without one), then a moment of
  // play: the display goes under a running game, not one still starting.
  const auto windowShown = [&] {
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree")});
    return tree.waitForFinished(5000) && tree.readAllStandardOutput().contains("\"Shelfy for Windows\"");
  };
  for (int k = 0; k < 100 && game.state() == QProcess::Running && !windowShown(); ++k) QThread::msleep(50);
  QThread::msleep(1500);
  ASSERT_EQ(game.state(), QProcess::Running) << game.readAllStandardError().toStdString();

  server.kill();
  server.waitForFinished(5000);
  ASSERT_TRUE(game.waitForFinished(10000)) << "the game kept running without its display";
  EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << "it ended by a signal";

  // Whatever the settings file holds is whole: the values written before.
  QFile file(conf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Settings]")) << text.toStdString();
  QSettings settings(conf, QSettings::IniFormat);
  EXPECT_EQ(settings.status(), QSettings::NoError);
  EXPECT_EQ(settings.value("Settings/Goal").toInt(), 0);
  EXPECT_EQ(settings.value("Settings/Biginner").toInt(), 0);
  const QStringList leftovers = QDir(company).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(leftovers, QStringList{kApplicationName + QStringLiteral(".conf")}) << "no half-written files";
}

// Waits for the game's main window on the display.
bool WaitForWindow(const QString& display) {
  QProcess search;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", display);
  search.setProcessEnvironment(env);
  search.start("xdotool", {"search", "--sync", "--onlyvisible", "--name", "Shelfy"});
  return search.waitForFinished(30000) && search.exitCode() == 0;
}

// Returns as soon as the window exists on the display, shown or not yet;
// false at once when the game ends first.
bool WaitForWindowMade(QProcess& game, const QString& display) {
  for (int i = 0; i < 1500; ++i) {
    QProcess tree;
    tree.start("xwininfo", {"-display", display, "-root", "-tree"});
    if (tree.waitForFinished(5000) && tree.readAllStandardOutput().contains("\"Shelfy for Windows\"")) return true;
    if (game.waitForFinished(20)) return false;
  }
  return false;
}

TEST(XConnection, LosingTheDisplayAsTheWindowShowsEndsTheGameWithoutASignal) {
  int argc = 1;
  char name[] = "x-connection-early-test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  // The threads of the start-up and of the sound are still at work then:
  // the display goes at several moments, since which one hits them is a
  // matter of scheduling.
  for (int run = 0; run < 8; ++run) {
    SCOPED_TRACE(run);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess server;
    const QString display = test::StartPrivateDisplay(server, QStringLiteral("800x600x24"));
    ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
    QProcess game;
    StartGame(game, display, home.path(), home.filePath("config"));
    ASSERT_TRUE(game.waitForStarted(5000));
    ASSERT_TRUE(WaitForWindowMade(game, display))
        << "exit " << game.exitCode() << " " << game.exitStatus() << ": " << game.readAllStandardError().toStdString();
    // From the window's first moment to the sound's preparation after the
    // first paint.
    QThread::msleep(static_cast<unsigned long>(40 * run));
    server.terminate();
    server.waitForFinished(5000);
    ASSERT_TRUE(game.waitForFinished(20000)) << "the game kept running without its display";
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << game.readAllStandardError().toStdString();
  }
}

TEST(EndSignals, EachEndsTheGameAsClosingItsWindowDoes) {
  if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty()) {
    GTEST_FAIL() << "Xvfb and xdotool are installed by the project's set-up";
  }
  int argc = 1;
  char name[] = "end-signals-test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QProcess server;
  const QString display = test::StartPrivateDisplay(server, QStringLiteral("800x600x24"));
  ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";

  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath("config");
    const QString conf = config + "/" + kCompanyName + "/" + kApplicationName + ".conf";
    QProcess game;
    StartGame(game, display, home.path(), config);
    ASSERT_TRUE(game.waitForStarted(5000));
    ASSERT_TRUE(WaitForWindow(display)) << game.readAllStandardError().toStdString();
    // The player turns the music off from the Options menu just before the end.
    QProcess keys;
    QProcessEnvironment keyEnv = QProcessEnvironment::systemEnvironment();
    keyEnv.insert("DISPLAY", display);
    keys.setProcessEnvironment(keyEnv);
    keys.start("xdotool", {"search", "--onlyvisible", "--name", "Shelfy", "windowfocus", "--sync", "key", "--delay", "100", "alt+o", "b"});
    ASSERT_TRUE(keys.waitForFinished(20000));
    const auto musicOff = [&] { return QSettings(conf, QSettings::IniFormat).value("Settings/BGM").toString() == "0"; };
    for (int i = 0; i < 200 && !musicOff(); ++i) QThread::msleep(50);
    ASSERT_TRUE(musicOff()) << "the switch was not stored when it changed";
    ASSERT_EQ(::kill(static_cast<pid_t>(game.processId()), number), 0);
    ASSERT_TRUE(game.waitForFinished(20000)) << "signal " << number;
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit) << "signal " << number << " killed it";
    EXPECT_EQ(game.exitCode(), 0) << "signal " << number;
    // Only a window that closed stores its placement.
    QSettings settings(conf, QSettings::IniFormat);
    EXPECT_FALSE(settings.value("Settings/Placement").toString().isEmpty()) << "signal " << number;
  }
  server.kill();
  server.waitForFinished(5000);
}

}  // namespace
}  // namespace shelfy
