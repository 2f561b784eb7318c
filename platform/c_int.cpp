#include "c_int.h"

#include <limits>

namespace shelfy {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

}  // namespace

std::optional<long long> ParseCInt(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  std::size_t digits = i;
  if (i < text.size() && text[i] == '0') {
    // "0x" needs a hexadecimal digit after it; otherwise the number is the 0.
    if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
      base = 16;
      digits = i + 2;
    } else {
      base = 8;
    }
  }
  unsigned long long value = 0;
  const unsigned long long limit = negative ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
                                            : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  std::size_t k = digits;
  bool overflow = false;
  while (k < text.size() && DigitValue(text[k]) < base) {
    const auto d = static_cast<unsigned long long>(DigitValue(text[k]));
    if (value > (limit - d) / static_cast<unsigned long long>(base)) overflow = true;
    else value = value * static_cast<unsigned long long>(base) + d;
    ++k;
  }
  if (k == digits) return std::nullopt;
  if (end) *end = k;
  if (overflow) return std::nullopt;
  if (negative) return value == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(value);
  return static_cast<long long>(value);
}

}  // namespace shelfy
