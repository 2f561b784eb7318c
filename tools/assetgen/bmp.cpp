/*
 * Turns images into uncompressed BMP bytes and reduces a picture to a 256-entry palette. Both
 * encoders get their headers from one helper, which needs the padded image size up front, and then
 * append the rows from last to first. For an 8-bit picture Quantize runs first, since its indices
 * and returned palette are what EncodeBmp8 takes. Quantize counts the colours, splits them into
 * buckets, averages each bucket and then matches every distinct colour to an entry.
 */
#include "bmp.h"

#include <algorithm>
#include <map>

#include "bytes.h"

namespace assetgen {
namespace {

QByteArray Headers(int width, int height, int bits, int paletteEntries, int imageBytes) {
  // Pixels start after the file header, the information header and four bytes per palette entry:
  // 54 without a palette, 1078 with 256 entries.
  const int offBits = 14 + 40 + 4 * paletteEntries;
  QByteArray b;
  b.append("BM");
  Put32(b, offBits + imageBytes);
  Put16(b, 0);
  Put16(b, 0);
  Put32(b, offBits);
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);  // positive: bottom-up
  Put16(b, 1);
  Put16(b, bits);
  Put32(b, 0);  // BI_RGB
  Put32(b, imageBytes);
  Put32(b, 2835);  // 72 dpi
  Put32(b, 2835);
  Put32(b, paletteEntries);
  Put32(b, 0);
  return b;
}

}  // namespace

QByteArray EncodeBmp24(const QImage& img) {
  const int w = img.width(), h = img.height();
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
  // 16.
  const int stride = (w * 3 + 3) / 4 * 4;
  QByteArray b = Headers(w, h, 24, 0, stride * h);
  for (int y = h - 1; y >= 0; --y) {
    int n = 0;
    for (int x = 0; x < w; ++x) {
      const QRgb p = img.pixel(x, y);
      b.append(char(qBlue(p)));
      b.append(char(qGreen(p)));
      b.append(char(qRed(p)));
      n += 3;
    }
    for (; n < stride; ++n) b.append('\0');
  }
  return b;
}

QByteArray EncodeBmp8(int width, int height, const std::vector<std::uint8_t>& indices,
                      const std::vector<QRgb>& palette) {
  const int stride = (width + 3) / 4 * 4;
  QByteArray b = Headers(width, height, 8, 256, stride * height);
  // The headers announce 256 entries, so a shorter palette is filled up with black; otherwise the
  // pixels would not start at the stated offset.
  for (int i = 0; i < 256; ++i) {
    const QRgb p = i < int(palette.size()) ? palette[i] : qRgb(0, 0, 0);
    b.append(char(qBlue(p)));
    b.append(char(qGreen(p)));
    b.append(char(qRed(p)));
    b.append('\0');
  }
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) b.append(char(indices[std::size_t(y) * width + x]));
    for (int x = width; x < stride; ++x) b.append('\0');
  }
  return b;
}

namespace {

struct Bucket {
  std::vector<std::pair<QRgb, int>> colors;  // colour, pixel count
};

int Channel(QRgb c, int ch) { return ch == 0 ? qRed(c) : ch == 1 ? qGreen(c) : qBlue(c); }

// Mean weighted by pixel count, rounded by adding n / 2. The bucket must not be empty, because n
// is the divisor.
QRgb MeanOf(const Bucket& b) {
  std::int64_t r = 0, g = 0, bl = 0, n = 0;
  for (const auto& [c, k] : b.colors) {
    r += std::int64_t(qRed(c)) * k;
    g += std::int64_t(qGreen(c)) * k;
    bl += std::int64_t(qBlue(c)) * k;
    n += k;
  }
  return qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((bl + n / 2) / n));
}

int Dist2(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

std::vector<QRgb> Quantize(const QImage& img, const std::vector<QRgb>& keep, std::vector<std::uint8_t>& indices) {
  // Alpha is forced to opaque, so colours in keep must be opaque too or they will not be found
  // here.
  std::map<QRgb, int> hist;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ++hist[img.pixel(x, y) | 0xFF000000u];

  std::vector<QRgb> palette = keep;
  Bucket all;
  for (const auto& [c, k] : hist)
    if (std::find(keep.begin(), keep.end(), c) == keep.end()) all.colors.push_back({c, k});

  // keep needs fewer than 256 entries when other colours occur: the subtraction is unsigned and
  // one bucket exists before any split.
  const std::size_t room = 256 - keep.size();
  std::vector<Bucket> buckets;
  if (!all.colors.empty()) buckets.push_back(all);
  if (all.colors.size() <= room) {
    for (const auto& [c, k] : all.colors) palette.push_back(c);
  } else {
    while (buckets.size() < room) {
      // split the bucket with the widest weighted channel range
      std::size_t best = 0;
      double bestScore = -1;
      int bestCh = 0;
      for (std::size_t i = 0; i < buckets.size(); ++i) {
        if (buckets[i].colors.size() < 2) continue;
        std::int64_t n = 0;
        for (const auto& e : buckets[i].colors) n += e.second;
        for (int ch = 0; ch < 3; ++ch) {
          int lo = 255, hi = 0;
          for (const auto& e : buckets[i].colors) {
            lo = std::min(lo, Channel(e.first, ch));
            hi = std::max(hi, Channel(e.first, ch));
          }
          // Pixel count matters less than range: a range of 40 over 100 pixels scores 400 and
          // beats a range of 100 over 9 pixels, 300.
          const double score = double(hi - lo) * std::sqrt(double(n));
          if (score > bestScore) {
            bestScore = score;
            best = i;
            bestCh = ch;
          }
        }
      }
      if (bestScore < 0) break;
      Bucket& b = buckets[best];
      std::stable_sort(b.colors.begin(), b.colors.end(), [bestCh](const auto& a, const auto& c) {
        return Channel(a.first, bestCh) < Channel(c.first, bestCh);
      });
      std::int64_t total = 0, acc = 0;
      for (const auto& e : b.colors) total += e.second;
      // Cuts where the running count reaches half the pixels, but always leaves the last colour
      // for the upper part. Counts 1, 2, 5 cut after the second colour.
      std::size_t cut = 1;
      for (std::size_t i = 0; i + 1 < b.colors.size(); ++i) {
        acc += b.colors[i].second;
        cut = i + 1;
        if (2 * acc >= total) break;
      }
      Bucket upper;
      upper.colors.assign(b.colors.begin() + std::ptrdiff_t(cut), b.colors.end());
      b.colors.resize(cut);
      // This may move the buckets in memory, so b must not be used afterwards.
      buckets.push_back(std::move(upper));
    }
    for (const Bucket& b : buckets) palette.push_back(MeanOf(b));
  }

  std::map<QRgb, std::uint8_t> lookup;
  for (const auto& [c, k] : hist) {
    std::size_t best = 0;
    int bestD = 1 << 30;
    for (std::size_t i = 0; i < palette.size(); ++i) {
      if (i == 0 && c != palette[0]) continue;  // only the key itself maps to the key
      const int d = Dist2(c, palette[i]);
      if (d < bestD) {
        bestD = d;
        best = i;
      }
    }
    lookup[c] = std::uint8_t(best);
  }
  indices.resize(std::size_t(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      indices[std::size_t(y) * img.width() + x] = lookup[img.pixel(x, y) | 0xFF000000u];
  // Filled up only after matching, so the added blacks are never candidates.
  palette.resize(256, qRgb(0, 0, 0));
  return palette;
}

}  // namespace assetgen
