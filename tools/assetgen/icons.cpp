/*
 * Renders the menu icon strip, the toolbar strip derived from it, and the program icon. The menu
 * icons come from character grids looked up in one colour table, apart from the pencil, which is
 * computed from its axis. RenderToolbar calls RenderMenuIcons and swaps the key for grey, so a
 * change to one of the first 14 icons shows in both strips. The program icon shares none of that
 * art: it is plotted pixel by pixel up to size 16 and filled as polygons above that, with alpha
 * instead of a colour key.
 */
#include "icons.h"

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>

#include "raster.h"

namespace assetgen {
namespace {

// Pixel art, one character a pixel; '.' is the key.
const std::map<char, QRgb>& Colors() {
  // Every entry is opaque, which lets PaintPencil use 0 for "no pixel". None may equal kKey, or
  // RenderToolbar would turn it grey.
  static const std::map<char, QRgb> m = {
      {'k', qRgb(28, 28, 36)},    {'w', qRgb(255, 255, 255)}, {'g', qRgb(208, 208, 204)},
      {'G', qRgb(150, 150, 148)}, {'D', qRgb(96, 96, 100)},   {'y', qRgb(255, 222, 40)},
      {'Y', qRgb(210, 156, 20)},  {'o', qRgb(244, 140, 30)},  {'r', qRgb(214, 44, 40)},
      {'R', qRgb(140, 22, 20)},   {'b', qRgb(64, 116, 226)},  {'B', qRgb(24, 44, 140)},
      {'c', qRgb(160, 206, 255)}, {'n', qRgb(44, 168, 64)},   {'N', qRgb(20, 104, 44)},
      {'p', qRgb(156, 94, 40)},   {'q', qRgb(238, 200, 140)}, {'Q', qRgb(190, 142, 82)},
      {'s', qRgb(252, 212, 170)}, {'S', qRgb(222, 168, 124)}, {'m', qRgb(176, 64, 176)},
      {'e', qRgb(255, 150, 170)},
  };
  return m;
}

using Art = const char* [16];

// The index is the icon's slot in the strip, so reordering entries breaks the numbering in
// icons.h. Slot 8 holds only null pointers and must not reach PaintArt, which would pass them to
// strlen; RenderMenuIcons tests for that number.
const Art kIcons[kMenuIcons] = {
    {// 0 new game: a book with a sparkle
     "............y...", "............y...", "..........yywyy.", "............y...",
     ".kkkkkkkkkk.y...", ".kRrrrrrrrkk....", ".kRrrrrrrrkwk...", ".kRrrryrrrkwk...",
     ".kRrryyyrrkwk...", ".kRrrryrrrkwk...", ".kRrrrrrrrkwk...", ".kRrrrrrrrkwk...",
     ".kRrrrrrrrkwk...", ".kRrrrrrrrkgk...", ".kkkkkkkkkkkk...", "................"},
    {// 1 open: a folder
     "................", "................", "................", ".kkkk...........",
     "kYYYYk..........", "kYYYYYkkkkkkk...", "kYYYYYYYYYYYYk..", "kYYkkkkkkkkkkkkk",
     "kYkyyyyyyyyyyyyk", "kYkyyyyyyyyyyyk.", "kkyyyyyyyyyyyyk.", "kkyyyyyyyyyyyk..",
     "kyyyyyyyyyyyyk..", "kkkkkkkkkkkkkk..", "................", "................"},
    {// 2 save: a floppy disk
     "................", ".kkkkkkkkkkkkkk.", ".kbbgggggggDbbk.", ".kbbgggggggDbbk.",
     ".kbbgggggggDbbk.", ".kbbkkkkkkkkbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
     ".kbkkkkkkkkkkbk.", ".kbkwwwwwwwwkbk.", ".kbkwGGGGGGwkbk.", ".kbkwwwwwwwwkbk.",
     ".kbkwGGGGGGwkbk.", ".kbkwwwwwwwwkbk.", ".kkkkkkkkkkkkkk.", "................"},
    {// 3 hide pillars: a pillar
     "................", "...kkkkkkkkkk...", "...kwwwwwwwgk...", "...kkkkkkkkkk...",
     ".....kwggGk.....", ".....kwggGk.....", ".....kwggGk.....", ".....kwggGk.....",
     ".....kwggGk.....", ".....kwggGk.....", ".....kwggGk.....", ".....kwggGk.....",
     "....kkkkkkkk....", "...kgggggggGk...", "...kkkkkkkkkk...", "................"},
    {// 4 goal: a flag
     ".kyk............", ".kDk............", ".kDk.kkkk.......", ".kDkkrrrrkk..kk.",
     ".kDkrrrrrrrkkrk.", ".kDkrrwrrrrrrrk.", ".kDkrrrrrrrrrrk.", ".kDkrrrrrrrrrrk.",
     ".kDkkrrrrkkrrrk.", ".kDk.kkkk..kkk..", ".kDk............", ".kDk............",
     ".kDk............", ".kDk............", "kDDDk...........", "kkkkk..........."},
    {// 5 hint: a light bulb
     ".....kkkkk......", "....kyyyyyk.....", "...kyywyyyyk....", "...kywyyyyyk....",
     "...kyyyyyyyk....", "...kyyyyyyyk....", "....kyyyyyk.....", ".....kyyyk......",
     ".....kYyYk......", ".....kkkkk......", ".....kgGgk......", ".....kkkkk......",
     ".....kgGgk......", "......kkk.......", "................", "................"},
    {// 6 viewpoint: an eye
     "................", "................", "................", ".....kkkkkk.....",
     "...kkwwwwwwkk...", "..kwwwbbbbwwwk..", ".kwwwbbBBbbwwwk.", "kwwwwbBwkBbwwwwk",
     ".kwwwbBkkBbwwwk.", "..kwwwbbbbwwwk..", "...kkwwwwwwkk...", ".....kkkkkk.....",
     "................", "................", "................", "................"},
    {// 7 undo: a curved arrow
     "................", "................", "....k...........", "...kbk..........",
     "..kbbkkkkkk.....", ".kbbbbbbbbbkk...", "..kbbkkkkkkbbk..", "...kbk.....kbbk.",
     "....k.......kbk.", "............kbk.", "...........kbbk.", ".......kkkkbbk..",
     ".......kbbbbk...", ".......kkkkk....", "................", "................"},
    {// 8 edit: a pencil (drawn below)
     nullptr},
    {// 9 to pillar: an arrow into a pillar
     "................", "........kkkkkkk.", "........kwwwwgk.", "........kkkkkkk.",
     ".........kwgGk..", "....k....kwgGk..", "....kk...kwgGk..", "kkkkknk..kwgGk..",
     "knnnnnnk.kwgGk..", "kkkkknk..kwgGk..", "....kk...kwgGk..", "....k....kwgGk..",
     "........kkkkkkk.", "........kggggGk.", "........kkkkkkk.", "................"},
    {// 10 to books: an arrow into a stack of books
     "................", "................", ".........kkkkkk.", ".........kbybbk.",
     ".........kbybbk.", "....k...kkkkkkk.", "....kk..krryrrk.", "kkkkknk.krryrrk.",
     "knnnnnnkkkkkkkk.", "kkkkknk..knnynk.", "....kk...knnynk.", "....k...kkkkkkk.",
     "........kwwwwwk.", "........kgggggk.", "........kkkkkkk.", "................"},
    {// 11 design: a painter's palette
     "................", ".....kkkkkk.....", "...kkqqqqqqkk...", "..kqqrrqqbbqqk..",
     ".kqqqrrqqbbqqqk.", ".kqnnqqqqqqyyqk.", "kqqnnqqqqqqyyqqk", "kqqqqqqqkkqqqqqk",
     "kqmmqqqk..kqqqk.", "kqmmqqqqkkqqqk..", ".kqqqqqqqqqqqk..", "..kkqqqqqqqqk...",
     "....kkkkkkkk....", "................", "................", "................"},
    {// 12 high scores: a hand with a raised thumb
     "......kkk.......", ".....ksssk......", ".....ksssk......", ".....ksssk......",
     "....kssssk......", "...kssssskkkkk..", "kkkssssssssssSk.", "kbkssssskkkkkkk.",
     "kbksssssssssssk.", "kbkssssskkkkkk..", "kbksssssssssssk.", "kbkssssskkkkkk..",
     "kbksssssssssSk..", "kkkkkSSSSkkkkk..", "....kkkkk.......", "................"},
    {// 13 help: a question mark
     ".....kkkkkk.....", "...kkbbbbbbkk...", "..kbbbwwwwbbbk..", ".kbbbwwbbwwbbbk.",
     ".kbbbwwbbwwbbbk.", "kbbbbbbbbwwbbbbk", "kbbbbbbbwwbbbbbk", "kbbbbbbwwbbbbbbk",
     "kbbbbbbwwbbbbbbk", "kbbbbbbbbbbbbbbk", ".kbbbbbwwbbbbbk.", ".kbbbbbwwbbbbbk.",
     "..kbbbbbbbbbbk..", "...kkbbbbbbkk...", ".....kkkkkk.....", "................"},
    {// 14 check mark
     "................", "................", "................", "............k...",
     "...........kk...", "..........kkk...", ".........kkk....", "..k.....kkk.....",
     "..kk...kkk......", "..kkk.kkk.......", "...kkkkk........", "....kkk.........",
     ".....k..........", "................", "................", "................"},
    {// 15 empty
     "................", "................", "................", "................",
     "................", "................", "................", "................",
     "................", "................", "................", "................",
     "................", "................", "................", "................"},
};

void PaintArt(QImage& img, int x0, const Art& art) {
  for (int y = 0; y < 16; ++y) {
    const char* row = art[y];
    // The compiler does not check row widths, so a wrong one stops the program here. The message
    // gives a pixel offset: 48 means icon 3.
    if (std::strlen(row) != 16) {
      std::fprintf(stderr, "assetgen: icon row %d at %d is not 16 wide\n", y, x0);
      std::abort();
    }
    for (int x = 0; x < 16; ++x) {
      if (row[x] == '.') continue;
      const auto it = Colors().find(row[x]);
      if (it == Colors().end()) {
        std::fprintf(stderr, "assetgen: unknown icon colour '%c'\n", row[x]);
        std::abort();
      }
      img.setPixel(x0 + x, y, it->second);
    }
  }
}

// The pencil lies on the diagonal, so it is easier to describe by distance
// along and across its axis than as a grid.
void PaintPencil(QImage& img, int x0) {
  const auto& c = Colors();
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // along and across always differ in parity, so across is 0 only where along is odd, and 3 or
      // -3 only where it is even. Centre line and outline are therefore chains of pixels touching
      // at their corners.
      const int along = x - y;       // -12 at the tip, +12 at the eraser
      const int across = x + y - 15; // 0 on the axis
      const int aa = std::abs(across);
      QRgb col = 0;
      // On the axis, along -11 is pixel (2, 13) and along 11 is (13, 2), so the point is at the
      // lower left.
      if (along < -11 || along > 11) continue;
      if (along <= -9) {
        // Integer division allows aa 0 at along -11 and up to 1 at -10 and -9; with the parity
        // rule that makes one, two and one pixels.
        if (aa <= (along + 12) / 2) col = c.at('k');  // graphite tip
      } else if (along <= -5) {
        // half is 3 at along -8 and -7, then 4 at -6 and -5, which widens the wood towards the
        // body. The dark edge shows only at -8 and -5, where the parity lets aa equal half.
        const int half = (along + 12) / 2 + 1;
        if (aa < half) col = c.at('q');
        else if (aa == half) col = c.at('k');
      } else {
        if (aa > 3) continue;
        // Negative across is the upper-left side and takes the lighter colour of each pair.
        if (aa == 3) col = c.at('k');
        else if (along <= 5) col = across < 0 ? c.at('y') : (across == 0 ? c.at('o') : c.at('Y'));
        else if (along <= 7) col = across < 0 ? c.at('g') : c.at('G');
        else if (along <= 10) col = across < 0 ? c.at('e') : c.at('r');
        else col = c.at('k');
      }
      if (col) img.setPixel(x0 + x, y, col);
    }
  }
}

}  // namespace

