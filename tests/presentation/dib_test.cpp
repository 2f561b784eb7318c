/*
 * Feeds bitmap files made in memory to CDib::ReadBmp and checks the dimensions, the pixel bytes
 * held and the picture that CreateDeviceBitmap gives. Most tests go through Read, which wraps the
 * bytes in a buffer; ClaimedSizeDevice stands in where a file must seem to be gigabytes long, and
 * records how far it was read. Expected pixels come from the source images, the fixtures or sums
 * worked out in the test. A negative height in the dimensions marks a picture stored top row
 * first, while the finished image has its top row at y = 0 either way.
 */
#include <gtest/gtest.h>

#include <QBuffer>

#include <algorithm>
#include <cstring>
#include <optional>

#include "dib.h"
#include "support/bmp_fixtures.h"

namespace shelfy {
namespace {

using test::BmpFields;
using test::EncodeBmp;
using test::Fields;
using test::RawBmp;
using test::Sample;

// What a sparse file of gigabytes reads as, in no memory: `head`, then
// `fill` over and over up to the claimed size.
class ClaimedSizeDevice : public QIODevice {
 public:
  ClaimedSizeDevice(QByteArray head, qint64 size, QByteArray fill)
      : m_head(std::move(head)), m_size(size), m_fill(std::move(fill)) {
    // Unbuffered, because QIODevice would otherwise read ahead and the furthest position would
    // count bytes the reader did not ask for.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return false; }
  qint64 size() const override { return m_size; }
  bool seek(qint64 pos) override {
    // The base class keeps a position of its own, so it must accept the move first; m_at then
    // follows and the two stay in step.
    if (!QIODevice::seek(pos)) return false;
    m_at = pos;
    return true;
  }
  // How far into the file anything was read.
  qint64 Furthest() const { return m_furthest; }

 protected:
  qint64 readData(char* data, qint64 max) override {
    // Cut off at the claimed size, so at the end n is 0 and nothing is written.
    const qint64 n = std::min(max, m_size - m_at);
    qint64 i = 0;
    // A fill of one byte can be set in one go, which keeps large reads quick. Head bytes are still
    // copied first, and i = n then skips the general loop.
    if (m_fill.size() == 1) {
      for (; i < n && m_at + i < m_head.size(); ++i) data[i] = m_head[m_at + i];
      std::memset(data + i, m_fill[0], static_cast<std::size_t>(n - i));
      i = n;
    }
    for (; i < n; ++i) {
      const qint64 at = m_at + i;
      // The fill is counted from the end of the head, so a two-byte pattern starts with its first
      // byte there, wherever a read begins.
      data[i] = at < m_head.size() ? m_head[at] : m_fill[(at - m_head.size()) % m_fill.size()];
    }
    m_at += n;
    // A high-water mark: going back does not lower it, and seeking ahead without reading does not
    // raise it.
    m_furthest = std::max(m_furthest, m_at);
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray m_head;
  qint64 m_size;
  QByteArray m_fill;
  qint64 m_at = 0;
  qint64 m_furthest = 0;
};

// Taken by value because QBuffer needs an array it may modify, and one that stays alive until the
// read is done.
bool Read(CDib& dib, QByteArray bytes) {
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return dib.ReadBmp(buffer);
}

TEST(CDib, EveryDepthReadsBackTheSamePixels) {
  // Thirteen pixels take 13 bytes at 8 bits and 39 at 24, neither a multiple of four, so the
  // padding at the end of rows is exercised as well.
  for (const test::DepthCase& c : test::DepthCases()) {
    const QImage source = test::DepthSource(c);
    CDib dib;
    ASSERT_TRUE(Read(dib, test::DepthFile(c))) << c.name;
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
    // Wide enough for 0xFFFFFFFF to stay a positive count; in a 32-bit int it would not fit.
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
    // Table entries take 4 bytes each. The 16 bytes of pixels are two rows of 8, which is what two
    // pixels of 32 bits need and at least enough for the lower depths.
    ASSERT_TRUE(Read(dib, RawBmp(f, QByteArray(4 * c.tableEntries, '\0'), QByteArray(16, '\0')))) << c.name;
    EXPECT_EQ(dib.ColourCount(), c.colours) << c.name;
    EXPECT_EQ(dib.CreateDeviceBitmap().size(), QSize(2, 2)) << c.name;
  }
}

TEST(CDib, LaterInformationHeadersReadLikeTheFirst) {
  // An information header starts with its own size. A reader that took 40 bytes for granted would
  // mistake the rest of these for a colour table or pixels.
  for (const std::uint32_t size : {52u, 56u, 108u, 124u}) {
    for (const test::DepthCase& c : test::DepthCases()) {
      const std::string name = std::to_string(size) + " bytes, " + c.name;
      CDib dib;
      ASSERT_TRUE(Read(dib, test::WithLaterHeader(test::DepthFile(c), size))) << name;
      const QImage image = dib.CreateDeviceBitmap();
      ASSERT_EQ(image.size(), QSize(13, 5)) << name;
      const QImage source = test::DepthSource(c);
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 13; ++x) ASSERT_EQ(image.pixel(x, y), source.pixel(x, y)) << name << " at " << x << "," << y;
      }
    }
  }
}

TEST(CDib, TheImageSizeFieldIsOnlyAHint) {
  const QImage source = Sample(8, 8);
  struct Case {
    const char* name;
    std::uint32_t sizeImage;
  };
  for (const Case& c : {Case{"smaller than the rows", 4}, Case{"past the end of the file", 0xFFFFFFFFu},
                        Case{"zero", 0}}) {
    QByteArray bytes = EncodeBmp(source, 24);
    QByteArray field;
    test::Put32(field, c.sizeImage);
    // The field lies 20 bytes into the information header, which follows the 14 bytes of the file
    // header.
    bytes.replace(14 + 20, 4, field);
    CDib dib;
    ASSERT_TRUE(Read(dib, bytes)) << c.name;
    // Eight pixels of 3 bytes make rows of 24 with no padding, so 192 bytes are held whatever the
    // field says.
    EXPECT_EQ(dib.PixelDataSize(), 8u * 24u) << c.name;
    EXPECT_EQ(dib.CreateDeviceBitmap(), source.convertToFormat(QImage::Format_RGB32)) << c.name;
  }
  // Run-length data without a size runs to the end of the file.
  for (const test::RunLengthCase& c : test::RunLengthCases()) {
    QByteArray bytes = test::RunLengthFile(c);
    bytes.replace(14 + 20, 4, QByteArray(4, '\0'));
    CDib with, without;
    ASSERT_TRUE(Read(with, test::RunLengthFile(c))) << c.name;
    ASSERT_TRUE(Read(without, bytes)) << c.name;
    // The run with its size left in serves as the reference, so this shows only that leaving the
    // size out changes nothing.
    EXPECT_EQ(without.CreateDeviceBitmap(), with.CreateDeviceBitmap()) << c.name;
  }
}

TEST(CDib, PicturesPastTheLimitsAreReducedAsTheyAreRead) {
  struct Case {
    const char* name;
    int width, height, bits;
    bool topDown;
    QSize reduced;
  };
  // Each case is halved, with odd sides rounded up: 16385 x 3 becomes 8193 x 2.
  for (const Case& c : {Case{"a long strip", 20000, 10, 24, false, QSize(10000, 5)},
                        Case{"a long strip, top-down", 20000, 10, 24, true, QSize(10000, 5)},
                        Case{"a camera's square", 8192, 8192, 1, false, QSize(4096, 4096)},
                        Case{"odd sides", 16385, 3, 8, false, QSize(8193, 2)}}) {
    // Columns in pairs of two colours, rows alike: every square of the
    // reduction holds known colours.
    QImage source(c.width, c.height, QImage::Format_RGB32);
    for (int y = 0; y < c.height; ++y) {
      auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
      // Dividing by two before the sum gives a chequerboard of 2 x 2 blocks, so a halving that is
      // off by one source pixel mixes the colours and shows.
      for (int x = 0; x < c.width; ++x) row[x] = ((x / 2 + y / 2) % 2) ? qRgb(200, 100, 0) : qRgb(0, 50, 250);
    }
    // A marked corner shows which way up the result is.
    if (c.bits > 1) source.setPixel(0, 0, qRgb(255, 255, 255));
    const QByteArray bytes = EncodeBmp(source, c.bits, c.topDown);
    CDib dib;
    ASSERT_TRUE(Read(dib, bytes)) << c.name;
    // The dimensions remain those in the file, sign included; the size after reduction is asked
    // for separately.
    EXPECT_EQ(dib.GetDimensions(), std::make_pair(c.width, c.topDown ? -c.height : c.height)) << c.name;
    // A reduced picture keeps none of the file's rows, only the averaged pixels.
    EXPECT_EQ(dib.PixelDataSize(), 0u) << c.name;
    const QImage image = dib.CreateDeviceBitmap();
    ASSERT_EQ(image.size(), c.reduced) << c.name;
    EXPECT_EQ(dib.PictureSize(), c.reduced) << c.name;
    // Source pixels along one side of a square, rounded up: (16385 + 8192) / 8193 = 2.
    const int k = (c.width + c.reduced.width() - 1) / c.reduced.width();
    // Each pixel is the average of its square.
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(c.reduced.width() / 2, c.reduced.height() - 1),
                           QPoint(c.reduced.width() - 2, 0), QPoint(c.reduced.width() - 1, c.reduced.height() - 1)}) {
      int r = 0, g = 0, b = 0, n = 0;
      // Squares at the right and bottom edge are cut off at the picture and averaged over what is
      // left. For 16385 x 3 the last pixel (8192, 1) covers the single source pixel (16384, 2).
      for (int y = p.y() * k; y < std::min(c.height, (p.y() + 1) * k); ++y) {
        for (int x = p.x() * k; x < std::min(c.width, (p.x() + 1) * k); ++x) {
          const QRgb s = source.pixel(x, y);
          r += qRed(s), g += qGreen(s), b += qBlue(s), ++n;
        }
      }
      // The division drops the remainder. Where the corner is marked, pixel (0, 0) averages one
      // white and three of (0, 50, 250), which gives (63, 101, 251).
      EXPECT_EQ(image.pixel(p), qRgb(r / n, g / n, b / n)) << c.name << " at " << p.x() << "," << p.y();
    }
  }
}

