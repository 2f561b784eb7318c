#include "dib.h"

#include <QIODevice>

#include <bit>
#include <new>

namespace shelfy {

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitfields = 3;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int32_t S32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }

struct Info {
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;
};

Info ParseInfo(const std::vector<std::uint8_t>& h) {
  Info info;
  info.width = S32(&h[4]);
  info.height = S32(&h[8]);
  info.bitCount = U16(&h[14]);
  info.compression = U32(&h[16]);
  info.sizeImage = U32(&h[20]);
  info.clrUsed = U32(&h[32]);
  return info;
}

std::int64_t RowStride(int bitCount, std::int64_t width) { return ((bitCount * width - 1) / 32 + 1) * 4; }

bool ReadExactly(QIODevice& file, std::uint8_t* into, std::int64_t size) {
  std::int64_t done = 0;
  while (done < size) {
    const qint64 got = file.read(reinterpret_cast<char*>(into + done), size - done);
    if (got <= 0) return false;
    done += got;
  }
  return true;
}

// One colour channel of a 16- or 32-bit pixel scaled to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::bit_width(m >> shift);
  }
  int operator()(std::uint32_t pixel) const {
    if (mask == 0) return 0;
    const std::uint32_t v = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<int>(v >> (bits - 8));
    // A plain shift, not bit repetition: the colour key (0, 128, 128) saved
    // in 5 or 6 bits must come back exactly to stay transparent.
    return static_cast<int>(v << (8 - bits));
  }
};

// Run-length pixels (bottom-up) into colour indices, row 0 the bottom row.
// Runs past the picture are cut off; pixels no run reaches stay index 0.
std::vector<std::uint8_t> DecodeRunLength(const std::vector<std::uint8_t>& data, int width, int height, bool four) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height, 0);
  std::int64_t x = 0, y = 0;
  auto put = [&](int index) {
    if (x >= 0 && x < width && y >= 0 && y < height) out[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(index);
    ++x;
  };
  std::size_t i = 0;
  const std::size_t n = data.size();
  while (i + 1 < n && y < height) {
    const int count = data[i];
    const int value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) put(four ? ((k & 1) ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (i + 1 >= n) break;
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {
      const std::size_t bytes = four ? static_cast<std::size_t>((value + 1) / 2) : static_cast<std::size_t>(value);
      if (i + bytes > n) break;
      for (int k = 0; k < value; ++k) {
        const std::uint8_t b = data[i + (four ? k / 2 : k)];
        put(four ? ((k & 1) ? b & 15 : b >> 4) : b);
      }
      i += bytes + (bytes & 1);  // absolute runs end on a word boundary
    }
  }
  return out;
}

}  // namespace

void CDib::Release() {
  m_header.clear();
  m_header.shrink_to_fit();
  m_bits.clear();
  m_bits.shrink_to_fit();
  m_colourCount = 0;
}

