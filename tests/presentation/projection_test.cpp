/*
 * Checks the geometry of the board: where a cell's picture is drawn, which of its pixels count as
 * a hit, which cell a point picks, and which rectangle must be repainted. ProjectCell gives the
 * top left corner of a 48 x 48 picture box, and a mask decides which pixels inside it belong to
 * the shape. PickCell and HitList build on both, so the picking tests derive their points from
 * ProjectCell. In the turned viewpoint PickCell answers in display cells but HitList in board
 * cells.
 */
#include <gtest/gtest.h>

#include "projection.h"

namespace shelfy {
namespace {

// Expected set pixels of one mask row; first and last are both inclusive.
struct Run {
  int row;
  int first;  // -1: no set pixel
  int last;
};

// Finds the first and last set pixel of each listed row and counts the set ones. The row is one
// unbroken run when the count equals last - first + 1, for example 46 - 13 + 1 = 34. Rows that are
// not listed go unchecked.
void ExpectRuns(const HitMask& mask, const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    int first = -1, last = -1, count = 0;
    for (int x = 0; x < kPictureSize; ++x) {
      if (!mask[r.row][x]) continue;
      if (first < 0) first = x;
      last = x;
      ++count;
    }
    EXPECT_EQ(first, r.first) << "row " << r.row;
    EXPECT_EQ(last, r.last) << "row " << r.row;
    if (first >= 0) {
      EXPECT_EQ(count, last - first + 1) << "row " << r.row << " is not one run";
    }
  }
}

TEST(HitMasks, BookBoxFollowsItsTable) {
  ExpectRuns(BookBoxMask(), {{0, 24, 24}, {5, 19, 34}, {11, 13, 46}, {12, 12, 47}, {24, 0, 47}, {25, 0, 47},
                             {26, 0, 46}, {35, 0, 37}, {36, 2, 36}, {40, 10, 32}, {47, 24, 25}});
}

TEST(HitMasks, FloorTileFollowsItsTable) {
  ExpectRuns(FloorTileMask(), {{0, 23, 24}, {11, 12, 46}, {12, 11, 47}, {13, 10, 47}, {14, 9, 46}, {22, 1, 38},
                               {23, 1, 37}, {24, 3, 36}, {35, 25, 25}, {36, -1, -1}, {47, -1, -1}});
}

TEST(Projection, CornersOfTheReferenceArea) {
  const Viewpoint v{348, 322, 0};
  // Level 1 stands 13 above level 0, which for this cell is at (144, 98). For (5, 5, 1) that gives
  // x = 144 + 5 * 26 - 5 * 24 = 154 and y = 98 + 5 * 13 + 5 * 24 - 13 = 270.
  EXPECT_EQ(ProjectCell(v, 0, 0, 1), (Point{144, 85}));
  EXPECT_EQ(ProjectCell(v, 5, 5, 1), (Point{154, 270}));
  // One column right: 26 right, 13 down; one row nearer: 24 left, 24 down; one level: 13 up.
  EXPECT_EQ(ProjectCell(v, 0, 5, 0), (Point{274, 163}));
  EXPECT_EQ(ProjectCell(v, 5, 0, 8), (Point{24, 114}));
}

TEST(Projection, CentringTruncatesTowardZero) {
  struct Case {
    int width, height, x, y;
  };
  // (0, 0) at level 0 sits at (ox + 144, oy + 98).
  for (const Case& c : {Case{348, 322, 144, 98}, Case{347, 322, 144, 98}, Case{346, 320, 143, 97},
                        Case{349, 323, 144, 98}, Case{350, 324, 145, 99}, Case{480, 340, 210, 107}}) {
    EXPECT_EQ(ProjectCell(Viewpoint{c.width, c.height, 0}, 0, 0, 0), (Point{c.x, c.y}))
        << c.width << " x " << c.height;
  }
}

TEST(Projection, GoalDisplayIsAnchoredTopLeft) {
  // The values fit steps of 9 right and 5 down per column, 8 left and 8 down per row, and 5 up per
  // level: (5, 5, 4) is at 48 + 45 - 40 = 53 and 30 + 25 + 40 - 20 = 75. No viewpoint is passed,
  // so the area's size plays no part.
  EXPECT_EQ(ProjectGoalCell(0, 0, 0), (Point{48, 30}));
  EXPECT_EQ(ProjectGoalCell(7, 1, 0), (Point{1, 91}));
  EXPECT_EQ(ProjectGoalCell(5, 5, 4), (Point{53, 75}));
}

TEST(Projection, ViewIndexMapsBothWaysAndIsItsOwnInverse) {
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(MapViewIndex(n, 0), n);
    EXPECT_EQ(MapViewIndex(n, 1), 5 - n);
    EXPECT_EQ(MapViewIndex(MapViewIndex(n, 1), 1), n);
  }
}