TEST(CDib, AnImageSizePastTheRowsReadsNoMoreThanTheRows) {
  BmpFields f;
  f.width = 2;
  f.height = 2;
  f.sizeImage = 40;  // rows need 16
  CDib dib;
  ASSERT_TRUE(Read(dib, RawBmp(f, {}, QByteArray(40, '\x10'))));
  // Two pixels of 3 bytes are padded from 6 to 8, and two such rows make 16; the other 24 bytes
  // are not kept.
  EXPECT_EQ(dib.PixelDataSize(), 16u);
  EXPECT_EQ(dib.CreateDeviceBitmap().pixel(1, 1), qRgb(16, 16, 16));
}

TEST(CDib, WithoutSizeImageRowsArePaddedToFourBytes) {
  struct Case {
    std::uint16_t bitCount;
    std::int32_t width, height;
    std::size_t size;
  };
  // A row takes its bits rounded up to 32: 33 pixels of 1 bit need 8 bytes, so three rows are 24,
  // and 13 pixels of 24 bits go from 39 bytes to 40, so 120. A height of -3 counts as three rows.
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

TEST(CDib, HostileAndBrokenFilesAreRefused) {
  for (const test::Refusal& c : test::Refusals()) {
    CDib dib;
    EXPECT_FALSE(Read(dib, c.bytes)) << c.name;
    // A refusal must look the same through each accessor, so that a caller who asks only one of
    // them does not take the object for a picture.
    EXPECT_TRUE(dib.IsEmpty()) << c.name;
    EXPECT_EQ(dib.GetDimensions(), std::make_pair(0, 0)) << c.name;
    EXPECT_TRUE(dib.CreateDeviceBitmap().isNull()) << c.name;
  }
}

TEST(CDib, AFailedReadReleasesWhatWasHeld) {
  CDib dib;
  ASSERT_TRUE(Read(dib, test::ValidBmp()));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(6, 4));
  // Reads into the same object a file that lacks its last 5 bytes. The picture from the first read
  // must go, or it would pass for the result of the second.
  EXPECT_FALSE(Read(dib, test::ValidBmp().chopped(5)));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(0, 0));
  EXPECT_EQ(dib.PixelDataSize(), 0u);
}

