// A loaded board one move from its flat target.
#pragma once

#include "board_state.h"

namespace shelfy::test {

// Flat but for one stack of 5 beside one of 3.
inline CellArray OneMoveFromFlat() {
  CellArray h{};
  h.fill(4);
  h[CellIndex(2, 2)] = 5;
  h[CellIndex(2, 3)] = 3;
  return h;
}
// The move that levels it.
inline constexpr CellPos kOneMoveFrom{2, 2};
inline constexpr CellPos kOneMoveTo{2, 3};

inline CellArray FlatTarget() {
  CellArray t{};
  t.fill(4);
  return t;
}

}  // namespace shelfy::test