// A board whose heights start at zero, which means empty cells. Tests set single heights and masks
// and then ask for a scene.
struct Board {
  CellArray heights{};
  PillarMasks masks;
  PickScene Scene(int rotated = 0, bool edit = false, bool pillarsShown = true) const {
    return PickScene{Viewpoint{480, 340, rotated}, heights, masks, edit, pillarsShown};
  }
};

HitMask Full() {
  HitMask m{};
  for (auto& row : m) row.fill(1);
  return m;
}

// A point on the picture box of (i, j, s), dx and dy inside it.
Point At(const PickScene& scene, int i, int j, int s, int dx, int dy) {
  // Here i and j are display cells: in the turned viewpoint, board cell (0, 0) has to be given as
  // (5, 5).
  const Point p = ProjectCell(scene.view, i, j, s);
  return Point{p.x + dx, p.y + dy};
}

TEST(HitTest, BoxEdgesMissWhateverTheMask) {
  Board b;
  b.heights[CellIndex(2, 3)] = 3;
  const PickScene scene = b.Scene();
  const Point corner = ProjectCell(scene.view, 2, 3, 3);
  // Column 47 of row 20 and row 47 of column 24 are set in the book box.
  EXPECT_TRUE(HitTestCell(scene, 2, 3, 3, corner.x + 47, corner.y + 20));
  // Offsets 48 and -1 lie outside the mask's rows and columns, so the box has to be tested before
  // the mask is read.
  EXPECT_FALSE(HitTestCell(scene, 2, 3, 3, corner.x + 48, corner.y + 20));
  EXPECT_TRUE(HitTestCell(scene, 2, 3, 3, corner.x + 24, corner.y + 47));
  EXPECT_FALSE(HitTestCell(scene, 2, 3, 3, corner.x + 24, corner.y + 48));
  EXPECT_FALSE(HitTestCell(scene, 2, 3, 3, corner.x - 1, corner.y + 25));
  EXPECT_FALSE(HitTestCell(scene, 2, 3, 3, corner.x + 24, corner.y - 1));
}

TEST(HitTest, PillarLevelsChooseCapitalBaseAndShaft) {
  Board b;
  // Each piece gets one pixel that the others lack, so the pixel that hits tells which mask was
  // used.
  b.masks.PillarCapitalMask[10][10] = 1;
  b.masks.PillarShaftMask[20][20] = 1;
  b.masks.PillarBaseMask[30][30] = 1;
  b.heights[CellIndex(1, 1)] = kPillar;
  b.heights[CellIndex(4, 4)] = -1;
  const PickScene scene = b.Scene();
  struct Case {
    int i, j, s, pixel;  // the one pixel that should hit
  };
  // A pillar uses the capital at level 8, the base at level 1, and the shaft at 4 and also at 0.
  // The cell of height -1 uses the capital at level 1.
  for (const Case& c : {Case{1, 1, 8, 10}, Case{1, 1, 1, 30}, Case{1, 1, 4, 20}, Case{1, 1, 0, 20},
                        Case{4, 4, 1, 10}}) {
    for (int pixel : {10, 20, 30}) {
      const Point p = At(scene, c.i, c.j, c.s, pixel, pixel);
      EXPECT_EQ(HitTestCell(scene, c.i, c.j, c.s, p.x, p.y), pixel == c.pixel)
          << "cell " << c.i << "," << c.j << " level " << c.s << " pixel " << pixel;
    }
  }
}

