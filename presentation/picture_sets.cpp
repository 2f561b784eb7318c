/*
 * Turns BMP files into the frame lists a design is drawn from, and derives further pictures and
 * hit masks from them. Bytes go through CDib to a QImage, which FrameList cuts into frames whose
 * key colour becomes transparent. RebuildDerivedPictures then makes the lit, dim and goal-size
 * books, the pillar masks and the wallpaper surface, so it has to run after a change to the books
 * or the wallpaper. The built-in design can be made ahead on another thread and is adopted once by
 * BuildDefaultPictures; a design file goes through ReadDesignFile, which checks it before
 * replacing a list.
 */
#include "picture_sets.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

#include <optional>

#include "dib.h"
#include "made_ahead.h"
#include "regular_file.h"
#include "resource_paths.h"

namespace shelfy {

namespace {

QImage KeyedToTransparent(const QImage& keyed) {
  return ReplaceKeyColour(keyed, kColourKey, 0u, QImage::Format_ARGB32_Premultiplied);
}

QImage Checker(const QImage& keyed, QRgb colour) {
  QImage out = keyed.convertToFormat(QImage::Format_RGB32);
  const int width = out.width();
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Row 0 starts at x = 1 and row 1 at x = 0, so the pixels with an odd x + y take the colour.
    // Key pixels are skipped to keep the picture's outline.
    for (int x = (y + 1) & 1; x < width; x += 2) {
      if (!IsKeyColour(row[x])) row[x] = colour;
    }
  }
  return out;
}

// Only the top left square of kPictureSize is read. The mask is reset first, so a picture too
// small for it leaves no marks of the previous one.
void BuildMask(const QImage& keyed, HitMask& mask) {
  mask = HitMask{};
  if (keyed.width() < kPictureSize || keyed.height() < kPictureSize) return;
  for (int y = 0; y < kPictureSize; ++y) {
    for (int x = 0; x < kPictureSize; ++x) mask[y][x] = IsKeyColour(keyed.pixel(x, y)) ? 0 : 1;
  }
}

}  // namespace

bool DesignSizeAccepted(int kind, int width, int height) {
  switch (kind) {
    case kCharacterKind:
      return width == 3 * kCharacterFrameSize && height == kCharacterFrameSize;
    case kBooksKind: {
      if (height != kPictureSize || width % kPictureSize != 0) return false;
      const int frames = width / kPictureSize;
      // The frames beyond three must pair up: 9 leave 6 and pass this test, 8 leave 5 and fail.
      return frames >= kMinBookFrames && (frames - 3) % 2 == 0;
    }
    case kWallpaperKind:
      return width > 0 && height != 0;
    default:
      return false;
  }
}

// Frames are squares as wide as the strip is high, and left-over columns are dropped: 100 by 32
// gives three frames. A null image has height 0 and gives an empty list, which is how a failed
// read ends up.
FrameList FrameList::FromStrip(const QImage& strip) {
  std::vector<QImage> keyed;
  const int size = strip.height();
  if (size <= 0) return {};
  const QImage rgb = strip.convertToFormat(QImage::Format_RGB32);
  for (int f = 0; f < rgb.width() / size; ++f) keyed.push_back(rgb.copy(f * size, 0, size, size));
  return FromKeyed(std::move(keyed));
}

FrameList FrameList::FromPicture(const QImage& picture) {
  if (picture.isNull()) return {};
  return DrawOnly({picture.convertToFormat(QImage::Format_RGB32)});
}

// The index is not checked: f must name an existing frame. Lists from DrawOnly hold no keyed
// pictures, so theirs are rebuilt from the drawn frame.
QImage FrameList::ExtractFrame(int f) const {
  const auto k = static_cast<std::size_t>(f);
  if (k < m_keyed.size()) return m_keyed[k];
  // Every pixel of a drawn frame is either fully transparent (the key) or
  // opaque, so the keyed picture comes back exactly.
  const QImage& frame = m_frames[k];
  QImage keyed(frame.size(), QImage::Format_RGB32);
  for (int y = 0; y < frame.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(keyed.scanLine(y));
    for (int x = 0; x < frame.width(); ++x) out[x] = qAlpha(in[x]) == 0 ? kColourKey : (in[x] | 0xFF000000u);
  }
  return keyed;
}

FrameList FrameList::FromKeyed(std::vector<QImage> keyed) {
  FrameList list;
  list.m_frames.reserve(keyed.size());
  for (const QImage& k : keyed) list.m_frames.push_back(KeyedToTransparent(k));
  list.m_keyed = std::move(keyed);
  return list;
}

FrameList FrameList::DrawOnly(const std::vector<QImage>& keyed) {
  FrameList list;
  list.m_frames.reserve(keyed.size());
  for (const QImage& k : keyed) list.m_frames.push_back(KeyedToTransparent(k));
  return list;
}

// Any unknown kind lands on the wallpaper, so callers that write must check the range first.
FrameList& DesignSet(PictureSets& sets, int kind) {
  switch (kind) {
    case kCharacterKind: return sets.m_characterFrames;
    case kBooksKind: return sets.m_bookFrames;
    default: return sets.m_wallpaperFrames;
  }
}

