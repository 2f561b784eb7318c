// The rendered loop in the cache folder: how long a pass is, what the key
// depends on, that nothing but a whole, matching file is ever read, and
// that the loop plays as the tune repeated without end would sound.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "resource_files.h"
#include "soundfont_search.h"
#include "tune_loop.h"

namespace shelfy {
namespace {

// Builds small MIDI files and synthetic recordings in memory, passes them through the loop code
// and compares what comes back. Midi supplies tunes of known length for the pass length and the
// key. Recording makes a pass with its tail, Producer hands it to WriteLoopFile, LoopFile::Open
// reads it back under the key and rate it was written with, and Play collects what a LoopPlayer
// renders. The file tests share a fixture whose temporary folder starts empty for each test, so a
// listing of it shows what a writer left. The last test renders the shipped tune with a real
// SoundFont instead.
constexpr int kRate = 44100;

std::vector<char> Bytes(const QByteArray& b) { return std::vector<char>(b.begin(), b.end()); }

// A standard MIDI file of the given division and tracks (bare event bytes,
// end of track appended).
std::vector<char> Midi(std::uint16_t division, const std::vector<std::vector<unsigned char>>& tracks) {
  // Header length 6, format 1, then track count and division, high byte first. The count fills
  // only the low byte, so 255 tracks are the most this can describe.
  std::vector<unsigned char> f{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<unsigned char>(tracks.size()),
                               static_cast<unsigned char>(division >> 8), static_cast<unsigned char>(division & 0xFF)};
  for (std::vector<unsigned char> t : tracks) {
    // The end of track has delta 0, so a track ends on the tick of its last event and its length
    // is the sum of the deltas given.
    t.insert(t.end(), {0x00, 0xFF, 0x2F, 0x00});
    // Taken after the end of track is appended, because the chunk length must cover those four
    // bytes too.
    const std::uint32_t n = static_cast<std::uint32_t>(t.size());
    f.insert(f.end(), {'M', 'T', 'r', 'k', static_cast<unsigned char>(n >> 24), static_cast<unsigned char>(n >> 16),
                       static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n)});
    f.insert(f.end(), t.begin(), t.end());
  }
  return std::vector<char>(f.begin(), f.end());
}

struct LengthCase {
  const char* name;
  std::vector<char> midi;
  std::uint64_t frames;
};

// 0x87 0x40 is 7 * 128 + 64 = 960 ticks, two beats of 480, which take 1 s at the default 500000
// microseconds a beat. The third case plays one beat at 0x07A120 = 500000 and one at 0x03D090 =
// 250000, so 0.75 s or 33075 frames. In the time code case 0xE7 is -25 as a signed byte: 25 * 40 =
// 1000 ticks a second, and 0x87 0x68 is 1000 ticks.
TEST(TuneFrames, FollowsTheTempoMapToTheLastTracksEnd) {
  // 960 ticks are written as the delta 0x87 0x40.
  const std::vector<LengthCase> cases{
      {"two beats at the default 120 a minute", Midi(480, {{0x00, 0x90, 60, 64, 0x87, 0x40, 0x80, 60, 0}}), kRate},
      {"a second a beat", Midi(480, {{0x00, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40, 0x87, 0x40, 0x90, 60, 0}}), 2 * kRate},
      {"twice as fast after the first beat",
       Midi(480, {{0x00, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0x83, 0x60, 0x90, 60, 0}}),
       kRate * 3 / 4},
      {"the later of two tracks", Midi(480, {{0x83, 0x60, 0x90, 60, 0}, {0x87, 0x40, 0x90, 61, 0}}), kRate},
      {"time code: 25 frames of 40 ticks", Midi(static_cast<std::uint16_t>((0xE7 << 8) | 40), {{0x87, 0x68, 0x90, 60, 0}}), kRate},
      {"no time at all", Midi(480, {{}}), 0},
      {"no MIDI file", std::vector<char>{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 1, 0, 1, 1, 0x60}, 0},
  };
  for (const LengthCase& c : cases) EXPECT_EQ(TuneFrames(c.midi, kRate), c.frames) << c.name;
}

TEST(TuneFrames, TheShippedTuneIsOnePassToItsLastBarLine) {
  const QByteArray file = shelfy_test::ReadResource("shelfy.mid");
  const auto midi = shelfy_test::ParseMidi(file);
  ASSERT_TRUE(midi);
  const double seconds = midi->SecondsAt(midi->endTick);
  // A parse that found next to nothing would give a length near zero, and the comparison below
  // would then prove little.
  ASSERT_GT(seconds, 10.0);
  // The expected length comes from the test's own parser in floating point, so one frame is
  // allowed for rounding.
  EXPECT_NEAR(double(TuneFrames(Bytes(file), kRate)), seconds * kRate, 1.0);
}

TEST(TuneFrames, CutFilesNeverClaimMoreThanTheWhole) {
  const std::vector<char> whole = Bytes(shelfy_test::ReadResource("shelfy.mid"));
  const std::uint64_t all = TuneFrames(whole, kRate);
  // Starts with an empty file. The step of 5 lets the cuts fall at changing places inside chunk
  // headers, deltas and events.
  for (std::size_t cut = 0; cut < whole.size(); cut += 5) {
    EXPECT_LE(TuneFrames(std::vector<char>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)), kRate), all) << cut;
  }
}

