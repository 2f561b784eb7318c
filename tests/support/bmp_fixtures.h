// The BMP files the reader's tests throw at it: one of every depth, run-length
// pictures with the pixels they must give, and hostile or broken files. The
// fuzz seeds are written from the same lists.
#pragma once

#include <QByteArray>
#include <QImage>

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "support/bmp_writer.h"

namespace shelfy::test {

// Colours a 16-bit pixel keeps exactly (multiples of 8, and of 4 for green).
inline QImage Sample(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(0, 128, 128), qRgb(248, 0, 0), qRgb(0, 248, 0), qRgb(0, 0, 248),
                          qRgb(248, 248, 248), qRgb(0, 0, 0), qRgb(200, 96, 40), qRgb(8, 16, 24)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, colours[(x + 3 * y) % 8]);
  }
  return image;
}

inline QImage TwoColours(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, (x * 7 + y) % 3 ? qRgb(0, 128, 128) : qRgb(255, 255, 0));
  }
  return image;
}

struct DepthCase {
  const char* name;
  int bitCount;
  bool topDown;
  bool bitfields;
  bool twoColours;
};

inline std::vector<DepthCase> DepthCases() {
  return {DepthCase{"1 bit", 1, false, false, true},         DepthCase{"4 bits", 4, false, false, false},
          DepthCase{"8 bits", 8, false, false, false},        DepthCase{"16 bits", 16, false, false, false},
          DepthCase{"16 bits 5-6-5", 16, false, true, false}, DepthCase{"24 bits", 24, false, false, false},
          DepthCase{"24 bits top-down", 24, true, false, false}, DepthCase{"32 bits", 32, false, false, false},
          DepthCase{"32 bits masks", 32, false, true, false}};
}

// The case's picture; odd widths exercise the row padding.
inline QImage DepthSource(const DepthCase& c) { return c.twoColours ? TwoColours(13, 5) : Sample(13, 5); }
inline QByteArray DepthFile(const DepthCase& c) { return EncodeBmp(DepthSource(c), c.bitCount, c.topDown, c.bitfields); }

inline BmpFields Fields(std::int32_t w, std::int32_t h, std::uint16_t bits = 24) {
  BmpFields f;
  f.width = w;
  f.height = h;
  f.bitCount = bits;
  return f;
}

inline QByteArray WithField(BmpFields f, int pixelBytes = 64, QByteArray table = {}) {
  return RawBmp(f, table, QByteArray(pixelBytes, '\0'));
}

// The same file with a later information header of `size` bytes: the
// header grows in place, bit-field masks stay at its offset 40 (inside it
// now), a colour table moves behind it.
inline QByteArray WithLaterHeader(const QByteArray& file40, std::uint32_t size) {
  const bool bitfields = U32At(file40, 30) == 3;
  const qsizetype insertAt = 14 + 40 + (bitfields ? 12 : 0);
  const std::uint32_t grow = size - static_cast<std::uint32_t>(insertAt - 14);
  QByteArray out = file40;
  out.insert(insertAt, QByteArray(static_cast<qsizetype>(grow), '\x5A'));  // colour-space fields, ignored
  QByteArray patched;
  Put32(patched, size);
  out.replace(14, 4, patched);
  patched.clear();
  Put32(patched, U32At(file40, 10) + grow);
  out.replace(10, 4, patched);
  patched.clear();
  Put32(patched, static_cast<std::uint32_t>(out.size()));
  out.replace(2, 4, patched);
  return out;
}

inline QByteArray ValidBmp() { return EncodeBmp(Sample(6, 4), 24); }

inline QByteArray Palette(std::initializer_list<QRgb> colours) {
  QByteArray table;
  for (QRgb c : colours) Put32(table, c & 0xFFFFFF);
  return table;
}

// The colours of the run-length cases' palette, by letter a b c d.
inline constexpr QRgb kRunLengthColours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};

struct RunLengthCase {
  const char* name;
  int bitCount;
  int width, height;
  QByteArray data;
  std::vector<const char*> rows;  // top row first, one letter per pixel: a b c d = colours 0..3
};

inline QByteArray RunLengthFile(const RunLengthCase& c) {
  BmpFields f = Fields(c.width, c.height, static_cast<std::uint16_t>(c.bitCount));
  f.compression = c.bitCount == 8 ? 1 : 2;
  f.sizeImage = static_cast<std::uint32_t>(c.data.size());
  f.clrUsed = 4;
  return RawBmp(f, Palette({kRunLengthColours[0], kRunLengthColours[1], kRunLengthColours[2], kRunLengthColours[3]}),
                c.data);
}

