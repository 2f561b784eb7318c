#include "preload.h"

#include <QByteArray>
#include <QColor>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QList>
#include <QPainter>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace shelfy {

void LoadFontConfiguration() { FcInit(); }

void LoadFontDatabase() { (void)QFontDatabase::families(); }

void NoSessionBusToStart() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st{};
  if (runtime && *runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

void ConnectSessionBus() { (void)QDBusConnection::sessionBus().isConnected(); }

void LoadImageFormats() { (void)QImageReader::supportedImageFormats(); }

void StartPaintThreads() {
  // Translucent lines long enough that the painter shares their spans out,
  // as the toolbar's etched lines are, drawn here so that the sharing
  // starts the threads from here.
  QImage scratch(16, 256, QImage::Format_ARGB32_Premultiplied);
  scratch.fill(Qt::transparent);
  QPainter painter(&scratch);
  painter.setPen(QColor(0, 0, 0, 64));
  for (int x = 0; x < scratch.width(); x += 4) painter.drawLine(x, 0, x, scratch.height() - 1);
}

}  // namespace shelfy
