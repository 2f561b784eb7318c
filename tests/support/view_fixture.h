// Helpers for driving the real view: scripted answers, legal moves and the
// pixels a player would click.
#pragma once

#include <QTest>

#include <deque>
#include <optional>
#include <vector>

#include "asker.h"
#include "support/scripted_asker.h"
#include "shelfy_view.h"
#include "support/fixture_pictures.h"

namespace shelfy::test {

struct Move {
  CellPos source;
  CellPos target;
};

// The picture drawn last at a point: (board cell, level), or level -1.
inline Hit TopmostPicture(const CShelfyView& view, int px, int py) {
  Hit top{-1, -1, -1};
  const BoardState& s = view.State();
  const Viewpoint v = view.CurrentViewpoint();
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const int r = MapViewIndex(i, v.rotated);
      const int c = MapViewIndex(j, v.rotated);
      const int h = s.m_heights[CellIndex(r, c)];
      const int levels = h < 0 ? -h : h;
      for (int lv = 1; lv <= levels; ++lv) {
        const Point p = ProjectCell(v, i, j, lv);
        const int dx = px - p.x, dy = py - p.y;
        if (dx >= 0 && dx < 48 && dy >= 0 && dy < 48 && BookBoxMask()[dy][dx]) top = Hit{r, c, lv};
      }
    }
  }
  return top;
}

// A point whose hit list starts with the cell's top picture (its floor when
// empty) and, for a stack, where that top book is what the player sees.
inline std::optional<QPoint> PointOn(const CShelfyView& view, CellPos cell) {
  const int h = view.State().m_heights[CellIndex(cell)];
  const Viewpoint v = view.CurrentViewpoint();
  const Point corner = ProjectCell(v, MapViewIndex(cell.row, v.rotated), MapViewIndex(cell.col, v.rotated), h);
  for (int dy = 0; dy < 48; ++dy) {
    for (int dx = 0; dx < 48; ++dx) {
      const int px = corner.x + dx, py = corner.y + dy;
      const std::vector<Hit> hits = view.HitsAt(px, py);
      if (hits.empty() || hits[0].row != cell.row || hits[0].col != cell.col || hits[0].level != h) continue;
      if (h > 0) {
        const Hit top = TopmostPicture(view, px, py);
        if (top.row != cell.row || top.col != cell.col || top.level != h) continue;
      }
      return QPoint(px, py);
    }
  }
  return std::nullopt;
}

// The view's position itself, for setting up what no short play reaches.
inline BoardState& Position(CShelfyView& view) { return GameAccess::Position(view.Engine()); }

// Waits until nothing is left to resolve (chains found at the start included).
inline bool WaitSettled(CShelfyView& view) {
  const BoardState& s = view.State();
  return QTest::qWaitFor(
      [&] { return s.m_pendingSteps <= 1 && !s.m_chainPending && !view.Engine().RepaintPending(); }, 10000);
}

// A legal move whose source and target both show a point to click.
// A target may be asked to stay at most tallestTarget high after the move.
inline std::optional<Move> FindLegalMove(CShelfyView& view, int tallestTarget = kMaxHeight) {
  const BoardState& s = view.State();
  for (int a = 0; a < kCellCount; ++a) {
    if (s.m_heights[a] < 1) continue;
    const CellPos source{a / 6, a % 6};
    if (!PointOn(view, source)) continue;
    for (int b = 0; b < kCellCount; ++b) {
      const CellPos target{b / 6, b % 6};
      if (a != b && s.m_heights[b] < tallestTarget && view.Engine().CanMove(source, target) && PointOn(view, target))
        return Move{source, target};
    }
  }
  return std::nullopt;
}

// A player's click on the cell's top picture; false where none shows.
inline bool ClickCell(CShelfyView& view, CellPos cell) {
  const std::optional<QPoint> at = PointOn(view, cell);
  if (!at) return false;
  QTest::mouseClick(&view, Qt::LeftButton, {}, *at);
  return true;
}

// Once settled, plays the move that clears the board and answers the clear,
// until the game is over and recorded.
inline bool PlayClearingMove(CShelfyView& view, CellPos from, CellPos to) {
  if (!WaitSettled(view) || !ClickCell(view, from) || !ClickCell(view, to)) return false;
  const BoardState& s = view.State();
  return QTest::qWaitFor(
      [&] {
        if (s.m_phase == Cleared) QTest::keyClick(&view, Qt::Key_Return);
        return s.m_phase == Finished;
      },
      10000);
}

// A mask edge along a row of board pixels: one stack's top at `at`, another's
// at the pixel to its right; the first such pair from the board's top left.
struct MaskEdge {
  QPoint at;
  CellPos left, right;
};
inline std::optional<MaskEdge> FindMaskEdge(const CShelfyView& view) {
  const BoardState& s = view.State();
  for (int y = 60; y < kClientHeight; ++y) {
    for (int x = 60; x + 1 < kClientWidth - 64; ++x) {
      const std::vector<Hit> a = view.HitsAt(x, y);
      const std::vector<Hit> b = view.HitsAt(x + 1, y);
      if (a.empty() || b.empty()) continue;
      const CellPos ca{a[0].row, a[0].col};
      const CellPos cb{b[0].row, b[0].col};
      if (ca == cb || s.HeightAt(ca) < 1 || s.HeightAt(cb) < 1) continue;
      return MaskEdge{QPoint(x, y), ca, cb};
    }
  }
  return std::nullopt;
}

}  // namespace shelfy::test
