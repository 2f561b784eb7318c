// What the engine tells the view that shows it. Only outputs and events go
// this way: the engine owns every piece of game state and asks for none, and
// it never sees pixels (the view turns cells at levels into rectangles).
#pragma once

#include <span>
#include <string>

namespace shelfy {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;   // exclusive
  int bottom = 0;  // exclusive
  bool IsEmpty() const { return right <= left || bottom <= top; }
  void Unite(const Rect& r) {
    if (r.IsEmpty()) return;
    if (IsEmpty()) {
      *this = r;
      return;
    }
    if (r.left < left) left = r.left;
    if (r.top < top) top = r.top;
    if (r.right > right) right = r.right;
    if (r.bottom > bottom) bottom = r.bottom;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The picture box of a board cell at a level (0 is the floor tile).
struct CellLevel {
  int row = 0;
  int col = 0;
  int level = 0;
  friend bool operator==(const CellLevel&, const CellLevel&) = default;
};

// Periods of timer id 1, in milliseconds.
enum class TickPeriod : int {
  kPlay = 100,
  kCollapse = 10,
};

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Timer id 1.
  virtual void StartGameTimer(TickPeriod period) = 0;
  virtual void StopGameTimer() = 0;

  // Repaints never erase the background. The boxes of one request are
  // renewed together. RepaintNow paints before it returns; every paint ends
  // with Game::OnPainted.
  virtual void RequestRepaintCells(std::span<const CellLevel> boxes) = 0;
  virtual void RequestRepaintCharacter() = 0;
  virtual void RequestRepaintAll() = 0;
  virtual void RepaintNow() = 0;

  // Texts are UTF-8.
  virtual void SetStatusText(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& question) = 0;

  // Music: a game has started (the tune plays when music is on); a game step
  // ended on a cleared board (the tune stops and closes when open).
  virtual void MusicGameStarted() = 0;
  virtual void MusicClearedStep() = 0;

  // The viewpoint goes back to the unrotated one.
  virtual void ResetViewpoint() = 0;

  // Something the commands' enable and check rules read has changed
  // (Game::Facts); nothing is told while nothing changes.
  virtual void CommandStatesChanged() = 0;

  // Problem editor, problem file and records.
  virtual void LeaveEditor(bool ask) = 0;
  virtual void ForgetProblemFile() = 0;
  virtual void RecordFinishedGame(int score, int maxChain) = 0;
};

}  // namespace shelfy
