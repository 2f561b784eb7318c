// Numbers written as C's "%i" reads them.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shelfy {

// Leading white space, an optional sign, then hexadecimal after "0x",
// octal after a leading 0, decimal otherwise; text after the number is
// ignored. Nothing when no number starts the text or it overflows.
// |end|, when given, receives the offset just past the number.
std::optional<long long> ParseCInt(std::string_view text, std::size_t* end = nullptr);

}  // namespace shelfy
