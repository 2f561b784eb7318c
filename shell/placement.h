// The stored window placement: ten integers "flags:show:minX:minY:maxX:maxY:
// left:top:right:bottom", each read as C's "%i" reads it.
#pragma once

#include <QString>

#include <optional>

namespace shelfy {

struct WindowPlacement {
  int flags = 0;
  int showCommand = 1;  // 1 normal, 2 minimised, 3 maximised
  int minX = -1;
  int minY = -1;
  int maxX = -1;
  int maxY = -1;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

inline constexpr int kRestoreToMaximised = 2;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimised = 2;

// Exactly ten integers joined by ":" (decimal, 0x hexadecimal, leading-0
// octal; anything after the tenth is ignored); nullopt for anything else.
std::optional<WindowPlacement> ParsePlacement(const QString& text);
// Ten decimal integers joined by ":".
QString FormatPlacement(const WindowPlacement& placement);

}  // namespace shelfy
