// The first frame of the board, drawn on a thread of its own from copies of
// the scene while the window is being shown, for the first paint to take.
#pragma once

#include <QColor>
#include <QImage>

#include <future>
#include <memory>
#include <optional>

#include "board_cursor.h"
#include "board_state.h"
#include "picture_sets.h"
#include "renderer.h"

namespace shelfy {

struct PrerenderedFrame {
  QImage surface;  // the whole surface, as Render with an empty clip box leaves it
  DrawRequests requests;
};

class FramePrerender {
 public:
  FramePrerender() = default;
  FramePrerender(const FramePrerender&) = delete;
  FramePrerender& operator=(const FramePrerender&) = delete;
  // Waits for a frame still being drawn.
  ~FramePrerender();

  // Copies what the scene shows and starts drawing it. False, and nothing
  // started, when no thread can be had.
  bool Start(const Scene& scene, int width, int height);
  // The frame, once only, waiting for it if need be; nothing when none was
  // started or the scene or size is no longer the one it was drawn from.
  std::optional<PrerenderedFrame> Take(const Scene& scene, int width, int height);

 private:
  struct Snapshot {
    BoardState state;
    PictureSets pictures;
    QImage wallpaperSurface;
    int rotated = 0;
    bool editMode = false;
    bool goalShown = true;
    QColor background;
    BoardCursor cursor;
    int width = 0;
    int height = 0;

    Scene View() const;
    bool Shows(const Scene& scene, int w, int h) const;
  };

  std::shared_ptr<const Snapshot> m_snapshot;
  std::future<PrerenderedFrame> m_frame;
};

}  // namespace shelfy
