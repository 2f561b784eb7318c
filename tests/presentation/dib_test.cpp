#include <gtest/gtest.h>

#include <QBuffer>

#include "bmp_writer.h"
#include "dib.h"

namespace shelfy {
namespace {

using test::BmpFields;
using test::EncodeBmp;
using test::RawBmp;

bool Read(CDib& dib, QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return dib.ReadBmp(buffer);
}

// Colours a 16-bit pixel keeps exactly (multiples of 8, and of 4 for green).
QImage Sample(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  const QRgb colours[] = {qRgb(0, 128, 128), qRgb(248, 0, 0), qRgb(0, 248, 0), qRgb(0, 0, 248),
                          qRgb(248, 248, 248), qRgb(0, 0, 0), qRgb(200, 96, 40), qRgb(8, 16, 24)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, colours[(x + 3 * y) % 8]);
  }
  return image;
}

QImage TwoColours(int w, int h) {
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

TEST(CDib, EveryDepthReadsBackTheSamePixels) {
  for (const DepthCase& c : {DepthCase{"1 bit", 1, false, false, true}, DepthCase{"4 bits", 4, false, false, false},
                             DepthCase{"8 bits", 8, false, false, false}, DepthCase{"16 bits", 16, false, false, false},
                             DepthCase{"16 bits 5-6-5", 16, false, true, false},
                             DepthCase{"24 bits", 24, false, false, false},
                             DepthCase{"24 bits top-down", 24, true, false, false},
                             DepthCase{"32 bits", 32, false, false, false},
                             DepthCase{"32 bits masks", 32, false, true, false}}) {
    // Odd widths exercise the row padding.
    const QImage source = c.twoColours ? TwoColours(13, 5) : Sample(13, 5);
    CDib dib;
    ASSERT_TRUE(Read(dib, EncodeBmp(source, c.bitCount, c.topDown, c.bitfields))) << c.name;
    EXPECT_EQ(dib.GetDimensions(), std::make_pair(13, c.topDown ? -5 : 5)) << c.name;
    const QImage image = dib.CreateDeviceBitmap();
    ASSERT_EQ(image.size(), QSize(13, 5)) << c.name;
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 13; ++x) {
        ASSERT_EQ(image.pixel(x, y), source.pixel(x, y)) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(CDib, ColourCountFollowsTheHeader) {
  struct Case {
    const char* name;
    std::uint16_t bitCount;
    std::uint32_t clrUsed;
    int tableEntries;  // written after the header
    std::int64_t colours;
  };
  // Above 8 bits the count is only a header number: no table need follow.
  for (const Case& c : {Case{"1 bit, default", 1, 0, 2, 2}, Case{"4 bits, default", 4, 0, 16, 16},
                        Case{"8 bits, default", 8, 0, 256, 256}, Case{"8 bits, used", 8, 5, 5, 5},
                        Case{"16 bits", 16, 0, 0, 0}, Case{"24 bits", 24, 0, 0, 0}, Case{"32 bits", 32, 0, 0, 0},
                        Case{"24 bits, used, no table", 24, 256, 0, 256},
                        Case{"16 bits, used, no table", 16, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},
                        Case{"32 bits, used, short table", 32, 16, 2, 16}}) {
    BmpFields f;
    f.width = 2;
    f.height = 2;
    f.bitCount = c.bitCount;
    f.clrUsed = c.clrUsed;
    CDib dib;
    ASSERT_TRUE(Read(dib, RawBmp(f, QByteArray(4 * c.tableEntries, '\0'), QByteArray(16, '\0')))) << c.name;
    EXPECT_EQ(dib.ColourCount(), c.colours) << c.name;
    EXPECT_EQ(dib.CreateDeviceBitmap().size(), QSize(2, 2)) << c.name;
  }
}

TEST(CDib, SizeImageWinsOverTheComputedSize) {
  BmpFields f;
  f.width = 2;
  f.height = 2;
  f.sizeImage = 40;  // rows need 16
  CDib dib;
  ASSERT_TRUE(Read(dib, RawBmp(f, {}, QByteArray(40, '\x10'))));
  EXPECT_EQ(dib.PixelDataSize(), 40u);
}

TEST(CDib, WithoutSizeImageRowsArePaddedToFourBytes) {
  struct Case {
    std::uint16_t bitCount;
    std::int32_t width, height;
    std::size_t size;
  };
  for (const Case& c : {Case{1, 1, 3, 12}, Case{1, 32, 3, 12}, Case{1, 33, 3, 24}, Case{4, 9, 2, 16},
                        Case{8, 4, 3, 12}, Case{8, 5, 3, 24}, Case{16, 3, 2, 16}, Case{24, 13, 3, 120},
                        Case{32, 3, 2, 24}, Case{24, 2, -3, 24}}) {
    BmpFields f = {};
    f.width = c.width;
    f.height = c.height;
    f.bitCount = c.bitCount;
    const int entries = c.bitCount <= 8 ? 1 << c.bitCount : 0;
    CDib dib;
    // Bytes past the pixels stay unread.
    ASSERT_TRUE(Read(dib, RawBmp(f, QByteArray(4 * entries, '\0'), QByteArray(200, '\0'))))
        << c.bitCount << " bits, " << c.width << " x " << c.height;
    EXPECT_EQ(dib.PixelDataSize(), c.size) << c.bitCount << " bits, " << c.width << " x " << c.height;
  }
}

struct Refusal {
  const char* name;
  QByteArray bytes;
};

QByteArray Valid() { return EncodeBmp(Sample(6, 4), 24); }

QByteArray WithField(BmpFields f, int pixelBytes = 64, QByteArray table = {}) {
  return RawBmp(f, table, QByteArray(pixelBytes, '\0'));
}

BmpFields Fields(std::int32_t w, std::int32_t h, std::uint16_t bits = 24) {
  BmpFields f;
  f.width = w;
  f.height = h;
  f.bitCount = bits;
  return f;
}

std::vector<Refusal> Refusals() {
  std::vector<Refusal> r;
  r.push_back({"empty file", {}});
  r.push_back({"shorter than the file header", Valid().left(13)});
  QByteArray wrongType = Valid();
  wrongType[0] = 'X';
  r.push_back({"type is not BM", wrongType});
  BmpFields core = Fields(2, 2);
  core.headerSize = 12;
  r.push_back({"header size 12", WithField(core)});
  BmpFields v5 = Fields(2, 2);
  v5.headerSize = 108;
  r.push_back({"header size 108", WithField(v5)});
  r.push_back({"header cut short", Valid().left(30)});
  r.push_back({"pixels cut short", Valid().chopped(1)});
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
  BmpFields hugeImage = Fields(2, 2);
  hugeImage.sizeImage = 0xFFFFFFFFu;
  r.push_back({"declared pixel size past the end", WithField(hugeImage)});
  BmpFields smallImage = Fields(8, 8);
  smallImage.sizeImage = 4;
  r.push_back({"declared pixel size smaller than the rows", WithField(smallImage, 256)});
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

TEST(CDib, HostileAndBrokenFilesAreRefused) {
  for (const Refusal& c : Refusals()) {
    CDib dib;
    EXPECT_FALSE(Read(dib, c.bytes)) << c.name;
    EXPECT_TRUE(dib.IsEmpty()) << c.name;
    EXPECT_EQ(dib.GetDimensions(), std::make_pair(0, 0)) << c.name;
    EXPECT_TRUE(dib.CreateDeviceBitmap().isNull()) << c.name;
  }
}

TEST(CDib, AFailedReadReleasesWhatWasHeld) {
  CDib dib;
  ASSERT_TRUE(Read(dib, Valid()));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(6, 4));
  EXPECT_FALSE(Read(dib, Valid().chopped(5)));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(0, 0));
  EXPECT_EQ(dib.PixelDataSize(), 0u);
}

TEST(CDib, ReadsFromTheCurrentPosition) {
  QByteArray bytes = QByteArray("junk") + Valid();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  buffer.seek(4);
  CDib dib;
  EXPECT_TRUE(dib.ReadBmp(buffer));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(6, 4));
}

QByteArray Palette(std::initializer_list<QRgb> colours) {
  QByteArray table;
  for (QRgb c : colours) test::Put32(table, c & 0xFFFFFF);
  return table;
}

struct RunLengthCase {
  const char* name;
  int bitCount;
  int width, height;
  QByteArray data;
  std::vector<const char*> rows;  // top row first, one letter per pixel: a b c d = colours 0..3
};

TEST(CDib, RunLengthPicturesAreDecodedWithinTheirData) {
  const QRgb colours[] = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  const std::vector<RunLengthCase> cases = {
      // Bottom row: runs b b b, c, d, end of line; top row: a delta of one, c, end of picture.
      {"8 bits", 8, 5, 2, QByteArray("\x03\x01\x01\x02\x01\x03\x00\x00\x00\x02\x01\x00\x01\x02\x00\x01", 16),
       {"acaaa", "bbbcd"}},
      // An absolute run of three, padded to a word.
      {"8 bits absolute", 8, 4, 1, QByteArray("\x00\x03\x01\x02\x03\x00\x00\x01", 8), {"bcda"}},
      // Four-bit runs alternate the two nibbles; an absolute run of 3 nibbles in 2 bytes.
      {"4 bits", 4, 5, 2, QByteArray("\x02\x12\x03\x23\x00\x00\x00\x03\x31\x20\x00\x01", 12),
       {"dbcaa", "bccdc"}},
      // Runs past the right edge are cut; the data ends before the top row.
      {"cut short", 8, 3, 2, QByteArray("\x06\x03\x00", 3), {"aaa", "ddd"}},
      // A delta far outside the picture.
      {"delta outside", 8, 3, 2, QByteArray("\x01\x02\x00\x02\xFF\xFF\x01\x01", 8), {"aaa", "caa"}},
      // An absolute run longer than the data.
      {"absolute past the data", 8, 3, 1, QByteArray("\x01\x01\x00\xFE\x01", 5), {"baa"}},
  };
  for (const RunLengthCase& c : cases) {
    BmpFields f = Fields(c.width, c.height, static_cast<std::uint16_t>(c.bitCount));
    f.compression = c.bitCount == 8 ? 1 : 2;
    f.sizeImage = static_cast<std::uint32_t>(c.data.size());
    f.clrUsed = 4;
    CDib dib;
    ASSERT_TRUE(Read(dib, RawBmp(f, Palette({colours[0], colours[1], colours[2], colours[3]}), c.data))) << c.name;
    const QImage image = dib.CreateDeviceBitmap();
    ASSERT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        EXPECT_EQ(image.pixel(x, y), colours[c.rows[y][x] - 'a']) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(CDib, NoCutOrFlippedHeaderByteCrashes) {
  // Every prefix of a valid file, and every header byte flipped: refused or
  // read, never a crash (the sanitizer build checks the memory side).
  const QByteArray valid = EncodeBmp(Sample(7, 3), 8);
  for (qsizetype n = 0; n < valid.size(); ++n) {
    CDib dib;
    EXPECT_FALSE(Read(dib, valid.left(n))) << n;
  }
  for (qsizetype at = 0; at < 54; ++at) {
    for (int flip : {0x01, 0x80, 0xFF}) {
      QByteArray bytes = valid;
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ flip);
      CDib dib;
      if (!Read(dib, bytes)) continue;
      const auto [w, h] = dib.GetDimensions();
      const QImage image = dib.CreateDeviceBitmap();
      EXPECT_EQ(image.width(), w);
      EXPECT_EQ(image.height(), h < 0 ? -h : h);
      EXPECT_LE(std::int64_t{w} * (h < 0 ? -h : h), CDib::kMaxPixels);
    }
  }
}

TEST(CDib, PaletteIndexBeyondTheTableIsBlack) {
  BmpFields f = Fields(2, 1, 8);
  f.clrUsed = 1;
  QByteArray table;
  test::Put32(table, 0x00FF0000);  // red
  QByteArray pixels("\x00\x05\x00\x00", 4);
  CDib dib;
  ASSERT_TRUE(Read(dib, RawBmp(f, table, pixels)));
  const QImage image = dib.CreateDeviceBitmap();
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace shelfy
