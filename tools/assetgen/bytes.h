// Little-endian writers shared by the BMP and WAV files.
#pragma once

#include <QByteArray>

#include <cstdint>

namespace assetgen {

inline void Put16(QByteArray& b, int v) {
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}

inline void Put32(QByteArray& b, std::int64_t v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace assetgen
