#include "dib.h"

#include <QIODevice>

#include <bit>
#include <new>
#include <optional>

namespace shelfy {

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::int64_t kMaskBlockSize = 12;  // three colour masks after the header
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

  bool RunLength() const { return compression == kRle8 || compression == kRle4; }
  bool TopDown() const { return height < 0; }
  std::int64_t Rows() const { return height < 0 ? -std::int64_t{height} : height; }
  // Where the colour table starts in the header block.
  std::int64_t TableStart() const { return kInfoHeaderSize + (compression == kBitfields ? kMaskBlockSize : 0); }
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

// ---- Reading: each step refuses what it cannot vouch for, and nothing is
// allocated before the file is known to hold that many bytes.

// The file header: the size of the block from the information header up to
// the pixels, when it is plausible and the file holds it.
std::optional<std::int64_t> ReadFileHeader(QIODevice& file) {
  std::uint8_t fileHeader[kFileHeaderSize];
  if (file.read(reinterpret_cast<char*>(fileHeader), kFileHeaderSize) != kFileHeaderSize) return std::nullopt;
  if (fileHeader[0] != 0x42 || fileHeader[1] != 0x4D) return std::nullopt;
  const std::int64_t offBits = U32(&fileHeader[10]);
  const std::int64_t headerBlock = offBits - kFileHeaderSize;
  if (headerBlock < kInfoHeaderSize || headerBlock > CDib::kMaxHeaderBlock) return std::nullopt;
  if (headerBlock > file.bytesAvailable()) return std::nullopt;
  return headerBlock;
}

// The information header and what follows it up to the pixels; only the
// 40-byte header is understood.
bool ReadHeaderBlock(QIODevice& file, std::int64_t size, std::vector<std::uint8_t>& header) {
  header.resize(static_cast<std::size_t>(size));
  if (!ReadExactly(file, header.data(), size)) return false;
  return U32(&header[0]) == kInfoHeaderSize;
}

bool DimensionsAllowed(const Info& info) {
  if (info.width <= 0 || info.width > CDib::kMaxDimension) return false;
  if (info.height == 0 || info.height < -CDib::kMaxDimension || info.height > CDib::kMaxDimension) return false;
  return std::int64_t{info.width} * info.Rows() <= CDib::kMaxPixels;
}

// Bit count and compression together, and the masks in the header block
// where bit fields need them.
bool FormatSupported(const Info& info, std::int64_t headerBlock) {
  switch (info.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  switch (info.compression) {
    case kRgb: return true;
    case kBitfields: return (info.bitCount == 16 || info.bitCount == 32) && info.TableStart() <= headerBlock;
    // Run-length pictures are stored bottom-up only.
    case kRle8: return info.bitCount == 8 && !info.TopDown();
    case kRle4: return info.bitCount == 4 && !info.TopDown();
    default: return false;
  }
}

// The number of colours the header gives; for palette pictures the table
// must be in the header block.
std::optional<std::int64_t> ColourCountFits(const Info& info, std::int64_t headerBlock) {
  std::int64_t colours = info.clrUsed;
  if (colours == 0 && info.bitCount <= 8) colours = std::int64_t{1} << info.bitCount;
  // Only palette pictures look colours up; above 8 bits the count is a
  // number in the header and the pixels never reach the table.
  if (info.bitCount <= 8 && info.TableStart() + 4 * colours > headerBlock) return std::nullopt;
  return colours;
}

// The pixel data: the declared size, or the padded rows when none is given.
bool ReadPixelData(QIODevice& file, const Info& info, std::vector<std::uint8_t>& bits) {
  const std::int64_t needed = RowStride(info.bitCount, info.width) * info.Rows();
  const std::int64_t size = info.sizeImage != 0 ? std::int64_t{info.sizeImage} : needed;
  // A declared size too small for the rows would make the conversion read
  // past the data; run-length data is decoded within whatever it holds.
  if (size < needed && !info.RunLength()) return false;
  if (size > file.bytesAvailable()) return false;
  bits.resize(static_cast<std::size_t>(size));
  return ReadExactly(file, bits.data(), size);
}

// ---- Conversion to an image.

// Palette entries; an index past the table is black.
struct Palette {
  const std::uint8_t* table = nullptr;
  std::int64_t count = 0;
  QRgb operator()(unsigned index) const {
    if (index >= count) return qRgb(0, 0, 0);
    const std::uint8_t* e = table + 4 * index;
    return qRgb(e[2], e[1], e[0]);
  }
};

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

struct Channels {
  Channel red, green, blue;
  QRgb operator()(std::uint32_t pixel) const { return qRgb(red(pixel), green(pixel), blue(pixel)); }
};

// The masks in the header for bit fields; 5-5-5 for plain 16-bit and
// 8-8-8 for plain 32-bit pixels.
Channels PixelChannels(const Info& info, const std::vector<std::uint8_t>& header) {
  if (info.compression == kBitfields) {
    return {Channel(U32(&header[kInfoHeaderSize])), Channel(U32(&header[kInfoHeaderSize + 4])),
            Channel(U32(&header[kInfoHeaderSize + 8]))};
  }
  if (info.bitCount == 32) return {Channel(0x00FF0000), Channel(0x0000FF00), Channel(0x000000FF)};
  return {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
}

QRgb RowPixel(const std::uint8_t* row, int x, int bitCount, const Palette& palette, const Channels& channels) {
  switch (bitCount) {
    case 1: return palette((row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return palette((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
    case 8: return palette(row[x]);
    case 16: return channels(U16(row + 2 * x));
    case 24: return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return channels(U32(row + 4 * x));
    default: return qRgb(0, 0, 0);
  }
}

// Uncompressed rows, top-down or bottom-up, each padded to four bytes.
void ConvertRows(const std::vector<std::uint8_t>& bits, const Info& info, const Palette& palette,
                 const Channels& channels, QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const std::int64_t stride = RowStride(info.bitCount, width);
  for (int y = 0; y < height; ++y) {
    const int sourceRow = info.TopDown() ? y : height - 1 - y;
    const std::uint8_t* row = bits.data() + stride * sourceRow;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) out[x] = RowPixel(row, x, info.bitCount, palette, channels);
  }
}

// Run-length pixels (bottom-up) into colour indices, row 0 the bottom row.
// Runs past the picture are cut off; pixels no run reaches stay index 0.
class RunLengthDecoder {
 public:
  RunLengthDecoder(const std::vector<std::uint8_t>& data, int width, int height, bool four)
      : m_data(data), m_width(width), m_height(height), m_four(four),
        m_out(static_cast<std::size_t>(width) * height, 0) {}

  std::vector<std::uint8_t> Decode() {
    const std::size_t n = m_data.size();
    while (m_i + 1 < n && m_y < m_height) {
      const int count = m_data[m_i];
      const int value = m_data[m_i + 1];
      m_i += 2;
      if (count > 0) {
        for (int k = 0; k < count; ++k) Put(m_four ? Nibble(value, k) : value);
      } else if (value == 0) {  // end of line
        m_x = 0;
        ++m_y;
      } else if (value == 1) {  // end of picture
        break;
      } else if (value == 2) {
        if (!Delta()) break;
      } else if (!AbsoluteRun(value)) {
        break;
      }
    }
    return std::move(m_out);
  }

 private:
  static int Nibble(int byte, int k) { return (k & 1) ? byte & 15 : byte >> 4; }

  void Put(int index) {
    if (m_x >= 0 && m_x < m_width && m_y >= 0 && m_y < m_height) {
      m_out[static_cast<std::size_t>(m_y * m_width + m_x)] = static_cast<std::uint8_t>(index);
    }
    ++m_x;
  }

  // Moves right and up by the next two bytes.
  bool Delta() {
    if (m_i + 1 >= m_data.size()) return false;
    m_x += m_data[m_i];
    m_y += m_data[m_i + 1];
    m_i += 2;
    return true;
  }

  // `count` pixels stored as they are; false when the data ends first.
  bool AbsoluteRun(int count) {
    const std::size_t bytes = m_four ? static_cast<std::size_t>((count + 1) / 2) : static_cast<std::size_t>(count);
    if (m_i + bytes > m_data.size()) return false;
    for (int k = 0; k < count; ++k) {
      const std::uint8_t b = m_data[m_i + (m_four ? k / 2 : k)];
      Put(m_four ? Nibble(b, k) : b);
    }
    m_i += bytes + (bytes & 1);  // absolute runs end on a word boundary
    return true;
  }

  const std::vector<std::uint8_t>& m_data;
  const int m_width;
  const int m_height;
  const bool m_four;
  std::vector<std::uint8_t> m_out;
  std::size_t m_i = 0;
  std::int64_t m_x = 0;
  std::int64_t m_y = 0;
};

void ConvertRunLength(const std::vector<std::uint8_t>& bits, const Info& info, const Palette& palette,
                      QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const std::vector<std::uint8_t> indices = RunLengthDecoder(bits, width, height, info.compression == kRle4).Decode();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = indices.data() + static_cast<std::size_t>(height - 1 - y) * width;
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) out[x] = palette(row[x]);
  }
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
  const std::optional<std::int64_t> headerBlock = ReadFileHeader(file);
  if (!headerBlock) return false;

  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> bits;
  std::optional<std::int64_t> colours;
  try {
    if (!ReadHeaderBlock(file, *headerBlock, header)) return false;
    const Info info = ParseInfo(header);
    if (!DimensionsAllowed(info) || !FormatSupported(info, *headerBlock)) return false;
    colours = ColourCountFits(info, *headerBlock);
    if (!colours || !ReadPixelData(file, info, bits)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_header = std::move(header);
  m_bits = std::move(bits);
  m_colourCount = *colours;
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
  QImage image(info.width, static_cast<int>(info.Rows()), QImage::Format_RGB32);
  if (image.isNull()) return {};

  const Palette palette{m_header.data() + info.TableStart(), m_colourCount};
  if (info.RunLength()) {
    ConvertRunLength(m_bits, info, palette, image);
  } else {
    ConvertRows(m_bits, info, palette, PixelChannels(info, m_header), image);
  }
  return image;
}

}  // namespace shelfy
