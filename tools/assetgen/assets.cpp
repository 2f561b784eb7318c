/*
 * Builds a game's pictures, icons and sounds in memory, and a sheet for looking the artwork over.
 * GenerateAll has each item rendered, encodes the pictures and returns file names paired with
 * bytes; it writes nothing to disk itself. ContactSheet renders the artwork afresh and places it
 * at fixed coordinates, so the two can be called in either order. Its boards and stacks go through
 * DrawStack down to Blit, which leaves out key-coloured pixels. Blit sets pixels directly, so a
 * QPainter on the same image is ended before it is called.
 */
#include "assets.h"

#include <QBuffer>
#include <QPainter>

#include "audio.h"
#include "bmp.h"
#include "book_art.h"
#include "character_art.h"
#include "icons.h"
#include "resource_paths.h"
#include "tune.h"
#include "wallpaper.h"

namespace assetgen {
namespace {

QByteArray BooksBmp() {
  const QImage strip = RenderBookStrip();
  // Key, black and the eight cover colours are handed to Quantize along with the strip. A colour
  // key works by exact match, so a slightly different shade would show up as background.
  std::vector<QRgb> keep = {kKey, qRgb(0, 0, 0)};
  for (int k = 0; k < 8; ++k) keep.push_back(ToQRgb(CoverColor(k)));
  std::vector<std::uint8_t> idx;
  const std::vector<QRgb> pal = Quantize(strip, keep, idx);
  return EncodeBmp8(strip.width(), strip.height(), idx, pal);
}

QByteArray Png(const QImage& img) {
  QByteArray bytes;
  // The buffer writes into `bytes`, which must therefore be declared first and outlive it.
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

}  // namespace

std::vector<GeneratedFile> GenerateAll() {
  std::vector<GeneratedFile> out;
  out.push_back({"character.bmp", EncodeBmp24(RenderCharacterStrip())});
  out.push_back({"books.bmp", BooksBmp()});
  out.push_back({"wallpaper.bmp", EncodeBmp24(RenderWallpaper())});
  out.push_back({"toolbar.bmp", EncodeBmp24(RenderToolbar())});
  out.push_back({"menuicons.bmp", EncodeBmp24(RenderMenuIcons())});
  // PNG keeps the icons' alpha channel, which a 24-bit BMP has no room for.
  for (int size : {16, 32, 48, 64, 128, 256}) out.push_back({QString("shelfy-%1.png").arg(size), Png(RenderProgramIcon(size))});
  out.push_back({shelfy::resources::kMusicFile, RenderTune()});
  out.push_back({shelfy::resources::kSelectEffect, RenderTon()});
  out.push_back({shelfy::resources::kHighScoreEffect, RenderFanfare()});
  return out;
}

namespace {

// Copies src onto dst at (x, y), leaving key pixels out.
void Blit(QImage& dst, const QImage& src, QRect from, int x, int y, int zoom = 1) {
  // Each source pixel becomes a zoom x zoom block: with zoom 3 at x = 10, source column 2 fills
  // columns 16 to 18. `from` must lie inside src, since only the target is clipped.
  for (int sy = 0; sy < from.height(); ++sy) {
    for (int sx = 0; sx < from.width(); ++sx) {
      const QRgb p = src.pixel(from.x() + sx, from.y() + sy);
      // Alpha is forced to opaque before comparing, so the key is recognised whatever its alpha.
      // Half-transparent pixels are not blended but written solid.
      if ((p | 0xFF000000u) == kKey || qAlpha(p) == 0) continue;
      for (int j = 0; j < zoom; ++j)
        for (int i = 0; i < zoom; ++i) {
          const int dx = x + sx * zoom + i, dy = y + sy * zoom + j;
          if (dx >= 0 && dy >= 0 && dx < dst.width() && dy < dst.height()) dst.setPixel(dx, dy, p | 0xFF000000u);
        }
    }
  }
}

QRect FrameRect(int f) { return QRect(f * kFrame, 0, kFrame, kFrame); }

// One cell's column of pictures with its top-left at (x, y) for level 1.
void DrawStack(QImage& dst, const QImage& strip, int x, int y, int height, const int* books, bool turned) {
  // The sign of height picks the kind: positive for books, negative for a pillar, zero draws
  // nothing. Levels go bottom to top, 13 pixels apart, so upper pictures overlap lower ones.
  // `books` needs `height` entries holding the unturned frames; the turned picture is the next
  // frame.
  if (height >= 0) {
    for (int s = 1; s <= height; ++s) Blit(dst, strip, FrameRect(books[s - 1] + (turned ? 1 : 0)), x, y - 13 * (s - 1));
  } else {
    const int h = -height;
    for (int s = 1; s <= h; ++s) {
      // Frame 66 is the foot, 65 the middle and 64 the top. The top is tested first, so a pillar
      // of one level is just frame 64.
      const int f = s == h ? 64 : (s == 1 ? 66 : 65);
      Blit(dst, strip, FrameRect(f), x, y - 13 * (s - 1));
    }
  }
}

// A board as the game lays it out in a client area of w x h at (x0, y0).
void DrawBoard(QImage& dst, const QImage& strip, const QImage& wall, int x0, int y0, int w, int h, bool rotated) {
  QPainter p(&dst);
  p.fillRect(x0, y0, w, h, QColor(212, 208, 200));
  p.drawImage(x0 + (w - wall.width()) / 2, y0 + (h - wall.height()) / 2, wall);
  p.end();
  // Negative entries are pillars, here of eight levels, and 0 is an empty cell.
  static const int heights[36] = {4, 5, 3, 6, 4, 2,  //
                                  2, -8, 4, 5, 1, 4,  //
                                  6, 3, 8, 4, -8, 3,  //
                                  4, 7, 0, 2, 5, 4,   //
                                  -8, 4, 5, 3, 4, 6,  //
                                  1, 4, 6, 4, 2, 5};
  const int ox = (w - 348) / 2, oy = (h - 322) / 2;
  // i and j are places on the screen, visited from the back so that nearer stacks cover farther
  // ones. Rotation changes only which cell stands there: place 0, 0 then shows cell 35.
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) {
      const int r = rotated ? 5 - i : i, c = rotated ? 5 - j : j;
      const int cell = 6 * r + c;
      int books[8];
      // Hashing cell and level gives a cell the same books in both viewpoints. Doubling yields
      // even frames from 0 to 62, the unturned ones.
      for (int s = 0; s < 8; ++s) books[s] = 2 * int(Hash(std::uint32_t(cell * 8 + s)) % 32);
      // A step in j goes 26 right and 13 down, a step in i 24 left and 24 down. For the first
      // board ox is 66 and oy 29, so place 0, 0 lies at 220, 124.
      const int x = x0 + ox + 144 + 26 * j - 24 * i, y = y0 + oy + 98 + 24 * i + 13 * j - 13;
      DrawStack(dst, strip, x, y, heights[cell], books, rotated);
    }
  }
  // the character stands in the bottom-right corner, as in the game
  const QImage chr = RenderCharacterStrip();
  // The third frame of the strip, flush with the bottom edge and 10 pixels from the right one.
  Blit(dst, chr, QRect(2 * 54, 0, 54, 54), x0 + w - 64, y0 + h - 54);
}

}  // namespace

