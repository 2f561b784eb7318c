/*
 * Sets the starting values of a position and answers questions about a board from the heights
 * passed in. The queries change no position, so they also serve boards that are in no game.
 * CountOpenRegions is LabelOpenRegions with its labels thrown away. The deviation and region
 * queries skip every negative height, while FlatTarget tests for kPillar itself.
 */
#include "board_state.h"

namespace shelfy {

BoardState::BoardState() {
  m_goal.fill(kFlatHeight);
  m_target.fill(kFlatHeight);
  // One zeroed entry for each strip image before the pillar pieces: 67 - 3 = 64.
  m_pairUse.assign(kDefaultBookImageCount - kPillarFrames, 0);
}

bool IsCleared(const CellArray& heights, const CellArray& target) { return heights == target; }

CellArray FlatTarget(const CellArray& heights) {
  CellArray target{};
  for (int i = 0; i < kCellCount; ++i) target[i] = heights[i] == kPillar ? kPillar : kFlatHeight;
  return target;
}

int DeviationFromFlat(const CellArray& heights) {
  int sum = 0;
  for (int h : heights) {
    if (h >= 0) sum += (kFlatHeight - h) * (kFlatHeight - h);
  }
  return sum;
}

int CountOpenRegions(const CellArray& heights) {
  CellArray region{};
  return LabelOpenRegions(heights, region);
}

int LabelOpenRegions(const CellArray& heights, CellArray& region) {
  region.fill(-1);
  std::array<int, kCellCount> stack{};
  int regions = 0;
  for (int start = 0; start < kCellCount; ++start) {
    if (heights[start] < 0 || region[start] >= 0) continue;
    const int label = regions++;
    int top = 0;
    stack[top++] = start;
    // Labelled when pushed, not when popped, so no cell enters the stack twice and kCellCount
    // entries are enough.
    region[start] = label;
    while (top > 0) {
      const int c = stack[--top];
      const int row = c / kBoardSide;
      const int col = c % kBoardSide;
      const int dr[4] = {-1, 1, 0, 0};
      const int dc[4] = {0, 0, -1, 1};
      for (int k = 0; k < 4; ++k) {
        const int r = row + dr[k];
        const int cc = col + dc[k];
        if (!OnBoard(r, cc)) continue;
        const int n = CellIndex(r, cc);
        if (heights[n] < 0 || region[n] >= 0) continue;
        region[n] = label;
        stack[top++] = n;
      }
    }
  }
  return regions;
}

}  // namespace shelfy
