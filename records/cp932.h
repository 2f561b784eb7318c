// Names in problem files are kept in code page 932 (Shift-JIS with its
// vendor extensions), as the file format says; everything else in the
// program is UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shelfy {

// Never fails: a byte that starts no valid character reads as U+FFFD.
std::string DecodeCp932(std::string_view bytes);

// Nothing when some character has no code page 932 form (or the UTF-8 is
// broken), so a name is never stored as something other than typed.
std::optional<std::string> EncodeCp932(std::string_view utf8);

}  // namespace shelfy