QImage ContactSheet() {
  const QImage strip = RenderBookStrip();
  const QImage wall = RenderWallpaper();
  QImage sheet(1480, 1850, QImage::Format_ARGB32);
  sheet.fill(qRgb(70, 70, 78));

  // the board in both viewpoints, at the game's size
  DrawBoard(sheet, strip, wall, 10, 10, 480, 380, false);
  DrawBoard(sheet, strip, wall, 500, 10, 480, 380, true);

  // stacks of 1..8 books, normal and turned, and pillars of 1..8
  for (int turned = 0; turned < 2; ++turned) {
    for (int n = 1; n <= 8; ++n) {
      int books[8];
      // For n = 1 the frames start 10, 16, 22. Steps of 3 modulo 32 do not repeat within eight
      // levels.
      for (int s = 0; s < 8; ++s) books[s] = 2 * ((n * 5 + s * 3) % 32);
      DrawStack(sheet, strip, 10 + (n - 1) * 60, 520 + turned * 150, n, books, turned == 1);
    }
  }
  // The negated height selects pillars, for which the null book list is not read.
  for (int n = 1; n <= 8; ++n) DrawStack(sheet, strip, 500 + (n - 1) * 60, 520, -n, nullptr, false);

  // every book frame at 1x
  for (int f = 0; f < kBookFrames; ++f) Blit(sheet, strip, FrameRect(f), 10 + (f % 17) * 56, 760 + (f / 17) * 56);

  // zoomed frames
  const int zoomed[] = {0, 1, 18, 19, 36, 37, 54, 55, 64, 65, 66};
  // Six panels to a row, 200 pixels apart: k = 7 lands at 210, 1190.
  for (int k = 0; k < 11; ++k) {
    const int zx = 10 + (k % 6) * 200, zy = 990 + (k / 6) * 200;
    QPainter p(&sheet);
    p.fillRect(zx, zy, 192, 192, QColor(0, 128, 128));
    p.end();
    Blit(sheet, strip, FrameRect(zoomed[k]), zx, zy, 4);
  }
  // a zoomed stack of three
  {
    // The extra 26 rows make room for levels two and three: level one sits at y = 26, level three
    // at y = 0.
    QImage small(48, 48 + 26, QImage::Format_ARGB32);
    small.fill(kKey);
    const int books[3] = {6, 30, 40};
    DrawStack(small, strip, 0, 26, 3, books, false);
    Blit(sheet, small, small.rect(), 1010, 420, 4);
    // Cleared again, or the first stack would remain visible around the turned one.
    small.fill(kKey);
    DrawStack(small, strip, 0, 26, 3, books, true);
    Blit(sheet, small, small.rect(), 1210, 420, 4);
  }
  // the character at 1x over the wallpaper's corner, and zoomed 3x
  const QImage chr = RenderCharacterStrip();
  {
    QPainter p(&sheet);
    p.drawImage(QRect(10, 1420, 200, 70), wall, QRect(274, 324, 200, 70));
    p.drawImage(QRect(220, 1420, 500, 170), wall, QRect(0, 224, 474, 170));
    p.end();
    Blit(sheet, chr, chr.rect(), 20, 1430);
    Blit(sheet, chr, chr.rect(), 230, 1425, 3);
  }
  // toolbar and menu icons at 1x and 3x, program icons at every size
  const QImage bar = RenderToolbar();
  const QImage icons = RenderMenuIcons();
  {
    QPainter p(&sheet);
    p.drawImage(760, 1420, bar);
    p.drawImage(QRect(760, 1445, bar.width() * 3, 48), bar);
    p.fillRect(760, 1500, 256 * 3 + 8, 56, QColor(240, 240, 240));
    p.end();
    Blit(sheet, icons, icons.rect(), 764, 1504, 3);
    Blit(sheet, icons, icons.rect(), 764, 1560, 1);
    // how the menus show them disabled: dark parts in shadow with a light edge
    QImage embossed = icons.copy();
    const QRgb shadow = qRgb(128, 128, 128), light = qRgb(255, 255, 255);
    // Works in place, row by row from the left, so the neighbours to the left and above are
    // already converted when they are compared with the shadow colour. Pixels right of or below a
    // shadow become the light edge.
    for (int y = 0; y < 16; ++y)
      for (int ix = 0; ix < embossed.width(); ++ix) {
        const QRgb c = embossed.pixel(ix, y);
        // The weights add up to 256, keeping the brightness within 0 to 255. Pure green gives 149
        // and turns to shadow; white gives 255 and does not.
        if (c != kKey && (150 * qGreen(c) + 77 * qRed(c) + 29 * qBlue(c)) / 256 < 160) {
          embossed.setPixel(ix, y, shadow);
        } else {
          const bool lit = (ix > 0 && embossed.pixel(ix - 1, y) == shadow) || (y > 0 && embossed.pixel(ix, y - 1) == shadow);
          embossed.setPixel(ix, y, lit ? light : kKey);
        }
      }
    QPainter e(&sheet);
    e.fillRect(1050, 1555, 256 * 1 + 8, 24, QColor(212, 208, 200));
    e.end();
    Blit(sheet, embossed, embossed.rect(), 1054, 1559, 1);
    int x = 760;
    for (int size : {16, 32, 48, 64, 128, 256}) {
      const QImage ic = RenderProgramIcon(size);
      QPainter q(&sheet);
      q.fillRect(x, 1580, size, size, QColor(236, 236, 236));
      q.drawImage(x, 1580, ic);
      // Icons up to 64 pixels get a second copy on dark ground; for larger ones the rectangle has
      // no height.
      q.fillRect(x, 1580 + size + 4, size, size > 64 ? 0 : size, QColor(40, 40, 48));
      if (size <= 64) q.drawImage(x, 1584 + size, ic);
      q.end();
      x += size + 10;
    }
    const QImage ic16 = RenderProgramIcon(16), ic32 = RenderProgramIcon(32);
    // Both are enlarged four times without smoothing, so single pixels stay visible as blocks.
    QImage z16 = ic16.scaled(64, 64), z32 = ic32.scaled(128, 128);
    QPainter q(&sheet);
    q.fillRect(10, 1600, 200, 140, QColor(236, 236, 236));
    q.drawImage(14, 1604, z16);
    q.drawImage(80, 1604, z32);
    q.end();
  }
  return sheet;
}

}  // namespace assetgen
