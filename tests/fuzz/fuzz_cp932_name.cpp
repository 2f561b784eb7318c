// Any bytes as a name field: decoding never fails and gives valid UTF-8,
// and a name encoded back decodes to the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cp932.h"
#include "fuzz_check.h"

namespace {

bool ValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shelfy;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = DecodeCp932(bytes);
  SHELFY_FUZZ_CHECK(ValidUtf8(text));
  SHELFY_FUZZ_CHECK(text.size() <= 3 * size);
  if (const std::optional<std::string> back = EncodeCp932(text)) {
    SHELFY_FUZZ_CHECK(DecodeCp932(*back) == text);
  }
  // Any bytes taken as UTF-8 text either encode or are refused; what encodes
  // is stable after one trip through the code page.
  if (const std::optional<std::string> encoded = EncodeCp932(bytes)) {
    SHELFY_FUZZ_CHECK(EncodeCp932(DecodeCp932(*encoded)) == encoded);
  }
  return 0;
}
