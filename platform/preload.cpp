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

namespace shelfy {

void LoadFontConfiguration() { FcInit(); }

void LoadFontDatabase() { (void)QFontDatabase::families(); }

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
