// A display server of a test's own, and the environment that puts the real
// program on it: a free display picked by Xvfb, the X platform, no sound.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace shelfy::test {

// Starts Xvfb on a free display; the display name (":N"), or empty when the
// server did not come up.
inline QString StartPrivateDisplay(QProcess& server, const QString& screen = QStringLiteral("1024x768x24")) {
  // -noreset: a server resets when its last client leaves, and a client
  // connecting meanwhile (the game, while a probe has just come and gone)
  // is turned away.
  server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), screen, QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                        QStringLiteral("-noreset")});
  if (!server.waitForStarted(5000)) return QString();
  // -displayfd prints the number of the display it chose.
  if (!server.waitForReadyRead(10000)) return QString();
  return QLatin1Char(':') + QString::fromLatin1(server.readAllStandardOutput()).trimmed();
}

// The environment of the program under test on that display.
inline QProcessEnvironment OnDisplay(const QString& display) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return env;
}

}  // namespace shelfy::test