// Returns a fresh set on each call, so a test can alter one field and know that the rest still
// equals the base.
LoopInputs BaseInputs() {
  LoopInputs in;
  in.midi = Midi(480, {{0x00, 0x90, 60, 64, 0x87, 0x40, 0x80, 60, 0}});
  in.soundFontPath = "/usr/share/sounds/sf2/Font.sf2";
  in.soundFontSize = 1000;
  in.soundFontModifiedNs = 1234567890123LL;
  in.sampleRate = kRate;
  in.synthVersion = "2.3.1";
  in.synthSettings = "gain=0.95";
  return in;
}

TEST(LoopKey, ChangesWithEachInputAndOnlyWithThem) {
  const LoopKey base = MakeLoopKey(BaseInputs());
  // Two separately built sets of equal values must give one key; otherwise a cached file would not
  // be found again.
  EXPECT_EQ(MakeLoopKey(BaseInputs()), base);
  const std::vector<std::pair<const char*, void (*)(LoopInputs&)>> changes{
      {"tune", [](LoopInputs& in) { in.midi.back() = 1; }},
      {"font path", [](LoopInputs& in) { in.soundFontPath += "x"; }},
      {"font size", [](LoopInputs& in) { ++in.soundFontSize; }},
      {"font time", [](LoopInputs& in) { ++in.soundFontModifiedNs; }},
      {"rate", [](LoopInputs& in) { in.sampleRate = 48000; }},
      {"synth version", [](LoopInputs& in) { in.synthVersion = "2.3.2"; }},
      {"settings", [](LoopInputs& in) { in.synthSettings = "gain=0.96"; }},
  };
  // Holds the base key and those of the earlier changes, so a new key must differ from each of
  // them and not just from the base.
  std::set<LoopKey> seen{base};
  for (const auto& [name, change] : changes) {
    LoopInputs in = BaseInputs();
    change(in);
    EXPECT_TRUE(seen.insert(MakeLoopKey(in)).second) << name;
  }
  // The same bytes cut into fields another way are other inputs.
  LoopInputs one = BaseInputs(), other = BaseInputs();
  one.soundFontPath = "/afont/b";
  for (const char c : std::string("font/a")) other.midi.push_back(c);
  other.soundFontPath = "/b";
  EXPECT_NE(MakeLoopKey(one), MakeLoopKey(other));
}

TEST(LoopKey, TheSoundFontOnDiskIsKnownBySizeTimeAndWhereItReallyIs) {
  QTemporaryDir dir;
  const std::string font = dir.filePath(QStringLiteral("font.sf2")).toStdString();
  const std::string link = dir.filePath(QStringLiteral("default.sf2")).toStdString();
  // The temporary stream is destroyed at the end of the statement, which closes the file, so its 8
  // bytes are written before the key is taken.
  std::ofstream(font) << "sfbk one";
  ASSERT_EQ(symlink(font.c_str(), link.c_str()), 0);
  const std::vector<char> midi = BaseInputs().midi;
  // Rate, version, settings and tune stay fixed here, so two keys can differ only through the font
  // file. No inputs for a path gives no key.
  const auto key = [&](const std::string& path) {
    const auto in = LoopInputsFor(path, midi, kRate, "v", "s");
    return in ? std::optional<LoopKey>(MakeLoopKey(*in)) : std::nullopt;
  };
  const auto first = key(font);
  ASSERT_TRUE(first);
  EXPECT_EQ(key(link), first) << "a link is the font it names";
  // Same size, another time.
  timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
  // UTIME_OMIT leaves the access time alone; the modification time becomes 1000000 s after the
  // epoch, far from the time at which the file was just written.
  ASSERT_EQ(utimensat(AT_FDCWD, font.c_str(), times, 0), 0);
  const auto touched = key(font);
  EXPECT_NE(touched, first);
  // Same time, another size.
  std::ofstream(font, std::ios::app) << "more";
  // Appending moved the modification time, so it is put back. Only the size, now 12 bytes instead
  // of 8, is left to tell the two apart.
  ASSERT_EQ(utimensat(AT_FDCWD, font.c_str(), times, 0), 0);
  EXPECT_NE(key(font), touched);
  EXPECT_FALSE(key(dir.filePath(QStringLiteral("none.sf2")).toStdString()));
}

