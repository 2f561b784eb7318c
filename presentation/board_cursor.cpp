/*
 * Finds where the cursor's outline goes, draws it and puts its cell into words. The cursor counts
 * in display cells, while heights and the selection are kept in board cells, so lookups pass
 * through MapViewIndex and only the projection takes the display cell directly. CursorBox and
 * CursorOutline work apart: one gives the place, the other the picture.
 */
#include "board_cursor.h"
#include "ui_text.h"

namespace shelfy {

namespace {

// Outside the picture counts as unset, so set pixels on its border are edges too.
bool InMask(const HitMask& mask, int x, int y) {
  return x >= 0 && x < kPictureSize && y >= 0 && y < kPictureSize && mask[y][x] != 0;
}

// Set pixels with a 4-neighbour outside `mask`.
bool OnEdge(const HitMask& mask, int x, int y) {
  return InMask(mask, x, y) &&
         (!InMask(mask, x - 1, y) || !InMask(mask, x + 1, y) || !InMask(mask, x, y - 1) || !InMask(mask, x, y + 1));
}

// Rings from the mask's edge inward: black, white, black, so that one of
// them stands out on any colour behind.
QImage MakeOutline(const HitMask& mask) {
  QImage out(kPictureSize, kPictureSize, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  HitMask rest = mask;
  for (const QRgb colour : {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
    // Pixels are cleared in a copy, as OnEdge must see the mask as the ring found it; otherwise
    // one ring would eat on through its neighbours. A row five pixels wide loses x = 0 and 4, then
    // 1 and 3, then 2.
    HitMask next = rest;
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        if (!OnEdge(rest, x, y)) continue;
        out.setPixel(x, y, colour);
        next[y][x] = 0;
      }
    }
    rest = next;
  }
  return out;
}

int BoardHeight(const CellArray& heights, const Viewpoint& view, const BoardCursor& cursor) {
  return heights[CellIndex(MapViewIndex(cursor.row, view.rotated), MapViewIndex(cursor.col, view.rotated))];
}

}  // namespace

int CursorLevel(const CellArray& heights, const Viewpoint& view, const BoardCursor& cursor, bool pillarsShown) {
  const int v = BoardHeight(heights, view, cursor);
  // Pillars are stored as negative heights: -3 gives level 3 when shown, 0 when hidden.
  if (v < 0) return pillarsShown ? -v : 0;
  return v;
}

Rect CursorBox(const CellArray& heights, const Viewpoint& view, const BoardCursor& cursor, bool pillarsShown) {
  // Tested first, since the height lookup does not check the cell.
  if (!cursor.shown || !OnBoard(cursor.row, cursor.col)) return Rect{};
  return PictureBox(ProjectCell(view, cursor.row, cursor.col, CursorLevel(heights, view, cursor, pillarsShown)),
                    kPictureSize);
}

const QImage& CursorOutline(bool floor) {
  // Both outlines are made on the first call and kept, so the returned reference stays valid.
  static const QImage box = MakeOutline(BookBoxMask());
  static const QImage tile = MakeOutline(FloorTileMask());
  return floor ? tile : box;
}

QString CursorDescription(const BoardState& state, const Viewpoint& view, const BoardCursor& cursor) {
  const int v = BoardHeight(state.m_heights, view, cursor);
  QString text = Tr(QT_TRANSLATE_NOOP("Shelfy", "%1行%2列 ")).arg(cursor.row + 1).arg(cursor.col + 1);
  text += v < 0 ? Tr(QT_TRANSLATE_NOOP("Shelfy", "石柱")) : Tr(QT_TRANSLATE_NOOP("Shelfy", "高さ%1")).arg(v);
  // The selection is compared in board cells, so it still matches in a rotated view.
  const int r = MapViewIndex(cursor.row, view.rotated);
  const int c = MapViewIndex(cursor.col, view.rotated);
  if (state.m_phase == Selected && state.m_selRow == r && state.m_selCol == c) text += Tr(QT_TRANSLATE_NOOP("Shelfy", " 選択中"));
  return text;
}

}  // namespace shelfy