TEST(CDib, FilesOfGigabytesCostWhatThePictureNeeds) {
  constexpr qint64 kGiB = qint64{1} << 30;
  const auto header = [](std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression = 0,
                         std::uint32_t sizeImage = 0) {
    BmpFields f = Fields(w, h, bits);
    f.compression = compression;
    f.sizeImage = sizeImage;
    // Only the header and a black colour table of 4 << bits bytes, 1024 at 8 bits. The pixels are
    // left to the device's fill.
    return RawBmp(f, QByteArray(bits <= 8 ? 4 << bits : 0, '\0'), {});
  };
  struct Case {
    const char* name;
    QByteArray head;
    qint64 size;
    QByteArray fill;
    bool read;
    qint64 mostRead;  // past the header
    std::optional<std::size_t> held;
  };
  const QByteArray zero(1, '\0');
  // Runs of one pixel that never end a line, so the picture is never finished.
  const QByteArray endless("\x01\x00", 2);
  // The 16 x 16 picture of 24 bits needs 16 rows of 48 bytes, so 768 both bounds the reading and
  // is what is held. In the 3 GiB case each pair of zeros ends a line, so 16 lines are done after
  // 32 bytes. The bound of 2048 leaves room for reading ahead in blocks.
  const Case cases[] = {
      // The pixel offsets of these overflow 32 bits.
      // Files that hold every row the header claims.
      {"32 bits, 536870928 x 1", header(536870928, 1, 32), 54 + qint64{536870928} * 4, zero, false, 0, std::nullopt},
      {"24 bits, 715827899 x 1", header(715827899, 1, 24), 54 + qint64{536870925} * 4, zero, false, 0, std::nullopt},
      {"24 bits, 60000 x 60000", header(60000, 60000, 24), 54 + qint64{180000} * 60000, zero, false, 0, std::nullopt},
      {"16 x 16, an image size of 4 GiB", header(16, 16, 24, 0, 0xFFFFFFFFu), 4 * kGiB + 64, zero, true, 768, 768},
      {"run-length without a size, 3 GiB of ends of line", header(16, 16, 8, 1), 3 * kGiB, zero, true, 8 * 16 * 16,
       32},
      {"run-length never finished", header(16, 16, 8, 1, 0x0F000000u), kGiB / 4, endless, true, 8 * 16 * 16, std::nullopt},
  };
  for (const Case& c : cases) {
    ClaimedSizeDevice device(c.head, c.size, c.fill);
    CDib dib;
    ASSERT_EQ(dib.ReadBmp(device), c.read) << c.name;
    // The refusals here must be put down to size, which a caller can tell apart from a broken
    // file.
    EXPECT_EQ(dib.RefusedAsTooLarge(), !c.read) << c.name;
    // Counted from the end of the header and table, so a bound of 0 means that a refusal came
    // before the first byte of pixels was read.
    EXPECT_LE(device.Furthest() - c.head.size(), c.mostRead) << c.name;
    if (!c.read) continue;
    if (c.held) {
      EXPECT_EQ(dib.PixelDataSize(), *c.held) << c.name;
    }
    const QImage image = dib.CreateDeviceBitmap();
    ASSERT_EQ(image.size(), QSize(16, 16)) << c.name;
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0)) << c.name;
  }
}

