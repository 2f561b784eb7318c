/*
 * Builds shapes as distance functions and turns them into pixels. Each shape function returns a
 * closure holding its own copy of the parameters, and the combinators wrap other closures, so a
 * composite shape is evaluated from the outside in for every sample. Canvas::Fill stores a colour
 * and a covered flag per subsample, with later fills overwriting earlier ones. The two Resolve
 * methods average the covered subsamples of each output pixel and leave the canvas unchanged.
 */
#include "raster.h"

#include <algorithm>
#include <utility>

namespace assetgen {

QRgb ToQRgb(Rgb c) {
  // Clamping before adding 0.5 keeps the truncated result within 0 to 255: 255.0 becomes 255.5 and
  // then 255.
  auto ch = [](double v) { return static_cast<int>(Clamp(v, 0.0, 255.0) + 0.5); };
  int r = ch(c.r), g = ch(c.g), b = ch(c.b);
  if (r == 0 && g == 128 && b == 128) g = 127;  // never the key by accident
  return qRgb(r, g, b);
}

Sdf Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - r; };
}

// Only an approximate distance: zero on the edge and exact along the shorter axis, but too small
// along the longer one. With rx 10 and ry 5, a point 2 px beyond the long end yields 0.2 * 5 = 1,
// so an outline comes out twice as wide there.
Sdf Ellipse(double cx, double cy, double rx, double ry) {
  const double m = std::min(rx, ry);
  return [=](double x, double y) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1.0) * m;
  };
}

// hw and hh are half sizes that already include the rounding. With hw 10 and radius 2, a point 10
// px to the side has qx 2, and 2 - 2 = 0 puts it on the edge.
Sdf Box(double cx, double cy, double hw, double hh, double radius) {
  return [=](double x, double y) {
    const double qx = std::abs(x - cx) - hw + radius, qy = std::abs(y - cy) - hh + radius;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
  };
}

Sdf Capsule(double ax, double ay, double bx, double by, double r) {
  return [=](double x, double y) {
    const double px = x - ax, py = y - ay, vx = bx - ax, vy = by - ay;
    const double len2 = vx * vx + vy * vy;
    // A segment of zero length keeps t at 0, which makes the capsule a circle around a.
    const double t = len2 > 0 ? Clamp01((px * vx + py * vy) / len2) : 0.0;
    const double dx = px - vx * t, dy = py - vy * t;
    return std::sqrt(dx * dx + dy * dy) - r;
  };
}

Sdf Polygon(std::vector<double> xy) {
  return [pts = std::move(xy)](double x, double y) {
    const std::size_t n = pts.size() / 2;
    double d = 1e30;
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = pts[2 * i], yi = pts[2 * i + 1], xj = pts[2 * j], yj = pts[2 * j + 1];
      const double ex = xj - xi, ey = yj - yi, wx = x - xi, wy = y - yi;
      const double t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      const double dx = wx - ex * t, dy = wy - ey * t;
      d = std::min(d, dx * dx + dy * dy);
      // Counts crossings of a ray, so overlapping parts follow the even-odd rule. The comparison
      // of yi and yj also guarantees that they differ before the division.
      if (((yi > y) != (yj > y)) && (x < (xj - xi) * (y - yi) / (yj - yi) + xi)) inside = !inside;
    }
    return inside ? -std::sqrt(d) : std::sqrt(d);
  };
}

Sdf Union(Sdf a, Sdf b) {
  return [=](double x, double y) { return std::min(a(x, y), b(x, y)); };
}
Sdf Subtract(Sdf a, Sdf b) {
  return [=](double x, double y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf Intersect(Sdf a, Sdf b) {
  return [=](double x, double y) { return std::max(a(x, y), b(x, y)); };
}

Sdf Rotated(Sdf s, double cx, double cy, double degrees) {
  // The sample point is turned backwards instead of the shape, hence the minus. As y grows
  // downwards, positive degrees turn the shape clockwise.
  const double a = -degrees * kPi / 180.0;
  const double c = Cos(a), sn = Sin(a);
  return [=](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    return s(cx + dx * c - dy * sn, cy + dx * sn + dy * c);
  };
}

Sdf Star(double cx, double cy, double outer, double inner, int points, double rotDeg) {
  std::vector<double> xy;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = (rotDeg - 90.0 + 180.0 * i / points) * kPi / 180.0;
    const double r = (i % 2 == 0) ? outer : inner;
    xy.push_back(cx + r * Cos(a));
    xy.push_back(cy + r * Sin(a));
  }
  return Polygon(std::move(xy));
}

Canvas::Canvas(int w, int h, int ss)
    : w_(w), h_(h), ss_(ss), color_(std::size_t(w) * h * ss * ss), covered_(std::size_t(w) * h * ss * ss, 0) {}

void Canvas::Fill(const Sdf& s, Rgb color, double outline, Rgb outlineColor) {
  Fill(s, [color](double, double) { return color; }, outline, outlineColor);
}

// Samples sit at subpixel centres: with ss 4 the first is at 0.125. With outline 0 the second
// branch can't be reached.
void Canvas::Fill(const Sdf& s, const Paint& paint, double outline, Rgb outlineColor) {
  const int sw = w_ * ss_, sh = h_ * ss_;
  for (int sy = 0; sy < sh; ++sy) {
    const double y = (sy + 0.5) / ss_;
    for (int sx = 0; sx < sw; ++sx) {
      const double x = (sx + 0.5) / ss_;
      const double d = s(x, y);
      const std::size_t i = std::size_t(sy) * sw + sx;
      if (d < 0) {
        color_[i] = paint(x, y);
        covered_[i] = 1;
      } else if (d < outline) {
        color_[i] = outlineColor;
        covered_[i] = 1;
      }
    }
  }
}

// Adds to sum without clearing it, so callers pass a fresh Rgb for each pixel.
int Canvas::CoveredSamples(int x, int y, Rgb& sum) const {
  const int sw = w_ * ss_;
  int n = 0;
  for (int j = 0; j < ss_; ++j) {
    for (int i = 0; i < ss_; ++i) {
      const std::size_t k = std::size_t(y * ss_ + j) * sw + (x * ss_ + i);
      if (covered_[k]) {
        ++n;
        sum.r += color_[k].r;
        sum.g += color_[k].g;
        sum.b += color_[k].b;
      }
    }
  }
  return n;
}

QImage Canvas::ResolveKeyed() const {
  QImage img(w_, h_, QImage::Format_ARGB32);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      Rgb sum;
      const int n = CoveredSamples(x, y, sum);
      // With ss 4, 8 of 16 samples are enough. The average uses covered samples only, so the key
      // never tints an edge.
      if (2 * n >= ss_ * ss_)
        img.setPixel(x, y, ToQRgb(Scale(sum, 1.0 / n)));
      else
        img.setPixel(x, y, kKey);
    }
  }
  return img;
}

QImage Canvas::ResolveAlpha() const {
  QImage img(w_, h_, QImage::Format_ARGB32);
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      Rgb sum;
      const int n = CoveredSamples(x, y, sum);
      if (n == 0) {
        img.setPixel(x, y, qRgba(0, 0, 0, 0));
      } else {
        const QRgb c = ToQRgb(Scale(sum, 1.0 / n));
        // Coverage rounded to the nearest step: 8 of 16 samples give (2040 + 8) / 16 = 128.
        const int a = (255 * n + ss_ * ss_ / 2) / (ss_ * ss_);
        img.setPixel(x, y, qRgba(qRed(c), qGreen(c), qBlue(c), a));
      }
    }
  }
  return img;
}

}  // namespace assetgen
