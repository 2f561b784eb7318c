// Writes BMP files for tests: faithful ones from an image, and raw ones with
// whatever header fields a test wants to throw at the reader.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace shelfy::test {

// Builds a BMP in memory as a QByteArray, low byte first in every multi-byte field, and leaves
// saving it as a separate step. EncodeBmp turns an image into a colour table and padded pixel
// rows, fills a BmpFields to match and passes all three to RawBmp, which joins them behind the
// headers. A test after a malformed file calls RawBmp directly, since it doesn't check the fields
// against the data. WriteFile or WriteSparseFile then puts the bytes on disk.
inline void Put16(QByteArray& out, std::uint32_t v) {
  out.append(static_cast<char>(v & 0xFF));
  out.append(static_cast<char>((v >> 8) & 0xFF));
}

// The low half goes first, so 0x12345678 is stored as 78 56 34 12.
inline void Put32(QByteArray& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Reads back what Put32 stores, starting from the highest byte at `at + 3`, so four bytes must
// exist from `at` on. The cast to unsigned char keeps a byte such as 0xFF from being sign-extended
// over the others.
inline std::uint32_t U32At(const QByteArray& bytes, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// The defaults describe a 1x1 picture of 24 bits. RawBmp writes the values as they stand, so a
// test changes just the field it is about.
struct BmpFields {
  char type[2] = {'B', 'M'};
  std::uint32_t offBits = 0;  // 0: right after header and table
  std::uint32_t headerSize = 40;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t sizeImage = 0;
  std::uint32_t clrUsed = 0;
};

// File header, information header (padded to headerSize), `table` (colour
// table or masks) and `pixels`, exactly as given.
inline QByteArray RawBmp(const BmpFields& f, const QByteArray& table, const QByteArray& pixels) {
  QByteArray info;
  Put32(info, f.headerSize);
  Put32(info, static_cast<std::uint32_t>(f.width));
  // A negative height keeps its two's complement bits: -2 is stored as 0xFFFFFFFE.
  Put32(info, static_cast<std::uint32_t>(f.height));
  Put16(info, 1);
  Put16(info, f.bitCount);
  Put32(info, f.compression);
  Put32(info, f.sizeImage);
  Put32(info, 2835);
  Put32(info, 2835);
  Put32(info, f.clrUsed);
  Put32(info, 0);
  while (info.size() < static_cast<qsizetype>(f.headerSize)) info.append('\0');

  // Without a table and with a 40-byte header this gives 54; two palette entries make it 62. A
  // non-zero offBits changes just the stored number, and the pixels stay where they are.
  const std::uint32_t off = f.offBits ? f.offBits : static_cast<std::uint32_t>(14 + info.size() + table.size());
  QByteArray out;
  out.append(f.type[0]);
  out.append(f.type[1]);
  Put32(out, static_cast<std::uint32_t>(14 + info.size() + table.size() + pixels.size()));
  Put32(out, 0);
  Put32(out, off);
  out.append(info);
  out.append(table);
  out.append(pixels);
  return out;
}

// Bytes in a row, rounded up to a multiple of four: 3 pixels of 24 bits need 72 bits, (72 + 31) /
// 32 is 3, so the row takes 12 bytes instead of 9.
inline int Stride(int bitCount, int width) { return ((bitCount * width + 31) / 32) * 4; }

// The image as a BMP of the given depth; 1, 4 and 8 bits build a palette of
// the image's colours. `bitfields` stores 16 or 32 bits with 5-6-5 or
// 8-8-8 masks.
inline QByteArray EncodeBmp(const QImage& source, int bitCount, bool topDown = false, bool bitfields = false) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  const int w = image.width();
  const int h = image.height();
  QByteArray table;
  std::map<QRgb, int> index;
  // The first pass collects the distinct colours, and the second numbers them in the map's
  // ascending order while writing the table, so index and table position agree. The image must
  // have no more than 2, 16 or 256 colours for 1, 4 or 8 bits, as nothing here reduces them.
  if (bitCount <= 8) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) index.emplace(image.pixel(x, y) | 0xFF000000u, 0);
    }
    int next = 0;
    for (auto& [colour, i] : index) {
      i = next++;
      table.append(static_cast<char>(qBlue(colour)));
      table.append(static_cast<char>(qGreen(colour)));
      table.append(static_cast<char>(qRed(colour)));
      table.append('\0');
    }
  }
  std::uint32_t masks[3] = {0, 0, 0};
  if (bitfields) {
    if (bitCount == 16) {
      masks[0] = 0xF800; masks[1] = 0x07E0; masks[2] = 0x001F;
    } else {
      masks[0] = 0x00FF0000; masks[1] = 0x0000FF00; masks[2] = 0x000000FF;
    }
    for (std::uint32_t m : masks) Put32(table, m);
  }

  const int stride = Stride(bitCount, w);
  // The zero fill supplies the row padding, and the 1 and 4 bit cases rely on it because they OR
  // their pixels into shared bytes.
  QByteArray pixels(static_cast<qsizetype>(stride) * h, '\0');
  for (int y = 0; y < h; ++y) {
    // Bottom-up files start with the last image row: with h = 3, y = 0 lands in file row 2. The
    // sign of f.height below must tell the same story.
    const int fileRow = topDown ? y : h - 1 - y;
    auto* row = reinterpret_cast<unsigned char*>(pixels.data()) + static_cast<qsizetype>(stride) * fileRow;
    for (int x = 0; x < w; ++x) {
      const QRgb p = image.pixel(x, y);
      switch (bitCount) {
        // The leftmost pixel takes the highest bit: x = 10 goes to byte 1, shifted by 5.
        case 1: row[x / 8] |= static_cast<unsigned char>(index[p | 0xFF000000u] << (7 - x % 8)); break;
        // Even x takes the high half of the byte, odd x the low half.
        case 4: row[x / 2] |= static_cast<unsigned char>(index[p | 0xFF000000u] << (x % 2 ? 0 : 4)); break;
        case 8: row[x] = static_cast<unsigned char>(index[p | 0xFF000000u]); break;
        case 16: {
          // White becomes 0xFFFF with 5-6-5 masks and 0x7FFF without, where green has five bits
          // and the top bit stays clear.
          const std::uint32_t v = bitfields
                                      ? ((qRed(p) >> 3) << 11) | ((qGreen(p) >> 2) << 5) | (qBlue(p) >> 3)
                                      : ((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3);
          row[2 * x] = static_cast<unsigned char>(v & 0xFF);
          row[2 * x + 1] = static_cast<unsigned char>(v >> 8);
          break;
        }
        case 24:
          row[3 * x] = static_cast<unsigned char>(qBlue(p));
          row[3 * x + 1] = static_cast<unsigned char>(qGreen(p));
          row[3 * x + 2] = static_cast<unsigned char>(qRed(p));
          break;
        case 32:
          row[4 * x] = static_cast<unsigned char>(qBlue(p));
          row[4 * x + 1] = static_cast<unsigned char>(qGreen(p));
          row[4 * x + 2] = static_cast<unsigned char>(qRed(p));
          row[4 * x + 3] = 0;
          break;
        default: break;
      }
    }
  }
  BmpFields f;
  f.width = w;
  f.height = topDown ? -h : h;
  f.bitCount = static_cast<std::uint16_t>(bitCount);
  f.compression = bitfields ? 3 : 0;
  f.clrUsed = bitCount <= 8 ? static_cast<std::uint32_t>(index.size()) : 0;
  return RawBmp(f, table, pixels);
}

inline bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// `head`, then zeros up to `size` that take no room on disk.
inline bool WriteSparseFile(const QString& path, const QByteArray& head, qint64 size) {
  QFile file(path);
  // The checks stop at the first failure. A size smaller than `head` cuts it short.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(head) == head.size() && file.resize(size);
}

}  // namespace shelfy::test