QImage RenderMenuIcons() {
  QImage img(16 * kMenuIcons, 16, QImage::Format_ARGB32);
  img.fill(kKey);
  for (int i = 0; i < kMenuIcons; ++i) {
    if (i == 8)
      PaintPencil(img, 16 * i);
    else
      PaintArt(img, 16 * i, kIcons[i]);
  }
  return img;
}

QImage RenderToolbar() {
  // Only the first 224 of the 256 columns are read, which leaves out the check mark and the empty
  // slot.
  const QImage icons = RenderMenuIcons();
  QImage img(16 * kToolbarButtons, 16, QImage::Format_ARGB32);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = icons.pixel(x, y);
      img.setPixel(x, y, p == kKey ? kToolbarGrey : p);
    }
  return img;
}

namespace {

// 16 x 16: three books seen from the side, drawn pixel by pixel.
QImage SmallProgramIcon() {
  QImage img(16, 16, QImage::Format_ARGB32);
  img.fill(qRgba(0, 0, 0, 0));
  struct B {
    int x0, x1, y0;
    QRgb c, band;
  };
  // Books start 4 rows apart but are 5 rows tall, so neighbours share an outline row: rows 2 to 6,
  // 6 to 10 and 10 to 14.
  const B books[3] = {{3, 13, 2, qRgb(40, 70, 190), qRgb(255, 222, 40)},
                      {1, 12, 6, qRgb(200, 40, 36), qRgb(255, 222, 40)},
                      {2, 14, 10, qRgb(30, 140, 60), qRgb(255, 222, 40)}};
  const QRgb line = qRgb(28, 28, 36);
  for (const B& b : books) {
    const int y1 = b.y0 + 4;
    for (int y = b.y0; y <= y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) {
        QRgb c;
        // The first match wins. Testing the bands before the lit row keeps them one colour over
        // the full height. For the first book, x 3 to 13, the pages are columns 11 and 12 and the
        // bands 5 and 8.
        if (y == b.y0 || y == y1 || x == b.x0 || x == b.x1) c = line;
        else if (x >= b.x1 - 2) c = (y == b.y0 + 2) ? qRgb(200, 200, 196) : qRgb(255, 255, 255);  // pages
        else if (x == b.x0 + 2 || x == b.x1 - 5) c = b.band;
        else if (y == b.y0 + 1) c = qRgb(std::min(255, qRed(b.c) + 50), std::min(255, qGreen(b.c) + 50), std::min(255, qBlue(b.c) + 50));
        else c = b.c;
        img.setPixel(x, y, c);
      }
    }
  }
  return img;
}

}  // namespace

