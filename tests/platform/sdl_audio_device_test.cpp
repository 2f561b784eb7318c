// The real sound system on SDL's disk driver: what it writes is what a
// player would hear. The driver writes as fast as it can, so a minute of
// music takes about a second.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "resource_files.h"
#include "sdl_audio_device.h"
#include "soundfont_search.h"
#include "support/core_app.h"

namespace shelfy {

void PrintTo(SdlAudioDevice::Readiness r, std::ostream* os) {
  switch (r) {
    case SdlAudioDevice::Readiness::kPreparing: *os << "preparing"; return;
    case SdlAudioDevice::Readiness::kReady: *os << "ready"; return;
    case SdlAudioDevice::Readiness::kUnavailable: *os << "unavailable"; return;
  }
}

namespace {

constexpr int kRate = SdlAudioDevice::kSampleRate;
// Below this a sample counts as silence.
constexpr int kQuiet = 8;

bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

class DiskAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Core();
    m_path = m_dir.filePath(QStringLiteral("out.raw"));
    // As from the desktop menu: nothing in the environment helps find the
    // SoundFont or the device.
    clearenv();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_path).constData(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  // Stereo frames written so far.
  long long Frames() const { return QFileInfo(m_path).size() / 4; }
  bool WaitForFrames(long long frames) {
    return WaitFor([&] { return Frames() >= frames; });
  }
  std::vector<std::int16_t> Written() const {
    QFile f(m_path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    std::vector<std::int16_t> s(static_cast<std::size_t>(bytes.size()) / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
  }

  QTemporaryDir m_dir;
  QString m_path;
};

// Loudest sample of the frames [from, to).
int Peak(const std::vector<std::int16_t>& s, long long from, long long to) {
  int peak = 0;
  for (long long i = std::max(0LL, 2 * from); i < std::min<long long>(2 * to, s.size()); ++i) peak = std::max(peak, std::abs(int{s[i]}));
  return peak;
}

long long FirstSound(const std::vector<std::int16_t>& s, long long from = 0) {
  for (long long i = 2 * from; i < static_cast<long long>(s.size()); ++i) {
    if (std::abs(int{s[i]}) >= kQuiet) return i / 2;
  }
  return -1;
}

double TuneSeconds() {
  const auto midi = shelfy_test::ParseMidi(shelfy_test::ReadResource("shelfy.mid"));
  return midi ? midi->SecondsAt(midi->endTick) : 0.0;
}

TEST_F(DiskAudioTest, TheTuneIsAudibleLoopsWithoutAGapAndStopsWhenClosed) {
  const double tuneSeconds = TuneSeconds();
  ASSERT_GT(tuneSeconds, 10.0);
  SdlAudioDevice audio;
  std::vector<std::pair<MusicEnd, MusicId>> notices;
  audio.SetMusicNotice([&](MusicEnd end, MusicId tune) { notices.emplace_back(end, tune); });
  // Opened and played before the device and the SoundFont are ready, as at
  // start-up: it sounds once they are.
  const MusicId id = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(audio.PlayMusic(id, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  EXPECT_EQ(audio.DriverName(), "disk");

  // The driver writes silence while the SoundFont loads.
  const long long soundingAt = Frames();
  const long long loopFrames = static_cast<long long>(tuneSeconds * kRate);
  ASSERT_TRUE(WaitForFrames(soundingAt + loopFrames + 3 * kRate));
  ASSERT_TRUE(audio.CloseMusic(id));
  EXPECT_FALSE(audio.TuneSounding());
  const long long closedAt = Frames();
  ASSERT_TRUE(WaitForFrames(closedAt + kRate / 2));
  const std::vector<std::int16_t> s = Written();

  const long long start = FirstSound(s);
  ASSERT_GE(start, 0);
  // Loud enough to hear and matching the effects: peaks near -6 dBFS,
  // never at full scale.
  const int peak = Peak(s, start, closedAt);
  EXPECT_GT(peak, 32767 * 0.40) << peak;
  EXPECT_LT(peak, 32767 * 0.63) << peak;
  EXPECT_EQ(std::count_if(s.begin(), s.end(), [](std::int16_t v) { return v == 32767 || v == -32768; }), 0);

  // No 10 ms of silence anywhere from the first note through the loop point.
  const long long window = kRate / 100;
  for (long long f = start; f + window < start + loopFrames + 2 * kRate; f += window / 2) {
    ASSERT_GE(Peak(s, f, f + window), kQuiet) << "silence at " << double(f - start) / kRate << " s";
  }
  // Silence once closed: one period may still have been on its way.
  EXPECT_LT(Peak(s, closedAt + 2 * SdlAudioDevice::kPeriodFrames, Frames()), kQuiet);
  // A looping tune never ends by itself; closing it is the program's doing.
  const std::vector<std::pair<MusicEnd, MusicId>> aborted{{MusicEnd::kAborted, id}};
  EXPECT_EQ(notices, aborted);
}

TEST_F(DiskAudioTest, ATunePlayedOnceEndsWithANoticeOnTheOwnersThread) {
  SdlAudioDevice audio;
  std::vector<std::pair<MusicEnd, MusicId>> notices;
  QThread* owner = QThread::currentThread();
  bool onOwnerThread = true;
  audio.SetMusicNotice([&](MusicEnd end, MusicId id) {
    onOwnerThread = onOwnerThread && QThread::currentThread() == owner;
    notices.emplace_back(end, id);
  });
  const MusicId id = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(audio.PlayMusic(id, false));
  ASSERT_TRUE(WaitFor([&] { return !notices.empty(); }, 60000));
  EXPECT_EQ(notices.front().first, MusicEnd::kSuccessful);
  EXPECT_EQ(notices.front().second, id);
  EXPECT_TRUE(onOwnerThread);
  // Played once, the tune ends near its last bar line.
  EXPECT_GE(double(Frames()) / kRate, TuneSeconds() - 0.5);
}

struct EffectCase {
  const char* name;
  bool second;  // "ton.wav" follows while "fanfare.wav" still sounds
};
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name << (c.second ? ": ton.wav follows" : ": fanfare.wav alone"); }

class EffectTest : public DiskAudioTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectTest, ANewEffectCutsOffTheOneStillSounding) {
  SdlAudioDevice audio;
  ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
  // The driver runs far ahead of real time, and further while this thread
  // waits for a core: places in the stream are judged from what was written
  // before a call (nothing of the call sounds earlier) and after it.
  const long long beforeFanfare = Frames();
  audio.PlayEffect("fanfare.wav");
  const long long fanfareAt = Frames();
  ASSERT_TRUE(WaitForFrames(fanfareAt + kRate * 3 / 10));
  // Read after the call: its first use loads the file, and the driver
  // goes on writing meanwhile.
  const long long beforeTon = Frames();
  if (GetParam().second) audio.PlayEffect("ton.wav");
  const long long tonAt = Frames();
  ASSERT_TRUE(WaitForFrames(tonAt + 2 * kRate));
  const std::vector<std::int16_t> s = Written();

  const long long fanfareStart = FirstSound(s, beforeFanfare);
  ASSERT_GE(fanfareStart, 0);
  if (GetParam().second) {
    // "ton.wav" lasts 0.16 s; after it the fanfare (2.6 s) would still sound.
    const long long after = tonAt + 2 * SdlAudioDevice::kPeriodFrames + kRate / 4;
    EXPECT_GE(Peak(s, beforeTon, tonAt + 2 * SdlAudioDevice::kPeriodFrames + kRate / 5), kQuiet)
        << "the second effect did not sound";
    EXPECT_LT(Peak(s, after, tonAt + kRate), kQuiet);
  } else {
    EXPECT_GE(Peak(s, fanfareStart + kRate / 2, fanfareStart + kRate), kQuiet) << "the fanfare stopped by itself";
  }
}

TEST_F(DiskAudioTest, EffectsPeakWhereTheTunePeaks) {
  SdlAudioDevice audio;
  ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
  for (const char* effect : {"ton.wav", "fanfare.wav"}) {
    // The driver runs ahead of real time: the effect starts somewhere
    // between these two.
    const long long before = Frames();
    audio.PlayEffect(effect);
    const long long after = Frames();
    ASSERT_TRUE(WaitForFrames(after + 3 * kRate));
    const int peak = Peak(Written(), before, after + 3 * kRate);
    EXPECT_GT(peak, 32767 * 0.45) << effect;
    EXPECT_LT(peak, 32767 * 0.55) << effect;
  }
}

INSTANTIATE_TEST_SUITE_P(Sound, EffectTest, ::testing::Values(EffectCase{"cut", true}, EffectCase{"alone", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DiskAudioTest, AQuietDeviceRestsAndTheNextEffectOrTuneWakesIt) {
  SdlAudioDevice audio;
  audio.SetRestAfter(std::chrono::milliseconds(50));
  ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
  ASSERT_TRUE(WaitFor([&] { return audio.Resting(); })) << "nothing sounds";
  audio.PlayEffect("ton.wav");
  ASSERT_TRUE(WaitFor([&] { return !audio.Resting(); }));
  // The driver starts its file again when the device opens again.
  ASSERT_TRUE(WaitForFrames(kRate / 2));
  EXPECT_GE(Peak(Written(), 0, kRate / 2), kQuiet) << "the effect that woke the device";

  const MusicId id = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(id, 0);
  ASSERT_TRUE(audio.PlayMusic(id, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(audio.Resting()) << "while the tune sounds";
  ASSERT_TRUE(audio.StopMusic(id));
  ASSERT_TRUE(WaitFor([&] { return audio.Resting(); }));
  ASSERT_TRUE(audio.PlayMusic(id, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding() && !audio.Resting(); }));
  const long long playing = Frames();
  ASSERT_TRUE(WaitForFrames(playing + kRate));
  EXPECT_GE(Peak(Written(), playing, playing + kRate), kQuiet) << "the tune after the rest";
}

TEST_F(DiskAudioTest, ADeviceDoesNotRestWhileAnEffectStillRings) {
  // In real time: as fast as the disk takes it, the fanfare would be written
  // whole before the quiet spell is over.
  unsetenv("SDL_DISKAUDIODELAY");
  SdlAudioDevice audio;
  audio.SetRestAfter(std::chrono::milliseconds(50));
  ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
  ASSERT_TRUE(WaitFor([&] { return audio.Resting(); }));
  audio.PlayEffect("fanfare.wav");
  ASSERT_TRUE(WaitFor([&] { return !audio.Resting(); }));
  const long long woke = Frames();
  // Half a second in, ten quiet spells long, the fanfare has two seconds to go.
  ASSERT_TRUE(WaitForFrames(woke + kRate / 2)) << "the device went to rest under the fanfare";
  EXPECT_FALSE(audio.Resting());
  EXPECT_GE(Peak(Written(), woke, woke + kRate / 2), kQuiet);
}

TEST_F(DiskAudioTest, UnknownDriverFallsBackToSilenceAndEverythingAnswers) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlAudioDevice audio;
  std::vector<MusicEnd> notices;
  audio.SetMusicNotice([&](MusicEnd end, MusicId) { notices.push_back(end); });
  ASSERT_TRUE(WaitFor([&] { return audio.Device() != SdlAudioDevice::Readiness::kPreparing; }));
  ASSERT_EQ(audio.Device(), SdlAudioDevice::Readiness::kReady);
  EXPECT_EQ(audio.DriverName(), "dummy");
  const MusicId id = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(id, 0);
  EXPECT_TRUE(audio.PlayMusic(id, true));
  EXPECT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  audio.PlayEffect("ton.wav");
  audio.PlayEffect("fanfare.wav");
  audio.PlayEffect("no-such-effect.wav");
  EXPECT_TRUE(audio.StopMusic(id));
  EXPECT_TRUE(audio.RewindMusic(id));
  EXPECT_TRUE(audio.PlayMusic(id, true));
  EXPECT_TRUE(audio.CloseMusic(id));
  EXPECT_FALSE(QFileInfo::exists(m_path));
  WaitFor([] { return false; }, 100);
  EXPECT_TRUE(std::all_of(notices.begin(), notices.end(), [](MusicEnd e) { return e == MusicEnd::kAborted; }));
}

TEST_F(DiskAudioTest, WithoutAUsableSoundFontTheMusicIsSilentAndTheEffectsStillSound) {
  QTemporaryDir dir;
  const QString notAFont = dir.filePath(QStringLiteral("broken.sf2"));
  QFile file(notAFont);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("RIFF....not a SoundFont");
  file.close();
  const std::optional<std::string> fonts[] = {std::nullopt, QFile::encodeName(notAFont).toStdString()};
  for (const auto& font : fonts) {
    SdlAudioDevice audio([&] { return font; });
    std::vector<std::pair<MusicEnd, MusicId>> notices;
    audio.SetMusicNotice([&](MusicEnd end, MusicId id) { notices.emplace_back(end, id); });
    // The open answers before the font is looked for; the failure follows
    // as a notice, and later opens refuse at once.
    const MusicId id = audio.OpenMusic("shelfy.mid");
    ASSERT_NE(id, 0);
    EXPECT_TRUE(audio.PlayMusic(id, true));
    ASSERT_TRUE(WaitFor([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.front(), std::make_pair(MusicEnd::kFailed, id));
    EXPECT_EQ(audio.Synth(), SdlAudioDevice::Readiness::kUnavailable);
    EXPECT_FALSE(audio.CloseMusic(id)) << "the failed tune is closed already";
    EXPECT_EQ(audio.OpenMusic("shelfy.mid"), 0);
    ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
    const long long before = Frames();
    audio.PlayEffect("ton.wav");
    ASSERT_TRUE(WaitForFrames(Frames() + kRate / 2));
    EXPECT_GE(Peak(Written(), before, Frames()), kQuiet) << "no effect without a SoundFont";
  }
}

TEST_F(DiskAudioTest, StopSilencesAtOnceAndPlayGoesOn) {
  SdlAudioDevice audio;
  const MusicId id = audio.OpenMusic("shelfy.mid");
  ASSERT_TRUE(audio.PlayMusic(id, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  ASSERT_TRUE(WaitForFrames(Frames() + kRate));
  ASSERT_TRUE(audio.StopMusic(id));
  EXPECT_FALSE(audio.TuneSounding()) << "no synth runs while nothing plays";
  const long long stoppedAt = Frames();
  ASSERT_TRUE(WaitForFrames(stoppedAt + kRate / 2));
  EXPECT_LT(Peak(Written(), stoppedAt + 2 * SdlAudioDevice::kPeriodFrames, Frames()), kQuiet);
  ASSERT_TRUE(audio.PlayMusic(id, true));
  const long long playedAt = Frames();
  ASSERT_TRUE(WaitForFrames(playedAt + kRate));
  EXPECT_GE(Peak(Written(), playedAt, Frames()), kQuiet);
  EXPECT_TRUE(audio.CloseMusic(id));
}

// SDL would take these signals for its own event queue, which nobody reads:
// the game could no longer be ended by them.
TEST_F(DiskAudioTest, TheGameKeepsItsSignals) {
  SdlAudioDevice audio;
  ASSERT_TRUE(WaitFor([&] { return audio.Device() == SdlAudioDevice::Readiness::kReady; }));
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction now {};
    ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
  }
}

// Asked, it is ready although its own fallback lies an hour away; not asked,
// the fallback prepares it. Nothing opens before one of the two.
TEST_F(DiskAudioTest, ADeviceMadeToWaitGetsReadyWhenAskedOrAfterItsFallback) {
  for (const bool ask : {true, false}) {
    QFile::remove(m_path);
    const auto fallback = ask ? std::chrono::milliseconds(std::chrono::hours(1)) : std::chrono::milliseconds(300);
    SdlAudioDevice audio({}, SdlAudioDevice::Preparation::kWhenAsked, fallback);
    // A tune opened meanwhile answers at once and sounds once ready.
    const MusicId id = audio.OpenMusic("shelfy.mid");
    ASSERT_NE(id, 0);
    ASSERT_TRUE(audio.PlayMusic(id, true));
    // Unasked, nothing may open before the fallback, which comes through the
    // event loop; asked, nothing before Prepare however long the loop runs.
    if (ask) WaitFor([] { return false; }, 300);
    EXPECT_EQ(audio.Device(), SdlAudioDevice::Readiness::kPreparing) << ask;
    EXPECT_EQ(audio.Synth(), SdlAudioDevice::Readiness::kUnavailable) << "nothing loaded yet";
    EXPECT_FALSE(QFileInfo::exists(m_path)) << "the device is not open yet";
    if (ask) audio.Prepare();
    ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); })) << ask;
    EXPECT_TRUE(audio.CloseMusic(id));
  }
}

TEST_F(DiskAudioTest, EveryOpenGivesANewIdAndOnlyTheLastOneAnswers) {
  SdlAudioDevice audio;
  const MusicId first = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(first, 0);
  ASSERT_TRUE(audio.PlayMusic(first, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  const MusicId second = audio.OpenMusic("shelfy.mid");
  ASSERT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_FALSE(audio.TuneSounding()) << "the first tune plays on";
  // The first was closed by the second open: at most one tune.
  for (bool answered : {audio.PlayMusic(first, true), audio.StopMusic(first), audio.RewindMusic(first), audio.CloseMusic(first)}) {
    EXPECT_FALSE(answered);
  }
  EXPECT_TRUE(audio.PlayMusic(second, true));
  ASSERT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
  EXPECT_TRUE(audio.CloseMusic(second));
  EXPECT_FALSE(audio.CloseMusic(second));
  EXPECT_EQ(audio.OpenMusic("no-such-tune.mid"), 0);
  EXPECT_EQ(audio.OpenMusic("ton.wav"), 0) << "not a MIDI file";
  EXPECT_FALSE(audio.TuneSounding());
}

// The tune's loop rendered into a cache folder of the test's own.
class CachedTuneTest : public DiskAudioTest {
 protected:
  void SetUp() override {
    DiskAudioTest::SetUp();
    m_cache = m_dir.filePath(QStringLiteral("cache"));
    setenv("XDG_CACHE_HOME", QFile::encodeName(m_cache).constData(), 1);
  }
  QString LoopPath() const { return m_cache + QStringLiteral("/shelfy/shelfy.mid.loop"); }
  QByteArray LoopBytes() const {
    QFile f(LoopPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // One game: the tune opened and played, heard for `seconds` after it
  // sounds (and, when asked, after the loop took over); where it came from.
  SdlAudioDevice::TuneSource PlayAGame(double seconds, bool untilRendered, const SdlAudioDevice::SoundFontFinder& font = {}) {
    SdlAudioDevice audio(font);
    const MusicId id = audio.OpenMusic("shelfy.mid");
    EXPECT_TRUE(audio.PlayMusic(id, true));
    EXPECT_TRUE(WaitFor([&] { return audio.TuneSounding(); }));
    m_firstSource = audio.Source();
    if (untilRendered) {
      EXPECT_TRUE(WaitFor([&] { return audio.Source() == SdlAudioDevice::TuneSource::kRendered; }, 60000));
    }
    EXPECT_TRUE(WaitFor([&] { return !audio.RenderingLoop(); }, 60000));
    m_takenOverAt = Frames();
    EXPECT_TRUE(WaitForFrames(Frames() + static_cast<long long>(seconds * kRate)));
    EXPECT_TRUE(audio.TuneSounding());
    const SdlAudioDevice::TuneSource source = audio.Source();
    EXPECT_TRUE(audio.CloseMusic(id));
    return source;
  }
  // No 10 ms of silence anywhere from the first note to `to`.
  void ExpectNoGap(long long to) const {
    const std::vector<std::int16_t> s = Written();
    const long long start = FirstSound(s);
    ASSERT_GE(start, 0);
    const long long window = kRate / 100;
    for (long long f = start; f + window < to; f += window / 2) {
      ASSERT_GE(Peak(s, f, f + window), kQuiet) << "silence at " << double(f - start) / kRate << " s";
    }
  }

  QString m_cache;
  SdlAudioDevice::TuneSource m_firstSource = SdlAudioDevice::TuneSource::kNone;
  long long m_takenOverAt = 0;
};

using Source = SdlAudioDevice::TuneSource;

TEST_F(CachedTuneTest, TheFirstGameRendersTheLoopAndItTakesOverWithoutAGap) {
  // Heard as a player hears it, in real time: as fast as the disk takes it,
  // the live tune could run past a whole pass while the render at idle
  // priority waits for a free core, and the comparison below is of the
  // first pass.
  unsetenv("SDL_DISKAUDIODELAY");
  EXPECT_EQ(PlayAGame(2.0, true), Source::kRendered);
  EXPECT_EQ(m_firstSource, Source::kLive) << "nothing to play from yet: FluidSynth sounds meanwhile";
  ExpectNoGap(m_takenOverAt + 2 * kRate);
  // The live synth and the loop are the same sound: what was heard, from
  // the tune's first period through the change, is the loop's pass itself.
  const QByteArray loop = LoopBytes();
  ASSERT_GT(loop.size(), 80);
  const std::vector<std::int16_t> s = Written();
  const long long start = FirstSound(s);
  const auto* pass = reinterpret_cast<const std::int16_t*>(loop.constData() + 80);
  const long long passFirst = FirstSound(std::vector<std::int16_t>(pass, pass + 2 * kRate));
  ASSERT_GE(passFirst, 0);
  const long long heard = std::min<long long>(m_takenOverAt + kRate, static_cast<long long>(s.size()) / 2) - start;
  ASSERT_GT(heard, kRate);
  ASSERT_LT(passFirst + heard, (loop.size() - 80) / 4);
  EXPECT_TRUE(std::equal(s.begin() + 2 * start, s.begin() + 2 * (start + heard), pass + 2 * passFirst));
}

TEST_F(CachedTuneTest, LaterGamesPlayTheLoopFromTheStartAndLoopWithoutAGap) {
  PlayAGame(0.1, true);
  const QByteArray first = LoopBytes();
  ASSERT_FALSE(first.isEmpty());
  QFile::remove(m_path);
  const double tuneSeconds = TuneSeconds();
  EXPECT_EQ(PlayAGame(tuneSeconds + 2.0, false), Source::kRendered);
  EXPECT_EQ(m_firstSource, Source::kRendered) << "no SoundFont loaded, no second rendering";
  ExpectNoGap(m_takenOverAt + static_cast<long long>((tuneSeconds + 1.0) * kRate));
  EXPECT_EQ(LoopBytes(), first);
}

TEST_F(CachedTuneTest, ADamagedLoopIsRenderedAgain) {
  PlayAGame(0.1, true);
  const QByteArray good = LoopBytes();
  ASSERT_GT(good.size(), 1000);
  QByteArray flipped = good;
  flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 1);
  for (const QByteArray& bad : {QByteArray("garbage"), good.left(good.size() / 2), flipped}) {
    QFile f(LoopPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bad);
    f.close();
    QFile::remove(m_path);
    EXPECT_EQ(PlayAGame(0.5, true), Source::kRendered);
    EXPECT_EQ(m_firstSource, Source::kLive);
    EXPECT_EQ(LoopBytes(), good);
  }
}

TEST_F(CachedTuneTest, ACacheThatCannotBeWrittenLeavesTheLiveTune) {
  // The cache folder's place is taken by a file.
  QFile taken(m_cache);
  ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
  taken.close();
  EXPECT_EQ(PlayAGame(1.0, false), Source::kLive);
  ExpectNoGap(m_takenOverAt + kRate);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({QStringLiteral("cache"), QStringLiteral("out.raw")}));
}

TEST_F(CachedTuneTest, ASoundFontChangedBetweenGamesIsNoticed) {
  const auto system = FindSoundFont();
  if (!system) GTEST_SKIP() << "no SoundFont on this machine";
  const QString font = m_dir.filePath(QStringLiteral("font.sf2"));
  ASSERT_TRUE(QFile::copy(QString::fromStdString(*system), font));
  const auto finder = [&] { return std::optional<std::string>(QFile::encodeName(font).toStdString()); };
  PlayAGame(0.1, true, finder);
  const QByteArray first = LoopBytes();
  EXPECT_EQ(PlayAGame(0.1, false, finder), Source::kRendered);
  EXPECT_EQ(m_firstSource, Source::kRendered);
  // Changed in place: the same size, a new time.
  QFile f(font);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_EQ(PlayAGame(0.1, true, finder), Source::kRendered);
  EXPECT_EQ(m_firstSource, Source::kLive) << "the old loop no longer matches";
  const QByteArray second = LoopBytes();
  EXPECT_EQ(second.size(), first.size());
  EXPECT_NE(second, first) << "a new key";
}

}  // namespace
}  // namespace shelfy
