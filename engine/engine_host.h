// Everything the engine needs from the view that shows it. The engine never
// sees pixels: rectangles come from the host's projection.
#pragma once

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

class EngineHost {
 public:
  virtual ~EngineHost() = default;

  // Timer id 1.
  virtual void StartGameTimer(int periodMs) = 0;
  virtual void StopGameTimer() = 0;

  // Repaints never erase the background. RepaintNow paints before it returns,
  // and that paint ends by calling Game::FinishChainStep.
  virtual void RequestRepaint(const Rect& rect) = 0;
  virtual void RequestRepaintAll() = 0;
  virtual void RepaintNow() = 0;
  virtual bool PaintInProgress() const = 0;
  // Extends rect by the picture box of a board cell at level |v|.
  virtual void UnionCellRect(Rect& rect, int row, int col, int v) const = 0;
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;

  // Texts are UTF-8.
  virtual void SetStatusText(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& question) = 0;

  // Music and effects.
  virtual bool BgmOn() const = 0;
  virtual bool MusicDeviceOpen() const = 0;
  virtual bool OpenMusic() = 0;
  virtual bool PlayMusic() = 0;
  virtual bool StopMusic() = 0;
  virtual bool CloseMusic() = 0;
  virtual void PlayEffect(const std::string& file) = 0;

  // Problem editor, problem file and records.
  virtual bool EditMode() const = 0;
  virtual int EditChangeLevel() const = 0;
  virtual void SetEditChangeLevel(int level) = 0;
  virtual void LeaveEditor(bool ask) = 0;
  virtual void ForgetProblemFile() = 0;
  virtual void RecordFinishedGame(int score, int maxChain) = 0;

  // Mode, viewpoint and the book strip in use.
  virtual bool BeginnerMode() const = 0;
  virtual void SetRotated(bool rotated) = 0;
  virtual int BookImageCount() const = 0;
};

}  // namespace shelfy
