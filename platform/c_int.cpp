/*
 * Parses an integer from the start of a text in one pass: space, sign, base prefix, then digits
 * gathered as an unsigned magnitude that gets its sign at the end.
 */
#include "c_int.h"

#include <limits>

namespace shelfy {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any base, so the digit loop stops here.
  return 99;
}

}  // namespace

std::optional<long long> ParseCInt(std::string_view text, std::size_t* end) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  int base = 10;
  if (i < text.size() && text[i] == '0') {
    // "0x" without a hex digit after it is the number 0 followed by "x".
    if (i + 2 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2]) < 16) {
      base = 16;
      i += 2;
    } else {
      // The 0 is not skipped: it counts as a digit, so "0" alone is a number and "09" reads as 0,
      // ending before the 9.
      base = 8;
    }
  }

  const std::size_t first = i;
  // The magnitude of the smallest long long, one more than the largest.
  constexpr unsigned long long kLimit = static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1;
  unsigned long long magnitude = 0;
  bool saturated = false;
  while (i < text.size() && DigitValue(text[i]) < base) {
    const unsigned long long next = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(text[i]));
    // The division catches a product that would wrap around. Digits are still consumed afterwards,
    // so *end passes the whole number.
    if (magnitude > kLimit / static_cast<unsigned>(base) || next > kLimit) saturated = true;
    if (!saturated) magnitude = next;
    ++i;
  }
  if (i == first) {
    if (end) *end = 0;
    return std::nullopt;
  }
  if (end) *end = i;
  if (saturated) return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
  if (negative) return magnitude == kLimit ? std::numeric_limits<long long>::min() : -static_cast<long long>(magnitude);
  if (magnitude == kLimit) return std::numeric_limits<long long>::max();
  return static_cast<long long>(magnitude);
}

}  // namespace shelfy
