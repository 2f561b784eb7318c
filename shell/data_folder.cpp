/*
 * Probes for the installed data folder relative to the executable and falls back to the
 * executable's own folder.
 */
#include "data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace shelfy {

QString DataFolder() {
  const QString exeDir = QCoreApplication::applicationDirPath();
  // An executable in /opt/bin leads to /opt/share/shelfy.
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/shelfy"));
  return QFileInfo(installed).isDir() ? installed : exeDir;
}

}  // namespace shelfy
