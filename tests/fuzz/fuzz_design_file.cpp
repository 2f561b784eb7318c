// Any bytes as the player's own picture file of each kind, taken the way a
// design file is taken: read, judged by the header's size, then cut into
// frames (and, for the books, the derived sets built). A picture of an
// accepted size must give the frames the board draws from.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "dib.h"
#include "fuzz_check.h"
#include "picture_sets.h"

namespace {

using namespace shelfy;

void CheckCharacter(const QImage& picture) {
  const FrameList frames = FrameList::FromStrip(picture);
  SHELFY_FUZZ_CHECK(frames.Count() == 3);
  SHELFY_FUZZ_CHECK(frames.FrameSize() == QSize(kCharacterFrameSize, kCharacterFrameSize));
}

void CheckBooks(const QImage& picture) {
  const FrameList frames = FrameList::FromStrip(picture);
  SHELFY_FUZZ_CHECK(frames.Count() >= kMinBookFrames);
  SHELFY_FUZZ_CHECK(frames.FrameSize() == QSize(kPictureSize, kPictureSize));
  for (int f = 0; f < frames.Count(); ++f) {
    const QImage& keyed = frames.ExtractFrame(f);
    SHELFY_FUZZ_CHECK(LitTransform(keyed).size() == keyed.size());
    SHELFY_FUZZ_CHECK(DimTransform(keyed).size() == keyed.size());
    SHELFY_FUZZ_CHECK(GoalSizeTransform(keyed).size() == keyed.size());
  }
}

void CheckWallpaper(const QImage& picture) {
  const FrameList frames = FrameList::FromPicture(picture);
  SHELFY_FUZZ_CHECK(frames.Count() == 1);
  SHELFY_FUZZ_CHECK(frames.FrameSize() == picture.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  CDib dib;
  if (!dib.ReadBmp(buffer)) return 0;
  const auto [width, height] = dib.GetDimensions();

  QImage picture;
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    if (!DesignSizeAccepted(kind, width, height)) continue;
    if (picture.isNull()) picture = dib.CreateDeviceBitmap();
    SHELFY_FUZZ_CHECK(!picture.isNull());
    switch (kind) {
      case kCharacterKind: CheckCharacter(picture); break;
      case kBooksKind: CheckBooks(picture); break;
      default: CheckWallpaper(picture); break;
    }
  }
  SHELFY_FUZZ_CHECK(!DesignSizeAccepted(kDesignKinds, width, height));
  SHELFY_FUZZ_CHECK(!DesignSizeAccepted(-1, width, height));
  return 0;
}
