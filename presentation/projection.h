// Where every picture of the board and the goal display goes, and which
// board cell a mouse point lands on. Plain functions over plain data.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "board_state.h"
#include "engine_host.h"
#include "game.h"

namespace shelfy {

inline constexpr int kPictureSize = 48;
inline constexpr int kGoalPictureSize = 16;
inline constexpr int kBoardExtentWidth = 348;
inline constexpr int kBoardExtentHeight = 322;

// The view's client area, fixed whatever the bars around it do.
inline constexpr int kClientWidth = 480;
inline constexpr int kClientHeight = 340;

// The character stands in the bottom-right corner, this far from the right
// edge; its repaint square has this side.
inline constexpr int kCharacterSquare = 64;

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Indexed [y][x] inside a 48 x 48 picture box.
using HitMask = std::array<std::array<Byte, kPictureSize>, kPictureSize>;

const HitMask& BookBoxMask();
const HitMask& FloorTileMask();

// Rebuilt from the last three frames of the book strip in use.
struct PillarMasks {
  HitMask PillarCapitalMask{};
  HitMask PillarShaftMask{};
  HitMask PillarBaseMask{};
};

// The client size the board is centred in, and the viewpoint (m_rotated).
struct Viewpoint {
  int width = 0;
  int height = 0;
  int rotated = 0;
};

// Display row or column to board row or column, and back.
int MapViewIndex(int n, int rotated);

Point ProjectCell(const Viewpoint& view, int i, int j, int s);
Point ProjectGoalCell(int i, int j, int s);

// Right and bottom exclusive.
Rect PictureBox(Point corner, int size);
inline bool Intersects(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct PickScene {
  Viewpoint view;
  const CellArray& heights;
  const PillarMasks& pillarMasks;
  bool editMode = false;
  bool pillarsShown = true;
};

// A display cell and level.
struct DisplayHit {
  int row = 0;
  int col = 0;
  int level = 0;
  friend bool operator==(const DisplayHit&, const DisplayHit&) = default;
};

bool HitTestCell(const PickScene& scene, int i, int j, int s, int px, int py);
std::optional<DisplayHit> PickCell(const PickScene& scene, int px, int py);
// Every picture under the point as board cells, nearest first.
std::vector<Hit> HitList(const PickScene& scene, int px, int py);

// Extends rect by the picture box of board cell (row, col) at level |v|.
void UnionCellRect(const Viewpoint& view, Rect& rect, int row, int col, int v);
// The rectangle that covers the picture boxes of all the given cells.
Rect CellBoxesRect(const Viewpoint& view, std::span<const CellLevel> boxes);
// What a new frame of the character renews: the square in the bottom-right
// corner, one pixel short at the right and bottom, where the next frame
// leaves no trace.
Rect CharacterRepaintBox(int width, int height);

}  // namespace shelfy
