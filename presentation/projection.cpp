#include "projection.h"

namespace shelfy {

namespace {

// Each table row of a mask is one run of set pixels from first to last;
// a row with first > last is empty.
template <typename Run>
constexpr HitMask MaskFromRuns(Run run) {
  HitMask mask{};
  for (int y = 0; y < kPictureSize; ++y) {
    const auto [first, last] = run(y);
    for (int x = first; x <= last; ++x) mask[y][x] = 1;
  }
  return mask;
}

struct Span {
  int first;
  int last;
};

constexpr HitMask kBookBox = MaskFromRuns([](int r) {
  if (r <= 11) return Span{24 - r, 24 + 2 * r};
  if (r <= 24) return Span{24 - r, 47};
  if (r == 25) return Span{0, 47};
  if (r <= 35) return Span{0, 72 - r};
  return Span{2 * r - 70, 72 - r};
});

constexpr HitMask kFloorTile = MaskFromRuns([](int r) {
  if (r <= 13) return Span{23 - r, 24 + 2 * r < 47 ? 24 + 2 * r : 47};
  if (r <= 22) return Span{23 - r, 60 - r};
  if (r == 23) return Span{1, 37};
  if (r <= 35) return Span{2 * r - 45, 60 - r};
  return Span{1, 0};
});

// Calls visit(i, j, s) for every (display cell, level) picking tries, nearest
// first, until visit returns false.
template <typename Visit>
void ForEachPickCandidate(const PickScene& scene, Visit visit) {
  for (int i = kBoardSide - 1; i >= 0; --i) {
    for (int j = kBoardSide - 1; j >= 0; --j) {
      const int r = MapViewIndex(i, scene.view.rotated);
      const int c = MapViewIndex(j, scene.view.rotated);
      const int v = scene.heights[CellIndex(r, c)];
      if (v >= 0) {
        // Only the top book, or the floor of an empty cell.
        if (!visit(i, j, v)) return;
      } else if (scene.editMode && scene.pillarsShown) {
        for (int s = -v; s >= 0; --s) {
          if (!visit(i, j, s)) return;
        }
      }
    }
  }
}

// The board: where display cell (0, 0) at level 0 sits inside the centred
// board extent, and how far one column, one row and one level move a picture.
constexpr Point kBoardOrigin{144, 98};
constexpr Point kColumnStep{26, 13};
constexpr Point kRowStep{-24, 24};
constexpr int kLevelStepY = -13;

// The goal display, at a fixed place in the top-left corner.
constexpr Point kGoalOrigin{48, 30};
constexpr Point kGoalColumnStep{9, 5};
constexpr Point kGoalRowStep{-8, 8};
constexpr int kGoalLevelStepY = -5;

}  // namespace

const HitMask& BookBoxMask() { return kBookBox; }
const HitMask& FloorTileMask() { return kFloorTile; }

int MapViewIndex(int n, int rotated) { return rotated ? kBoardSide - 1 - n : n; }

Point ProjectCell(const Viewpoint& view, int i, int j, int s) {
  // Integer division truncates toward zero, as the centring wants.
  const int ox = (view.width - kBoardExtentWidth) / 2;
  const int oy = (view.height - kBoardExtentHeight) / 2;
  return Point{ox + kBoardOrigin.x + kColumnStep.x * j + kRowStep.x * i,
               oy + kBoardOrigin.y + kRowStep.y * i + kColumnStep.y * j + kLevelStepY * s};
}

Point ProjectGoalCell(int i, int j, int s) {
  return Point{kGoalOrigin.x + kGoalColumnStep.x * j + kGoalRowStep.x * i,
               kGoalOrigin.y + kGoalRowStep.y * i + kGoalColumnStep.y * j + kGoalLevelStepY * s};
}

Rect PictureBox(Point corner, int size) { return Rect{corner.x, corner.y, corner.x + size, corner.y + size}; }

bool HitTestCell(const PickScene& scene, int i, int j, int s, int px, int py) {
  const Point p = ProjectCell(scene.view, i, j, s);
  const int dx = px - p.x;
  const int dy = py - p.y;
  if (dx < 0 || dx >= kPictureSize || dy < 0 || dy >= kPictureSize) return false;
  const int r = MapViewIndex(i, scene.view.rotated);
  const int c = MapViewIndex(j, scene.view.rotated);
  const int v = scene.heights[CellIndex(r, c)];
  const HitMask* mask = nullptr;
  if (v < 0) {
    if (s == -v) {
      mask = &scene.pillarMasks.PillarCapitalMask;
    } else if (s == 1) {
      mask = &scene.pillarMasks.PillarBaseMask;
    } else {
      mask = &scene.pillarMasks.PillarShaftMask;
    }
  } else {
    mask = s >= 1 ? &kBookBox : &kFloorTile;
  }
  return (*mask)[dy][dx] != 0;
}

std::optional<DisplayHit> PickCell(const PickScene& scene, int px, int py) {
  std::optional<DisplayHit> result;
  ForEachPickCandidate(scene, [&](int i, int j, int s) {
    if (!HitTestCell(scene, i, j, s, px, py)) return true;
    result = DisplayHit{i, j, s};
    return false;
  });
  return result;
}

std::vector<Hit> HitList(const PickScene& scene, int px, int py) {
  std::vector<Hit> hits;
  ForEachPickCandidate(scene, [&](int i, int j, int s) {
    if (HitTestCell(scene, i, j, s, px, py)) {
      hits.push_back(Hit{MapViewIndex(i, scene.view.rotated), MapViewIndex(j, scene.view.rotated), s});
    }
    return true;
  });
  return hits;
}

void UnionCellRect(const Viewpoint& view, Rect& rect, int row, int col, int v) {
  const int level = v < 0 ? -v : v;
  const Point p = ProjectCell(view, MapViewIndex(row, view.rotated), MapViewIndex(col, view.rotated), level);
  rect.Unite(PictureBox(p, kPictureSize));
}

Rect CellBoxesRect(const Viewpoint& view, std::span<const CellLevel> boxes) {
  Rect r;
  for (const CellLevel& b : boxes) UnionCellRect(view, r, b.row, b.col, b.level);
  return r;
}

Rect CharacterRepaintBox(int width, int height) {
  return Rect{width - kCharacterSquare, height - kCharacterSquare, width - 1, height - 1};
}

}  // namespace shelfy
