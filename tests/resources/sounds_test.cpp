// The three sound files: formats, lengths, levels, and that the tune loops.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <set>

#include "resource_files.h"

using namespace shelfy_test;

namespace {

// Parses the committed sound files and tests the numbers that come out. EffectTest runs once per
// row of kEffects and looks at format, length and sample levels. The Tune tests parse the MIDI
// file anew each time and work in ticks, turning them into seconds with SecondsAt. The last one
// renders the tune with an external synthesizer and measures the resulting samples, and is skipped
// where the program or its SoundFont is absent.
struct WavCase {
  const char* file;
  double minSeconds, maxSeconds;
};
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.file << " (" << c.minSeconds << " to " << c.maxSeconds << " s)"; }
const WavCase kEffects[] = {{"ton.wav", 0.03, 0.3}, {"fanfare.wav", 1.0, 3.0}};

class EffectTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(EffectTest, Is16BitPcmAtAGameRate) {
  const auto w = ParseWav(ReadResource(GetParam().file));
  // The parser returns an empty optional on failure, so this must stop the test before the result
  // is dereferenced.
  ASSERT_TRUE(w) << GetParam().file;
  EXPECT_EQ(w->format, 1);
  EXPECT_EQ(w->bits, 16);
  EXPECT_TRUE(w->channels == 1 || w->channels == 2);
  EXPECT_TRUE(w->rate == 22050 || w->rate == 44100);
}

TEST_P(EffectTest, LastsAsLongAsItsMomentAllows) {
  const auto w = ParseWav(ReadResource(GetParam().file));
  ASSERT_TRUE(w);
  EXPECT_GE(w->Seconds(), GetParam().minSeconds);
  EXPECT_LE(w->Seconds(), GetParam().maxSeconds);
}