TEST(TuneCacheFolder, FollowsTheXdgRules) {
  // Copied into strings before the first setenv, since the pointers getenv returns may not survive
  // a change to the environment. The variables belong to the whole process, so later tests would
  // see what is set here.
  const std::string cache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_CACHE_HOME", "/c", 1);
  setenv("HOME", "/h", 1);
  EXPECT_EQ(TuneCacheFolder(), "/c/shelfy");
  // A relative value is passed over as if the variable were not set, and the folder under HOME is
  // used.
  setenv("XDG_CACHE_HOME", "relative", 1);
  EXPECT_EQ(TuneCacheFolder(), "/h/.cache/shelfy");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(TuneCacheFolder(), "/h/.cache/shelfy");
  unsetenv("HOME");
  // With neither variable to build on the answer is an empty string, not a path such as
  // /.cache/shelfy at the root.
  EXPECT_EQ(TuneCacheFolder(), "");
  setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  setenv("HOME", home.c_str(), 1);
  // The slash in the tune's name becomes an underscore, so the file lies directly in the cache
  // folder and needs no subfolder.
  EXPECT_EQ(LoopFilePath("/c/shelfy", "a/b.mid"), "/c/shelfy/a_b.mid.loop");
}

// A pass of `loop` frames and a tail of `tail`: every sample differs from
// its neighbours, and the tail decays like a ringing note.
std::vector<std::int16_t> Recording(std::uint64_t loop, std::uint64_t tail) {
  // Two samples a frame, left at 2 * f and right at 2 * f + 1: a pass of 5000 and a tail of 1500
  // make 13000 samples.
  std::vector<std::int16_t> s(2 * (loop + tail));
  std::uint32_t x = 12345;
  for (std::uint64_t f = 0; f < loop + tail; ++f) {
    // A generator with a fixed seed; unsigned arithmetic wraps by definition, so equal arguments
    // give the same samples on every run.
    x = x * 1103515245u + 12345u;
    // Full level through the pass, then a fall from 1 at the first tail frame through about 0.05
    // halfway to about 0.0025 at the end.
    const double decay = f < loop ? 1.0 : std::exp(-6.0 * double(f - loop) / double(tail));
    // The top 12 bits of x give noise from -2048 to 2047, so the peak stays within 9000 + 2048 =
    // 11048. Two overlapping passes therefore reach at most 22096 and fit in 16 bits.
    const double v = 9000.0 * std::sin(double(f) * 0.05) * decay + double(int(x >> 20) - 2048) * decay;
    s[2 * f] = static_cast<std::int16_t>(v);
    s[2 * f + 1] = static_cast<std::int16_t>(-v / 2);
  }
  return s;
}

// Hands out the recording in blocks of an awkward size.
FrameProducer Producer(const std::vector<std::int16_t>& s, std::size_t block = 777) {
  // The position sits behind a shared pointer so that copies of the callable go on from one place
  // instead of each starting over.
  auto at = std::make_shared<std::size_t>(0);
  // The recording is captured by reference and must outlive the producer.
  return [&s, at, block](std::int16_t* out, std::size_t max) {
    // With 6500 frames and enough room in each call this gives eight blocks of 777, one of 284 and
    // then 0, the sign that nothing is left.
    const std::size_t n = std::min({max, block, s.size() / 2 - *at});
    std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(2 * *at), 2 * n, out);
    *at += n;
    return n;
  };
}

class LoopFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name = "tune.mid.loop") const { return m_dir.filePath(QString::fromLatin1(name)).toStdString(); }
  // An arbitrary key of one repeated byte. The file tests need only equal and unequal keys, not
  // ones derived from real inputs.
  LoopKey Key(std::uint8_t seed = 1) const {
    LoopKey k{};
    k.fill(seed);
    return k;
  }
  // Names that begin with a dot are listed too, which is how forgotten temporary files show up.
  // Sorted, because the directory order is unspecified.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_dir.path().toStdString())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  QTemporaryDir m_dir;
};

// What the player gives, in calls of `block` frames.
std::vector<std::int16_t> Play(LoopPlayer& player, std::size_t frames, int block = 1000) {
  std::vector<std::int16_t> out(2 * frames);
  for (std::size_t at = 0; at < frames; at += static_cast<std::size_t>(block)) {
    // The last call is shorter when the total is no multiple of the block: 15321 frames in calls
    // of 1000 end with one of 321.
    const int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), frames - at));
    player.Render(out.data() + 2 * at, n);
  }
  return out;
}

TEST_F(LoopFileTest, ALoopPlaysAsTheTuneRepeatedWithoutEnd) {
  // The tail is shorter than the pass, so no more than two passes sound at once.
  constexpr std::uint64_t kLoop = 5000, kTail = 1500;
  const std::vector<std::int16_t> r = Recording(kLoop, kTail);
  ASSERT_TRUE(WriteLoopFile(Path(), Key(), kRate, kLoop, Producer(r)));
  auto file = LoopFile::Open(Path(), Key(), kRate);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->LoopFrames(), kLoop);
  EXPECT_EQ(file->TailFrames(), kTail);
  LoopPlayer player(std::move(file));
  player.Play(true);
  constexpr std::size_t kFrames = 3 * kLoop + 321;
  const std::vector<std::int16_t> out = Play(player, kFrames);
  // Every pass starts where the one before ends, and the one before still
  // rings into it; the first starts clean.
  for (std::size_t f = 0; f < kFrames; ++f) {
    for (int c = 0; c < 2; ++c) {
      int expected = 0;
      // Adds up each pass begun by frame f that still sounds. At f = 5100 that is r at 5100, the
      // first pass's tail, plus r at 100 of the second. At f = 11600 the second pass is 6600
      // frames old, past its 6500, and only frame 1600 of the third counts.
      for (std::uint64_t start = 0; start <= f; start += kLoop) {
        if (f - start < kLoop + kTail) expected += r[2 * (f - start) + static_cast<std::size_t>(c)];
      }
      expected = std::clamp(expected, -32768, 32767);
      // Stops at the first difference; one wrong offset would otherwise report thousands of
      // frames.
      ASSERT_EQ(out[2 * f + static_cast<std::size_t>(c)], expected) << "frame " << f << " channel " << c;
    }
  }
  EXPECT_FALSE(player.Finished()) << "a loop never ends";
}

TEST_F(LoopFileTest, PlayedOnceThePassRingsOutThenEnds) {
  constexpr std::uint64_t kLoop = 4000, kTail = 900;
  const std::vector<std::int16_t> r = Recording(kLoop, kTail);
  ASSERT_TRUE(WriteLoopFile(Path(), Key(), kRate, kLoop, Producer(r)));
  LoopPlayer player(LoopFile::Open(Path(), Key(), kRate));
  player.Play(false);
  // Asks for 500 frames more than the recording holds, so the end falls inside a call and further
  // calls follow it.
  const std::vector<std::int16_t> out = Play(player, kLoop + kTail + 500, 512);
  EXPECT_TRUE(player.Finished());
  EXPECT_TRUE(std::equal(r.begin(), r.end(), out.begin()));
  // What follows the recording must be written as silence, not left for the caller to clear.
  EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(r.size()), out.end(), [](std::int16_t v) { return v == 0; }));

  // Paused it is silent and stays where it was; rewound it starts over.
  player.Rewind();
  EXPECT_FALSE(player.Finished());
  player.Play(false);
  const std::vector<std::int16_t> head = Play(player, 100);
  player.Pause();
  const std::vector<std::int16_t> paused = Play(player, 100);
  EXPECT_TRUE(std::all_of(paused.begin(), paused.end(), [](std::int16_t v) { return v == 0; }));
  player.Play(false);
  const std::vector<std::int16_t> next = Play(player, 100);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), r.begin()));
  // Sample 200 is frame 100, where the head stopped: the 100 frames rendered while paused did not
  // move the position.
  EXPECT_TRUE(std::equal(next.begin(), next.end(), r.begin() + 200));
}

