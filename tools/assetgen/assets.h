// Everything the generator writes, as named byte arrays.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace assetgen {

struct GeneratedFile {
  QString name;
  QByteArray bytes;
};

// All built-in pictures, icons and sounds, in a fixed order.
std::vector<GeneratedFile> GenerateAll();

// A sheet for looking at the pictures: stacks, both viewpoints, pillars, a
// full board over the wallpaper, zoomed frames, toolbar, icons, character.
QImage ContactSheet();

}  // namespace assetgen