const FrameList& DesignSet(const PictureSets& sets, int kind) { return DesignSet(const_cast<PictureSets&>(sets), kind); }

QImage LitTransform(const QImage& keyed) { return Checker(keyed, qRgb(255, 255, 0)); }

QImage DimTransform(const QImage& keyed) { return Checker(keyed, qRgb(1, 1, 1)); }

// Shrinks by three into the top left corner of a picture that keeps its full size; pixels outside
// that corner stay as they were. Goal pixel (2, 1) averages source columns 6 and 7 of rows 3 and
// 4; the third row and column of each block are ignored.
QImage GoalSizeTransform(const QImage& keyed) {
  const QImage src = keyed.convertToFormat(QImage::Format_RGB32);
  QImage out = src.copy();
  if (out.width() < kPictureSize || out.height() < kPictureSize) return out;
  for (int by = 0; by < kGoalPictureSize; ++by) {
    const QRgb* rows[2] = {reinterpret_cast<const QRgb*>(src.constScanLine(3 * by)),
                           reinterpret_cast<const QRgb*>(src.constScanLine(3 * by + 1))};
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(by));
    for (int bx = 0; bx < kGoalPictureSize; ++bx) {
      int r = 0, g = 0, b = 0, n = 0;
      for (int k = 0; k < 4; ++k) {
        const QRgb p = rows[k >> 1][3 * bx + (k & 1)];
        // Key pixels stay out of the average so that edges don't take on the key colour. With reds
        // of 200, 100 and 60 and one key pixel, the result is 360 / 3 = 120.
        if (IsKeyColour(p)) continue;
        r += qRed(p);
        g += qGreen(p);
        b += qBlue(p);
        ++n;
      }
      o[bx] = n == 0 ? kColourKey : qRgb(r / n, g / n, b / n);
    }
  }
  return out;
}

// The pillar pieces are the last kPillarFrames frames of the strip, in the order of the
// PillarPiece values.
int PillarFrame(int frameCount, PillarPiece piece) {
  return frameCount - kPillarFrames + static_cast<int>(piece);
}

// Wraps the book number over the frames before the pillar. With six of those, book 8 gives 2 and
// book -2 gives 4, since % keeps the sign. The rotated offset is added after wrapping, so book
// must be the first frame of its pair or the sum can reach the pillar frames.
int BookFrame(int book, int frameCount, int rotated) {
  const int pairs = frameCount - kPillarFrames;
  if (pairs <= 0) return 0;
  const int f = book % pairs;
  return (f < 0 ? f + pairs : f) + rotated;
}

QImage ReadBmpFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  CDib dib;
  if (!dib.ReadBmp(file)) return {};
  return dib.CreateDeviceBitmap();
}

namespace {

struct BuiltInDesign {
  PictureSets sets;
  PillarMasks masks;
  QImage wallpaperSurface;
};

MadeAhead<BuiltInDesign>& Prebuilt() {
  static MadeAhead<BuiltInDesign> prebuilt;
  return prebuilt;
}

}  // namespace

std::function<void()> DesignPictures::PrebuildDefaultPictures() {
  return Prebuilt().Offer(0, [] {
    BuiltInDesign built;
    DesignPictures design(built.sets);
    design.BuildDefaultPicturesHere();
    // The masks and the surface belong to the local object, unlike the sets it was given, so they
    // are copied out before it is destroyed.
    built.masks = design.m_pillarMasks;
    built.wallpaperSurface = design.m_wallpaperSurface;
    return built;
  });
}

// Waits if the offered job is still running. The offer can be taken once, so a later call builds
// the pictures here unless a new one was made.
void DesignPictures::BuildDefaultPictures() {
  std::optional<BuiltInDesign> built = Prebuilt().Take(0);
  if (!built) {
    BuildDefaultPicturesHere();
    return;
  }
  // The lists are moved one by one because the other members of m_sets, such as the wallpaper
  // option ResetDesign has just set, must survive.
  m_sets.m_characterFrames = std::move(built->sets.m_characterFrames);
  m_sets.m_bookFrames = std::move(built->sets.m_bookFrames);
  m_sets.m_wallpaperFrames = std::move(built->sets.m_wallpaperFrames);
  m_sets.m_litBookFrames = std::move(built->sets.m_litBookFrames);
  m_sets.m_dimBookFrames = std::move(built->sets.m_dimBookFrames);
  m_sets.m_goalBookFrames = std::move(built->sets.m_goalBookFrames);
  m_pillarMasks = built->masks;
  m_wallpaperSurface = std::move(built->wallpaperSurface);
}

void DesignPictures::BuildDefaultPicturesHere() {
  resources::RegisterResources();
  m_sets.m_characterFrames = FrameList::FromStrip(ReadBmpFile(resources::kCharacterStrip));
  m_sets.m_bookFrames = FrameList::FromStrip(ReadBmpFile(resources::kBookStrip));
  m_sets.m_wallpaperFrames = FrameList::FromPicture(ReadBmpFile(resources::kWallpaper));
  RebuildDerivedPictures();
}