inline std::vector<RunLengthCase> RunLengthCases() {
  return {
      // Bottom row: runs b b b, c, d, end of line; top row: a delta of one, c, end of picture.
      {"8 bits", 8, 5, 2, QByteArray("\x03\x01\x01\x02\x01\x03\x00\x00\x00\x02\x01\x00\x01\x02\x00\x01", 16),
       {"acaaa", "bbbcd"}},
      // An absolute run of three, padded to a word.
      {"8 bits absolute", 8, 4, 1, QByteArray("\x00\x03\x01\x02\x03\x00\x00\x01", 8), {"bcda"}},
      // Absolute runs followed by more runs: the pad byte after an odd count
      // is skipped, and none is skipped after an even one.
      {"8 bits absolute of odd length, then a run", 8, 6, 1, QByteArray("\x00\x03\x01\x02\x03\x00\x03\x01\x00\x01", 10),
       {"bcdbbb"}},
      {"8 bits absolute of even length, then a run", 8, 6, 1,
       QByteArray("\x00\x04\x01\x02\x03\x01\x02\x02\x00\x01", 10), {"bcdbcc"}},
      // Four-bit runs alternate the two nibbles; an absolute run of 3 nibbles in 2 bytes.
      {"4 bits", 4, 5, 2, QByteArray("\x02\x12\x03\x23\x00\x00\x00\x03\x31\x20\x00\x01", 12),
       {"dbcaa", "bccdc"}},
      // Five nibbles fill three bytes and a pad; four fill two and none.
      {"4 bits absolute of odd byte length, then a run", 4, 7, 1,
       QByteArray("\x00\x05\x12\x31\x20\x00\x02\x33\x00\x01", 10), {"bcdbcdd"}},
      {"4 bits absolute of even byte length, then a run", 4, 6, 1, QByteArray("\x00\x04\x12\x31\x02\x22\x00\x01", 8),
       {"bcdbcc"}},
      // Runs past the right edge are cut; the data ends before the top row.
      {"cut short", 8, 3, 2, QByteArray("\x06\x03\x00", 3), {"aaa", "ddd"}},
      // A delta far outside the picture.
      {"delta outside", 8, 3, 2, QByteArray("\x01\x02\x00\x02\xFF\xFF\x01\x01", 8), {"aaa", "caa"}},
      // An absolute run longer than the data.
      {"absolute past the data", 8, 3, 1, QByteArray("\x01\x01\x00\xFE\x01", 5), {"baa"}},
  };
}

struct Refusal {
  const char* name;
  QByteArray bytes;
};

inline std::vector<Refusal> Refusals() {
  std::vector<Refusal> r;
  r.push_back({"empty file", {}});
  r.push_back({"shorter than the file header", ValidBmp().left(13)});
  QByteArray wrongType = ValidBmp();
  wrongType[0] = 'X';
  r.push_back({"type is not BM", wrongType});
  BmpFields core = Fields(2, 2);
  core.headerSize = 12;
  r.push_back({"header size 12", WithField(core)});
  BmpFields os2 = Fields(2, 2);
  os2.headerSize = 64;
  r.push_back({"header size 64", WithField(os2)});
  BmpFields v5 = Fields(2, 2);
  v5.headerSize = 124;
  v5.offBits = 14 + 108;
  r.push_back({"header longer than the pixel offset allows", WithField(v5)});
  r.push_back({"header cut short", ValidBmp().left(30)});
  r.push_back({"pixels cut short", ValidBmp().chopped(1)});
  BmpFields lowOffset = Fields(2, 2);
  lowOffset.offBits = 20;
  r.push_back({"pixel offset inside the header", WithField(lowOffset)});
  BmpFields tinyOffset = Fields(2, 2);
  tinyOffset.offBits = 3;
  r.push_back({"pixel offset before the header", WithField(tinyOffset)});
  BmpFields farOffset = Fields(2, 2);
  farOffset.offBits = 0xFFFFFFF0u;
  r.push_back({"pixel offset past the end", WithField(farOffset)});
  r.push_back({"zero width", WithField(Fields(0, 2))});
  r.push_back({"negative width", WithField(Fields(-4, 2))});
  r.push_back({"zero height", WithField(Fields(2, 0))});
  r.push_back({"most negative height", WithField(Fields(2, INT32_MIN))});
  r.push_back({"huge width", WithField(Fields(0x7FFFFFFF, 1))});
  r.push_back({"huge height", WithField(Fields(1, 0x7FFFFFFF))});
  r.push_back({"width times height overflows", WithField(Fields(65536, 65536, 32))});
  r.push_back({"too many pixels for the limits", WithField(Fields(16384, 16384, 1))});
  r.push_back({"rows past the end", WithField(Fields(8, 8), 8 * 24 - 1)});
  r.push_back({"huge picture whose rows are not there", WithField(Fields(20000, 20000))});
  BmpFields manyColours = Fields(2, 2, 8);
  manyColours.clrUsed = 0x7FFFFFFF;
  r.push_back({"colour table larger than the header block", WithField(manyColours, 64, QByteArray(1024, '\0'))});
  r.push_back({"default colour table missing", WithField(Fields(2, 2, 8), 64, QByteArray(16, '\0'))});
  r.push_back({"bit count 7", WithField(Fields(2, 2, 7))});
  r.push_back({"bit count 0", WithField(Fields(2, 2, 0))});
  BmpFields rle = Fields(2, 2, 24);
  rle.compression = 1;
  r.push_back({"run-length compression on 24 bits", WithField(rle)});
  BmpFields rleTopDown = Fields(2, -2, 8);
  rleTopDown.compression = 1;
  r.push_back({"run-length compression top-down", WithField(rleTopDown, 64, QByteArray(1024, '\0'))});
  BmpFields jpeg = Fields(2, 2, 24);
  jpeg.compression = 4;
  r.push_back({"embedded JPEG", WithField(jpeg)});
  BmpFields masks24 = Fields(2, 2, 24);
  masks24.compression = 3;
  r.push_back({"bit fields on 24 bits", WithField(masks24, 64, QByteArray(12, '\0'))});
  BmpFields noMasks = Fields(2, 2, 32);
  noMasks.compression = 3;
  r.push_back({"bit fields without their masks", WithField(noMasks)});
  return r;
}

}  // namespace shelfy::test