TEST_F(LoopFileTest, ALoopTakesOverAtAnyPositionOfTheTune) {
  constexpr std::uint64_t kLoop = 3000, kTail = 700;
  const std::vector<std::int16_t> r = Recording(kLoop, kTail);
  ASSERT_TRUE(WriteLoopFile(Path(), Key(), kRate, kLoop, Producer(r)));
  LoopPlayer whole(LoopFile::Open(Path(), Key(), kRate));
  whole.Play(true);
  const std::vector<std::int16_t> reference = Play(whole, 3 * kLoop);
  // Just after the start, the last frame before the join, the join itself, the middle of the 700
  // frame tail ringing into the second pass, and the third pass. Positions count along the endless
  // tune: 3350 must carry the first pass's tail, which frame 350 does not have.
  for (const std::uint64_t from : {std::uint64_t{1}, kLoop - 1, kLoop, kLoop + 350, 2 * kLoop + 5}) {
    LoopPlayer later(LoopFile::Open(Path(), Key(), kRate));
    later.Seek(from);
    later.Play(true);
    const std::vector<std::int16_t> out = Play(later, 3 * kLoop - from);
    EXPECT_TRUE(std::equal(out.begin(), out.end(), reference.begin() + static_cast<std::ptrdiff_t>(2 * from))) << from;
  }
}

