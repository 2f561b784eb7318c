// Any bytes as a BMP file: refused with nothing held, or read into a picture
// of the header's size, reduced to within the limits when it is larger.
#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dib.h"
#include "fuzz_check.h"

namespace {
constexpr std::int64_t kMaxConvertedPixels = std::int64_t{1} << 14;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);

  shelfy::CDib dib;
  if (!dib.ReadBmp(buffer)) {
    SHELFY_FUZZ_CHECK(dib.IsEmpty());
    SHELFY_FUZZ_CHECK(dib.GetDimensions() == std::make_pair(0, 0));
    SHELFY_FUZZ_CHECK(dib.CreateDeviceBitmap().isNull());
    return 0;
  }
  const auto [width, height] = dib.GetDimensions();
  const std::int64_t rows = std::llabs(height);
  SHELFY_FUZZ_CHECK(width > 0 && rows > 0);
  // The picture is the stored size, or reduced to within the limits.
  const QSize picture = dib.PictureSize();
  SHELFY_FUZZ_CHECK(picture.width() > 0 && picture.width() <= shelfy::CDib::kMaxDimension);
  SHELFY_FUZZ_CHECK(picture.height() > 0 && picture.height() <= shelfy::CDib::kMaxDimension);
  SHELFY_FUZZ_CHECK(std::int64_t{picture.width()} * picture.height() <= shelfy::CDib::kMaxPixels);
  SHELFY_FUZZ_CHECK(picture == QSize(width, static_cast<int>(rows)) || picture.width() < width);
  // Nothing is held that the file did not hold.
  SHELFY_FUZZ_CHECK(dib.PixelDataSize() <= size);

  // A few bytes of run-length data can ask for sixteen million pixels, and
  // converting them would take most of the run's time: larger pictures take
  // the same paths as these, so only these are converted.
  if (std::int64_t{picture.width()} * picture.height() > kMaxConvertedPixels) return 0;
  const QImage image = dib.CreateDeviceBitmap();
  SHELFY_FUZZ_CHECK(image.size() == picture);
  SHELFY_FUZZ_CHECK(image.format() == QImage::Format_RGB32);
  return 0;
}
