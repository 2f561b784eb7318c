// Play without a mouse: a cursor over the board in display coordinates that
// the arrow keys move as the screen shows the board, Space to click the
// stack under it, Escape to cancel like the right button, Backspace to undo.
#pragma once

#include <QString>

#include <vector>

#include "board_cursor.h"
#include "engine_host.h"
#include "game.h"

class QKeyEvent;

namespace shelfy {

class CShelfyView;

class KeyboardPlay {
 public:
  explicit KeyboardPlay(CShelfyView& view);

  // True when the key was one of ours.
  bool KeyPress(const QKeyEvent& event);
  // A mouse click: the cursor goes until the next key.
  void Hide();
  // After every paint: the description follows the cell's height.
  void AfterPaint();
  // The board's name and description in the language now in use.
  void Retranslate();

  const BoardCursor& Cursor() const { return m_cursor; }
  // The hit list a click on the top picture of the cursor's cell makes.
  std::vector<Hit> CursorHits() const;

 private:
  Rect Box() const;
  void MoveTo(int row, int col);
  void RepaintChange(const Rect& before);
  void Describe();

  CShelfyView& m_view;
  // The middle of the board, where a player looks first.
  BoardCursor m_cursor{false, 2, 2};
};

}  // namespace shelfy
