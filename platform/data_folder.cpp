/*
 * Picks the data folder: the override if one is set, else ../share/shelfy seen from the
 * executable's folder if that directory exists, else the executable's folder itself.
 */
#include "data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace shelfy {

namespace {
QString& Override() {
  static QString folder;
  return folder;
}
}  // namespace

QString DataFolder() {
  if (!Override().isEmpty()) return Override();
  const QString exeDir = QCoreApplication::applicationDirPath();
  const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/shelfy"));
  return QFileInfo(installed).isDir() ? installed : exeDir;
}

void SetDataFolder(const QString& folder) { Override() = folder; }

}  // namespace shelfy
