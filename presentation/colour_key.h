// The colour that stands for "no picture here" in every picture the game
// draws, built-in or the player's own BMP files.
#pragma once

#include <QImage>

namespace shelfy {

// Pixels of exactly this colour are transparent in every picture.
inline constexpr QRgb kColourKey = 0xFF008080;

// Whether `pixel` shows `key`. The alpha byte does not count, as Qt reads a
// 32-bit RGB pixel without it.
constexpr bool IsKeyColour(QRgb pixel, QRgb key = kColourKey) {
  return (pixel | 0xFF000000u) == (key | 0xFF000000u);
}

// `image` in `format` (one of the 32-bit ones), each pixel of colour `key`
// set to `replacement` and every other pixel opaque.
QImage ReplaceKeyColour(const QImage& image, QRgb key, QRgb replacement, QImage::Format format);

}  // namespace shelfy
