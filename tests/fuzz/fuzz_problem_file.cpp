// Any bytes as a problem file: the checks never crash, an accepted file
// reads the same from memory and from disk, and a rewrite with its own
// records gives back the same problem.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_check.h"
#include "problem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shelfy;
  const std::optional<ProblemImage> image = CheckProblemBytes(std::span<const std::uint8_t>(data, size));
  SHELFY_FUZZ_CHECK(!image || size == kProblemFileSize);

  // The file reader agrees, whatever the length.
  const int fd = ::memfd_create("problem", MFD_CLOEXEC);
  if (fd >= 0) {
    if (::write(fd, data, size) == static_cast<ssize_t>(size)) {
      const std::optional<ProblemImage> read = ReadProblemImage("/proc/self/fd/" + std::to_string(fd));
      SHELFY_FUZZ_CHECK(read == image);
    }
    ::close(fd);
  }
  if (!image) return 0;

  const CellArray heights = HeightsOf(*image);
  for (int v : heights) SHELFY_FUZZ_CHECK(v == kPillar || (v >= 0 && v <= 6));
  const BestRecords records = BestRecordsOf(*image);
  for (const BestRecord& r : records) {
    SHELFY_FUZZ_CHECK(r.chain >= 0 && r.chain <= 127);
    SHELFY_FUZZ_CHECK(r.nameBytes.size() <= kProblemNameBytes);
    SHELFY_FUZZ_CHECK(r.nameBytes.find('\0') == std::string::npos);
  }
  const ProblemImage again = RewrittenImage(*image, records);
  SHELFY_FUZZ_CHECK(CheckProblemBytes(again).has_value());
  SHELFY_FUZZ_CHECK(BestRecordsOf(again) == records);
  SHELFY_FUZZ_CHECK(HeightsOf(again) == heights);
  SHELFY_FUZZ_CHECK(NewProblemImage(heights).size() == kProblemFileSize);
  SHELFY_FUZZ_CHECK(HeightsOf(NewProblemImage(heights)) == heights);
  return 0;
}
