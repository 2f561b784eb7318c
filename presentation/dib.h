// A bitmap read from a BMP file (14-byte file header, an information header
// of 40 bytes or one of its later versions of 52, 56, 108 or 124 bytes):
// 1, 4, 8, 16, 24 and 32 bits, uncompressed, with colour masks or
// run-length compressed (4 and 8 bits). Hostile headers are refused without
// large allocations: sizes are checked against what the file really holds
// before anything is allocated, and no more is read than the picture needs.
#pragma once

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class QIODevice;

namespace shelfy {

class CDib {
 public:
  // Uncompressed pictures larger than these are reduced by a whole factor as
  // they are read, so that a camera's picture costs no more memory than
  // one within them; run-length ones are refused.
  static constexpr int kMaxDimension = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 24;
  // Pictures of more pixels are refused: 64 million is more than any
  // camera's picture a player would hang on the wall, and reading more
  // would hold the game up for seconds.
  static constexpr std::int64_t kMaxStoredPixels = std::int64_t{1} << 26;
  static constexpr std::int64_t kMaxHeaderBlock = std::int64_t{1} << 20;

  // Reads a BMP file from the device's current position; false when it is not
  // one we can show. Whatever was held before is released first.
  bool ReadBmp(QIODevice& file);
  // (width, height) as the information header stores them; (0, 0) when empty.
  std::pair<int, int> GetDimensions() const;
  // The pixels as an opaque image, top row first; null when nothing is held.
  QImage CreateDeviceBitmap() const;
  // The size of that image: the stored size, or the reduced one.
  QSize PictureSize() const;
  void Release();

  bool IsEmpty() const { return m_header.empty(); }
  // The last read refused a picture of more than kMaxStoredPixels.
  bool RefusedAsTooLarge() const { return m_tooLarge; }
  std::int64_t ColourCount() const { return m_colourCount; }
  std::size_t PixelDataSize() const { return m_bits.size(); }

 private:
  std::vector<std::uint8_t> m_header;  // information header and what follows it up to the pixels
  std::vector<std::uint8_t> m_bits;
  // A picture past the limits: its reduced pixels instead of the file's.
  std::vector<QRgb> m_reduced;
  int m_reducedWidth = 0;
  int m_reducedHeight = 0;
  std::int64_t m_colourCount = 0;
  bool m_tooLarge = false;
};

}  // namespace shelfy
