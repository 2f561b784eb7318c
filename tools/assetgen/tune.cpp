/*
 * Composes the tune from text tables and serialises it as a MIDI file. RenderTune reads the melody
 * and chord strings bar by bar, adds notes to one Track per instrument and joins the encoded
 * tracks behind a file header. A Track just collects events at absolute ticks, so parts may add
 * them in any order. Encode then sorts them, converts ticks to deltas and closes the track at the
 * end tick shared by all of them.
 */
#include "tune.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "detmath.h"

namespace assetgen {
namespace {

// 240 ticks for an eighth and 1920 for a bar; all positions below are built from these two.
constexpr int kEighth = kTunePpq / 2;
constexpr int kBar = 4 * kTunePpq;

// An event at an absolute tick. Order 0 is a note-off, 1 a setting or meta event and 2 a note-on.
// A key repeated without a gap is thus released before it is struck again, and a program change
// takes effect before a note on the same tick.
struct Ev {
  int tick;
  int order;  // note-offs before note-ons at the same tick
  std::vector<unsigned char> bytes;
};

class Track {
 public:
  // Channels count from 0 and must stay below 16, because the number is merged into the low four
  // bits of the status byte.
  explicit Track(int channel) : ch_(channel) {}
  void Program(int tick, int program) { Add(tick, 1, {static_cast<unsigned char>(0xC0 | ch_), static_cast<unsigned char>(program)}); }
  void Control(int tick, int cc, int value) {
    Add(tick, 1, {static_cast<unsigned char>(0xB0 | ch_), static_cast<unsigned char>(cc), static_cast<unsigned char>(value)});
  }
  // Queues the start and the end together. The length must be above zero: with equal ticks the
  // note-off would sort first and the note would keep sounding.
  void Note(int tick, int length, int key, int velocity) {
    Add(tick, 2, {static_cast<unsigned char>(0x90 | ch_), static_cast<unsigned char>(key), static_cast<unsigned char>(velocity)});
    Add(tick + length, 0, {static_cast<unsigned char>(0x80 | ch_), static_cast<unsigned char>(key), 0});
  }
  void Meta(int tick, int type, const std::string& data) {
    // The size is written as a single byte, while the format reads it as a variable-length number,
    // so data must stay under 128 bytes.
    std::vector<unsigned char> b = {0xFF, static_cast<unsigned char>(type), static_cast<unsigned char>(data.size())};
    b.insert(b.end(), data.begin(), data.end());
    Add(tick, 1, b);
  }
  QByteArray Encode(int endTick) const {
    for (const Ev& e : events_) {
      if (e.tick > endTick) {  // would ring on over the loop point
        std::fprintf(stderr, "assetgen: an event at tick %d is past the end %d\n", e.tick, endTick);
        std::abort();
      }
    }
    std::vector<Ev> ev = events_;
    // Stability keeps events of equal tick and order in the sequence they were added.
    std::stable_sort(ev.begin(), ev.end(), [](const Ev& a, const Ev& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    QByteArray body;
    int now = 0;
    for (const Ev& e : ev) {
      PutVar(body, e.tick - now);
      now = e.tick;
      for (unsigned char c : e.bytes) body.append(char(c));
    }
    // The delta of the end marker fills the silence after the last event, so every track is
    // equally long and the loop point is common to all.
    PutVar(body, endTick - now);
    body.append(char(0xFF));
    body.append(char(0x2F));
    body.append(char(0x00));
    QByteArray out("MTrk");
    const auto n = static_cast<std::uint32_t>(body.size());
    for (int i = 3; i >= 0; --i) out.append(char((n >> (8 * i)) & 0xFF));
    return out + body;
  }

 private:
  // Writes seven bits per byte, highest group first, with the top bit set on all but the last. 480
  // is 3 * 128 + 96 and becomes 0x83 0x60; 0 still takes one byte. The value can't be negative
  // here, because the events are sorted and none lies past the end.
  static void PutVar(QByteArray& b, int v) {
    unsigned char buf[5];
    int n = 0;
    buf[n++] = static_cast<unsigned char>(v & 0x7F);
    while ((v >>= 7) > 0) buf[n++] = static_cast<unsigned char>(0x80 | (v & 0x7F));
    while (n > 0) b.append(char(buf[--n]));
  }
  void Add(int tick, int order, std::vector<unsigned char> b) { events_.push_back({tick, order, std::move(b)}); }
  int ch_;
  std::vector<Ev> events_;
};

// C4 is 60. "A4" gives 9 + 12 * 5 = 69 and "Bb4" gives 70. An unknown letter makes the map lookup
// throw.
int NoteNumber(const std::string& name) {
  static const std::map<char, int> pc = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
  int n = pc.at(name[0]);
  std::size_t i = 1;
  if (i < name.size() && name[i] == 'b') {
    --n;
    ++i;
  } else if (i < name.size() && name[i] == '#') {
    ++n;
    ++i;
  }
  return n + 12 * (std::stoi(name.substr(i)) + 1);
}

// "A4:2 C5:2 R:1" -- note name or R for a rest, length in eighths.
struct MelodyNote {
  int key;  // -1 rest
  int eighths;
};
std::vector<MelodyNote> Parse(const std::string& s) {
  std::vector<MelodyNote> out;
  std::istringstream in(s);
  std::string tok;
  while (in >> tok) {
    const auto colon = tok.find(':');
    const std::string name = tok.substr(0, colon);
    out.push_back({name == "R" ? -1 : NoteNumber(name), std::stoi(tok.substr(colon + 1))});
  }
  return out;
}

// F major. Each bar is a line; every bar adds up to eight eighths.
const char* const kMelody[kTuneBars] = {
    // A
    "A4:2 C5:2 F5:3 E5:1", "D5:2 A4:2 F4:4", "Bb4:2 D5:2 F5:2 D5:2", "C5:3 Bb4:1 A4:2 G4:2",
    "A4:2 C5:2 F5:3 G5:1", "A5:2 G5:1 F5:1 E5:2 C5:2", "D5:2 Bb4:2 C5:2 E5:2", "F5:6 R:2",
    // A'
    "A4:2 C5:2 F5:3 E5:1", "D5:2 E5:1 F5:1 A5:4", "G5:2 F5:2 D5:2 Bb4:2", "C5:4 E5:2 G5:2",
    "E5:2 C5:2 A4:2 C5:2", "F5:3 E5:1 D5:2 A4:2", "Bb4:2 A4:1 G4:1 C5:2 E5:2", "F5:4 R:2 C5:1 D5:1",
    // B
    "D5:3 C5:1 D5:2 F5:2", "E5:3 D5:1 C5:4", "C5:3 Bb4:1 A4:2 C5:2", "D5:4 A4:2 D5:2",
    "Bb4:2 D5:2 G5:3 F5:1", "E5:2 C5:2 G5:4", "A5:2 G5:2 F5:2 E5:2", "D5:2 Bb4:2 G4:2 C5:2",
    // A'' -- its last bar turns back to the first
    "A4:2 C5:2 F5:3 E5:1", "D5:2 A4:2 F4:4", "Bb4:2 D5:2 F5:2 D5:2", "C5:3 Bb4:1 A4:2 G4:2",
    "A4:2 C5:2 F5:3 G5:1", "A5:2 G5:1 F5:1 E5:2 C5:2", "F5:2 D5:2 E5:2 C5:2", "Bb4:2 G4:2 E4:2 G4:2",
};

// One or two chords a bar, each "root quality".
const char* const kChords[kTuneBars] = {
    "F", "Dm", "Bb", "C", "F", "Am", "Bb C", "F",                 //
    "F", "Dm", "Bb", "C", "Am", "Dm", "Gm7 C7", "F",              //
    "Bb", "C", "Am", "Dm", "Gm", "C", "Am Dm", "Gm7 C7",          //
    "F", "Dm", "Bb", "C", "F", "Am", "Bb C", "Gm7 C7",            //
};

struct Chord {
  int root;                // pitch class
  std::vector<int> tones;  // pitch classes, root first
};

// A 'b' directly after the letter is a flat; what remains selects the intervals, and an unknown
// quality falls back to a major triad. "Gm7" yields root 7 and tones 7, 10, 2, 5.
Chord ParseChord(const std::string& s) {
  std::string root = s.substr(0, 1);
  std::size_t i = 1;
  if (i < s.size() && s[i] == 'b') root += s[i++];
  const std::string q = s.substr(i);
  const int r = ((NoteNumber(root + "0") % 12) + 12) % 12;
  std::vector<int> iv = {0, 4, 7};
  if (q == "m") iv = {0, 3, 7};
  else if (q == "m7") iv = {0, 3, 7, 10};
  else if (q == "7") iv = {0, 4, 7, 10};
  Chord c{r, {}};
  for (int v : iv) c.tones.push_back((r + v) % 12);
  return c;
}

// The chords of a bar with their start tick and length.
struct Span {
  int tick, length;
  Chord chord;
};
// Divides the bar evenly among its chords. Bar 6, "Bb C", gives spans at ticks 11520 and 12480,
// each 960 long.
std::vector<Span> ChordsOfBar(int bar) {
  std::istringstream in(kChords[bar]);
  std::vector<std::string> names;
  std::string t;
  while (in >> t) names.push_back(t);
  std::vector<Span> out;
  const int len = kBar / int(names.size());
  for (std::size_t k = 0; k < names.size(); ++k) out.push_back({bar * kBar + int(k) * len, len, ParseChord(names[k])});
  return out;
}

// Nearest octave of a pitch class inside [lo, lo + 11].
int InRange(int pc, int lo) {
  // The remainder of a negative number is negative in C++, hence the second modulo. For pc 0 and
  // lo 53, -53 % 12 is -5, which becomes 7 and gives 60.
  int n = lo + ((pc - lo) % 12 + 12) % 12;
  return n;
}

// Small, repeatable differences in loudness so the parts breathe.
int Humanize(int velocity, int salt) { return std::clamp(velocity + int(Hash(std::uint32_t(salt)) % 7) - 3, 1, 127); }

}  // namespace

QByteArray RenderTune() {
  const int end = kTuneBars * kBar;
  Track meta(0);
  meta.Meta(0, 0x03, "Shelfy");
  // Tempo is stored as microseconds per quarter, here 535714, in three bytes with the highest
  // first.
  const int usPerQuarter = 60000000 / kTuneBpm;
  meta.Meta(0, 0x51, std::string{char((usPerQuarter >> 16) & 0xFF), char((usPerQuarter >> 8) & 0xFF), char(usPerQuarter & 0xFF)});
  meta.Meta(0, 0x58, std::string{4, 2, 24, 8});
  // The brace list keeps the zero byte as part of the string. -1 means one flat, and 0 means
  // major.
  meta.Meta(0, 0x59, std::string{char(-1), 0});  // F major

  // melody: flute, a clarinet in the bridge; vibraphone an octave below
  Track melody(0), vibes(1), keys(2), pad(3), bass(4), drums(9);
  melody.Meta(0, 0x03, "Melody");
  melody.Program(0, 73);
  melody.Control(0, 7, 100);
  melody.Control(0, 10, 64);
  melody.Control(0, 91, 40);
  melody.Program(16 * kBar, 71);
  melody.Program(24 * kBar, 73);
  vibes.Meta(0, 0x03, "Vibraphone");
  vibes.Program(0, 11);
  vibes.Control(0, 7, 70);
  vibes.Control(0, 10, 44);
  vibes.Control(0, 91, 50);
  for (int bar = 0; bar < kTuneBars; ++bar) {
    int t = bar * kBar;
    int k = 0;
    const std::vector<MelodyNote> notes = Parse(kMelody[bar]);
    int eighths = 0;
    for (const MelodyNote& n : notes) eighths += n.eighths;
    // Each bar starts at its own multiple of kBar, so a wrong sum would leave a gap or overlap the
    // next bar rather than shift the whole tune.
    if (eighths != 8) {
      std::fprintf(stderr, "assetgen: melody bar %d has %d eighths\n", bar + 1, eighths);
      std::abort();
    }
    for (const MelodyNote& n : notes) {
      const int len = n.eighths * kEighth;
      if (n.key >= 0) {
        // True on the first and third beat. Bars have four beats, so the parity of the absolute
        // beat number is enough.
        const bool strong = (t % kTunePpq) == 0 && ((t / kTunePpq) % 2) == 0;
        // Ending 24 ticks early separates repeated notes; the shortest, an eighth, still sounds
        // for 216.
        melody.Note(t, len - 24, n.key, Humanize(strong ? 96 : 84, bar * 16 + k));
        // Silent in bars 16 to 23, counted from 0. Long notes are capped at two quarters, so six
        // eighths last 936 ticks instead of 1416.
        if (bar < 16 || bar >= 24) vibes.Note(t, std::min(len, 2 * kTunePpq) - 24, n.key - 12, Humanize(56, bar * 16 + k + 500));
      }
      t += len;
      ++k;
    }
  }

  // electric piano: broken chords in eighths
  keys.Meta(0, 0x03, "Piano");
  keys.Program(0, 4);
  keys.Control(0, 7, 78);
  keys.Control(0, 10, 84);
  keys.Control(0, 91, 45);
  // strings: soft sustained chords
  pad.Meta(0, 0x03, "Strings");
  pad.Program(0, 48);
  pad.Control(0, 7, 62);
  pad.Control(0, 10, 52);
  pad.Control(0, 91, 60);
  // bass: root and fifth with a walking step into the next chord
  bass.Meta(0, 0x03, "Bass");
  bass.Program(0, 32);
  bass.Control(0, 7, 100);
  bass.Control(0, 10, 64);
  for (int bar = 0; bar < kTuneBars; ++bar) {
    for (const Span& s : ChordsOfBar(bar)) {
      const std::vector<int>& pcs = s.chord.tones;
      const int root = InRange(pcs[0], 53), third = InRange(pcs[1], 57), fifth = InRange(pcs[2], 57);
      // The third moves up an octave unless that would pass 72. An F chord gives 53 60 69 60 65 60
      // 57 60; a half-bar chord plays only the first four.
      const int pattern[8] = {root, fifth, third + 12 > 72 ? third : third + 12, fifth, root + 12, fifth, third, fifth};
      const int steps = s.length / kEighth;
      for (int e = 0; e < steps; ++e) {
        const int v = e % 2 == 0 ? 66 : 54;
        keys.Note(s.tick + e * kEighth, kEighth - 20, pattern[e % 8], Humanize(v, s.tick + e));
      }
      for (int pc : pcs) pad.Note(s.tick, s.length - 10, InRange(pc, 55), Humanize(48, s.tick + pc));
      const int broot = InRange(pcs[0], 36);
      // Searching from broot + 1 always places the fifth above the root: for F, 41 and 48.
      const int bfifth = InRange(pcs[2], broot + 1);
      if (s.length == kBar) {
        bass.Note(s.tick, 3 * kEighth - 30, broot, Humanize(92, s.tick));
        bass.Note(s.tick + 3 * kEighth, kEighth - 20, broot, Humanize(70, s.tick + 1));
        bass.Note(s.tick + 4 * kEighth, 2 * kEighth - 30, bfifth, Humanize(84, s.tick + 2));
        bass.Note(s.tick + 6 * kEighth, 2 * kEighth - 30, InRange(pcs[1], broot), Humanize(78, s.tick + 3));
      } else {
        bass.Note(s.tick, 3 * kEighth - 30, broot, Humanize(90, s.tick));
        bass.Note(s.tick + 3 * kEighth, kEighth - 20, bfifth, Humanize(72, s.tick + 1));
      }
    }
  }

  // drums: kick, side stick on two and four, hi-hat eighths
  drums.Meta(0, 0x03, "Drums");
  drums.Control(0, 7, 84);
  for (int bar = 0; bar < kTuneBars; ++bar) {
    const int b = bar * kBar;
    drums.Note(b, 60, 36, Humanize(84, b));
    drums.Note(b + 2 * kTunePpq, 60, 36, Humanize(76, b + 1));
    if (bar % 2 == 1) drums.Note(b + 5 * kEighth, 60, 36, Humanize(60, b + 2));
    drums.Note(b + kTunePpq, 60, 37, Humanize(70, b + 3));
    drums.Note(b + 3 * kTunePpq, 60, 37, Humanize(74, b + 4));
    for (int e = 0; e < 8; ++e) {
      // The last eighth of every eighth bar rings for 230 ticks instead of 60, leading into the
      // next section.
      const bool open = bar % 8 == 7 && e == 7;
      drums.Note(b + e * kEighth, open ? kEighth - 10 : 60, open ? 46 : 42, Humanize(e % 2 == 0 ? 58 : 40, b + 10 + e));
    }
    if (bar == 16 || bar == 24) drums.Note(b, kTunePpq, 49, 64);
  }

  QByteArray out("MThd");
  // Chunk length 6, format 1 and seven tracks. The 7 must match the list in the loop below, where
  // the tempo track has to come first.
  for (int c : {0, 0, 0, 6, 0, 1, 0, 7}) out.append(char(c));
  out.append(char((kTunePpq >> 8) & 0xFF));
  out.append(char(kTunePpq & 0xFF));
  for (const Track* t : {&meta, &melody, &vibes, &keys, &pad, &bass, &drums}) out += t->Encode(end);
  return out;
}

}  // namespace assetgen