TEST(Picking, OverlappingTopsGoToTheNearerStack) {
  struct Case {
    int farI, farJ, nearI, nearJ;
  };
  // The near stack is one row, one column, or both closer to the viewer. In the last case its box
  // lies 2 right and 37 down, so the two boxes share only 11 rows.
  for (const Case& c : {Case{2, 2, 3, 2}, Case{2, 2, 2, 3}, Case{2, 2, 3, 3}}) {
    Board b;
    b.heights[CellIndex(c.farI, c.farJ)] = 3;
    b.heights[CellIndex(c.nearI, c.nearJ)] = 3;
    const PickScene scene = b.Scene();
    bool found = false;
    for (int py = 0; py < 340 && !found; ++py) {
      for (int px = 0; px < 480 && !found; ++px) {
        // Searches the area for a point that hits both tops; the first one is enough and ends both
        // loops.
        if (!HitTestCell(scene, c.farI, c.farJ, 3, px, py) || !HitTestCell(scene, c.nearI, c.nearJ, 3, px, py)) continue;
        found = true;
        EXPECT_EQ(PickCell(scene, px, py), (DisplayHit{c.nearI, c.nearJ, 3}));
        const std::vector<Hit> hits = HitList(scene, px, py);
        ASSERT_GE(hits.size(), 2u);
        EXPECT_EQ(hits[0].row, c.nearI);
        EXPECT_EQ(hits[0].col, c.nearJ);
        EXPECT_EQ(hits[1].row, c.farI);
        EXPECT_EQ(hits[1].col, c.farJ);
      }
    }
    EXPECT_TRUE(found) << "the two tops never overlap";
  }
}

TEST(Picking, LowerBooksOfATallStackAreNeverPicked) {
  Board b;
  b.heights[CellIndex(0, 0)] = 8;
  const PickScene scene = b.Scene();
  // On the first book, above where the floor and the neighbours' floors begin.
  const Point p = At(scene, 0, 0, 1, 24, 5);
  EXPECT_TRUE(BookBoxMask()[5][24]);
  EXPECT_FALSE(PickCell(scene, p.x, p.y).has_value());
  EXPECT_TRUE(HitList(scene, p.x, p.y).empty());
  // The top book is picked.
  const Point top = At(scene, 0, 0, 8, 24, 24);
  EXPECT_EQ(PickCell(scene, top.x, top.y), (DisplayHit{0, 0, 8}));
}

TEST(Picking, EmptyCellsOnlyThroughTheirFloor) {
  for (bool edit : {false, true}) {
    Board b;
    const PickScene scene = b.Scene(0, edit);
    // Row 40 is in the book box but below the floor tile.
    const Point below = At(scene, 3, 3, 0, 24, 40);
    EXPECT_TRUE(BookBoxMask()[40][24]);
    EXPECT_FALSE(FloorTileMask()[40][24]);
    EXPECT_FALSE(HitTestCell(scene, 3, 3, 0, below.x, below.y));
    // Over the whole empty board every pick is a floor tile at level 0.
    int picked = 0;
    for (int py = 0; py < 340; ++py) {
      for (int px = 0; px < 480; ++px) {
        const std::optional<DisplayHit> hit = PickCell(scene, px, py);
        if (!hit) continue;
        ++picked;
        ASSERT_EQ(hit->level, 0) << px << "," << py;
        const Point corner = ProjectCell(scene.view, hit->row, hit->col, 0);
        ASSERT_TRUE(FloorTileMask()[py - corner.y][px - corner.x]) << px << "," << py;
      }
    }
    // Asks for more than 600 picked pixels per cell on average over the 36 cells, so that the
    // checks in the loop cannot pass on a board that hardly reacts.
    EXPECT_GT(picked, 36 * 600) << "edit " << edit;
  }
}

TEST(Picking, RotatedViewpointActsOnTheTurnedCell) {
  Board b;
  b.heights[CellIndex(0, 0)] = 2;
  const PickScene scene = b.Scene(1);
  // Board cell (0, 0) appears at display cell (5 - 0, 5 - 0), which is where the point has to be
  // taken.
  const Point p = At(scene, 5, 5, 2, 24, 24);
  EXPECT_EQ(PickCell(scene, p.x, p.y), (DisplayHit{5, 5, 2}));
  const std::vector<Hit> hits = HitList(scene, p.x, p.y);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].row, 0);
  EXPECT_EQ(hits[0].col, 0);
  EXPECT_EQ(hits[0].level, 2);
  // The same place in the normal viewpoint is board cell (5, 5)'s floor.
  const std::vector<Hit> normal = HitList(b.Scene(0), p.x, p.y + 26);
  ASSERT_FALSE(normal.empty());
  EXPECT_EQ(normal[0].row, 5);
  EXPECT_EQ(normal[0].col, 5);
}