QImage RenderProgramIcon(int size) {
  if (size <= 16) return SmallProgramIcon();
  // three books on a neat stack, seen from above like on the board; design
  // units are 1/64 of the icon
  const double u = size / 64.0;
  Canvas c(size, size, size <= 32 ? 8 : 4);
  const Rgb line = RgbOf(30, 26, 34);
  // The floor keeps small icons from losing their outline: at size 32, 1.1 * u is only 0.55, while
  // at 256 it is 4.4.
  const double ol = std::max(1.0, 1.1 * u);
  const Rgb covers[3] = {RgbOf(30, 150, 70), RgbOf(200, 40, 36), RgbOf(40, 70, 190)};  // bottom to top
  const double h = 11.0;
  // Bottom to top, so that each book covers part of the one below. ty moves by h per book, which
  // makes them touch: for i = 2, Fy + h = 28 + 11 = 39, the Fy of i = 1. The lowest corner is 26 +
  // 24 + 11 = 61, inside the 64 units.
  for (int i = 0; i < 3; ++i) {
    const double dx = (i == 1 ? 1.5 : 0.0);
    const double ty = 4.0 + (2 - i) * h;
    // top face corners
    const double Tx = 32 + dx, Ty = ty, Rx = 59 + dx, Ry = ty + 12, Fx = 32 + dx, Fy = ty + 24, Lx = 5 + dx, Ly = ty + 12;
    // Takes x, y pairs in design units and scales them to pixels. Anything not built through it
    // must apply u itself, as the cover gradient and the star do.
    auto P = [u](std::initializer_list<double> v) {
      std::vector<double> out;
      for (double d : v) out.push_back(d * u);
      return Polygon(out);
    };
    const Rgb cv = covers[i];
    // spine on the left face, page block on the right
    c.Fill(P({Lx, Ly, Fx, Fy, Fx, Fy + h, Lx, Ly + h}), Scale(cv, 0.82), ol, line);
    // Each band's top edge drops 1.0 over a width of 2.2, close to the cover edge's slope of 12 /
    // 27, so it follows the slanted face.
    for (double t : {0.2, 0.75}) {
      const double x = Lx + (Fx - Lx) * t, y = Ly + (Fy - Ly) * t;
      c.Fill(P({x, y + 0.8, x + 2.2, y + 1.8, x + 2.2, y + h + 1.0, x, y + h - 0.2}), RgbOf(240, 200, 70));
    }
    c.Fill(P({Fx, Fy, Rx, Ry, Rx, Ry + h, Fx, Fy + h}), Scale(cv, 0.7), ol, line);
    // The inset leaves the darker cover colour filled just before visible as a rim around the
    // pages.
    c.Fill(P({Fx + 1.5, Fy + 1.8, Rx - 1.5, Ry + 1.8, Rx - 1.5, Ry + h - 2.0, Fx + 1.5, Fy + h - 2.0}), RgbOf(244, 242, 234));
    // With h = 11 the lines start at 3.6, 5.8 and 8.0, and the last ends at 8.5, still above the
    // page block's lower edge at 9.0.
    for (double k = 3.6; k < h - 2.5; k += 2.2)
      c.Fill(P({Fx + 1.5, Fy + k, Rx - 1.5, Ry + k, Rx - 1.5, Ry + k + 0.5, Fx + 1.5, Fy + k + 0.5}), RgbOf(196, 194, 190));
    c.Fill(P({Tx, Ty, Rx, Ry, Fx, Fy, Lx, Ly}), [=](double x, double y) {
      // The paint is given pixels, so y goes back to design units before it is compared with Ty.
      // The lightened colour at the back corner fades to the plain cover at the front corner, 24
      // units lower.
      const double t = Clamp01((y / u - Ty) / 24.0);
      (void)x;
      return Mix(Lighten(cv, 0.18), cv, t);
    }, ol, line);
    if (i == 2) {
      // a star on the top cover, lying flat
      const double cx = 32 * u + dx * u, cy = (ty + 12) * u;
      // Built around the origin so that the y offset can be divided by 0.5 before the lookup,
      // which halves the star's height and lays it on the cover. That stretch makes the value
      // change up to twice as fast vertically; the factor 0.6 tempers this for the outline without
      // moving the zero contour.
      const Sdf star = Star(0, 0, 9.5 * u, 4.0 * u, 5, 0);
      c.Fill([=](double x, double y) { return star(x - cx, (y - cy) / 0.5) * 0.6; }, RgbOf(255, 222, 40), 0.8 * ol, RgbOf(90, 56, 10));
    }
  }
  return c.ResolveAlpha();
}

}  // namespace assetgen
