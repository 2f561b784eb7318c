// Any bytes as the player's own picture file of each kind, through the
// game's own loading: a refused file changes nothing, and an accepted one
// gives the frames the board draws from, with the derived sets rebuilt.
// The bytes reach the loader as a file in memory (memfd), so nothing is
// written to disk.
#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "dib.h"
#include "fuzz_check.h"
#include "picture_sets.h"

namespace {

using namespace shelfy;

// One file in memory for the whole run, rewritten for every input.
class MemoryFile {
 public:
  MemoryFile() : m_fd(memfd_create("shelfy-fuzz-design", 0)) {
    SHELFY_FUZZ_CHECK(m_fd >= 0);
    m_path = QString::fromStdString("/proc/self/fd/" + std::to_string(m_fd));
  }
  const QString& Write(const std::uint8_t* data, std::size_t size) {
    SHELFY_FUZZ_CHECK(ftruncate(m_fd, 0) == 0);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(m_fd, data + done, size - done, static_cast<off_t>(done));
      SHELFY_FUZZ_CHECK(n > 0);
      done += static_cast<std::size_t>(n);
    }
    return m_path;
  }

 private:
  int m_fd;
  QString m_path;
};

bool NothingHeld(const DesignPictures& design) {
  const PictureSets& s = design.Sets();
  return design.m_designCustom == 0 && s.m_characterFrames.IsEmpty() && s.m_bookFrames.IsEmpty() &&
         s.m_wallpaperFrames.IsEmpty() && s.m_litBookFrames.IsEmpty() && s.m_dimBookFrames.IsEmpty() &&
         s.m_goalBookFrames.IsEmpty() && design.WallpaperSurface().isNull();
}

void CheckAccepted(int kind, const DesignPictures& design, const QString& path) {
  const PictureSets& s = design.Sets();
  SHELFY_FUZZ_CHECK(design.m_designCustom == 1);
  switch (kind) {
    case kCharacterKind:
      SHELFY_FUZZ_CHECK(s.m_characterFrames.Count() == 3);
      SHELFY_FUZZ_CHECK(s.m_characterFrames.FrameSize() == QSize(kCharacterFrameSize, kCharacterFrameSize));
      break;
    case kBooksKind: {
      const int n = s.m_bookFrames.Count();
      SHELFY_FUZZ_CHECK(n >= kMinBookFrames);
      SHELFY_FUZZ_CHECK(s.m_bookFrames.FrameSize() == QSize(kPictureSize, kPictureSize));
      SHELFY_FUZZ_CHECK(s.m_litBookFrames.Count() == n && s.m_dimBookFrames.Count() == n &&
                        s.m_goalBookFrames.Count() == n);
      break;
    }
    default: {
      // Read again on its own only here: the one kind that keeps the picture whole.
      const QImage read = ReadBmpFile(path);
      SHELFY_FUZZ_CHECK(!read.isNull());
      SHELFY_FUZZ_CHECK(s.m_wallpaperFrames.Count() == 1);
      SHELFY_FUZZ_CHECK(s.m_wallpaperFrames.ExtractFrame(0) == read);
      SHELFY_FUZZ_CHECK(design.WallpaperSurface().size() == read.size());
      break;
    }
  }
}

// Large pictures take the same paths as small ones, only slower: a few
// dozen bytes of run-length data can ask for sixteen million pixels. Every
// kind's accepted sizes fit (book strips up to 28 frames), and the slowest
// input still runs a few hundred times a second.
constexpr std::int64_t kMaxFuzzedPixels = std::int64_t{1} << 16;

bool TooLargeToFuzz(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  CDib dib;
  if (!dib.ReadBmp(buffer)) return false;
  const auto [width, height] = dib.GetDimensions();
  return std::int64_t{width} * (height < 0 ? -std::int64_t{height} : height) > kMaxFuzzedPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (TooLargeToFuzz(data, size)) return 0;
  static MemoryFile file;
  const QString& path = file.Write(data, size);
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    PictureSets sets;
    DesignPictures design(sets);
    if (design.LoadDesignFile(kind, path)) {
      CheckAccepted(kind, design, path);
    } else {
      SHELFY_FUZZ_CHECK(NothingHeld(design));
    }
  }
  return 0;
}
