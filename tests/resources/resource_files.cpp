/*
 * Loads resource files and decodes BMP, WAV and MIDI straight from their bytes, with no library
 * decoder in between. Each parser takes the whole content of a file and returns nullopt as soon as
 * a rule it checks is broken. BMP and WAV go through the little-endian readers, MIDI lengths
 * through the big-endian one; these readers check no bounds, so the offset passed in must leave
 * enough bytes. The book box mask stands apart from the parsers and is pure arithmetic.
 */
#include "resource_files.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <tuple>

namespace shelfy_test {

QString ResourcesDir() { return QStringLiteral(SHELFY_RESOURCES_DIR); }

// A missing file and an empty one both come back empty; the parsers reject such input by its size.
QByteArray ReadResource(const QString& name) {
  QFile f(ResourcesDir() + "/" + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

namespace {

// Bytes go through uint8_t first because char may be signed: a byte of 0x80 would otherwise extend
// its sign over the higher bits.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
int U16(const QByteArray& b, qsizetype at) { return std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8; }
std::uint32_t B32(const QByteArray& b, qsizetype at) {
  return std::uint32_t(std::uint8_t(b[at])) << 24 | std::uint32_t(std::uint8_t(b[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 8 | std::uint32_t(std::uint8_t(b[at + 3]));
}

}  // namespace

std::optional<Bmp> ParseBmp(const QByteArray& b) {
  // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers the fixed
  // offsets read below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  if (U32(b, 2) != std::uint32_t(b.size())) return std::nullopt;
  Bmp out;
  const std::uint32_t offBits = U32(b, 10);
  out.headerSize = int(U32(b, 14));
  out.width = int(std::int32_t(U32(b, 18)));
  const int h = int(std::int32_t(U32(b, 22)));
  // A negative height in the header means that the rows are stored from the top down.
  out.bottomUp = h > 0;
  out.height = h < 0 ? -h : h;
  if (U16(b, 26) != 1 || U32(b, 30) != 0) return std::nullopt;  // planes, BI_RGB
  out.bitsPerPixel = U16(b, 28);
  if (out.bitsPerPixel != 8 && out.bitsPerPixel != 24) return std::nullopt;
  const std::uint32_t used = U32(b, 46);
  // With 8 bits a count of 0 stands for the full 256 colours.
  out.paletteEntries = out.bitsPerPixel == 8 ? int(used ? used : 256) : int(used);
  // Pixel data must follow the palette without a gap: 14 + 40 + 4 * 256 = 1078 for a full palette,
  // 54 for 24 bits without one.
  if (offBits != std::uint32_t(14 + out.headerSize + 4 * out.paletteEntries)) return std::nullopt;
  // Rows are padded to a multiple of 4 bytes: 162 pixels of 24 bits take 486 bytes and are stored
  // in 488.
  const int stride = (out.width * out.bitsPerPixel / 8 + 3) / 4 * 4;
  if (qsizetype(offBits) + qsizetype(stride) * out.height != b.size()) return std::nullopt;
  out.pixels.resize(std::size_t(out.width) * out.height);
  for (int row = 0; row < out.height; ++row) {
    // Turns the stored order around so that pixels always start with the top row.
    const int y = out.bottomUp ? out.height - 1 - row : row;
    const qsizetype base = offBits + qsizetype(row) * stride;
    for (int x = 0; x < out.width; ++x) {
      QRgb c;
      if (out.bitsPerPixel == 8) {
        const int i = std::uint8_t(b[base + x]);
        if (i >= out.paletteEntries) return std::nullopt;
        const qsizetype p = 14 + out.headerSize + 4 * i;
        // Colours are stored as blue, green, red; a palette entry has a fourth byte that is not
        // used.
        c = qRgb(std::uint8_t(b[p + 2]), std::uint8_t(b[p + 1]), std::uint8_t(b[p]));
      } else {
        const qsizetype p = base + 3 * x;
        c = qRgb(std::uint8_t(b[p + 2]), std::uint8_t(b[p + 1]), std::uint8_t(b[p]));
      }
      out.pixels[std::size_t(y) * out.width + x] = c;
    }
  }
  return out;
}

bool InBookBoxMask(int x, int y) {
  struct Run {
    int firstRow, lastRow;
    int firstA, firstB, lastA, lastB;  // first = A + B*r, last = A + B*r
  };
  static const Run runs[] = {{0, 11, 24, -1, 24, 2}, {12, 24, 24, -1, 47, 0}, {25, 25, 0, 0, 47, 0},
                             {26, 35, 0, 0, 72, -1}, {36, 47, -70, 2, 72, -1}};
  // The runs do not overlap, so the first one holding the row decides. In row 40 the columns go
  // from -70 + 2 * 40 = 10 to 72 - 40 = 32.
  for (const Run& r : runs) {
    if (y < r.firstRow || y > r.lastRow) continue;
    return x >= r.firstA + r.firstB * y && x <= r.lastA + r.lastB * y;
  }
  return false;
}

std::optional<Wav> ParseWav(const QByteArray& b) {
  if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") return std::nullopt;
  // The RIFF length leaves out its own 8 bytes of id and length.
  if (U32(b, 4) != std::uint32_t(b.size() - 8)) return std::nullopt;
  Wav w;
  bool haveFmt = false, haveData = false;
  qsizetype at = 12;
  while (at + 8 <= b.size()) {
    const QByteArray id = b.mid(at, 4);
    const qsizetype len = U32(b, at + 4);
    const qsizetype body = at + 8;
    if (body + len > b.size()) return std::nullopt;
    if (id == "fmt ") {
      w.format = U16(b, body);
      w.channels = U16(b, body + 2);
      w.rate = int(U32(b, body + 4));
      const int byteRate = int(U32(b, body + 8));
      const int align = U16(b, body + 12);
      w.bits = U16(b, body + 14);
      // The derived fields must agree: 16-bit stereo has an align of 4, and at 44100 Hz a byte
      // rate of 176400.
      if (align != w.channels * w.bits / 8 || byteRate != w.rate * align) return std::nullopt;
      haveFmt = true;
    } else if (id == "data" && haveFmt && w.bits == 16) {
      // Samples stay interleaved, so the data must hold whole frames of one sample per channel.
      if (len % (2 * w.channels) != 0) return std::nullopt;
      w.samples.resize(std::size_t(len / 2));
      for (qsizetype i = 0; i < len / 2; ++i) w.samples[std::size_t(i)] = std::int16_t(U16(b, body + 2 * i));
      haveData = true;
    }
    // Chunks start on even offsets: one of length 5 is followed by a pad byte that its length does
    // not count.
    at = body + len + (len & 1);
  }
  if (!haveFmt || !haveData) return std::nullopt;
  return w;
}

double Midi::SecondsAt(int tick) const {
  double s = 0;
  int last = 0, us = 500000;
  for (const auto& [t, tempo] : tempos) {
    if (t >= tick) break;
    s += double(t - last) * us / ppq / 1e6;
    last = t;
    us = tempo;
  }
  return s + double(tick - last) * us / ppq / 1e6;
}

std::optional<Midi> ParseMidi(const QByteArray& b) {
  if (b.size() < 14 || b.left(4) != "MThd" || B32(b, 4) != 6) return std::nullopt;
  Midi m;
  m.format = (std::uint8_t(b[8]) << 8) | std::uint8_t(b[9]);
  m.tracks = (std::uint8_t(b[10]) << 8) | std::uint8_t(b[11]);
  m.ppq = (std::uint8_t(b[12]) << 8) | std::uint8_t(b[13]);
  // A division with the top bit set counts SMPTE frames instead of ticks per quarter and is
  // refused.
  if (m.format > 1 || m.ppq <= 0 || m.ppq >= 0x8000) return std::nullopt;
  qsizetype at = 14;
  for (int tr = 0; tr < m.tracks; ++tr) {
    if (at + 8 > b.size() || b.mid(at, 4) != "MTrk") return std::nullopt;
    const qsizetype end = at + 8 + B32(b, at + 4);
    if (end > b.size()) return std::nullopt;
    qsizetype p = at + 8;
    int tick = 0, status = 0;
    bool ended = false;
    std::map<std::tuple<int, int>, std::vector<int>> open;  // channel, key -> on ticks
    // Reads a variable-length number of at most four bytes, 7 bits each, where a set high bit
    // means that more follow. The bytes 81 48 give 128 + 72 = 200.
    auto var = [&](int& v) {
      v = 0;
      for (int i = 0; i < 4; ++i) {
        if (p >= end) return false;
        const int c = std::uint8_t(b[p++]);
        v = (v << 7) | (c & 0x7F);
        if (!(c & 0x80)) return true;
      }
      return false;
    };
    while (p < end && !ended) {
      int delta;
      if (!var(delta)) return std::nullopt;
      tick += delta;
      int c = std::uint8_t(b[p]);
      // A byte without the high bit is already data and reuses the last status, so p moves on only
      // for a real status byte.
      if (c & 0x80) {
        ++p;
        status = c;
      } else if (status == 0) {
        return std::nullopt;
      }
      if (status == 0xFF) {
        if (p >= end) return std::nullopt;
        const int type = std::uint8_t(b[p++]);
        int len;
        if (!var(len) || p + len > end) return std::nullopt;
        if (type == 0x51 && len == 3)
          m.tempos.push_back({tick, (std::uint8_t(b[p]) << 16) | (std::uint8_t(b[p + 1]) << 8) | std::uint8_t(b[p + 2])});
        if (type == 0x58 && len == 4) m.beatsPerBar = std::uint8_t(b[p]);
        if (type == 0x2F) ended = true;
        p += len;
        // Running status does not carry over a meta event, so the next event must bring its own
        // status byte.
        status = 0;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        int len;
        if (!var(len) || p + len > end) return std::nullopt;
        p += len;
        continue;
      }
      const int kind = status & 0xF0, ch = status & 0x0F;
      // Program change and channel pressure carry one data byte, the other channel messages two.
      const int n = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
      if (p + n > end) return std::nullopt;
      const int d1 = std::uint8_t(b[p]), d2 = n == 2 ? std::uint8_t(b[p + 1]) : 0;
      p += n;
      if (kind == 0xC0) m.programs.push_back({ch, d1});
      // A note-on with velocity 0 counts as a note-off.
      const bool on = kind == 0x90 && d2 > 0, off = kind == 0x80 || (kind == 0x90 && d2 == 0);
      if (on) open[{ch, d1}].push_back(tick);
      if (off) {
        auto& v = open[{ch, d1}];
        if (v.empty()) return std::nullopt;  // an off without an on
        // When the same key is struck again before its release, the earliest open note-on is
        // paired with the first off.
        m.notes.push_back({tr, ch, d1, v.front(), tick});
        v.erase(v.begin());
      }
    }
    if (!ended) return std::nullopt;
    m.endTick = std::max(m.endTick, tick);
    // Notes still open at the end of a track are counted, not rejected, so a caller can judge
    // them.
    for (const auto& [k, v] : open) m.unmatchedNoteOns += int(v.size());
    at = end;
  }
  // Tempo events arrive track by track, and SecondsAt stops at the first later one, so they must
  // be in tick order.
  std::stable_sort(m.tempos.begin(), m.tempos.end());
  return m;
}

}  // namespace shelfy_test
