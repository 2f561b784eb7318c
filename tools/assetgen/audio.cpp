#include "audio.h"

#include <algorithm>
#include <array>

#include "bytes.h"
#include "detmath.h"

namespace assetgen {
namespace {

// Scales to the given peak (a fraction of full scale) and rounds.
std::vector<std::int16_t> ToPcm(const std::vector<double>& x, double peak) {
  double m = 1e-12;
  for (double v : x) m = std::max(m, std::abs(v));
  std::vector<std::int16_t> out(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double s = x[i] / m * peak * 32767.0;
    out[i] = static_cast<std::int16_t>(s < 0 ? s - 0.5 : s + 0.5);
  }
  return out;
}

}  // namespace

QByteArray EncodeWav(const std::vector<std::int16_t>& samples, int channels, int rate) {
  const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
  QByteArray b;
  b.append("RIFF");
  Put32(b, 36 + dataBytes);
  b.append("WAVE");
  b.append("fmt ");
  Put32(b, 16);
  Put16(b, 1);  // PCM
  Put16(b, channels);
  Put32(b, std::uint32_t(rate));
  Put32(b, std::uint32_t(rate * channels * 2));
  Put16(b, channels * 2);
  Put16(b, 16);
  b.append("data");
  Put32(b, dataBytes);
  for (std::int16_t s : samples) Put16(b, s);
  return b;
}

QByteArray RenderTon() {
  // A struck block of hardwood: a few inharmonic modes that die away fast,
  // a faint filtered click at the strike, softened by a low-pass.
  const int rate = 44100;
  const int n = int(rate * 0.16);
  struct Mode {
    double hz, amp, decay;
  };
  const std::array<Mode, 4> modes = {{{640, 1.0, 0.034}, {1480, 0.42, 0.018}, {2630, 0.18, 0.010}, {3950, 0.07, 0.006}}};
  std::vector<double> x(std::size_t(n), 0.0);
  double lp = 0, noiseLp = 0;
  for (int i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    double s = 0;
    for (const Mode& m : modes) s += m.amp * Sin(2 * kPi * m.hz * t) * Exp(-t / m.decay);
    const double noise = HashUnit(std::uint32_t(i) + 77u) * 2.0 - 1.0;
    noiseLp += 0.25 * (noise - noiseLp);
    s += 0.35 * noiseLp * Exp(-t / 0.0025);
    const double attack = t < 0.0015 ? 0.5 - 0.5 * Cos(kPi * t / 0.0015) : 1.0;
    const double tail = i > n - 441 ? double(n - i) / 441.0 : 1.0;
    lp += 0.45 * (s * attack - lp);
    x[std::size_t(i)] = lp * tail;
  }
  return EncodeWav(ToPcm(x, 0.55), 1, rate);
}

namespace {

struct Note {
  double start, length, midi, gain, pan;  // pan -1 left .. 1 right
};

// A brass voice: harmonics that open up as the note swells, a little vibrato
// on long notes.
void AddBrass(std::vector<double>& left, std::vector<double>& right, int rate, const Note& note) {
  const double attack = 0.03, release = 0.09;
  const int i0 = int(note.start * rate);
  const int len = int((note.length + release) * rate);
  double phase = 0;
  const double f0 = MidiToHz(note.midi);
  for (int k = 0; k < len; ++k) {
    const std::size_t i = std::size_t(i0 + k);
    if (i >= left.size()) break;
    const double t = double(k) / rate;
    double env;
    if (t < attack) env = t / attack;
    else if (t < note.length) env = 0.82 + 0.18 * Exp(-(t - attack) / 0.08);
    else env = 0.82 * Exp(-(t - note.length) / (release / 3.0));
    const double vib = t > 0.25 ? 0.0035 * Sin(2 * kPi * 5.4 * t) * Clamp01((t - 0.25) / 0.3) : 0.0;
    phase += 2 * kPi * f0 * (1.0 + vib) / rate;
    double s = 0;
    for (int h = 1; h <= 12; ++h) {
      // brighter while loud: upper harmonics follow the envelope more steeply
      double a = 1.0 / (h * 0.9 + 0.1);
      double e = env;
      for (int p = 1; p < h; ++p) e *= 0.55 + 0.45 * env;
      a *= e;
      s += a * Sin(phase * h);
    }
    s *= note.gain;
    left[i] += s * (0.5 - 0.5 * note.pan) * 1.4;
    right[i] += s * (0.5 + 0.5 * note.pan) * 1.4;
  }
}

// A small room: four combs and two all-passes per channel.
void AddRoom(std::vector<double>& ch, int rate, double mix, int offset) {
  const std::array<int, 4> combLen = {1116 + offset, 1188 + offset, 1277 + offset, 1356 + offset};
  const std::array<int, 2> apLen = {556 + offset, 441 + offset};
  std::vector<double> wet(ch.size(), 0.0);
  for (int c = 0; c < 4; ++c) {
    const int d = combLen[std::size_t(c)] * rate / 44100;
    std::vector<double> buf(std::size_t(d), 0.0);
    std::size_t pos = 0;
    double damp = 0;
    for (std::size_t i = 0; i < ch.size(); ++i) {
      const double y = buf[pos];
      damp = y * 0.7 + damp * 0.3;
      buf[pos] = ch[i] + damp * 0.78;
      wet[i] += y * 0.25;
      pos = (pos + 1) % buf.size();
    }
  }
  for (int a = 0; a < 2; ++a) {
    const int d = apLen[std::size_t(a)] * rate / 44100;
    std::vector<double> buf(std::size_t(d), 0.0);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < wet.size(); ++i) {
      const double b = buf[pos];
      const double y = -wet[i] + b;
      buf[pos] = wet[i] + b * 0.5;
      wet[i] = y;
      pos = (pos + 1) % buf.size();
    }
  }
  for (std::size_t i = 0; i < ch.size(); ++i) ch[i] += mix * wet[i];
}

}  // namespace

