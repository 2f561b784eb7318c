// The keyboard cursor: a display cell whose top picture gets a black and
// white outline, seen on every book colour and on the wallpaper.
#pragma once

#include <QImage>
#include <QString>

#include "board_state.h"
#include "engine_host.h"
#include "projection.h"

namespace shelfy {

// Display row and column (row 0 is the back row on the screen).
struct BoardCursor {
  bool shown = false;
  int row = 0;
  int col = 0;
  friend bool operator==(const BoardCursor&, const BoardCursor&) = default;
};

// The level of the cell's top picture: its top book or shown pillar capital,
// 0 (the floor) for an empty cell or a hidden pillar.
int CursorLevel(const CellArray& heights, const Viewpoint& view, const BoardCursor& cursor, bool pillarsShown);
// Where the outline goes; empty while the cursor is hidden.
Rect CursorBox(const CellArray& heights, const Viewpoint& view, const BoardCursor& cursor, bool pillarsShown);
// 48 x 48 with alpha: three rings inside the mask's edge, black, white, black.
const QImage& CursorOutline(bool floor);

// What a screen reader says about the cell, e.g. "3行2列 高さ4".
QString CursorDescription(const BoardState& state, const Viewpoint& view, const BoardCursor& cursor);

}  // namespace shelfy
