// The pictures everything on the board is cut from: character strip, book
// strip and wallpaper, built-in or from the player's own BMP files, and the
// sets derived from the book strip.
#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <functional>
#include <vector>

#include "board_state.h"
#include "colour_key.h"
#include "projection.h"

namespace shelfy {

enum DesignKind : int { kCharacterKind = 0, kBooksKind = 1, kWallpaperKind = 2 };
inline constexpr int kDesignKinds = 3;

inline constexpr int kCharacterFrameSize = 54;
inline constexpr int kCharacterFrames = 3;
inline constexpr int kMinBookFrames = 11;

// How the wallpaper fills the view. Kept as a plain number, as stored: a
// value outside these shows no wallpaper.
enum WallpaperOption : int { kWallpaperStretched = 0, kWallpaperTiled = 1, kWallpaperCentred = 2 };

// The three pillar pieces that end every book strip.
enum class PillarPiece { kCapital, kShaft, kBase };
int PillarFrame(int frameCount, PillarPiece piece);

// Whether a custom picture of that size can serve as the kind.
bool DesignSizeAccepted(int kind, int width, int height);

// A list of equal frames. Each frame is kept twice: with the colour key as
// its background (what the transforms work on) and as premultiplied ARGB with
// the key transparent, so drawing is a plain blit.
class FrameList {
 public:
  // Square frames of the strip's height, left to right.
  static FrameList FromStrip(const QImage& strip);
  // The whole picture as one frame. A wallpaper is large and only drawn:
  // its keyed copy is made when asked for.
  static FrameList FromPicture(const QImage& picture);
  // Frames given with the key as background.
  static FrameList FromKeyed(std::vector<QImage> keyed);
  // Frames that are only ever drawn: the keyed copies are not kept, which
  // halves what the derived book sets hold.
  static FrameList DrawOnly(const std::vector<QImage>& keyed);

  int Count() const { return static_cast<int>(m_frames.size()); }
  bool IsEmpty() const { return m_frames.empty(); }
  QSize FrameSize() const { return m_frames.empty() ? QSize() : m_frames.front().size(); }
  const QImage& Frame(int f) const { return m_frames[f]; }
  // Frame f painted onto the key colour.
  QImage ExtractFrame(int f) const;

 private:
  std::vector<QImage> m_keyed;
  std::vector<QImage> m_frames;
};

// Held by the application object.
struct PictureSets {
  FrameList m_characterFrames;
  FrameList m_bookFrames;
  FrameList m_wallpaperFrames;
  FrameList m_litBookFrames;
  FrameList m_dimBookFrames;
  FrameList m_goalBookFrames;
  // No wallpaper until a design is restored.
  int m_wallpaperOption = -1;
  // [0..2] a new file was accepted for that kind, [3] the wallpaper option changed.
  std::array<Byte, 4> m_designChanged{};
};

// The set a design kind replaces: character, book or wallpaper frames.
FrameList& DesignSet(PictureSets& sets, int kind);
const FrameList& DesignSet(const PictureSets& sets, int kind);

// The pixel transforms, on frames whose transparent pixels hold the key.
QImage LitTransform(const QImage& keyed);
QImage DimTransform(const QImage& keyed);
QImage GoalSizeTransform(const QImage& keyed);

// Frame f of the book strip for book image index `book`.
int BookFrame(int book, int frameCount, int rotated);

// The design the settings store names: a file per kind (empty for the
// built-in picture) and the wallpaper option.
struct StoredDesign {
  std::array<QString, kDesignKinds> files;
  int wallpaperOption = -1;
};

// The picture-set operations of the view, with what the view holds itself:
// the pillar hit masks, the wallpaper surface and m_designCustom. Storing
// the choice is the caller's job.
class DesignPictures {
 public:
  explicit DesignPictures(PictureSets& sets) : m_sets(sets) {}

  // The returned job builds the built-in design wherever it runs, touching
  // no widget; the next BuildDefaultPictures on any object takes its result,
  // waiting for it if need be, instead of building it again. Start-up runs
  // the job on a thread of its own while the window system comes up. A job
  // that never runs costs nothing: the pictures are then built as usual.
  static std::function<void()> PrebuildDefaultPictures();

  void BuildDefaultPictures();
  void RebuildDerivedPictures();
  // False and nothing changed when the file cannot be read or has the wrong size.
  bool LoadDesignFile(int kind, const QString& path);
  // Loads every named file that exists and takes the wallpaper option. A
  // file that is gone or refused is skipped.
  void RestoreDesign(const StoredDesign& stored);
  // Back to the built-in pictures, the wallpaper shown as the stored default
  // says; the caller repaints.
  void ResetDesign(int wallpaperOption);

  PictureSets& Sets() { return m_sets; }
  const PictureSets& Sets() const { return m_sets; }
  const PillarMasks& Masks() const { return m_pillarMasks; }
  const QImage& WallpaperSurface() const { return m_wallpaperSurface; }

  Byte m_designCustom = 0;

 private:
  void BuildDefaultPicturesHere();

  PictureSets& m_sets;
  PillarMasks m_pillarMasks;
  QImage m_wallpaperSurface;
};

// Reads a BMP file through CDib; a null image when it is not one.
QImage ReadBmpFile(const QString& path);

// Why a design file was refused, or that it was accepted.
enum class DesignFileCheck { kAccepted, kNotFound, kNotBmp, kWrongSize };
// Reads a custom picture for the kind into `frames` (square frames of the
// strip's height for the strips, one frame for the wallpaper); `frames`
// keeps what it held unless the file is accepted.
DesignFileCheck ReadDesignFile(int kind, const QString& path, FrameList& frames);

}  // namespace shelfy
