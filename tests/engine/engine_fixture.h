// Small helpers for driving the engine through the headless host.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "headless_game.h"

namespace shelfy::testing {

// The position itself, for setting up what no short sequence of moves reaches.
inline BoardState& Position(HeadlessGame& g) { return GameAccess::Position(g.Engine()); }

// Six rows of six values, row 0 first; P stands for a pillar.
inline constexpr int P = kPillar;

inline CellArray Board(std::initializer_list<int> values) {
  CellArray a{};
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

inline CellArray Flat() {
  CellArray a{};
  a.fill(4);
  return a;
}

struct CellValue {
  int row;
  int col;
  int value;
};

inline CellArray FlatWith(std::initializer_list<CellValue> cells) {
  CellArray a = Flat();
  for (const CellValue& c : cells) a[CellIndex(c.row, c.col)] = c.value;
  return a;
}

// Flat but for two bumps, each one move from flat: 5 3 in the top-left and
// 3 5 in the bottom-right corner.
inline CellArray TwoBumps() { return FlatWith({{0, 0, 5}, {0, 1, 3}, {5, 5, 5}, {5, 4, 3}}); }

// Loads a position and accepts the move (0,0) -> (0,1), leaving its book to carry.
inline void LoadAndAcceptFirstMove(HeadlessGame& g, const CellArray& b) {
  ASSERT_TRUE(g.Load(b));
  g.Click({CellPos{0, 0}});
  g.Tick();
  g.Click({CellPos{0, 1}});
  ASSERT_EQ(g.State().m_pendingSteps, 2);
}

class EngineTest : public ::testing::Test {
 protected:
  HeadlessGame g{7};
  BoardState& s() { return Position(g); }
  Game& engine() { return g.Engine(); }

  // Starts play on a position and lets any starting chains resolve.
  void Start(const CellArray& heights) {
    ASSERT_TRUE(g.Load(heights));
    ASSERT_TRUE(g.Settle());
  }
  void Click(int row, int col) { g.Click({CellPos{row, col}}); }
  // Selects a stack and lets the next tick redraw it, ready for a target.
  void Select(int row, int col) {
    Click(row, col);
    g.Tick();
  }
  // A whole move: select, name the target, let it resolve.
  void Move(int r1, int c1, int r2, int c2) {
    Select(r1, c1);
    Click(r2, c2);
    ASSERT_TRUE(g.Settle());
  }
  int H(int row, int col) { return s().m_heights[CellIndex(row, col)]; }
  int& Book(int row, int col, int slot) { return s().m_books[CellIndex(row, col)][slot]; }
  int BooksOnBoard() {
    int n = 0;
    for (int v : s().m_heights) n += v > 0 ? v : 0;
    return n;
  }
};

}  // namespace shelfy::testing