bool CDib::ReadBmp(QIODevice& file) {
  Release();

  std::uint8_t fileHeader[kFileHeaderSize];
  if (file.read(reinterpret_cast<char*>(fileHeader), kFileHeaderSize) != kFileHeaderSize) return false;
  if (fileHeader[0] != 0x42 || fileHeader[1] != 0x4D) return false;

  const std::int64_t offBits = U32(&fileHeader[10]);
  const std::int64_t headerBlock = offBits - kFileHeaderSize;
  if (headerBlock < kInfoHeaderSize || headerBlock > kMaxHeaderBlock) return false;
  if (headerBlock > file.bytesAvailable()) return false;

  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> bits;
  try {
    header.resize(static_cast<std::size_t>(headerBlock));
    if (!ReadExactly(file, header.data(), headerBlock)) return false;
    if (U32(&header[0]) != kInfoHeaderSize) return false;

    const Info info = ParseInfo(header);
    if (info.width <= 0 || info.width > kMaxDimension) return false;
    if (info.height == 0 || info.height < -kMaxDimension || info.height > kMaxDimension) return false;
    const std::int64_t rows = info.height < 0 ? -std::int64_t{info.height} : info.height;
    if (std::int64_t{info.width} * rows > kMaxPixels) return false;

    switch (info.bitCount) {
      case 1: case 4: case 8: case 16: case 24: case 32: break;
      default: return false;
    }
    std::int64_t tableStart = kInfoHeaderSize;
    const bool runLength = info.compression == kRle8 || info.compression == kRle4;
    if (info.compression == kBitfields) {
      if (info.bitCount != 16 && info.bitCount != 32) return false;
      tableStart += 12;  // the three colour masks, which the conversion reads
      if (tableStart > headerBlock) return false;
    } else if (info.compression == kRle8) {
      if (info.bitCount != 8 || info.height < 0) return false;
    } else if (info.compression == kRle4) {
      if (info.bitCount != 4 || info.height < 0) return false;
    } else if (info.compression != kRgb) {
      return false;
    }

    std::int64_t colours = info.clrUsed;
    if (colours == 0 && info.bitCount <= 8) colours = std::int64_t{1} << info.bitCount;
    // Only palette pictures look colours up; above 8 bits the count is a
    // number in the header and the pixels never reach the table.
    if (info.bitCount <= 8 && tableStart + 4 * colours > headerBlock) return false;

    const std::int64_t needed = RowStride(info.bitCount, info.width) * rows;
    const std::int64_t size = info.sizeImage != 0 ? std::int64_t{info.sizeImage} : needed;
    // A declared size too small for the rows would make the conversion read
    // past the data; run-length data is decoded within whatever it holds.
    if (size < needed && !runLength) return false;
    if (size > file.bytesAvailable()) return false;
    bits.resize(static_cast<std::size_t>(size));
    if (!ReadExactly(file, bits.data(), size)) return false;

    m_colourCount = colours;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_header = std::move(header);
  m_bits = std::move(bits);
  return true;
}

std::pair<int, int> CDib::GetDimensions() const {
  if (m_header.empty()) return {0, 0};
  const Info info = ParseInfo(m_header);
  return {info.width, info.height};
}

QImage CDib::CreateDeviceBitmap() const {
  if (m_header.empty()) return {};
  const Info info = ParseInfo(m_header);
  const int width = info.width;
  const bool topDown = info.height < 0;
  const int height = topDown ? -info.height : info.height;
  const std::int64_t stride = RowStride(info.bitCount, width);

  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};

  const std::uint8_t* table = m_header.data() + kInfoHeaderSize + (info.compression == kBitfields ? 12 : 0);
  auto paletteColour = [&](unsigned index) -> QRgb {
    if (index >= m_colourCount) return qRgb(0, 0, 0);
    const std::uint8_t* e = table + 4 * index;
    return qRgb(e[2], e[1], e[0]);
  };

  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};  // 5-5-5 for plain 16-bit pixels
  if (info.bitCount == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  if (info.compression == kBitfields) {
    for (int k = 0; k < 3; ++k) masks[k] = U32(&m_header[kInfoHeaderSize + 4 * k]);
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

  if (info.compression == kRle8 || info.compression == kRle4) {
    const std::vector<std::uint8_t> indices = DecodeRunLength(m_bits, width, height, info.compression == kRle4);
    for (int y = 0; y < height; ++y) {
      const std::uint8_t* row = indices.data() + static_cast<std::size_t>(height - 1 - y) * width;
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) out[x] = paletteColour(row[x]);
    }
    return image;
  }

  for (int y = 0; y < height; ++y) {
    const int sourceRow = topDown ? y : height - 1 - y;
    const std::uint8_t* row = m_bits.data() + stride * sourceRow;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      switch (info.bitCount) {
        case 1: out[x] = paletteColour((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: out[x] = paletteColour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15); break;
        case 8: out[x] = paletteColour(row[x]); break;
        case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
        case 16: {
          const std::uint32_t p = U16(row + 2 * x);
          out[x] = qRgb(red(p), green(p), blue(p));
          break;
        }
        case 32: {
          const std::uint32_t p = U32(row + 4 * x);
          out[x] = qRgb(red(p), green(p), blue(p));
          break;
        }
        default: out[x] = qRgb(0, 0, 0); break;
      }
    }
  }
  return image;
}

}  // namespace shelfy
