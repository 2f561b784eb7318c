// Numbers as the C conversion "%i" reads them: a stored value keeps its
// meaning in any base "%i" accepts and with anything after the digits, as
// a hand-edited settings file may have it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace shelfy {

// Leading white space, an optional sign, then decimal, hexadecimal after
// "0x" or octal after a leading 0; what follows the number is ignored and
// *end (when given) points just past it. No digits: nullopt. Values beyond
// the range of long long saturate, as strtoll does.
std::optional<long long> ParseCInt(std::string_view text, std::size_t* end = nullptr);

}  // namespace shelfy
