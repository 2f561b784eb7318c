/*
 * Turns a window placement into one line of text and back; both directions must keep the same
 * field order.
 */
#include "placement.h"

#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "c_int.h"

namespace shelfy {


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
    // The check precedes the cast, so 2147483648 yields nullopt rather than a wrapped int.
    if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
    v[i] = static_cast<int>(*n);
    rest.remove_prefix(used);
  }
  // Filled by position, so v must follow the member order of WindowPlacement.
  return WindowPlacement{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

QString FormatPlacement(const WindowPlacement& p) {
  // Each arg() fills the lowest-numbered marker left, so call order is field order.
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
