// BMP files with the 40-byte information header, bottom-up rows.
#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <vector>

namespace assetgen {

// 24 bits per pixel from the RGB of img.
QByteArray EncodeBmp24(const QImage& img);

// 8 bits per pixel: one palette index per pixel, row-major from the top.
QByteArray EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::vector<QRgb>& palette);

// Reduces img to at most 256 colours. The colours in keep are entries of the
// palette as they are (the key first); the rest is found by median cut.
// Returns the palette and fills indices.
std::vector<QRgb> Quantize(const QImage& img, const std::vector<QRgb>& keep, std::vector<std::uint8_t>& indices);

}  // namespace assetgen
