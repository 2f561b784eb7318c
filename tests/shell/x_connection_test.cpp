// The display going away under a running game: the program ends by itself
// and leaves no torn settings behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "identity.h"
#include "support/private_display.h"

namespace shelfy {
namespace {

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
  QProcessEnvironment env = test::OnDisplay(display);
  env.insert("HOME", home.path());
  env.insert("XDG_CONFIG_HOME", config);
  game.setProcessEnvironment(env);
  game.start(SHELFY_EXECUTABLE, {});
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

}  // namespace
}  // namespace shelfy
