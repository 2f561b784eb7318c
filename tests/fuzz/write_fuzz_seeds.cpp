// Writes the fuzz targets' seed corpora: the pictures of the BMP reader's
// tests (every depth, run-length, hostile headers), files from our own
// writers (assetgen and the built-in pictures) and design files of the sizes
// each kind accepts, or just misses.
#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>

#include "bmp.h"
#include "support/bmp_fixtures.h"

namespace {

using namespace shelfy::test;

// "8 bits absolute, then a run" -> "8-bits-absolute-then-a-run"
QString FileName(const QString& prefix, const char* name) {
  // Each run of characters other than letters and digits becomes one dash, written only when the
  // next letter or digit arrives, so trailing punctuation leaves none. With the prefix "rle", "Two
  // runs, (end)" gives "rle-two-runs-end.bmp". Names that differ only in case or punctuation give
  // the same file name.
  QString out = prefix;
  // Starting as true puts a dash between the prefix and the name; the isEmpty test below keeps an
  // empty prefix from giving a leading one.
  bool dash = true;
  for (const QChar c : QString::fromUtf8(name).toLower()) {
    if (c.isLetterOrNumber()) {
      if (dash && !out.isEmpty()) out += '-';
      out += c;
      dash = false;
    } else {
      dash = true;
    }
  }
  return out + ".bmp";
}

// Reports a failure itself, so callers only have to gather the result.
bool Write(const QString& dir, const QString& name, const QByteArray& bytes) {
  if (WriteFile(dir + "/" + name, bytes)) return true;
  std::fprintf(stderr, "cannot write %s/%s\n", qPrintable(dir), qPrintable(name));
  return false;
}

// The resource's name is also the name of the seed written to dir.
bool Copy(const QString& dir, const QString& resource) {
  QFile file(QStringLiteral(SHELFY_RESOURCES_DIR "/") + resource);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
    return false;
  }
  return Write(dir, resource, file.readAll());
}

bool WriteReaderSeeds(const QString& dir) {
  // &= on a bool still evaluates its right side, so one failed file does not keep the later ones
  // from being written or reported.
  bool ok = true;
  for (const DepthCase& c : DepthCases()) ok &= Write(dir, FileName("depth", c.name), DepthFile(c));
  for (const RunLengthCase& c : RunLengthCases()) ok &= Write(dir, FileName("rle", c.name), RunLengthFile(c));
  for (const Refusal& c : Refusals()) ok &= Write(dir, FileName("refused", c.name), c.bytes);
  // All four files hold the same picture, the fifth of DepthCases, and differ in the header size
  // passed. Reordering or shortening that list changes these seeds or breaks the index.
  for (const std::uint32_t size : {52u, 56u, 108u, 124u}) {
    ok &= Write(dir, QStringLiteral("later-header-%1-bytes.bmp").arg(size), WithLaterHeader(DepthFile(DepthCases()[4]), size));
  }

  // assetgen's writers, as the built-in pictures are made.
  std::vector<std::uint8_t> indices;
  // 84 indices for 12 by 7 pixels, running 0, 5, 4, 3, 2, 1 and over again. They stay below 6, the
  // number of palette colours passed below, and a row of 12 holds two whole rounds, so all rows
  // are alike.
  for (int i = 0; i < 12 * 7; ++i) indices.push_back(static_cast<std::uint8_t>((i * 5) % 6));
  ok &= Write(dir, "assetgen-8-bits.bmp",
              assetgen::EncodeBmp8(12, 7, indices,
                                   {qRgb(0, 128, 128), qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9),
                                    qRgb(250, 250, 250)}));
  ok &= Write(dir, "assetgen-24-bits.bmp", assetgen::EncodeBmp24(Sample(9, 4)));
  ok &= Copy(dir, "toolbar.bmp");
  return ok;
}

bool WriteDesignSeeds(const QString& dir) {
  bool ok = Copy(dir, "character.bmp");
  ok &= Write(dir, "character-1-bit.bmp", EncodeBmp(TwoColours(162, 54), 1));
  // One column narrower than the 162 by 54 picture above, and otherwise made the same way.
  ok &= Write(dir, "character-one-pixel-short.bmp", EncodeBmp(TwoColours(161, 54), 1));
  // Book strips: 11 and 13 frames are taken, 10 and 12 are not.
  ok &= Write(dir, "books-11-frames.bmp", EncodeBmp(Sample(11 * 48, 48), 4));
  ok &= Write(dir, "books-13-frames.bmp", EncodeBmp(TwoColours(13 * 48, 48), 1));
  ok &= Write(dir, "books-12-frames.bmp", EncodeBmp(TwoColours(12 * 48, 48), 1));
  ok &= Write(dir, "books-10-frames.bmp", EncodeBmp(TwoColours(10 * 48, 48), 1));
  ok &= Write(dir, "wallpaper-top-down.bmp", EncodeBmp(Sample(30, 20), 24, true));
  ok &= Write(dir, "wallpaper-8-bits.bmp", EncodeBmp(Sample(64, 40), 8));
  ok &= Write(dir, "character-header-124.bmp", WithLaterHeader(EncodeBmp(TwoColours(162, 54), 24), 124));
  return ok;
}

// Numbers of every base and sign, at and past the limits, and near misses.
bool WriteNumberSeeds(const QString& dir) {
  // The long decimals are the two ends of the signed 64-bit range, each followed by the value one
  // step outside it; 0x8000000000000000 is one past the upper end in hexadecimal.
  const char* const numbers[] = {"0", "42", "-17", "+5", "0x1F", "0XaB", "017", "09", "  \t\n12 and more", "0x",
                                 "0xg", "-0x", "x1", "", "-", "9223372036854775807", "9223372036854775808",
                                 "-9223372036854775808", "-9223372036854775809", "0x8000000000000000",
                                 "01000000000000000000000", "1,2"};
  bool ok = true;
  int n = 0;
  for (const char* number : numbers) {
    // Files are numbered by position with two digits, from number-00.txt, so a text added in the
    // middle renames the seeds after it.
    QFile file(QStringLiteral("%1/number-%2.txt").arg(dir).arg(n++, 2, 10, QChar('0')));
    // A file that did not open is never written to. The empty text writes 0 bytes, which equals
    // its length, so it counts as a success and leaves an empty seed.
    ok &= file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(number) == static_cast<qint64>(qstrlen(number));
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_fuzz_seeds CORPUS-FOLDER\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString reader = root + "/fuzz_bmp_reader";
  const QString design = root + "/fuzz_design_file";
  const QString numbers = root + "/fuzz_c_int";
  // mkpath also succeeds for a folder that exists, so the program can run again over an earlier
  // corpus.
  if (!QDir().mkpath(reader) || !QDir().mkpath(design) || !QDir().mkpath(numbers)) return 1;
  // Each result is stored before they are combined: joining the calls themselves with && would
  // skip the later groups after a failure.
  const bool readerOk = WriteReaderSeeds(reader);
  const bool designOk = WriteDesignSeeds(design);
  const bool numbersOk = WriteNumberSeeds(numbers);
  return readerOk && designOk && numbersOk ? 0 : 1;
}
