// Arithmetic that gives the same bits with every compiler we build with:
// only + - * / and sqrt, no libm transcendental calls, so that the generated
// files stay byte-identical between the GCC and the Clang (sanitizer) builds.
#pragma once

#include <cmath>
#include <cstdint>

namespace assetgen {

inline constexpr double kPi = 3.14159265358979323846;

inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Clamp01(double v) { return Clamp(v, 0.0, 1.0); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double SmoothStep(double e0, double e1, double x) {
  const double t = Clamp01((x - e0) / (e1 - e0));
  return t * t * (3.0 - 2.0 * t);
}

// sin on [-pi, pi] by a Taylor series; exact enough for audio and shading.
inline double Sin(double x) {
  const double twoPi = 2.0 * kPi;
  x = std::fmod(x, twoPi);  // exact in IEEE arithmetic
  if (x > kPi) x -= twoPi;
  if (x < -kPi) x += twoPi;
  // fold into [-pi/2, pi/2]
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int n = 1; n < 12; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}
inline double Cos(double x) { return Sin(x + kPi / 2); }

// e^x by halving into range and a Taylor series.
inline double Exp(double x) {
  if (x < -700.0) return 0.0;
  int halvings = 0;
  while (x > 0.5 || x < -0.5) {
    x *= 0.5;
    ++halvings;
  }
  double term = 1.0, sum = 1.0;
  for (int n = 1; n < 20; ++n) {
    term = term * x / static_cast<double>(n);
    sum += term;
  }
  for (int i = 0; i < halvings; ++i) sum *= sum;
  return sum;
}

// ln(2) / 12: one equal-tempered semitone as a natural logarithm.
inline constexpr double kLnSemitone = 0.057762265046662105;

// 2^(semitones/12) for equal-tempered pitch.
inline double SemitoneRatio(double semitones) { return Exp(semitones * kLnSemitone); }

inline double MidiToHz(double note) { return 440.0 * SemitoneRatio(note - 69.0); }

// Deterministic integer hash for scattering details without a random seed.
inline std::uint32_t Hash(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}
inline double HashUnit(std::uint32_t x) { return static_cast<double>(Hash(x) & 0xFFFFFFU) / 16777216.0; }

}  // namespace assetgen
