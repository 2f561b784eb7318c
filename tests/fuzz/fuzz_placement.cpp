// Any text as the stored window placement: it reads or is refused, and what
// reads comes back the same through the writer.
#include <cstddef>
#include <cstdint>
#include <optional>

#include <QString>

#include "fuzz_check.h"
#include "placement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<shelfy::WindowPlacement> placement = shelfy::ParsePlacement(text);
  if (placement) {
    const std::optional<shelfy::WindowPlacement> again = shelfy::ParsePlacement(shelfy::FormatPlacement(*placement));
    SHELFY_FUZZ_CHECK(again.has_value());
    SHELFY_FUZZ_CHECK(*again == *placement);
  }
  return 0;
}
