// Small pictures with known colours for tests: every frame's pixels say
// which frame they belong to.
#pragma once

#include <QImage>

#include "picture_sets.h"
#include "projection.h"

namespace shelfy::test {

inline QRgb BookColour(int f) { return qRgb(20 + 3 * f, 200 - 2 * f, 90); }
inline QRgb CharacterColour(int k) { return qRgb(250, 40 + 60 * k, 10); }

// A book strip of `frames` frames: each frame's book box in its own colour
// on the colour key.
inline QImage BookStrip(int frames) {
  QImage strip(kPictureSize * frames, kPictureSize, QImage::Format_RGB32);
  strip.fill(kColourKey);
  for (int f = 0; f < frames; ++f) {
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        if (BookBoxMask()[y][x]) strip.setPixel(kPictureSize * f + x, y, BookColour(f));
      }
    }
  }
  return strip;
}

// Three frames, each filled with its colour inside a one-pixel key border.
inline QImage CharacterStrip(int width = 162, int height = 54) {
  QImage strip(width, height, QImage::Format_RGB32);
  strip.fill(kColourKey);
  const int size = height;
  for (int k = 0; k * size < width; ++k) {
    for (int y = 1; y < size - 1; ++y) {
      for (int x = 1; x < size - 1 && k * size + x < width; ++x) strip.setPixel(k * size + x, y, CharacterColour(k));
    }
  }
  return strip;
}

// Every pixel tells where it is.
inline QRgb WallpaperColour(int x, int y) { return qRgb(x & 255, y & 255, 77); }

inline QImage CodedWallpaper(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.setPixel(x, y, WallpaperColour(x, y));
  }
  return image;
}

// The sets of a design made of the pictures above.
inline void UseFixtures(DesignPictures& design, int bookFrames = 11, int wallpaperWidth = 200,
                        int wallpaperHeight = 150) {
  PictureSets& sets = design.Sets();
  sets.m_characterFrames = FrameList::FromStrip(CharacterStrip());
  sets.m_bookFrames = FrameList::FromStrip(BookStrip(bookFrames));
  sets.m_wallpaperFrames = FrameList::FromPicture(CodedWallpaper(wallpaperWidth, wallpaperHeight));
  design.RebuildDerivedPictures();
}

}  // namespace shelfy::test