TEST_F(LoopFileTest, OnlyAWholeMatchingFileIsEverRead) {
  constexpr std::uint64_t kLoop = 2000, kTail = 300;
  const std::vector<std::int16_t> r = Recording(kLoop, kTail);
  ASSERT_TRUE(WriteLoopFile(Path(), Key(), kRate, kLoop, Producer(r)));
  QFile good(QString::fromStdString(Path()));
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  const QByteArray bytes = good.readAll();
  good.close();
  // The undamaged file opens, so the refusals below come from the one thing changed in each case.
  ASSERT_TRUE(LoopFile::Open(Path(), Key(), kRate));
  EXPECT_FALSE(LoopFile::Open(Path(), Key(2), kRate)) << "another key";
  EXPECT_FALSE(LoopFile::Open(Path(), Key(), 48000)) << "another rate";

  // Changes one bit of a fresh copy, so the damage of different cases does not add up.
  const auto flip = [&](qsizetype at) {
    QByteArray b = bytes;
    b[at] = static_cast<char>(b[at] ^ 0x10);
    return b;
  };
  // Overwrites eight bytes of a copy, lowest byte first, to put a chosen count into a header
  // field.
  const auto putLe = [&](qsizetype at, std::uint64_t v) {
    QByteArray b = bytes;
    for (int i = 0; i < 8; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
    return b;
  };
  // As long as the good file, so its length alone cannot give it away.
  QByteArray garbage(bytes.size(), '\0');
  for (qsizetype i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919) >> 3);
  // A frame is two 16-bit samples, 4 bytes, hence the cut by 4. The claim of 2^63 - 1 frames would
  // not fit in 64 bits once multiplied by 4, so a size computed without care could wrap round to a
  // small one.
  const std::vector<std::pair<const char*, QByteArray>> bad{
      {"empty", QByteArray()},
      {"header only", bytes.left(80)},
      {"cut by a frame", bytes.left(bytes.size() - 4)},
      {"cut by a byte", bytes.left(bytes.size() - 1)},
      {"one byte more", bytes + 'x'},
      {"a sample changed", flip(bytes.size() / 2)},
      {"the last sample changed", flip(bytes.size() - 1)},
      {"magic", flip(0)},
      {"version", flip(8)},
      {"channels", flip(16)},
      {"key", flip(60)},
      {"checksum", flip(41)},
      {"a longer pass claimed", putLe(24, kLoop + 1)},
      {"a tail longer than the pass", putLe(32, kLoop + 1)},
      {"frames beyond any file", putLe(24, ~std::uint64_t{0} / 2)},
      {"garbage of the same length", garbage},
  };
  for (const auto& [name, content] : bad) {
    QFile f(QString::fromStdString(Path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    EXPECT_FALSE(LoopFile::Open(Path(), Key(), kRate)) << name;
  }
  // Neither a folder nor a FIFO under its name is opened, and nothing waits.
  std::filesystem::remove(Path());
  std::filesystem::create_directory(Path());
  EXPECT_FALSE(LoopFile::Open(Path(), Key(), kRate));
  std::filesystem::remove(Path());
  // Opening a FIFO for reading normally blocks until a writer comes. None ever does here, so a
  // blocking open would show as a test that hangs.
  ASSERT_EQ(mkfifo(Path().c_str(), 0600), 0);
  EXPECT_FALSE(LoopFile::Open(Path(), Key(), kRate));
}

TEST_F(LoopFileTest, AFileThatCannotBeWrittenWholeLeavesNothingBehind) {
  // 2300 frames in all; the pass lengths below are chosen against that number.
  const std::vector<std::int16_t> r = Recording(2000, 300);
  // Its folder's place is taken by a file.
  std::ofstream(Path("taken")) << "x";
  EXPECT_FALSE(WriteLoopFile(Path("taken") + "/tune.loop", Key(), kRate, 2000, Producer(r)));
  // Fewer frames than a pass; more tail than a pass; no pass at all.
  EXPECT_FALSE(WriteLoopFile(Path(), Key(), kRate, 2301, Producer(r)));
  // A pass of 1000 leaves 1300 frames of tail, longer than the pass itself.
  EXPECT_FALSE(WriteLoopFile(Path(), Key(), kRate, 1000, Producer(r)));
  EXPECT_FALSE(WriteLoopFile(Path(), Key(), kRate, 0, Producer(r)));
  // Called off.
  std::atomic<bool> cancel{true};
  // The flag is already set when the call starts, so even a producer with a full recording to give
  // must not lead to a file.
  EXPECT_FALSE(WriteLoopFile(Path(), Key(), kRate, 2000, Producer(r), &cancel));
  EXPECT_EQ(Files(), std::vector<std::string>{"taken"});
}

TEST_F(LoopFileTest, WhatADeadRenderLeftBehindGoesWithTheNextOne) {
  const std::vector<std::int16_t> r = Recording(2000, 300);
  // Leftovers carry the target's name between a leading dot and a random-looking ending. The third
  // belongs to another tune.
  const std::string old = Path(".tune.mid.loop.abcdef"), fresh = Path(".tune.mid.loop.ghijkl"), other = Path(".other.loop.abcdef");
  for (const std::string& p : {old, fresh, other}) std::ofstream(p) << "half";
  timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, old.c_str(), longAgo, 0), 0);
  // Made as old as the first, so only its name can be what spares it. The fresh one is spared by
  // its age, since a writer may still be busy with it.
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), longAgo, 0), 0);
  ASSERT_TRUE(WriteLoopFile(Path(), Key(), kRate, 2000, Producer(r)));
  EXPECT_EQ(Files(), (std::vector<std::string>{".other.loop.abcdef", ".tune.mid.loop.ghijkl", "tune.mid.loop"}));
}

TEST_F(LoopFileTest, ReadersAlwaysFindAWholeFileWhileTwoGamesWriteIt) {
  constexpr std::uint64_t kLoop = 30000, kTail = 1000;
  const std::vector<std::int16_t> a = Recording(kLoop, kTail);
  std::vector<std::int16_t> b = a;
  // A third of the level, so a file mixed from both writers matches neither recording.
  for (auto& v : b) v = static_cast<std::int16_t>(v / 3);
  // Set to two before the threads start, so the reading loop cannot end before a slow one has
  // begun.
  std::atomic<int> writing{2};
  std::atomic<bool> failed{false};
  const auto writer = [&](const std::vector<std::int16_t>& s) {
    for (int i = 0; i < 5; ++i) failed = failed || !WriteLoopFile(Path(), Key(), kRate, kLoop, Producer(s, 4096));
    --writing;
  };
  // std::thread copies its arguments; the references keep both writers on recordings that live
  // until after the joins.
  std::thread first(writer, std::cref(a)), second(writer, std::cref(b));
  int opened = 0;
  std::vector<std::int16_t> head(2 * kLoop);
  // Once one is there, a whole one is always there.
  bool missed = false;
  const auto check = [&] {
    auto file = LoopFile::Open(Path(), Key(), kRate);
    if (!file) {
      // Before the first file is in place finding none is right, so a miss counts only once one
      // has been opened.
      missed = missed || opened > 0;
      return false;
    }
    ++opened;
    EXPECT_TRUE(file->Read(0, head.data(), kLoop));
    EXPECT_TRUE(std::equal(head.begin(), head.end(), a.begin()) || std::equal(head.begin(), head.end(), b.begin()));
    return true;
  };
  while (writing > 0) check();
  first.join();
  second.join();
  EXPECT_FALSE(failed);
  EXPECT_FALSE(missed) << "a reader found no whole file while it was being replaced";
  // Checked after both writers have ended, so at least one file is read even if the loop above met
  // none.
  EXPECT_TRUE(check()) << "the last one written stays";
  EXPECT_EQ(Files(), std::vector<std::string>{"tune.mid.loop"}) << "no temporary file stays";
}

