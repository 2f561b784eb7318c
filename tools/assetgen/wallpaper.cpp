#include "wallpaper.h"

#include "raster.h"

namespace assetgen {

QImage RenderWallpaper() {
  QImage img(kWallpaperW, kWallpaperH, QImage::Format_ARGB32);
  const Rgb blue = RgbOf(28, 52, 168), mid = RgbOf(96, 56, 184), magenta = RgbOf(190, 46, 150);
  for (int y = 0; y < kWallpaperH; ++y) {
    for (int x = 0; x < kWallpaperW; ++x) {
      const double t = (double(x) / (kWallpaperW - 1) + double(y) / (kWallpaperH - 1)) / 2.0;
      Rgb c = t < 0.5 ? Mix(blue, mid, t * 2.0) : Mix(mid, magenta, (t - 0.5) * 2.0);
      // soft glow behind the board so the books stand out
      const double dx = (x - kWallpaperW * 0.5) / (kWallpaperW * 0.55);
      const double dy = (y - kWallpaperH * 0.52) / (kWallpaperH * 0.55);
      const double glow = Clamp01(1.0 - (dx * dx + dy * dy));
      c = Lighten(c, 0.10 * glow * glow);
      // quiet lattice of small diamonds, like a printed endpaper
      const int gx = (x + 2 * y) % 32, gy = (2 * y - x + 4096) % 32;
      if ((gx == 0 || gy == 0) && ((x / 2 + y) % 2 == 0)) c = Lighten(c, 0.045);
      img.setPixel(x, y, ToQRgb(c));
    }
  }
  return img;
}

}  // namespace assetgen
