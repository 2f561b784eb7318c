// Small supersampling rasterizer: shapes are signed distance functions in
// pixel units, painted in order with an optional outline band, then resolved
// to hard-edged pixels on the colour key (for the game's strips) or to
// straight alpha (for the desktop icons).
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <vector>

#include "detmath.h"

namespace assetgen {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

inline Rgb RgbOf(int r, int g, int b) { return {double(r), double(g), double(b)}; }
inline Rgb Mix(Rgb a, Rgb b, double t) { return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)}; }
inline Rgb Scale(Rgb a, double f) { return {a.r * f, a.g * f, a.b * f}; }
inline Rgb Lighten(Rgb a, double t) { return Mix(a, RgbOf(255, 255, 255), t); }
inline Rgb Darken(Rgb a, double t) { return Mix(a, RgbOf(0, 0, 0), t); }

// The transparent key of every strip.
inline constexpr QRgb kKey = 0xFF008080u;
inline const Rgb kKeyRgb{0, 128, 128};

// Rounds to 8-bit channels and nudges a result that happens to equal the key.
QRgb ToQRgb(Rgb c);

using Sdf = std::function<double(double, double)>;
using Paint = std::function<Rgb(double, double)>;

// Signed distances (negative inside), pixel units.
Sdf Circle(double cx, double cy, double r);
Sdf Ellipse(double cx, double cy, double rx, double ry);
Sdf Box(double cx, double cy, double hw, double hh, double radius = 0);
Sdf Capsule(double ax, double ay, double bx, double by, double r);
Sdf Polygon(std::vector<double> xy);
Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
Sdf Rotated(Sdf s, double cx, double cy, double degrees);
Sdf Star(double cx, double cy, double outer, double inner, int points, double rotDeg);

class Canvas {
 public:
  Canvas(int w, int h, int ss = 4);
  int Width() const { return w_; }
  int Height() const { return h_; }
  // Paints the samples inside s with paint, and those within outline px
  // outside it with the outline colour.
  void Fill(const Sdf& s, const Paint& paint, double outline = 0, Rgb outlineColor = {});
  void Fill(const Sdf& s, Rgb color, double outline = 0, Rgb outlineColor = {});
  // Hard edges on the key; a pixel is painted when at least half its samples are.
  QImage ResolveKeyed() const;
  // Straight alpha.
  QImage ResolveAlpha() const;

 private:
  // Sums the covered subsamples of output pixel (x, y); returns how many.
  int CoveredSamples(int x, int y, Rgb& sum) const;
  int w_, h_, ss_;
  std::vector<Rgb> color_;
  std::vector<std::uint8_t> covered_;
};

}  // namespace assetgen
