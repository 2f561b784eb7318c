/*
 * Start copies the scene into a Snapshot shared by the worker and m_snapshot, and the worker
 * renders it with a BoardRenderer of its own. Take collects the result through the future and
 * compares the same Snapshot with the scene about to be painted. If anything compared differs, the
 * frame is thrown away and the caller gets nothing.
 */
#include "prerender.h"

#include <system_error>

namespace shelfy {

namespace {

// Compares image identity, not pixels: cacheKey matches while two QImages share unmodified data.
// Equal pictures loaded separately count as different.
bool SameFrames(const FrameList& a, const FrameList& b) {
  if (a.Count() != b.Count()) return false;
  for (int f = 0; f < a.Count(); ++f) {
    if (a.Frame(f).cacheKey() != b.Frame(f).cacheKey()) return false;
  }
  return true;
}

}  // namespace

// The Scene refers into this Snapshot, which must therefore outlive it; the worker's captured
// shared_ptr sees to that.
Scene FramePrerender::Snapshot::View() const {
  return Scene{state, pictures, wallpaperSurface, rotated, editMode, goalShown, background, cursor};
}

bool FramePrerender::Snapshot::Shows(const Scene& scene, int w, int h) const {
  const PictureSets& p = scene.pictures;
  return w == width && h == height && scene.state == state &&
         scene.rotated == rotated && scene.editMode == editMode && scene.goalShown == goalShown &&
         scene.background == background && scene.cursor == cursor &&
         scene.wallpaperSurface.cacheKey() == wallpaperSurface.cacheKey() &&
         p.m_wallpaperOption == pictures.m_wallpaperOption && SameFrames(p.m_characterFrames, pictures.m_characterFrames) &&
         SameFrames(p.m_bookFrames, pictures.m_bookFrames) && SameFrames(p.m_wallpaperFrames, pictures.m_wallpaperFrames) &&
         SameFrames(p.m_litBookFrames, pictures.m_litBookFrames) &&
         SameFrames(p.m_dimBookFrames, pictures.m_dimBookFrames) &&
         SameFrames(p.m_goalBookFrames, pictures.m_goalBookFrames);
}

FramePrerender::~FramePrerender() {
  if (m_frame.valid()) m_frame.wait();
}

bool FramePrerender::Start(const Scene& scene, int width, int height) {
  // One frame at a time: an earlier one is finished first and then replaced untaken.
  if (m_frame.valid()) m_frame.wait();
  auto snapshot = std::make_shared<Snapshot>();
  snapshot->state = scene.state;
  snapshot->pictures = scene.pictures;
  snapshot->wallpaperSurface = scene.wallpaperSurface;
  snapshot->rotated = scene.rotated;
  snapshot->editMode = scene.editMode;
  snapshot->goalShown = scene.goalShown;
  snapshot->background = scene.background;
  snapshot->cursor = scene.cursor;
  snapshot->width = width;
  snapshot->height = height;
  try {
    // The thread reads only the copies; the images they share are never
    // written while shared.
    m_frame = std::async(std::launch::async, [snapshot] {
      BoardRenderer renderer;
      PrerenderedFrame frame;
      frame.requests = renderer.Render(snapshot->View(), snapshot->width, snapshot->height, Rect{});
      frame.surface = renderer.Surface();
      return frame;
    });
  } catch (const std::system_error&) {
    // A failed launch leaves m_frame as it was, so an older frame may still sit there; without a
    // snapshot Take rejects it.
    m_snapshot.reset();
    return false;
  }
  m_snapshot = std::move(snapshot);
  return true;
}

std::optional<PrerenderedFrame> FramePrerender::Take(const Scene& scene, int width, int height) {
  if (!m_frame.valid()) return std::nullopt;
  // get() leaves the future invalid, so a second Take returns at the check above.
  PrerenderedFrame frame = m_frame.get();
  const std::shared_ptr<const Snapshot> snapshot = std::move(m_snapshot);
  if (!snapshot || !snapshot->Shows(scene, width, height)) return std::nullopt;
  return frame;
}

}  // namespace shelfy
