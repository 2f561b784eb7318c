/*
 * Checks the queries that read a board without playing on it: counting open regions, measuring the
 * distance from a flat board, comparing with a target and making a flat target. Boards are 36
 * cells written row by row, six to a row, with P for a pillar.
 */
#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

TEST(BoardQueries, CountOpenRegions) {
  struct Case {
    const char* name;
    CellArray board;
    int regions;
  };
  // Cells join through their sides and pillars separate them. In the U shape, columns 0 and 2 look
  // like two regions until row 2 joins them; column 4 with row 4 is the other region.
  const Case cases[] = {
      {"all open", Flat(), 1},
      {"no open cell", Board({P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
                              P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P}),
       0},
      {"a pillar wall cuts the board in two",
       Board({4, 4, P, 4, 4, 4, 4, 4, P, 4, 4, 4, 4, 4, P, 4, 4, 4,
              4, 4, P, 4, 4, 4, 4, 4, P, 4, 4, 4, 4, 4, P, 4, 4, 4}),
       2},
      {"a corner touching others only diagonally stands alone",
       Board({4, P, 4, 4, 4, 4, P, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
              4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}),
       2},
      {"empty cells are open", Board({0, 0, 0, 0, 0, 0, P, P, P, P, P, 0, 0, 0, 0, 0, 0, 0,
                                      0, P, P, P, P, P, 0, 0, 0, 0, 0, 0, P, P, P, P, P, 0}),
       1},
      {"a U shape merges late", Board({4, P, 4, P, 4, P, 4, P, 4, P, 4, P, 4, 4, 4, P, 4, P,
                                       P, P, P, P, 4, P, 4, 4, 4, 4, 4, P, P, P, P, P, P, P}),
       2},
  };
  for (const Case& c : cases) EXPECT_EQ(CountOpenRegions(c.board), c.regions) << c.name;
}

TEST(BoardQueries, DeviationFromFlat) {
  EXPECT_EQ(DeviationFromFlat(Flat()), 0);
  CellArray b = Flat();
  b[0] = 0;
  b[35] = 8;
  // The differences from the flat height 4 are squared: 16 for the 0 and 16 for the 8.
  EXPECT_EQ(DeviationFromFlat(b), 32);
  b[7] = P;  // pillars add nothing
  EXPECT_EQ(DeviationFromFlat(b), 32);
  b[8] = 3;
  EXPECT_EQ(DeviationFromFlat(b), 33);
}

TEST(BoardQueries, IsClearedComparesEveryCell) {
  CellArray target = Flat();
  target[5] = P;
  CellArray heights = target;
  EXPECT_TRUE(IsCleared(heights, target));
  // The level height does not match where the target has a pillar.
  heights[5] = 4;
  EXPECT_FALSE(IsCleared(heights, target));
  CellArray editorTarget{};
  editorTarget.fill(-1);
  EXPECT_FALSE(IsCleared(target, editorTarget));
}

TEST(BoardQueries, FlatTargetKeepsThePillarsAndLevelsEveryOtherCell) {
  CellArray heights{};
  // Runs through the heights from 0 to kMaxHeight repeatedly; the pillars then include the first
  // and last cells.
  for (int i = 0; i < kCellCount; ++i) heights[i] = i % (kMaxHeight + 1);
  heights[0] = P;
  heights[13] = P;
  heights[35] = P;
  CellArray expected = Flat();
  expected[0] = P;
  expected[13] = P;
  expected[35] = P;
  EXPECT_EQ(FlatTarget(heights), expected);
}

}  // namespace
}  // namespace shelfy::testing
