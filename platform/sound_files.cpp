#include "sound_files.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "data_folder.h"

namespace shelfy {

QString FindSoundFile(const QString& name) {
  if (QFileInfo(name).isFile()) return name;
  // Without an application object there is no executable folder to go by.
  if (!QCoreApplication::instance()) return {};
  const QString path = DataFolder() + QLatin1Char('/') + name;
  return QFileInfo(path).isFile() ? path : QString();
}

}  // namespace shelfy
