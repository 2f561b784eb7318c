/*
 * Works on an RGB32 copy, so that pictures of any source format are compared as 32-bit pixels.
 */
#include "colour_key.h"

namespace shelfy {

QImage ReplaceKeyColour(const QImage& image, QRgb key, QRgb replacement, QImage::Format format) {
  const QImage src = image.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), format);
  const int width = src.width();
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < width; ++x) {
      // The alpha byte of RGB32 carries no meaning; setting it keeps the pixel opaque in a format
      // with alpha.
      const QRgb p = in[x] | 0xFF000000u;
      o[x] = IsKeyColour(p, key) ? replacement : p;
    }
  }
  return out;
}

}  // namespace shelfy