TEST(Picking, PillarsOnlyInTheEditorAndOnlyWhileShown) {
  Board b;
  b.masks.PillarCapitalMask = Full();
  b.masks.PillarShaftMask = Full();
  b.masks.PillarBaseMask = Full();
  b.heights[CellIndex(3, 3)] = kPillar;
  b.heights[CellIndex(2, 3)] = 4;  // behind the pillar
  // Pillar levels 4, 5 and 6 cover this point (dy 10, 23, 36); so does the
  // top of the stack behind.
  const Point p = At(b.Scene(), 3, 3, 4, 24, 10);
  ASSERT_TRUE(HitTestCell(b.Scene(), 2, 3, 4, p.x, p.y));

  EXPECT_EQ(PickCell(b.Scene(0, false, true), p.x, p.y), (DisplayHit{2, 3, 4}));
  // Of the pillar levels under the point the highest wins, and the hit list goes on downwards from
  // it before it reaches the stack behind.
  EXPECT_EQ(PickCell(b.Scene(0, true, true), p.x, p.y), (DisplayHit{3, 3, 6}));
  const std::vector<Hit> hits = HitList(b.Scene(0, true, true), p.x, p.y);
  // Then the stack behind, then floors further back.
  ASSERT_GE(hits.size(), 4u);
  EXPECT_EQ(hits[1].level, 5);
  EXPECT_EQ(hits[2].level, 4);
  EXPECT_EQ(hits[3].row, 2);
  EXPECT_EQ(hits[3].col, 3);
  for (std::size_t k = 4; k < hits.size(); ++k) EXPECT_EQ(hits[k].level, 0);
  EXPECT_EQ(PickCell(b.Scene(0, true, false), p.x, p.y), (DisplayHit{2, 3, 4}));
}

TEST(RepaintRect, CoversTheCellPictureInBothViewpoints) {
  const Viewpoint normal{480, 340, 0};
  const Viewpoint rotated{480, 340, 1};
  Rect r;
  // The rectangle starts out empty, so the first union must give exactly the cell's box and not
  // stretch to the origin. Right and bottom are the corner plus 48.
  UnionCellRect(normal, r, 0, 0, 3);
  const Point p = ProjectCell(normal, 0, 0, 3);
  EXPECT_EQ(r, (Rect{p.x, p.y, p.x + 48, p.y + 48}));

  Rect turned;
  // Takes a board cell and turns it itself, so (0, 0) must cover what is drawn at display cell (5,
  // 5).
  UnionCellRect(rotated, turned, 0, 0, 0);
  const Point q = ProjectCell(rotated, 5, 5, 0);
  EXPECT_EQ(turned, (Rect{q.x, q.y, q.x + 48, q.y + 48}));

  // A pillar's value covers its capital; adding the floor spans the column.
  Rect column;
  // The capital is at level 8, 8 * 13 = 104 pixels above the floor, so the united rectangle is 104
  // + 48 = 152 high.
  UnionCellRect(normal, column, 2, 4, kPillar);
  UnionCellRect(normal, column, 2, 4, 0);
  const Point capital = ProjectCell(normal, 2, 4, 8);
  const Point floor = ProjectCell(normal, 2, 4, 0);
  EXPECT_EQ(column, (Rect{capital.x, capital.y, floor.x + 48, floor.y + 48}));
}

TEST(RepaintRect, CellBoxesUniteEveryBoxOfTheRequest) {
  const Viewpoint normal{480, 340, 0};
  const CellLevel boxes[] = {{0, 0, 5}, {0, 1, 3}};
  Rect expected;
  UnionCellRect(normal, expected, 0, 0, 5);
  UnionCellRect(normal, expected, 0, 1, 3);
  EXPECT_EQ(CellBoxesRect(normal, boxes), expected);
  // A request without boxes gives an empty rectangle.
  EXPECT_TRUE(CellBoxesRect(normal, {}).IsEmpty());
}

TEST(RepaintRect, CharacterSquareSitsInTheBottomRightCorner) {
  // One pixel short of the right and bottom edges.
  EXPECT_EQ(CharacterRepaintBox(480, 340), (Rect{416, 276, 479, 339}));
  EXPECT_EQ(CharacterRepaintBox(200, 100), (Rect{136, 36, 199, 99}));
}

}  // namespace
}  // namespace shelfy