TEST_P(EffectTest, IsAudibleBelowFullScaleAndStartsAndEndsQuietly) {
  const auto w = ParseWav(ReadResource(GetParam().file));
  ASSERT_TRUE(w);
  ASSERT_FALSE(w->samples.empty());
  int peak = 0;
  // As an int, -32768 becomes 32768, so a sample at the negative limit also breaks the ceiling of
  // 32439 below.
  for (std::int16_t s : w->samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_LT(peak, 32767 * 99 / 100);
  EXPECT_GT(peak, 32767 / 10);
  // no click when it starts or is cut off at its end
  const std::size_t n = w->samples.size();
  // Samples are interleaved, so one value per channel is read at each end; in stereo these are
  // samples 0 and 1, and n - 1 and n - 2.
  for (std::size_t i = 0; i < std::size_t(w->channels); ++i) {
    EXPECT_LT(std::abs(int(w->samples[i])), 800);
    EXPECT_LT(std::abs(int(w->samples[n - 1 - i])), 800);
  }
}

// Names must be unique, so a third effect needs more than this choice by first letter.
INSTANTIATE_TEST_SUITE_P(Sounds, EffectTest, ::testing::ValuesIn(kEffects),
                         [](const auto& p) { return std::string(p.param.file[0] == 't' ? "ton" : "fanfare"); });

TEST(Tune, IsAParseableGeneralMidiFileOfFortyToNinetySeconds) {
  const auto m = ParseMidi(ReadResource("shelfy.mid"));
  ASSERT_TRUE(m);
  EXPECT_LE(m->format, 1);
  EXPECT_FALSE(m->tempos.empty());
  const double seconds = m->SecondsAt(m->endTick);
  EXPECT_GE(seconds, 40.0);
  EXPECT_LE(seconds, 90.0);
  EXPECT_EQ(m->unmatchedNoteOns, 0);
}

TEST(Tune, HasMelodyChordsBassAndDrums) {
  const auto m = ParseMidi(ReadResource("shelfy.mid"));
  ASSERT_TRUE(m);
  std::set<int> channels;
  for (const MidiNote& n : m->notes) channels.insert(n.channel);
  // Channels count from 0 here, so 9 is the General MIDI percussion channel 10.
  EXPECT_TRUE(channels.count(9)) << "no drums on the percussion channel";
  EXPECT_GE(channels.size(), 4u);
  std::set<int> programs;
  for (const auto& [ch, prog] : m->programs) programs.insert(prog);
  EXPECT_GE(programs.size(), 3u);
  int bassNotes = 0, highNotes = 0;
  for (const MidiNote& n : m->notes) {
    // Percussion keys select instruments and not pitches, so they would distort both counts.
    if (n.channel == 9) continue;
    bassNotes += n.key < 48;
    highNotes += n.key >= 67;
  }
  EXPECT_GT(bassNotes, 32);
  EXPECT_GT(highNotes, 32);
}

TEST(Tune, LoopsWithoutAGapOrATail) {
  const auto m = ParseMidi(ReadResource("shelfy.mid"));
  ASSERT_TRUE(m);
  ASSERT_FALSE(m->notes.empty());
  // Ticks in a bar: four beats at 480 ticks each would make 1920.
  const int bar = m->beatsPerBar * m->ppq;
  EXPECT_EQ(m->endTick % bar, 0) << "the tune must end on a bar line";
  int firstOn = m->endTick, lastOff = 0;
  for (const MidiNote& n : m->notes) {
    firstOn = std::min(firstOn, n.onTick);
    lastOff = std::max(lastOff, n.offTick);
  }
  EXPECT_EQ(firstOn, 0) << "silence before the first note";
  EXPECT_LE(lastOff, m->endTick) << "a note rings past the end";
  // The last note may stop at most half a beat before the end.
  EXPECT_GE(lastOff, m->endTick - m->ppq / 2) << "silence before the loop";
  // something sounds on every beat, so the loop point is not heard as a pause
  for (int beat = 0; beat * m->ppq < m->endTick; ++beat) {
    const int t = beat * m->ppq;
    // A note counts from its start up to, but not including, its end, so one that stops exactly on
    // the beat does not fill it. Drums do not count.
    const bool sounding = std::any_of(m->notes.begin(), m->notes.end(), [&](const MidiNote& n) {
      return n.channel != 9 && n.onTick <= t && n.offTick > t;
    });
    EXPECT_TRUE(sounding) << "beat " << beat;
  }
}

TEST(Tune, RendersThroughFluidSynthNeitherSilentNorClipped) {
  const QString fluidsynth = QStringLiteral(SHELFY_FLUIDSYNTH);
  const QString font = "/usr/share/sounds/sf2/TimGM6mb.sf2";
  if (fluidsynth.isEmpty() || !QFile::exists(fluidsynth)) GTEST_SKIP() << "fluidsynth is not installed";
  if (!QFile::exists(font)) GTEST_SKIP() << "the TimGM6mb SoundFont is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath("tune.wav");
  QProcess p;
  // The options turn off MIDI input and the command shell, so the program renders to the file and
  // exits without waiting for commands.
  p.start(fluidsynth, {"-ni", "-F", out, "-r", "44100", font, ResourcesDir() + "/shelfy.mid"});
  // Five minutes in milliseconds, well above Qt's default of 30 seconds. A program that never
  // started also fails here.
  ASSERT_TRUE(p.waitForFinished(300000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto w = ParseWav(f.readAll());
  ASSERT_TRUE(w);
  const auto m = ParseMidi(ReadResource("shelfy.mid"));
  ASSERT_TRUE(m);
  EXPECT_GE(w->Seconds(), m->SecondsAt(m->endTick) - 0.5);
  int clipped = 0;
  double sum = 0;
  for (std::int16_t s : w->samples) {
    clipped += s >= 32767 || s <= -32768;
    sum += double(s) * s;
  }
  const double rms = std::sqrt(sum / double(w->samples.size()));
  EXPECT_EQ(clipped, 0);
  EXPECT_GT(rms, 200.0) << "the rendered tune is (nearly) silent";
  // and loud all the way through, not just somewhere
  const std::size_t block = std::size_t(w->rate) * std::size_t(w->channels) * 4;
  // Counts whole blocks of four seconds: a tune of 50 seconds gives 12, and the last two seconds
  // are not measured by block.
  const std::size_t playing = std::size_t(m->SecondsAt(m->endTick) / 4.0);
  for (std::size_t k = 0; k < playing; ++k) {
    double e = 0;
    // The render may be up to half a second short. The sum then stops at the last sample but is
    // still divided by a full block, so what is absent counts as silence.
    for (std::size_t i = k * block; i < (k + 1) * block && i < w->samples.size(); ++i) e += double(w->samples[i]) * w->samples[i];
    EXPECT_GT(std::sqrt(e / double(block)), 100.0) << "quiet stretch at " << 4 * k << " s";
  }
}

}  // namespace
