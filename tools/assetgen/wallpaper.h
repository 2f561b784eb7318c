#pragma once

#include <QImage>

namespace assetgen {

inline constexpr int kWallpaperW = 474;
inline constexpr int kWallpaperH = 394;

// Diagonal gradient from blue at the top left to magenta at the bottom right.
QImage RenderWallpaper();

}  // namespace assetgen
