/*
 * Draws a hatted figure in three poses by filling layered shapes. RenderCharacterStrip describes
 * each frame as a Pose, RenderFrame turns that into a 54 x 54 image, and the images are copied
 * side by side into the strip. Fill order is depth order: load, legs, tunic, arms, head, so moving
 * a call changes what hides what. Limb coordinates are absolute frame pixels, while head and tunic
 * follow the pose's lift, and the two have to agree.
 */
#include "character_art.h"

#include "raster.h"

namespace assetgen {
namespace {

const Rgb kLine = RgbOf(44, 30, 26);
const Rgb kSkin = RgbOf(255, 216, 176);
const Rgb kSkinShade = RgbOf(236, 180, 140);
const Rgb kHat = RgbOf(226, 148, 28);
const Rgb kHatLight = RgbOf(255, 196, 64);
const Rgb kHatBand = RgbOf(150, 52, 36);
const Rgb kShirt = RgbOf(48, 150, 96);
const Rgb kShirtLight = RgbOf(96, 196, 132);
const Rgb kTrousers = RgbOf(52, 70, 150);
const Rgb kShoe = RgbOf(110, 62, 30);
const Rgb kCheek = RgbOf(255, 150, 140);

constexpr double kOl = 1.0;  // outline width in pixels

// The blend runs along the down-right diagonal, so light comes from the upper left: with r = 10,
// an x plus y offset of -11 gives the light colour, 0 an even mix and +11 the dark one.
Paint Shaded(Rgb light, Rgb dark, double cx, double cy, double r) {
  return [=](double x, double y) {
    const double t = Clamp01(((x - cx) + (y - cy)) / (2.2 * r) + 0.5);
    return Mix(light, dark, t);
  };
}

// The limb arrays have no defaults, so a pose must fill all four before it is drawn.
struct Pose {
  double lift = 0;                 // whole figure raised (a hop)
  double armL[4], armR[4];         // shoulder x, y, hand x, y
  double legL[4], legR[4];         // hip x, y, foot x, y
  bool eyesClosed = false;         // happy arcs instead of dots
  bool mouthOpen = false;
  bool sweat = false;
  bool pillar = false;
};

void DrawHead(Canvas& c, double cx, double cy, const Pose& p) {
  // head
  c.Fill(Circle(cx, cy, 9.5), Shaded(kSkin, kSkinShade, cx, cy, 9.5), kOl, kLine);
  // cheeks
  c.Fill(Ellipse(cx - 6.0, cy + 3.0, 1.8, 1.1), kCheek);
  c.Fill(Ellipse(cx + 6.0, cy + 3.0, 1.8, 1.1), kCheek);
  // eyes
  if (p.eyesClosed) {
    // The box keeps the ring only down to cy + 1.4, just above its centre at cy + 1.6, which
    // leaves the upper arc.
    auto arc = [&](double ex) {
      return Intersect(Subtract(Circle(ex, cy + 1.6, 2.4), Circle(ex, cy + 1.6, 1.3)),
                       Box(ex, cy - 0.4, 3.0, 1.8));
    };
    c.Fill(arc(cx - 3.6), kLine);
    c.Fill(arc(cx + 3.6), kLine);
  } else {
    c.Fill(Ellipse(cx - 3.6, cy + 0.4, 1.2, 1.7), kLine);
    c.Fill(Ellipse(cx + 3.6, cy + 0.4, 1.2, 1.7), kLine);
    c.Fill(Circle(cx - 3.3, cy - 0.3, 0.45), RgbOf(255, 255, 255));
    c.Fill(Circle(cx + 3.9, cy - 0.3, 0.45), RgbOf(255, 255, 255));
  }
  // mouth
  if (p.mouthOpen) {
    c.Fill(Intersect(Circle(cx, cy + 3.6, 2.8), Box(cx, cy + 5.6, 3.0, 2.2)), RgbOf(190, 50, 50), 0.8, kLine);
  } else {
    c.Fill(Intersect(Subtract(Circle(cx, cy + 3.0, 2.6), Circle(cx, cy + 3.0, 1.7)), Box(cx, cy + 5.0, 3.0, 1.6)), kLine);
  }
  // hat: wide brim, round crown, red band
  const double hy = cy - 6.0;
  c.Fill(Ellipse(cx, hy, 15.0, 3.6), Shaded(kHatLight, kHat, cx, hy, 12), kOl, kLine);
  // The second box passes no corner radius and fills the lower corners that the 3.5 rounding would
  // cut away above the brim.
  c.Fill(Union(Box(cx, hy - 4.5, 8.0, 5.0, 3.5), Box(cx, hy - 1.5, 8.0, 2.0)), Shaded(kHatLight, kHat, cx, hy - 5, 8),
         kOl, kLine);
  c.Fill(Box(cx, hy - 1.0, 8.0, 1.5), kHatBand);
  c.Fill(Ellipse(cx - 4.0, hy - 7.0, 2.0, 1.0), RgbOf(255, 230, 150));
}

void DrawLimb(Canvas& c, const double* v, double r, Rgb color) {
  c.Fill(Capsule(v[0], v[1], v[2], v[3], r), color, kOl, kLine);
}

void DrawPillar(Canvas& c, double cx, double cy) {
  // a stone column segment carried sideways: round ends, flutes along it
  const Rgb stone = RgbOf(206, 204, 198), stoneDark = RgbOf(140, 138, 136);
  const double hw = 17.0, hh = 4.6;
  c.Fill(Box(cx, cy, hw, hh, 1.0),
         [=](double, double y) { return Mix(RgbOf(238, 236, 228), stoneDark, Clamp01((y - (cy - hh)) / (2 * hh))); },
         kOl, kLine);
  for (int k = -1; k <= 1; ++k) c.Fill(Box(cx, cy + 2.6 * k, hw - 1.5, 0.35), Mix(stone, stoneDark, 0.55));
  // Centred on the box's right edge and drawn over it, the cap hides the straight edge and makes
  // the column look round.
  c.Fill(Ellipse(cx + hw, cy, 2.6, hh), RgbOf(176, 174, 170), kOl, kLine);
  c.Fill(Ellipse(cx + hw, cy, 1.3, 2.4), RgbOf(150, 148, 146));
}

QImage RenderFrame(const Pose& p) {
  Canvas c(kCharacterFrame, kCharacterFrame, 4);
  const double cx = 27.0, lift = p.lift;
  const double headY = 20.0 - lift;
  // the load goes behind everything, the hands grip it from the front
  if (p.pillar) DrawPillar(c, cx - 1.0, 5.6);
  // legs
  DrawLimb(c, p.legL, 2.6, kTrousers);
  DrawLimb(c, p.legR, 2.6, kTrousers);
  c.Fill(Ellipse(p.legL[2] - 1.2, p.legL[3] + 1.2, 3.6, 2.2), kShoe, kOl, kLine);
  c.Fill(Ellipse(p.legR[2] + 1.2, p.legR[3] + 1.2, 3.6, 2.2), kShoe, kOl, kLine);
  // body: a rounded tunic with a collar and a belt
  const double by = headY + 15.0;
  // The hips lie 6 below the tunic's centre and its lower edge 7.5 below, so filling it after the
  // legs hides their upper ends.
  c.Fill(Box(cx, by, 7.5, 7.5, 4.0), Shaded(kShirtLight, kShirt, cx, by, 8), kOl, kLine);
  c.Fill(Box(cx, by + 4.2, 7.3, 1.1), RgbOf(120, 72, 36));
  c.Fill(Box(cx + 0.5, by + 4.2, 1.3, 1.0), RgbOf(250, 210, 80));
  // arms
  DrawLimb(c, p.armL, 2.3, kShirt);
  DrawLimb(c, p.armR, 2.3, kShirt);
  c.Fill(Circle(p.armL[2], p.armL[3], 2.4), kSkin, kOl, kLine);
  c.Fill(Circle(p.armR[2], p.armR[3], 2.4), kSkin, kOl, kLine);
  DrawHead(c, cx, headY, p);
  if (p.sweat) c.Fill(Union(Circle(cx + 12.0, headY - 1.0, 1.5), Polygon({cx + 10.7, headY - 1.6, cx + 13.3, headY - 1.6, cx + 12.0, headY - 4.6})),
                      RgbOf(150, 210, 255), 0.8, RgbOf(40, 90, 160));
  QImage img = c.ResolveKeyed();
  return img;
}

void Sparkle(Canvas& c, double x, double y, double r) {
  c.Fill(Star(x, y, r, r * 0.35, 4, 0.0), RgbOf(255, 236, 90), 0.8, RgbOf(170, 110, 20));
}

}  // namespace

QImage RenderCharacterStrip() {
  QImage strip(3 * kCharacterFrame, kCharacterFrame, QImage::Format_ARGB32);
  strip.fill(kKey);

  // 0: cheering, hopping with both arms up
  Pose cheer;
  cheer.lift = 3.0;
  // Repeats RenderFrame's tunic centre, headY + 15, so that shoulders and hips stay attached: 20 -
  // 3 + 15 = 32 puts the shoulders at y 28 and the hips at 38. The feet have fixed heights and
  // ignore lift.
  const double cy0 = 20.0 - cheer.lift + 15.0;
  const double c0[4] = {21.0, cy0 - 4.0, 13.0, cy0 - 17.0}, c1[4] = {33.0, cy0 - 4.0, 41.0, cy0 - 17.0};
  const double l0[4] = {24.0, cy0 + 6.0, 20.0, 47.0}, l1[4] = {30.0, cy0 + 6.0, 35.0, 46.0};
  std::copy(c0, c0 + 4, cheer.armL);
  std::copy(c1, c1 + 4, cheer.armR);
  std::copy(l0, l0 + 4, cheer.legL);
  std::copy(l1, l1 + 4, cheer.legR);
  cheer.eyesClosed = true;
  cheer.mouthOpen = true;

  // 1: carrying a stone pillar over its head
  Pose carry;
  carry.pillar = true;
  carry.lift = -5.0;  // knees bent under the weight
  // The negative lift lowers the tunic centre to 20 + 5 + 15 = 40, while the hands stay at 8.5,
  // within the pillar's span of 1.0 to 10.2.
  const double cy1 = 20.0 - carry.lift + 15.0;
  const double a0[4] = {21.0, cy1 - 4.0, 15.0, 8.5}, a1[4] = {33.0, cy1 - 4.0, 38.0, 8.5};
  const double m0[4] = {24.0, cy1 + 6.0, 18.0, 48.0}, m1[4] = {30.0, cy1 + 6.0, 36.0, 48.0};
  std::copy(a0, a0 + 4, carry.armL);
  std::copy(a1, a1 + 4, carry.armR);
  std::copy(m0, m0 + 4, carry.legL);
  std::copy(m1, m1 + 4, carry.legR);
  carry.sweat = true;

  // 2: resting, standing easy with its hands at its sides
  Pose rest;
  // This is 20 + 15 with lift left at 0; giving this pose a lift means changing this value too.
  const double cy2 = 35.0;
  const double r0[4] = {21.0, cy2 - 4.0, 18.0, cy2 + 4.5}, r1[4] = {33.0, cy2 - 4.0, 36.0, cy2 + 4.5};
  const double s0[4] = {24.5, cy2 + 6.0, 24.0, 48.0}, s1[4] = {29.5, cy2 + 6.0, 30.0, 48.0};
  std::copy(r0, r0 + 4, rest.armL);
  std::copy(r1, r1 + 4, rest.armR);
  std::copy(s0, s0 + 4, rest.legL);
  std::copy(s1, s1 + 4, rest.legR);

  const Pose poses[3] = {cheer, carry, rest};
  for (int f = 0; f < 3; ++f) {
    QImage fr = RenderFrame(poses[f]);
    if (f == 0) {
      // The sparkles get their own canvas and are merged only into pixels the figure left at the
      // key, so they cannot paint over it.
      Canvas sp(kCharacterFrame, kCharacterFrame, 4);
      Sparkle(sp, 6.0, 10.0, 4.5);
      Sparkle(sp, 48.0, 8.0, 4.0);
      Sparkle(sp, 47.0, 27.0, 3.0);
      const QImage spk = sp.ResolveKeyed();
      for (int y = 0; y < kCharacterFrame; ++y)
        for (int x = 0; x < kCharacterFrame; ++x)
          if (fr.pixel(x, y) == kKey && spk.pixel(x, y) != kKey) fr.setPixel(x, y, spk.pixel(x, y));
    }
    for (int y = 0; y < kCharacterFrame; ++y)
      for (int x = 0; x < kCharacterFrame; ++x) strip.setPixel(f * kCharacterFrame + x, y, fr.pixel(x, y));
  }
  return strip;
}

}  // namespace assetgen
