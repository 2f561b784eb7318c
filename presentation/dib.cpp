#include "dib.h"

#include <QIODevice>

#include <algorithm>
#include <bit>
#include <new>
#include <optional>

namespace shelfy {

namespace {

constexpr std::int64_t kFileHeaderSize = 14;
// Every information header we read begins with the 40-byte one; the later
// versions (52, 56, 108, 124 bytes) add colour masks where the 40-byte form
// keeps its bit-field masks, then colour-space fields we do not need.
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

bool KnownHeaderSize(std::uint32_t size) {
  return size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

struct Info {
  std::uint32_t headerSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  int bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;

  bool RunLength() const { return compression == kRle8 || compression == kRle4; }
  bool TopDown() const { return height < 0; }
  std::int64_t Rows() const { return height < 0 ? -std::int64_t{height} : height; }
  // Where the colour table starts in the header block: after the header, and
  // after the masks that follow a 40-byte one.
  std::int64_t TableStart() const {
    const std::int64_t masksEnd = kInfoHeaderSize + (compression == kBitfields ? kMaskBlockSize : 0);
    return std::max<std::int64_t>(headerSize, masksEnd);
  }
};

Info ParseInfo(const std::vector<std::uint8_t>& h) {
  Info info;
  info.headerSize = U32(&h[0]);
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

// The information header and what follows it up to the pixels; the
// 12-byte OS/2 form has another layout and is refused.
bool ReadHeaderBlock(QIODevice& file, std::int64_t size, std::vector<std::uint8_t>& header) {
  header.resize(static_cast<std::size_t>(size));
  if (!ReadExactly(file, header.data(), size)) return false;
  const std::uint32_t headerSize = U32(&header[0]);
  return KnownHeaderSize(headerSize) && headerSize <= size;
}

bool WithinLimits(std::int64_t width, std::int64_t rows) {
  return width <= CDib::kMaxDimension && rows <= CDib::kMaxDimension && width * rows <= CDib::kMaxPixels;
}

// Uncompressed pictures are read up to the stored-pixel limit (the file must
// hold their rows); run-length ones, whose data can claim any size in a few
// bytes, only within the limits.
bool DimensionsAllowed(const Info& info) {
  if (info.width <= 0 || info.height == 0 || info.height == INT32_MIN) return false;
  if (std::int64_t{info.width} * info.Rows() > CDib::kMaxStoredPixels) return false;
  return !info.RunLength() || WithinLimits(info.width, info.Rows());
}

// The smallest whole factor that brings the picture within the limits.
int Reduction(const Info& info) {
  const std::int64_t w = info.width;
  const std::int64_t h = info.Rows();
  std::int64_t k = std::max<std::int64_t>({1, (w + CDib::kMaxDimension - 1) / CDib::kMaxDimension,
                                           (h + CDib::kMaxDimension - 1) / CDib::kMaxDimension});
  while (!WithinLimits((w + k - 1) / k, (h + k - 1) / k)) ++k;
  return static_cast<int>(k);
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

// Whether the file holds every padded row; never overflows.
bool HoldsRows(QIODevice& file, const Info& info) {
  return info.Rows() <= file.bytesAvailable() / RowStride(info.bitCount, info.width);
}

// ---- Run-length data: bottom-up rows, row 0 the bottom one.

// Where a walk through run-length data stopped, and whether the picture was
// finished there (its end marker, or every row passed) rather than the data
// running out.
struct RunLengthStop {
  std::size_t end = 0;
  bool finished = false;
};

// Walks the runs and hands each to the sink: Run(x, y, count, value) for a
// repeated byte (or two nibbles taking turns), Absolute(x, y, count, bytes)
// for pixels stored as they are. Positions may lie outside the picture.
template <class Sink>
RunLengthStop WalkRunLength(const std::uint8_t* data, std::size_t n, std::int64_t height, bool four, Sink& sink) {
  std::size_t i = 0;
  std::int64_t x = 0;
  std::int64_t y = 0;
  while (i + 1 < n) {
    if (y >= height) return {i, true};
    const int count = data[i];
    const int value = data[i + 1];
    i += 2;
    if (count > 0) {
      sink.Run(x, y, count, value);
      x += count;
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      return {i, true};
    } else if (value == 2) {  // right and up by the next two bytes
      if (i + 1 >= n) return {i, false};
      x += data[i];
      y += data[i + 1];
      i += 2;
    } else {  // `value` pixels as they are, ending on a word boundary
      const std::size_t bytes = four ? static_cast<std::size_t>((value + 1) / 2) : static_cast<std::size_t>(value);
      if (i + bytes > n) return {i, false};
      sink.Absolute(x, y, value, data + i);
      x += value;
      i += bytes + (bytes & 1);
    }
  }
  return {std::min(i, n), y >= height};
}

struct NoPixels {
  void Run(std::int64_t, std::int64_t, int, int) {}
  void Absolute(std::int64_t, std::int64_t, int, const std::uint8_t*) {}
};

// The most run-length data a picture can need: twice its densest plain
// encoding (a run of one for every pixel, an end of line for every row, the
// end marker), room enough for encoders that spend more.
std::int64_t RunLengthBudget(const Info& info) {
  const std::int64_t rows = info.Rows();
  return 2 * (2 * std::int64_t{info.width} * rows + 2 * rows + 2);
}

constexpr std::int64_t kFirstRunLengthChunk = 4096;

// Run-length data, read in growing chunks until the picture is finished,
// the declared size (or the file) ends, or the picture cannot need more.
bool ReadRunLength(QIODevice& file, const Info& info, std::vector<std::uint8_t>& bits) {
  const std::int64_t available = file.bytesAvailable();
  if (std::int64_t{info.sizeImage} > available) return false;
  const std::int64_t stored = info.sizeImage != 0 ? std::int64_t{info.sizeImage} : available;
  const std::int64_t limit = std::min(stored, RunLengthBudget(info));
  NoPixels scan;
  std::int64_t chunk = kFirstRunLengthChunk;
  bits.clear();
  while (static_cast<std::int64_t>(bits.size()) < limit) {
    const auto held = static_cast<std::int64_t>(bits.size());
    const std::int64_t more = std::min(chunk, limit - held);
    bits.resize(static_cast<std::size_t>(held + more));
    if (!ReadExactly(file, bits.data() + held, more)) return false;
    const RunLengthStop stop = WalkRunLength(bits.data(), bits.size(), info.Rows(), info.compression == kRle4, scan);
    if (stop.finished) {
      bits.resize(stop.end);
      break;
    }
    chunk *= 2;
  }
  return true;
}

// The pixel data: uncompressed pictures need their padded rows, whatever the
// declared size says; run-length data is read as far as the picture goes.
bool ReadPixelData(QIODevice& file, const Info& info, std::vector<std::uint8_t>& bits) {
  if (info.RunLength()) return ReadRunLength(file, info, bits);
  if (!HoldsRows(file, info)) return false;
  const std::int64_t size = RowStride(info.bitCount, info.width) * info.Rows();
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

QRgb RowPixel(const std::uint8_t* row, std::size_t x, int bitCount, const Palette& palette, const Channels& channels) {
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

// Pixels read at a time from a row of a reduced picture: whole bytes at
// every depth, and little memory however wide the row.
constexpr std::int64_t kPiecePixels = 8192;

// A picture past the limits, read piece by piece and reduced by a whole
// factor as it is read: each pixel of the result is the average of a square
// of source pixels. Only a piece of a source row and one row of sums are held.
bool ReadReduced(QIODevice& file, const Info& info, const std::vector<std::uint8_t>& header, std::int64_t colours,
                 std::vector<QRgb>& pixels, int& width, int& height) {
  if (!HoldsRows(file, info)) return false;
  const std::int64_t k = Reduction(info);
  const std::int64_t rows = info.Rows();
  const std::int64_t stride = RowStride(info.bitCount, info.width);
  width = static_cast<int>((info.width + k - 1) / k);
  height = static_cast<int>((rows + k - 1) / k);
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const Palette palette{header.data() + info.TableStart(), colours};
  const Channels channels = PixelChannels(info, header);
  const std::int64_t pieceBytes = kPiecePixels * info.bitCount / 8;
  std::vector<std::uint8_t> piece(static_cast<std::size_t>(pieceBytes));
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(width) * 3, 0);
  std::int64_t rowsInSums = 0;
  auto flush = [&](std::int64_t outRow) {
    for (std::int64_t ox = 0; ox < width; ++ox) {
      const std::int64_t columns = std::min<std::int64_t>(k, info.width - ox * k);
      const std::uint64_t n = static_cast<std::uint64_t>(columns * rowsInSums);
      const std::uint64_t* sum = &sums[static_cast<std::size_t>(ox) * 3];
      pixels[static_cast<std::size_t>(outRow * width + ox)] =
          qRgb(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n), static_cast<int>(sum[2] / n));
    }
    std::fill(sums.begin(), sums.end(), 0);
    rowsInSums = 0;
  };
  for (std::int64_t fileRow = 0; fileRow < rows; ++fileRow) {
    // Piece by piece, padding included: piece p starts at pixel p * kPiecePixels.
    std::int64_t firstPixel = 0;
    for (std::int64_t at = 0; at < stride; at += pieceBytes, firstPixel += kPiecePixels) {
      if (!ReadExactly(file, piece.data(), std::min(pieceBytes, stride - at))) return false;
      const std::int64_t count = std::clamp<std::int64_t>(info.width - firstPixel, 0, kPiecePixels);
      for (std::int64_t x = 0; x < count; ++x) {
        const QRgb p = RowPixel(piece.data(), static_cast<std::size_t>(x), info.bitCount, palette, channels);
        std::uint64_t* sum = &sums[static_cast<std::size_t>((firstPixel + x) / k) * 3];
        sum[0] += static_cast<std::uint64_t>(qRed(p));
        sum[1] += static_cast<std::uint64_t>(qGreen(p));
        sum[2] += static_cast<std::uint64_t>(qBlue(p));
      }
    }
    ++rowsInSums;
    const std::int64_t y = info.TopDown() ? fileRow : rows - 1 - fileRow;
    // A square is complete at the last of its rows in file order.
    const bool squareDone = info.TopDown() ? (y % k == k - 1 || y == rows - 1) : (y % k == 0);
    if (squareDone) flush(y / k);
  }
  return true;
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
    for (int x = 0; x < width; ++x) out[x] = RowPixel(row, static_cast<std::size_t>(x), info.bitCount, palette, channels);
  }
}

// Run-length pixels into colour indices, row 0 the bottom row. Runs past
// the picture are cut off; pixels no run reaches stay index 0.
class IndexSink {
 public:
  IndexSink(std::int64_t width, std::int64_t height, bool four)
      : m_width(width), m_height(height), m_four(four),
        m_out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

  void Run(std::int64_t x, std::int64_t y, int count, int value) {
    for (int k = 0; k < count; ++k) Put(x + k, y, m_four ? Nibble(value, k) : value);
  }
  void Absolute(std::int64_t x, std::int64_t y, int count, const std::uint8_t* bytes) {
    for (int k = 0; k < count; ++k) {
      const std::uint8_t b = bytes[m_four ? k / 2 : k];
      Put(x + k, y, m_four ? Nibble(b, k) : b);
    }
  }
  std::vector<std::uint8_t> Take() { return std::move(m_out); }

 private:
  static int Nibble(int byte, int k) { return (k & 1) ? byte & 15 : byte >> 4; }

  void Put(std::int64_t x, std::int64_t y, int index) {
    if (x >= 0 && x < m_width && y >= 0 && y < m_height) {
      m_out[static_cast<std::size_t>(y * m_width + x)] = static_cast<std::uint8_t>(index);
    }
  }

  const std::int64_t m_width;
  const std::int64_t m_height;
  const bool m_four;
  std::vector<std::uint8_t> m_out;
};

void ConvertRunLength(const std::vector<std::uint8_t>& bits, const Info& info, const Palette& palette,
                      QImage& image) {
  const int width = image.width();
  const int height = image.height();
  const bool four = info.compression == kRle4;
  IndexSink sink(width, height, four);
  WalkRunLength(bits.data(), bits.size(), height, four, sink);
  const std::vector<std::uint8_t> indices = sink.Take();
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = indices.data() + static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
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
  m_reduced.clear();
  m_reduced.shrink_to_fit();
  m_reducedWidth = m_reducedHeight = 0;
  m_colourCount = 0;
}

bool CDib::ReadBmp(QIODevice& file) {
  Release();
  m_tooLarge = false;
  const std::optional<std::int64_t> headerBlock = ReadFileHeader(file);
  if (!headerBlock) return false;

  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> bits;
  std::vector<QRgb> reduced;
  int reducedWidth = 0;
  int reducedHeight = 0;
  std::optional<std::int64_t> colours;
  try {
    if (!ReadHeaderBlock(file, *headerBlock, header)) return false;
    const Info info = ParseInfo(header);
    m_tooLarge = info.width > 0 && std::int64_t{info.width} * info.Rows() > kMaxStoredPixels;
    if (!DimensionsAllowed(info) || !FormatSupported(info, *headerBlock)) return false;
    colours = ColourCountFits(info, *headerBlock);
    if (!colours) return false;
    if (WithinLimits(info.width, info.Rows())) {
      if (!ReadPixelData(file, info, bits)) return false;
    } else if (!ReadReduced(file, info, header, *colours, reduced, reducedWidth, reducedHeight)) {
      return false;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_header = std::move(header);
  m_bits = std::move(bits);
  m_reduced = std::move(reduced);
  m_reducedWidth = reducedWidth;
  m_reducedHeight = reducedHeight;
  m_colourCount = *colours;
  return true;
}

QSize CDib::PictureSize() const {
  if (m_header.empty()) return {};
  if (!m_reduced.empty()) return QSize(m_reducedWidth, m_reducedHeight);
  const Info info = ParseInfo(m_header);
  return QSize(info.width, static_cast<int>(info.Rows()));
}

std::pair<int, int> CDib::GetDimensions() const {
  if (m_header.empty()) return {0, 0};
  const Info info = ParseInfo(m_header);
  return {info.width, info.height};
}

QImage CDib::CreateDeviceBitmap() const {
  if (m_header.empty()) return {};
  const Info info = ParseInfo(m_header);
  QImage image(PictureSize(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  if (!m_reduced.empty()) {
    for (int y = 0; y < image.height(); ++y) {
      std::copy_n(m_reduced.data() + static_cast<std::size_t>(y) * image.width(), image.width(),
                  reinterpret_cast<QRgb*>(image.scanLine(y)));
    }
    return image;
  }

  const Palette palette{m_header.data() + info.TableStart(), m_colourCount};
  if (info.RunLength()) {
    ConvertRunLength(m_bits, info, palette, image);
  } else {
    ConvertRows(m_bits, info, palette, PixelChannels(info, m_header), image);
  }
  return image;
}

}  // namespace shelfy