void DesignPictures::RebuildDerivedPictures() {
  const FrameList& books = m_sets.m_bookFrames;
  std::vector<QImage> lit, dim, goal;
  for (int f = 0; f < books.Count(); ++f) {
    const QImage& keyed = books.ExtractFrame(f);
    lit.push_back(LitTransform(keyed));
    dim.push_back(DimTransform(keyed));
    goal.push_back(GoalSizeTransform(keyed));
  }
  m_sets.m_litBookFrames = FrameList::DrawOnly(lit);
  m_sets.m_dimBookFrames = FrameList::DrawOnly(dim);
  m_sets.m_goalBookFrames = FrameList::DrawOnly(goal);

  const int n = static_cast<int>(lit.size());
  if (n >= kPillarFrames) {
    // The lit pictures serve for the masks because Checker leaves the key pixels where they were.
    const auto piece = [&](PillarPiece p) -> const QImage& { return lit[static_cast<std::size_t>(PillarFrame(n, p))]; };
    BuildMask(piece(PillarPiece::kCapital), m_pillarMasks.PillarCapitalMask);
    BuildMask(piece(PillarPiece::kShaft), m_pillarMasks.PillarShaftMask);
    BuildMask(piece(PillarPiece::kBase), m_pillarMasks.PillarBaseMask);
  } else {
    m_pillarMasks = PillarMasks{};
  }

  // Key pixels of the wallpaper show what a fresh surface holds: black.
  if (m_sets.m_wallpaperFrames.IsEmpty()) {
    m_wallpaperSurface = QImage();
  } else {
    const QImage& frame = m_sets.m_wallpaperFrames.Frame(0);
    m_wallpaperSurface = QImage(frame.size(), QImage::Format_RGB32);
    m_wallpaperSurface.fill(Qt::black);
    for (int y = 0; y < frame.height(); ++y) {
      const auto* in = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
      auto* out = reinterpret_cast<QRgb*>(m_wallpaperSurface.scanLine(y));
      // Zero is the transparent key; other pixels are opaque, so their premultiplied value is
      // already the plain colour.
      for (int x = 0; x < frame.width(); ++x) out[x] = in[x] == 0 ? 0xFF000000u : in[x];
    }
  }
}

// The list is assigned only on acceptance, so a refused file leaves the present frames in place.
DesignFileCheck ReadDesignFile(int kind, const QString& path, FrameList& frames) {
  // A FIFO or a device under the name would block the read; like a folder,
  // it is no picture file.
  const RegularFile opened = OpenRegularFileForReading(QFile::encodeName(path).toStdString());
  if (opened.fd < 0) return DesignFileCheck::kNotFound;
  QFile file;
  // A successful open hands the descriptor to the QFile, which closes it; after a failed one it is
  // still ours to close.
  if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(opened.fd);
    return DesignFileCheck::kNotFound;
  }
  CDib dib;
  if (!dib.ReadBmp(file)) return dib.RefusedAsTooLarge() ? DesignFileCheck::kWrongSize : DesignFileCheck::kNotBmp;
  // A top-down file stores its height negative; its size is the same.
  const auto [width, height] = dib.GetDimensions();
  if (!DesignSizeAccepted(kind, width, height < 0 ? -height : height)) return DesignFileCheck::kWrongSize;
  // A strip too long to read whole would come back reduced, its frames no
  // longer the size the board is drawn with.
  if (kind != kWallpaperKind && dib.PictureSize() != QSize(width, height < 0 ? -height : height)) {
    return DesignFileCheck::kWrongSize;
  }
  const QImage picture = dib.CreateDeviceBitmap();
  if (picture.isNull()) return DesignFileCheck::kNotBmp;
  frames = kind == kWallpaperKind ? FrameList::FromPicture(picture) : FrameList::FromStrip(picture);
  return DesignFileCheck::kAccepted;
}

bool DesignPictures::LoadDesignFile(int kind, const QString& path) {
  if (kind < 0 || kind >= kDesignKinds) return false;
  if (ReadDesignFile(kind, path, DesignSet(m_sets, kind)) != DesignFileCheck::kAccepted) return false;
  m_designCustom = 1;
  RebuildDerivedPictures();
  return true;
}

// A missing or refused file is skipped, and that kind keeps the pictures it already has.
void DesignPictures::RestoreDesign(const StoredDesign& stored) {
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    const QString& path = stored.files[static_cast<std::size_t>(kind)];
    if (!path.isEmpty() && QFileInfo::exists(path)) LoadDesignFile(kind, path);
  }
  m_sets.m_wallpaperOption = stored.wallpaperOption;
}

void DesignPictures::ResetDesign(int wallpaperOption) {
  m_designCustom = 0;
  m_sets.m_wallpaperOption = wallpaperOption;
  m_sets.m_designChanged = {};
  BuildDefaultPictures();
}

}  // namespace shelfy
