// Readers for the committed resource files, written for the tests from the
// file formats alone (not shared with the generator).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace shelfy_test {

QString ResourcesDir();
QByteArray ReadResource(const QString& name);

// The colour key of every strip.
inline constexpr QRgb kKey = 0xFF008080u;

struct Bmp {
  int width = 0, height = 0, bitsPerPixel = 0, headerSize = 0, paletteEntries = 0;
  bool bottomUp = false;
  std::vector<QRgb> pixels;  // row-major from the top, opaque
  QRgb At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};
// Parses an uncompressed 8- or 24-bit BMP; nothing on any inconsistency.
std::optional<Bmp> ParseBmp(const QByteArray& bytes);

// The book box silhouette, from its table of runs.
bool InBookBoxMask(int x, int y);

struct Wav {
  int format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<std::int16_t> samples;  // interleaved
  double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
};
std::optional<Wav> ParseWav(const QByteArray& bytes);

struct MidiNote {
  int track, channel, key, onTick, offTick;
};
struct Midi {
  int format = 0, tracks = 0, ppq = 0;
  int endTick = 0;                             // the latest end of track
  std::vector<std::pair<int, int>> tempos;     // tick, microseconds per quarter
  std::vector<std::pair<int, int>> programs;   // channel, program
  std::vector<MidiNote> notes;
  int unmatchedNoteOns = 0;
  int beatsPerBar = 4;
  double SecondsAt(int tick) const;
};
std::optional<Midi> ParseMidi(const QByteArray& bytes);

}  // namespace shelfy_test