TEST(CDib, ReadsFromTheCurrentPosition) {
  QByteArray bytes = QByteArray("junk") + test::ValidBmp();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Skips the four bytes of junk. Offsets inside the bitmap have to count from here, not from the
  // start of the device.
  buffer.seek(4);
  CDib dib;
  EXPECT_TRUE(dib.ReadBmp(buffer));
  EXPECT_EQ(dib.GetDimensions(), std::make_pair(6, 4));
}

TEST(CDib, RunLengthPicturesAreDecodedWithinTheirData) {
  for (const test::RunLengthCase& c : test::RunLengthCases()) {
    CDib dib;
    ASSERT_TRUE(Read(dib, test::RunLengthFile(c))) << c.name;
    const QImage image = dib.CreateDeviceBitmap();
    ASSERT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // The expected rows are written as letters, with a for the first colour, b for the second
        // and so on.
        EXPECT_EQ(image.pixel(x, y), test::kRunLengthColours[c.rows[y][x] - 'a']) << c.name << " at " << x << "," << y;
      }
    }
  }
}

TEST(CDib, NoCutOrFlippedHeaderByteCrashes) {
  // Every prefix of a valid file, and every header byte flipped: refused or
  // read, never a crash (the sanitizer build checks the memory side).
  const QByteArray valid = EncodeBmp(Sample(7, 3), 8);
  // The length stops one short of the whole file, so each of these, from the empty one up, lacks
  // something and must be refused.
  for (qsizetype n = 0; n < valid.size(); ++n) {
    CDib dib;
    EXPECT_FALSE(Read(dib, valid.left(n))) << n;
  }
  // 14 bytes of file header and 40 of information header.
  for (qsizetype at = 0; at < 54; ++at) {
    // The lowest bit, the highest bit, which is the sign in the last byte of a signed field, and
    // the whole byte inverted.
    for (int flip : {0x01, 0x80, 0xFF}) {
      QByteArray bytes = valid;
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ flip);
      CDib dib;
      // Some changes still leave a readable file; those go on to be checked for agreement between
      // header and picture.
      if (!Read(dib, bytes)) continue;
      const auto [w, h] = dib.GetDimensions();
      const QImage image = dib.CreateDeviceBitmap();
      EXPECT_EQ(image.width(), w);
      EXPECT_EQ(image.height(), h < 0 ? -h : h);
      // Multiplied in 64 bits, since a flipped high byte can give sides whose product does not fit
      // in 32.
      EXPECT_LE(std::int64_t{w} * (h < 0 ? -h : h), CDib::kMaxPixels);
    }
  }
}

TEST(CDib, PaletteIndexBeyondTheTableIsBlack) {
  BmpFields f = Fields(2, 1, 8);
  f.clrUsed = 1;
  QByteArray table;
  // Stored lowest byte first as 00 00 FF 00, which a colour table reads as blue, green, red and an
  // unused byte.
  test::Put32(table, 0x00FF0000);  // red
  // Indices 0 and 5, then two bytes of padding. The table has one entry, so 5 points past it and
  // must neither read beyond the table nor fail the file.
  QByteArray pixels("\x00\x05\x00\x00", 4);
  CDib dib;
  ASSERT_TRUE(Read(dib, RawBmp(f, table, pixels)));
  const QImage image = dib.CreateDeviceBitmap();
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
}

}  // namespace
}  // namespace shelfy
