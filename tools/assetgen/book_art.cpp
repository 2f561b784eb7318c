#include "book_art.h"

#include <algorithm>

namespace assetgen {

bool InBookBox(int x, int y) {
  if (x < 0 || x >= kFrame || y < 0 || y >= kFrame) return false;
  int first, last;
  if (y <= 11) {
    first = 24 - y;
    last = 24 + 2 * y;
  } else if (y <= 24) {
    first = 24 - y;
    last = 47;
  } else if (y == 25) {
    first = 0;
    last = 47;
  } else if (y <= 35) {
    first = 0;
    last = 72 - y;
  } else {
    first = 2 * y - 70;
    last = 72 - y;
  }
  return x >= first && x <= last;
}

Rgb CoverColor(int pair) {
  static const Rgb navy = RgbOf(0, 0, 128), green = RgbOf(0, 128, 0), olive = RgbOf(128, 128, 0),
                   maroon = RgbOf(128, 0, 0), sky = RgbOf(166, 202, 240), purple = RgbOf(128, 0, 128),
                   pale = RgbOf(192, 220, 192), dark = RgbOf(32, 96, 64);
  static const std::array<Rgb, 8> first = {navy, green, olive, maroon, sky, purple, pale, dark};
  static const std::array<Rgb, 8> rest = {navy, green, olive, maroon, sky, pale, purple, dark};
  return pair < 8 ? first[pair % 8] : rest[pair % 8];
}

Symbol SymbolOf(int pair) { return static_cast<Symbol>(pair / 8); }

namespace {

enum class Face { Top, Left, Right };

// Rows of the two side faces start on lines parallel to the box's front
// edges; 13 rows each, the height of one level.
int LeftTop(int x) { return 23 + x / 2; }
int RightTop(int x) { return 60 - x; }

Face FaceOf(int x, int y) {
  if (x <= 24 && y >= LeftTop(x)) return Face::Left;
  if (x >= 25 && y >= RightTop(x)) return Face::Right;
  return Face::Top;
}

bool OnOutline(int x, int y) {
  return !InBookBox(x - 1, y) || !InBookBox(x + 1, y) || !InBookBox(x, y - 1) || !InBookBox(x, y + 1);
}

const Rgb kBlack = RgbOf(0, 0, 0);
const Rgb kGold = RgbOf(236, 196, 72);
const Rgb kGoldDark = RgbOf(150, 108, 24);
const Rgb kYellow = RgbOf(255, 222, 40);
const Rgb kInk = RgbOf(58, 34, 6);

// Pixel rows between a top-face pixel and each edge of the cover.
struct CoverDist {
  int frontLeft, frontRight, backLeft, backRight;
};
CoverDist DistancesOf(int x, int y) {
  return {LeftTop(x) - 1 - y, RightTop(x) - 1 - y, x + y - 24, y - (x - 23) / 2};
}

// ---- the picture on the cover ----

struct Decal {
  double cx = 24.25, cy = 17.6;
  double rx = 23.75, ry = -6.1;  // decal's right axis in pixels (half diagonal)
  double dx = -0.25, dy = 17.9;  // decal's down axis
  double scale = 0.56;
  void ToDecal(double x, double y, double& u, double& v) const {
    const double ax = rx * scale, ay = ry * scale, bx = dx * scale, by = dy * scale;
    const double det = ax * by - bx * ay;
    const double px = x - cx, py = y - cy;
    u = (px * by - bx * py) / det;
    v = (ax * py - px * ay) / det;
  }
};

struct SymbolSample {
  bool hit = false;
  Rgb color;
};

// Shapes in decal units: about -1..1 each way, v pointing down.
SymbolSample SampleSymbol(Symbol s, double u, double v) {
  const double ol = 0.085;  // outline band
  auto circle = [](double u0, double v0, double cu, double cv, double r) {
    return std::sqrt((u0 - cu) * (u0 - cu) + (v0 - cv) * (v0 - cv)) - r;
  };
  auto ellipse = [](double u0, double v0, double cu, double cv, double ru, double rv) {
    const double a = (u0 - cu) / ru, b = (v0 - cv) / rv;
    return (std::sqrt(a * a + b * b) - 1.0) * std::min(ru, rv);
  };
  auto box = [](double u0, double v0, double cu, double cv, double hw, double hh, double rad) {
    const double qx = std::abs(u0 - cu) - hw + rad, qy = std::abs(v0 - cv) - hh + rad;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - rad;
  };
  const double shade = Clamp01(0.5 - 0.35 * (u + v));  // brighter toward the top left
  SymbolSample out;
  switch (s) {
    case Symbol::Head: {
      const double face = circle(u, v, 0.0, 0.30, 0.50);
      const double brim = ellipse(u, v, 0.0, -0.10, 0.92, 0.20);
      const double crown = box(u, v, 0.0, -0.47, 0.44, 0.36, 0.22);
      const double hat = std::min(brim, crown);
      const double all = std::min(face, hat);
      if (all >= ol) return out;
      out.hit = true;
      if (all >= 0) {
        out.color = kInk;
      } else if (hat < 0) {
        const double band = box(u, v, 0.0, -0.22, 0.45, 0.075, 0.0);
        out.color = band < 0 ? kInk : Mix(RgbOf(232, 150, 0), RgbOf(255, 200, 40), shade);
        if (brim > -ol && crown > 0 && face < 0) out.color = kInk;  // brim's edge over the face
      } else {
        const double eyeL = circle(u, v, -0.19, 0.30, 0.085), eyeR = circle(u, v, 0.19, 0.30, 0.085);
        const double mouthRing = std::abs(circle(u, v, 0.0, 0.34, 0.28)) - 0.05;
        const bool mouth = mouthRing < 0 && v > 0.50;
        if (eyeL < 0 || eyeR < 0 || mouth)
          out.color = kInk;
        else
          out.color = Mix(kYellow, RgbOf(255, 246, 170), shade);
      }
      return out;
    }
    case Symbol::Orange: {
      const double fruit = circle(u, v, 0.0, 0.12, 0.66);
      // leaf: an ellipse turned by about 30 degrees
      const double lu = u - 0.26, lv = v + 0.58;
      const double ru = lu * 0.866 + lv * 0.5, rv = -lu * 0.5 + lv * 0.866;
      const double leaf = ellipse(ru, rv, 0.0, 0.0, 0.33, 0.14);
      const double stem = box(u, v, 0.02, -0.58, 0.05, 0.12, 0.0);
      const double all = std::min({fruit, leaf, stem});
      if (all >= ol) return out;
      out.hit = true;
      if (all >= 0) {
        out.color = kInk;
      } else if (leaf < 0) {
        out.color = (std::abs(rv) < 0.03 && ru > -0.25) ? RgbOf(30, 110, 20) : Mix(RgbOf(40, 150, 30), RgbOf(120, 210, 70), shade);
      } else if (stem < 0) {
        out.color = RgbOf(110, 70, 20);
      } else {
        const double eyeL = circle(u, v, -0.22, 0.06, 0.085), eyeR = circle(u, v, 0.22, 0.06, 0.085);
        const double mouthRing = std::abs(circle(u, v, 0.0, 0.12, 0.34)) - 0.05;
        const bool mouth = mouthRing < 0 && v > 0.30;
        const double gloss = circle(u, v, -0.30, -0.18, 0.12);
        if (eyeL < 0 || eyeR < 0 || mouth)
          out.color = kInk;
        else if (gloss < 0)
          out.color = RgbOf(255, 214, 150);
        else
          out.color = Mix(RgbOf(236, 112, 0), RgbOf(255, 160, 30), shade);
      }
      return out;
    }
    case Symbol::Moon: {
      const double outer = circle(u, v, 0.0, 0.0, 0.76);
      const double bite = circle(u, v, 0.34, -0.20, 0.62);
      const double moon = std::max(outer, -bite);
      if (moon >= ol) return out;
      out.hit = true;
      out.color = moon >= 0 ? kInk : Mix(kYellow, RgbOf(255, 246, 170), shade);
      return out;
    }
    case Symbol::Star: {
      static const Sdf shape = Star(0.0, 0.08, 0.88, 0.38, 5, 0.0);
      const double star = shape(u, v);
      if (star >= ol) return out;
      out.hit = true;
      out.color = star >= 0 ? kInk : Mix(kYellow, RgbOf(255, 246, 170), shade);
      return out;
    }
  }
  return out;
}

// ---- books ----

Rgb CoverBase(Rgb c, int x, int y, bool turned) {
  const CoverDist d = DistancesOf(x, y);
  // the cover catches light along its back edges
  if (d.backLeft <= 1 || d.backRight <= 0) return Lighten(c, 0.28);
  const int toSpine = turned ? d.frontRight : d.frontLeft;
  // hinge groove beside the spine
  if (toSpine == 4) return Darken(c, 0.30);
  if (toSpine == 3) return Lighten(c, 0.16);
  if (toSpine <= 1) return Lighten(c, 0.10);  // rounded spine edge
  // gilt frame inset on the other three sides
  const int other = turned ? d.frontLeft : d.frontRight;
  const int inset = 3;
  const bool inFrame = toSpine > 5 && other >= inset && d.backLeft >= inset + 1 && d.backRight >= inset;
  const bool onFrame = toSpine > 5 && inFrame &&
                       (other == inset || d.backLeft == inset + 1 || d.backRight == inset);
  if (onFrame) return Mix(c, kGold, 0.55);
  return c;
}

Rgb SpineFace(Rgb c, int w, int along, int length, double light) {
  const Rgb side = Scale(c, light);
  if (w == 0) return Lighten(side, 0.30);
  // rounded back: brightest a third of the way down
  const double t = (w - 3.5) / 8.0;
  const double f = 1.10 - 0.45 * t * t;
  Rgb col = Scale(side, f);
  if (c.r + c.g + c.b < 200) col = Lighten(col, 0.06 * (1.0 - std::abs(t)));
  // raised bands near both ends, gilt title in the middle
  const int b1 = length / 5, b2 = length - 1 - length / 5;
  if (along == b1 || along == b2) return Mix(kGold, RgbOf(255, 240, 170), Clamp01(0.6 - 0.1 * w)) ;
  if (along == b1 + 1 || along == b2 + 1) return Scale(kGoldDark, light);
  // a dark title label between the bands, framed in gold
  const int mid0 = length / 2 - 4, mid1 = length / 2 + 4;
  if (along >= mid0 && along <= mid1 && w >= 3 && w <= 8) {
    if (w == 3 || w == 8 || along == mid0 || along == mid1) return Scale(kGold, 0.70 + 0.30 * light);
    return Darken(side, 0.45);
  }
  return col;
}

Rgb PagesFace(Rgb c, int w, int along, int length, bool cornerAtEnd, double light) {
  const Rgb board = Scale(c, light * 0.92);
  const int fromCorner = cornerAtEnd ? length - 1 - along : along;
  const int fromOuter = cornerAtEnd ? along : length - 1 - along;
  if (w == 0) return Lighten(Scale(c, light), 0.30);
  if (w == 1 || w >= 10) return w == 11 ? Darken(board, 0.25) : board;
  // the cover wraps round the spine at the corner
  if (fromCorner <= 1) return fromCorner == 0 ? Lighten(board, 0.08) : Darken(board, 0.15);
  const double paper = 250.0 * light + (1.0 - light) * 40.0;
  double v = paper;
  if (w == 2) v -= 46;                 // shadow under the front board
  else if (w % 2 == 0) v -= 22;        // page lines
  if (fromOuter <= 0) v -= 30;         // page block sits back from the board edges
  if (fromCorner == 2) v -= 28;        // shadow of the spine's curl
  v -= 10.0 * double(fromOuter < 6 ? 6 - fromOuter : 0) / 6.0;
  return {v, v, v * 0.96};
}

QImage RenderBook(int pair, bool turned) {
  const Rgb c = CoverColor(pair);
  const Symbol sym = SymbolOf(pair);
  QImage img(kFrame, kFrame, QImage::Format_ARGB32);
  img.fill(kKey);
  Decal decal;
  const int ss = 4;
  for (int y = 0; y < kFrame; ++y) {
    for (int x = 0; x < kFrame; ++x) {
      if (!InBookBox(x, y)) continue;
      if (OnOutline(x, y)) {
        img.setPixel(x, y, ToQRgb(kBlack));
        continue;
      }
      Rgb col;
      switch (FaceOf(x, y)) {
        case Face::Top: {
          const Rgb base = CoverBase(c, x, y, turned);
          // the picture on the cover, supersampled
          Rgb sum;
          for (int j = 0; j < ss; ++j) {
            for (int i = 0; i < ss; ++i) {
              double u, v;
              decal.ToDecal(x + (i + 0.5) / ss, y + (j + 0.5) / ss, u, v);
              const SymbolSample s = SampleSymbol(sym, u, v);
              const Rgb sc = s.hit ? s.color : base;
              sum.r += sc.r;
              sum.g += sc.g;
              sum.b += sc.b;
            }
          }
          col = Scale(sum, 1.0 / (ss * ss));
          break;
        }
        case Face::Left: {
          const int w = y - LeftTop(x);
          col = turned ? PagesFace(c, w, x, 25, true, 0.94) : SpineFace(c, w, x, 25, 0.86);
          break;
        }
        case Face::Right: {
          const int w = y - RightTop(x);
          col = turned ? SpineFace(c, w, x - 25, 23, 0.66) : PagesFace(c, w, x - 25, 23, false, 0.82);
          break;
        }
      }
      img.setPixel(x, y, ToQRgb(col));
    }
  }
  return img;
}

// ---- stone pillar ----

enum class Piece { Capital, Shaft, Base };

// Screen position in the frame of a point of the cell: X along the display
// column, Z along the display row (both 0..1 across the box), Y in levels
// with 1 the top of this frame's level.
struct V2 {
  double x, y;
};
V2 Project(double X, double Z, double Y) { return {24.5 + 23.5 * X - 24.0 * Z, 11.75 * X + 24.0 * Z + 13.0 * (1.0 - Y)}; }

// Vertical extent, relative to the centre, of a floor circle of radius rho
// (in cell units) at horizontal offset dx; false outside it.
bool CircleSpan(double dx, double rho, double& lo, double& hi) {
  const double ax = 23.5, ay = 11.75, bx = -24.0, by = 24.0;
  const double det = ax * by - bx * ay;
  const double a = bx * bx + ax * ax;
  const double b = -2.0 * dx * (bx * by + ax * ay);
  const double c = (by * by + ay * ay) * dx * dx - rho * rho * det * det;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  const double r = std::sqrt(disc);
  lo = (-b - r) / (2 * a);
  hi = (-b + r) / (2 * a);
  return true;
}

double HalfWidth(double rho) {
  double lo, hi, w = 0;
  while (CircleSpan(w + 0.01, rho, lo, hi)) w += 0.01;
  return w;
}

// Where a pixel centre lies on an upright cylinder round the cell's axis.
enum class On { Nothing, Cap, Side };
On OnCylinder(double px, double py, double rho, double y0, double y1, double* depth = nullptr) {
  const V2 c = Project(0.5, 0.5, y1);
  double lo, hi;
  if (!CircleSpan(px - c.x, rho, lo, hi)) return On::Nothing;
  const double dy = py - c.y;
  if (dy < lo || dy > hi + 13.0 * (y1 - y0)) return On::Nothing;
  if (depth) *depth = dy - hi;
  return dy <= hi ? On::Cap : On::Side;
}

Rgb Stone(double lightness) { return Mix(RgbOf(88, 86, 92), RgbOf(232, 228, 216), Clamp01(lightness)); }

// Fine grain that repeats every level, so stacked pieces meet without a seam.
double Grain(int x, int y) {
  const int yy = ((y % 13) + 13) % 13;
  return (HashUnit(std::uint32_t(x * 131 + yy * 7 + 5)) - 0.5) * 0.05;
}

// A round surface lit from the upper left, by the offset across it (-1..1).
double RoundLight(double t) {
  t = Clamp(t, -1.0, 1.0);
  const double n = std::sqrt(1.0 - t * t);
  return 0.30 + 0.62 * Clamp01(0.62 * n - 0.50 * t + 0.18);
}

const double kShaftRho = 0.30;

Rgb ShaftColor(int x, int y, double halfWidth) {
  const double t = Clamp((x + 0.5 - Project(0.5, 0.5, 1).x) / halfWidth, -1.0, 1.0);
  double l = RoundLight(t);
  // flutes: cos(8a) round the axis, as a polynomial of cos(a)
  const double c2 = 1.0 - t * t;
  const double flute = 128 * c2 * c2 * c2 * c2 - 256 * c2 * c2 * c2 + 160 * c2 * c2 - 32 * c2 + 1;
  if (flute < -0.45) l -= 0.16;
  else if (flute > 0.6) l += 0.05;
  return Stone(l + Grain(x, y));
}

// Black edge only down the column's sides, never across it, so that pieces
// stacked 13 pixels apart continue each other.
bool ShaftSideEdge(int x, double halfWidth) {
  const double cx = Project(0.5, 0.5, 1).x;
  auto inside = [&](int c) { return std::abs(c + 0.5 - cx) < halfWidth; };
  return inside(x) && (!inside(x - 1) || !inside(x + 1));
}

// A stone box like a book box but `height` rows high (13 for a full level).
bool InSlab(int x, int y, int height) {
  if (!InBookBox(x, y)) return false;
  if (x <= 24) return y < LeftTop(x) + height;
  return y < RightTop(x) + height;
}

Rgb SlabColor(int x, int y, int height) {
  const bool outline = !InSlab(x - 1, y, height) || !InSlab(x + 1, y, height) || !InSlab(x, y - 1, height) ||
                       !InSlab(x, y + 1, height);
  if (outline) return kBlack;
  const Face f = FaceOf(x, y);
  if (f == Face::Top) {
    const CoverDist d = DistancesOf(x, y);
    if (d.backLeft <= 1 || d.backRight <= 0) return Stone(0.98);
    if (d.frontLeft <= 0 || d.frontRight <= 0) return Stone(0.94);
    return Stone(0.80 + Grain(x, y));
  }
  const int w = f == Face::Left ? y - LeftTop(x) : y - RightTop(x);
  const double base = f == Face::Left ? 0.62 : 0.42;
  if (w == 0) return Stone(base + 0.22);
  if (w == height - 2) return Stone(base - 0.10);
  return Stone(base + Grain(x, y));
}

QImage RenderPillar(Piece piece) {
  QImage img(kFrame, kFrame, QImage::Format_ARGB32);
  img.fill(kKey);
  const double shaftHalf = HalfWidth(kShaftRho);
  const double cx = Project(0.5, 0.5, 1).x;
  auto put = [&](int x, int y, Rgb c) {
    if (InBookBox(x, y)) img.setPixel(x, y, ToQRgb(c));
  };
  // A ring-shaped moulding: a short cylinder with a rounded face and an outline.
  auto moulding = [&](double rho, double y0, double y1, double lift) {
    const double half = HalfWidth(rho);
    for (int y = 0; y < kFrame; ++y) {
      for (int x = 0; x < kFrame; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        double depth = 0;
        const On on = OnCylinder(px, py, rho, y0, y1, &depth);
        if (on == On::Nothing) continue;
        const bool edge = OnCylinder(px - 1, py, rho, y0, y1) == On::Nothing ||
                          OnCylinder(px + 1, py, rho, y0, y1) == On::Nothing ||
                          OnCylinder(px, py + 1, rho, y0, y1) == On::Nothing;
        const double t = (px - cx) / half;
        Rgb c;
        if (edge) c = Stone(0.12);
        else if (on == On::Cap) c = Stone(0.86 + lift + Grain(x, y));
        else c = Stone(RoundLight(t) + lift - 0.05 * depth + Grain(x, y));
        put(x, y, c);
      }
    }
  };
  auto column = [&](double y0, double y1) {
    for (int y = 0; y < kFrame; ++y) {
      for (int x = 0; x < kFrame; ++x) {
        if (OnCylinder(x + 0.5, y + 0.5, kShaftRho, y0, y1) == On::Nothing) continue;
        put(x, y, ShaftSideEdge(x, shaftHalf) ? kBlack : ShaftColor(x, y, shaftHalf));
      }
    }
  };
  switch (piece) {
    case Piece::Shaft:
      column(0.0, 1.0);
      break;
    case Piece::Base:
      // square plinth a full level high, a round torus at the foot of the column
      for (int y = 0; y < kFrame; ++y)
        for (int x = 0; x < kFrame; ++x)
          if (InSlab(x, y, 13)) put(x, y, SlabColor(x, y, 13));
      moulding(0.40, 1.0, 1.18, 0.0);
      moulding(0.35, 1.18, 1.3, 0.06);
      column(1.3, 1.6);
      break;
    case Piece::Capital: {
      // the column's neck, a ring, the echinus, and a square abacus on top
      column(0.0, 0.55);
      moulding(0.33, 0.50, 0.56, -0.10);
      moulding(0.39, 0.56, 0.68, 0.04);
      const double m = 0.05, ya = 0.68, yb = 1.0;
      const V2 t = Project(m, m, yb), r = Project(1 - m, m, yb), l = Project(m, 1 - m, yb), f = Project(1 - m, 1 - m, yb);
      const double thick = 13.0 * (yb - ya);
      auto span = [&](double px, double& lo, double& hi) {
        // y range of the rhombus t-r-f-l at px
        const V2 pts[4] = {t, r, f, l};
        lo = 1e9;
        hi = -1e9;
        for (int i = 0; i < 4; ++i) {
          const V2 a = pts[i], b = pts[(i + 1) % 4];
          if ((px - a.x) * (px - b.x) > 0 || a.x == b.x) continue;
          const double y = a.y + (b.y - a.y) * (px - a.x) / (b.x - a.x);
          lo = std::min(lo, y);
          hi = std::max(hi, y);
        }
        return lo <= hi;
      };
      auto inAbacus = [&](double px, double py) {
        double lo, hi;
        return span(px, lo, hi) && py >= lo && py <= hi + thick;
      };
      for (int y = 0; y < kFrame; ++y) {
        for (int x = 0; x < kFrame; ++x) {
          const double px = x + 0.5, py = y + 0.5;
          double lo, hi;
          if (!span(px, lo, hi) || py < lo || py > hi + thick) continue;
          const bool edge = !inAbacus(px - 1, py) || !inAbacus(px + 1, py) || !inAbacus(px, py - 1) ||
                            !inAbacus(px, py + 1);
          Rgb c;
          if (edge) {
            c = kBlack;
          } else if (py <= hi) {
            // top face: a bright chamfer at the edges and a carved line inside
            auto onTop = [&](double qx, double qy) {
              double l2, h2;
              return span(qx, l2, h2) && qy >= l2 && qy <= h2;
            };
            auto inset = [&](double d) {
              return onTop(px - d, py) && onTop(px + d, py) && onTop(px, py - d * 0.5) && onTop(px, py + d * 0.5);
            };
            const bool backEdge = !inAbacus(px - 2, py) || !inAbacus(px, py - 2) || !inAbacus(px + 2, py - 1);
            const bool frontEdge = py > hi - 1.0;
            double light = backEdge ? 0.98 : frontEdge ? 0.95 : 0.84;
            if (!backEdge && !frontEdge && inset(3.0) && !inset(4.2)) light = 0.66;
            else if (!backEdge && !frontEdge && inset(4.2) && !inset(5.2)) light = 0.93;
            c = Stone(light + Grain(x, y));
          } else {
            const double w = py - hi;
            const double side = px < f.x ? 0.64 : 0.44;
            c = Stone(side + (w < 1.0 ? 0.18 : 0.0) + Grain(x, y));
          }
          put(x, y, c);
        }
      }
      break;
    }
  }
  return img;
}

}  // namespace

QImage RenderBookFrame(int frame) {
  if (frame < 2 * kBookPairs) return RenderBook(frame / 2, frame % 2 == 1);
  if (frame == 2 * kBookPairs) return RenderPillar(Piece::Capital);
  if (frame == 2 * kBookPairs + 1) return RenderPillar(Piece::Shaft);
  return RenderPillar(Piece::Base);
}

QImage RenderBookStrip() {
  QImage strip(kFrame * kBookFrames, kFrame, QImage::Format_ARGB32);
  strip.fill(kKey);
  for (int f = 0; f < kBookFrames; ++f) {
    const QImage fr = RenderBookFrame(f);
    for (int y = 0; y < kFrame; ++y)
      for (int x = 0; x < kFrame; ++x) strip.setPixel(f * kFrame + x, y, fr.pixel(x, y));
  }
  return strip;
}

}  // namespace assetgen
