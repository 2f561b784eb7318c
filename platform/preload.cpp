#include "preload.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>
#include <QList>
#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace shelfy {

void LoadFontConfiguration() { FcInit(); }

void LoadFontDatabase() { (void)QFontDatabase::families(); }

void LoadImageFormats() { (void)QImageReader::supportedImageFormats(); }

}  // namespace shelfy
