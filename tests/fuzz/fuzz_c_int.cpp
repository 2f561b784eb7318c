// Any text as a number read the "%i" way, against the C library's own
// reading with base 0 (strtoll), which follows the same rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "c_int.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t end = 0;
  const std::optional<long long> value = shelfy::ParseCInt(text, &end);

  // strtoll stops at the first NUL; nothing after one can be part of a number.
  const std::string terminated(text.substr(0, text.find('\0')));
  char* stop = nullptr;
  const long long expected = std::strtoll(terminated.c_str(), &stop, 0);
  const std::size_t expectedEnd = static_cast<std::size_t>(stop - terminated.c_str());

  if (expectedEnd == 0) {
    SHELFY_FUZZ_CHECK(!value.has_value());
    SHELFY_FUZZ_CHECK(end == 0);
  } else {
    SHELFY_FUZZ_CHECK(value.has_value());
    SHELFY_FUZZ_CHECK(*value == expected);
    SHELFY_FUZZ_CHECK(end == expectedEnd);
  }
  return 0;
}
