#include "placement.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace shelfy {

namespace {

// Stands in for platform/c_int.h's ParseCInt until that lands on this branch.
std::optional<long long> ParseCInt(std::string_view text, std::size_t* end = nullptr) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  std::size_t digits = i;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    const char c = i + 2 < text.size() ? text[i + 2] : '\0';
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) {
      base = 16;
      digits = i + 2;
    }
  } else if (i < text.size() && text[i] == '0') {
    base = 8;
  }
  unsigned long long value = 0;
  bool overflow = false;
  std::size_t k = digits;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= base) break;
    if (value > (std::numeric_limits<unsigned long long>::max() - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) overflow = true;
    else value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
  }
  if (k == digits) return std::nullopt;
  if (end) *end = k;
  constexpr unsigned long long kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (negative) {
    if (overflow || value > kMax + 1) return std::numeric_limits<long long>::min();
    return value == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(value);
  }
  if (overflow || value > kMax) return std::numeric_limits<long long>::max();
  return static_cast<long long>(value);
}

}  // namespace

std::optional<WindowPlacement> ParsePlacement(const QString& text) {
  const std::string bytes = text.toStdString();
  std::string_view rest = bytes;
  std::array<int, 10> v{};
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0) {
      // "%i:%i": the colon must follow the number at once.
      if (rest.empty() || rest.front() != ':') return std::nullopt;
      rest.remove_prefix(1);
    }
    std::size_t used = 0;
    const std::optional<long long> n = ParseCInt(rest, &used);
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    v[i] = static_cast<int>(*n);
    rest.remove_prefix(used);
  }
  return WindowPlacement{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

QString FormatPlacement(const WindowPlacement& p) {
  return QStringLiteral("%1:%2:%3:%4:%5:%6:%7:%8:%9:%10")
      .arg(p.flags)
      .arg(p.showCommand)
      .arg(p.minX)
      .arg(p.minY)
      .arg(p.maxX)
      .arg(p.maxY)
      .arg(p.left)
      .arg(p.top)
      .arg(p.right)
      .arg(p.bottom);
}

}  // namespace shelfy
