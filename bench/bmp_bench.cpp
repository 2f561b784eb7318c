// Reading a wallpaper as big as a camera makes: the time it takes, and the
// memory it leaves held (the reduced picture, never the file's pixels).
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "dib.h"
#include "picture_sets.h"

namespace shelfy {
namespace {

void Put32(QByteArray& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// An uncompressed BMP of `bits` per pixel with stripes in its pixels.
QByteArray HugeBmp(int width, int height, int bits) {
  const std::int64_t stride = ((std::int64_t{bits} * width + 31) / 32) * 4;
  const int colours = bits <= 8 ? 1 << bits : 0;
  QByteArray out("BM");
  const std::uint32_t off = static_cast<std::uint32_t>(14 + 40 + 4 * colours);
  Put32(out, static_cast<std::uint32_t>(off + stride * height));
  Put32(out, 0);
  Put32(out, off);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));
  out.append(static_cast<char>(1)).append('\0');
  out.append(static_cast<char>(bits)).append('\0');
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int c = 0; c < colours; ++c) Put32(out, c ? 0x00FFFFFFu : 0x00000080u);
  QByteArray pixels(static_cast<qsizetype>(stride * height), '\0');
  for (qsizetype i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i * 37) & 0xFF);
  return out + pixels;
}

// The process's resident memory now.
double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void ReadHuge(benchmark::State& state, int width, int height, int bits) {
  QByteArray bytes = HugeBmp(width, height, bits);
  double held = 0;
  for (auto _ : state) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const double before = ResidentMegabytes();
    CDib dib;
    if (!dib.ReadBmp(buffer)) state.SkipWithError("refused");
    // What the read picture keeps: the reduced pixels, not the file's.
    held = ResidentMegabytes() - before;
    benchmark::DoNotOptimize(dib.PictureSize());
  }
  state.counters["file_MB"] = static_cast<double>(bytes.size()) / (1 << 20);
  state.counters["held_MB"] = held;
}

void BM_ReadCameraPicture(benchmark::State& state) { ReadHuge(state, 8192, 8192, 24); }
void BM_ReadLongStrip(benchmark::State& state) { ReadHuge(state, 20000, 10, 24); }
// The most a stored picture may hold (CDib::kMaxStoredPixels) at the widest
// depth: the longest a wallpaper can hold up the start.
void BM_ReadLargestStoredPicture(benchmark::State& state) { ReadHuge(state, 8192, 8192, 32); }

// A header, then zeros up to `size` that take no room on disk, read as the
// wallpaper: what a hostile file of gigabytes costs.
void ReadSparseWallpaper(benchmark::State& state, int width, int height, int bits, std::uint32_t compression,
                         std::uint32_t sizeImage, std::int64_t size) {
  char path[] = "/tmp/shelfy-bmp-bench-XXXXXX";
  const int fd = mkstemp(path);
  QByteArray header = HugeBmp(1, 1, bits).left(14 + 40 + (bits <= 8 ? 4 << bits : 0));
  QByteArray fields;
  Put32(fields, static_cast<std::uint32_t>(width));
  Put32(fields, static_cast<std::uint32_t>(height));
  header.replace(18, 8, fields);
  fields.clear();
  Put32(fields, compression);
  Put32(fields, sizeImage);
  header.replace(30, 8, fields);
  if (fd < 0 || write(fd, header.constData(), static_cast<std::size_t>(header.size())) != header.size() ||
      ftruncate(fd, size) != 0) {
    state.SkipWithError("no sparse file");
  }
  double held = 0;
  bool accepted = false;
  for (auto _ : state) {
    const double before = ResidentMegabytes();
    FrameList frames;
    accepted = ReadDesignFile(kWallpaperKind, QString::fromLatin1(path), frames) == DesignFileCheck::kAccepted;
    held = ResidentMegabytes() - before;
  }
  state.counters["held_MB"] = held;
  state.counters["accepted"] = accepted;
  if (fd >= 0) close(fd);
  unlink(path);
}

// Refused from its header.
void BM_SparseHugeWallpaper(benchmark::State& state) {
  ReadSparseWallpaper(state, 60000, 60000, 24, 0, 0, 54 + std::int64_t{180000} * 60000);
}
// An image size of 4 GiB for a picture of 768 bytes.
void BM_SparseImageSizeField(benchmark::State& state) {
  ReadSparseWallpaper(state, 16, 16, 24, 0, 0xFFFFFFFFu, std::int64_t{4} << 30);
}
// Run-length data without a size in 3 GiB: zeros end a line each.
void BM_SparseRunLength(benchmark::State& state) {
  ReadSparseWallpaper(state, 16, 16, 8, 1, 0, std::int64_t{3} << 30);
}

BENCHMARK(BM_ReadCameraPicture)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadLongStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargestStoredPicture)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SparseHugeWallpaper)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparseImageSizeField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SparseRunLength)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace shelfy