// The real tune with the real synthesiser: the join, where one pass ends
// and the next begins, is as loud as its neighbourhood and has no step
// larger than the music's own.
TEST_F(LoopFileTest, TheRenderedTunesJoinIsLikeItsNeighbourhood) {
  const auto font = FindSoundFont();
  if (!font) GTEST_SKIP() << "no SoundFont on this machine";
  const std::vector<char> midi = Bytes(shelfy_test::ReadResource("shelfy.mid"));
  ASSERT_TRUE(RenderLoopFile(Path(), Key(), *font, midi, kRate, 1024));
  LoopPlayer player(LoopFile::Open(Path(), Key(), kRate));
  const std::uint64_t loop = TuneFrames(midi, kRate);
  EXPECT_EQ(player.File().LoopFrames(), loop);
  EXPECT_GT(player.File().TailFrames(), 0u) << "the last notes ring past the end";
  const std::uint64_t around = kRate / 2;
  // Starts half a second before the end of the second pass, so the join lies at frame 22050 of the
  // second that is played.
  player.Seek(2 * loop - around);
  player.Play(true);
  const std::vector<std::int16_t> s = Play(player, 2 * around, 1024);

  // Level in 10 ms windows: the two at the join against the rest.
  const std::size_t window = kRate / 100;
  // Root mean square over one window of 441 frames, both channels together, so 882 samples.
  const auto rms = [&](std::size_t from) {
    double sum = 0;
    for (std::size_t i = 2 * from; i < 2 * (from + window); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(2 * window));
  };
  double lowest = 1e9, highest = 0;
  for (std::size_t w = 0; w + window <= 2 * around; w += window) {
    // Leaves out the windows at 21609 and 22050, which touch the join from either side. The other
    // 98 of the 100 set the range.
    if (w + window > around - window && w < around + window) continue;
    lowest = std::min(lowest, rms(w));
    highest = std::max(highest, rms(w));
  }
  // Against near silence the ratios below would mean nothing.
  ASSERT_GT(lowest, 50.0) << "the tune is not silent around its loop point";
  for (const std::size_t w : {around - window, around}) {
    EXPECT_GE(rms(w), lowest * 0.7) << "a dip at the join";
    EXPECT_LE(rms(w), highest * 1.3) << "a bump at the join";
  }
  // Steps between neighbouring samples: a click is a step far larger than
  // those of the music that rings on into the join.
  const auto step = [&](std::size_t f) {
    // The larger change of the two channels from frame f to f + 1, taken in int because it can
    // reach 65535.
    return std::max(std::abs(int{s[2 * f + 2]} - s[2 * f]), std::abs(int{s[2 * f + 3]} - s[2 * f + 1]));
  };
  // 88 frames, about 2 ms, on each side count as the join; the reference reaches back 551 frames,
  // about 12.5 ms.
  const std::size_t near = kRate / 500, far = kRate / 80;
  int atJoin = 0, nearby = 0;
  for (std::size_t f = around - far; f < around + near; ++f) {
    // Frames from 21962 on belong to the join, and the step at 22049 is the one that crosses it.
    // The earlier ones show how large the music's own steps are.
    if (f + near >= around) atJoin = std::max(atJoin, step(f));
    else nearby = std::max(nearby, step(f));
  }
  EXPECT_LE(atJoin, nearby * 3 / 2) << "a click at the join";
}

}  // namespace
}  // namespace shelfy
