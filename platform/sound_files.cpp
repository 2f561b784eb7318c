#include "sound_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace shelfy {

QStringList SoundDataFolders() {
  // Without an application object there is no executable folder to go by.
  if (!QCoreApplication::instance()) return {};
  const QString bin = QCoreApplication::applicationDirPath();
  return {bin, QDir::cleanPath(bin + QStringLiteral("/../share/shelfy"))};
}

QString FindSoundFile(const QString& name) {
  if (QFileInfo(name).isFile()) return name;
  for (const QString& folder : SoundDataFolders()) {
    const QString path = folder + QLatin1Char('/') + name;
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

}  // namespace shelfy
