/*
 * Turns key presses into cursor moves and game actions on the view. The cursor is kept in display
 * coordinates and mapped to board coordinates only when a click is made, so the arrows follow the
 * screen in either viewpoint. A move repaints the old and the new outline and renews the
 * accessible description. Space builds the hit list a mouse click would give and passes it to the
 * same engine entry, so the game rules stay in one place.
 */
#include "keyboard_play.h"

#include <QKeyEvent>

#include <algorithm>

#include "shelfy_view.h"

namespace shelfy {

KeyboardPlay::KeyboardPlay(CShelfyView& view) : m_view(view) {
  m_view.setAccessibleName(QStringLiteral("盤面"));
}

Rect KeyboardPlay::Box() const {
  return CursorBox(m_view.State().m_heights, m_view.CurrentViewpoint(), m_cursor, m_view.State().m_pillarsShown != 0);
}

// The caller takes the old box before it changes the cursor; without it the old outline would stay
// on screen. An empty box, as of a hidden cursor, needs no repaint.
void KeyboardPlay::RepaintChange(const Rect& before) {
  for (const Rect& r : {before, Box()}) {
    if (!r.IsEmpty()) m_view.update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
  }
}

void KeyboardPlay::Describe() {
  const QString text = m_cursor.shown ? CursorDescription(m_view.State(), m_view.CurrentViewpoint(), m_cursor)
                                      : QString();
  // Set only when the text differs, because Qt reports a change to assistive tools and this runs
  // after every paint.
  if (m_view.accessibleDescription() != text) m_view.setAccessibleDescription(text);
}

void KeyboardPlay::MoveTo(int row, int col) {
  const Rect before = Box();
  m_cursor.shown = true;
  // The cursor stops at the edge of the board instead of wrapping: up from row 0 asks for -1 and
  // stays at 0.
  m_cursor.row = std::clamp(row, 0, kBoardSide - 1);
  m_cursor.col = std::clamp(col, 0, kBoardSide - 1);
  RepaintChange(before);
  Describe();
}

void KeyboardPlay::Hide() {
  if (!m_cursor.shown) return;
  const Rect before = Box();
  m_cursor.shown = false;
  RepaintChange(before);
  Describe();
}

void KeyboardPlay::AfterPaint() {
  // The outline needs nothing here: whatever changes the height of a cell
  // renews its boxes at both levels, and the viewpoint renews everything.
  Describe();
}

std::vector<Hit> KeyboardPlay::CursorHits() const {
  const Viewpoint view = m_view.CurrentViewpoint();
  const BoardState& s = m_view.State();
  const int row = MapViewIndex(m_cursor.row, view.rotated);
  const int col = MapViewIndex(m_cursor.col, view.rotated);
  const int v = s.m_heights[CellIndex(row, col)];
  // A height can be negative; the level is its size without the sign, so -3 gives level 3.
  const int level = v < 0 ? -v : v;
  const Point corner = ProjectCell(view, m_cursor.row, m_cursor.col, level);
  // Hits are in board coordinates, so they are compared with the mapped row and col, not with the
  // cursor's own.
  auto startsHere = [&](const std::vector<Hit>& hits) {
    return !hits.empty() && hits[0].row == row && hits[0].col == col && hits[0].level == level;
  };
  // The middle of the picture first, then any point where it is the nearest.
  std::vector<Hit> hits = m_view.HitsAt(corner.x + kPictureSize / 2, corner.y + kPictureSize / 2);
  if (startsHere(hits)) return hits;
  for (int dy = 0; dy < kPictureSize; ++dy) {
    for (int dx = 0; dx < kPictureSize; ++dx) {
      hits = m_view.HitsAt(corner.x + dx, corner.y + dy);
      if (startsHere(hits)) return hits;
    }
  }
  // Hidden behind nearer stacks everywhere: the click it would take.
  return {Hit{row, col, level}};
}

bool KeyboardPlay::KeyPress(const QKeyEvent& event) {
  // Keys with Ctrl, Alt or Meta are left to others, such as the window's shortcuts. Shift is not
  // among them.
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  const int key = event.key();
  const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
  if (moves || key == Qt::Key_Space) {
    // The first key only shows where the cursor is.
    if (!m_cursor.shown) {
      MoveTo(m_cursor.row, m_cursor.col);
      return true;
    }
    switch (key) {
      case Qt::Key_Up:
        MoveTo(m_cursor.row - 1, m_cursor.col);
        break;
      case Qt::Key_Down:
        MoveTo(m_cursor.row + 1, m_cursor.col);
        break;
      case Qt::Key_Left:
        MoveTo(m_cursor.row, m_cursor.col - 1);
        break;
      case Qt::Key_Right:
        MoveTo(m_cursor.row, m_cursor.col + 1);
        break;
      default:
        // A held Space clicks once; its repeats are swallowed, or they would click the stack again
        // and again.
        if (!event.isAutoRepeat()) m_view.Engine().ClickBoard(CursorHits());
        Describe();
        break;
    }
    return true;
  }
  if (key == Qt::Key_Escape) {
    m_view.Engine().RightClick();
    return true;
  }
  if (key == Qt::Key_Backspace) {
    Game& game = m_view.Engine();
    // Undo also runs once for each press. The key counts as handled even when there is nothing to
    // undo.
    if (!event.isAutoRepeat() && game.UndoEnabled()) game.UndoCommand();
    return true;
  }
  return false;
}

}  // namespace shelfy
