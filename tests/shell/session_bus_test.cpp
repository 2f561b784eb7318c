// Where the session has no bus, the game starts none: libdbus would fork
// and run dbus-launch on the way to the first window, and a fork in a
// process with threads can hang there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "first_paint.h"
#include "support/private_display.h"

namespace shelfy {
namespace {

TEST(SessionBus, AStartWithoutABusLaunchesNone) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  int argc = 1;
  char name[] = "session-bus-test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A dbus-launch of our own comes first on the path and leaves a mark.
  const QString bin = dir.filePath(QStringLiteral("bin")), mark = dir.filePath(QStringLiteral("launched"));
  ASSERT_TRUE(QDir().mkpath(bin));
  QFile launcher(bin + QStringLiteral("/dbus-launch"));
  ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
  launcher.write(QByteArray("#!/bin/sh\ntouch '") + QFile::encodeName(mark) + "'\nexit 1\n");
  launcher.close();
  ASSERT_TRUE(launcher.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

  QProcess server;
  const QString display = test::StartPrivateDisplay(server);
  ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
  QProcessEnvironment env = test::OnDisplay(display);
  env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
  env.insert(QStringLiteral("HOME"), dir.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
  // The game ends once its first window is on the screen.
  const QString stamp = dir.filePath(QStringLiteral("stamp"));
  env.insert(QString::fromLatin1(kFirstPaintStampVariable), stamp);
  QProcess game;
  game.setProcessEnvironment(env);
  game.start(QStringLiteral(SHELFY_EXECUTABLE), {});
  ASSERT_TRUE(game.waitForStarted(5000));
  ASSERT_TRUE(game.waitForFinished(30000)) << game.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(stamp)) << "the first window was painted";
  EXPECT_FALSE(QFile::exists(mark)) << "a session bus was launched";
  server.terminate();
  server.waitForFinished(5000);
}

}  // namespace
}  // namespace shelfy
