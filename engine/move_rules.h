// The move rules that look at heights alone: the game judges a click by them
// and the solver lists its moves by them.
#pragma once

#include "board_state.h"
#include "game.h"

namespace shelfy {

// A book goes onto a stack as high as its own or at most two lower, and
// never from a full stack onto a full one: kMoveOverfull, kMoveHeightRule or
// kMoveAccepted.
constexpr MoveResult HeightRule(int source, int target) {
  const int drop = source - target;
  if (drop < 0 || drop > 2) return kMoveHeightRule;
  return source == kMaxHeight && target == kMaxHeight ? kMoveOverfull : kMoveAccepted;
}

// Out along a line every step between two cells climbs or falls at most one
// (the step off the source is not one of them).
constexpr bool SmoothStep(int from, int to) { return from - to <= 1 && to - from <= 1; }

}  // namespace shelfy