QByteArray RenderFanfare() {
  const int rate = 44100;
  const double total = 2.6;
  std::vector<double> left(std::size_t(total * rate), 0.0), right(left.size(), 0.0);
  // C major: a rising call, a short answer, then the held chord
  const std::vector<Note> notes = {
      // lead trumpet
      {0.00, 0.11, 67, 1.0, 0.15}, {0.13, 0.11, 72, 1.0, 0.15}, {0.26, 0.11, 76, 1.0, 0.15},
      {0.39, 0.28, 79, 1.0, 0.15}, {0.72, 0.11, 76, 0.9, 0.15}, {0.86, 1.15, 79, 1.0, 0.15},
      // second trumpet a third below
      {0.00, 0.11, 64, 0.7, -0.35}, {0.13, 0.11, 67, 0.7, -0.35}, {0.26, 0.11, 72, 0.7, -0.35},
      {0.39, 0.28, 76, 0.7, -0.35}, {0.72, 0.11, 72, 0.65, -0.35}, {0.86, 1.15, 76, 0.75, -0.35},
      // horns and trombone on the final chord
      {0.39, 0.28, 60, 0.55, 0.45}, {0.86, 1.15, 72, 0.6, 0.45}, {0.86, 1.15, 67, 0.6, -0.1},
      {0.86, 1.15, 48, 0.75, 0.0},  {0.39, 0.28, 43, 0.6, 0.0},
  };
  for (const Note& n : notes) AddBrass(left, right, rate, n);
  AddRoom(left, rate, 0.22, 0);
  AddRoom(right, rate, 0.22, 23);
  // fade the room's tail to silence by the end
  const std::size_t fade = std::size_t(0.35 * rate);
  for (std::size_t i = left.size() - fade; i < left.size(); ++i) {
    const double g = double(left.size() - i) / double(fade);
    left[i] *= g * g;
    right[i] *= g * g;
  }
  std::vector<double> inter(left.size() * 2);
  for (std::size_t i = 0; i < left.size(); ++i) {
    inter[2 * i] = left[i];
    inter[2 * i + 1] = right[i];
  }
  return EncodeWav(ToPcm(inter, 0.89), 2, rate);
}

}  // namespace assetgen
