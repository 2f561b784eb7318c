// What the music costs, measured in one run against a plain SDL2_mixer
// player of the same tune: CPU while a game waits and peak memory (VmHWM),
// of the game with music on and off, of a minimal Qt window and of the
// plain player, each a process of its own measured from outside, started in
// turns so that drifts of the machine hit all alike. The game's loop is
// rendered into the bench's own cache folder before the first round.
//
//   shelfy-sound-bench [seconds] [rounds] [folder]   (default 20 s, 3 rounds)
//   shelfy-sound-bench --child effect    (an effect's start on a resting device)
//
// With a folder holding another build's shelfy, that game is measured in
// the same rounds, for a before and after on one machine. Wake-ups are the
// voluntary context switches of all the game's threads while it waits.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <sys/resource.h>
#include <time.h>

#include "audio_libraries.h"
#include "sdl_audio_device.h"
#include "sound_files.h"
#include "soundfont_search.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Peak resident memory of a process, in MB; -1 when unknown.
double PeakMb(const QString& pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return -1;
}

// Idles for `seconds` while the audio thread plays; prints CPU and memory.
void MeasureWhilePlaying(double seconds, const char* what) {
  const double c0 = CpuSeconds(), w0 = WallSeconds();
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  const double c1 = CpuSeconds(), w1 = WallSeconds();
  const char* driver = shelfy::Audio().SDL_GetCurrentAudioDriver();
  std::printf("%s cpu=%.2f peak=%.1f driver=%s\n", what, 100.0 * (c1 - c0) / (w1 - w0), PeakMb(QStringLiteral("self")),
              driver ? driver : "?");
}

bool OpenPlainMixer() {
  const shelfy::AudioLibraries& a = shelfy::Audio();
  a.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt == 1) a.SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (a.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
        a.Mix_OpenAudioDevice(shelfy::SdlAudioDevice::kSampleRate, AUDIO_S16SYS, 2, shelfy::SdlAudioDevice::kPeriodFrames, nullptr, 0) == 0) {
      return true;
    }
    a.SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  return false;
}

// The mixer's own music functions, which the game does not use.
template <typename F>
F Mixer(const char* name) {
  void* mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  return mixer ? reinterpret_cast<F>(dlsym(mixer, name)) : nullptr;
}

// SDL2_mixer's own MIDI player with its FluidSynth at default settings.
int PlainPlayer(double seconds) {
  int argc = 1;
  char name[] = "plain";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  if (!shelfy::LoadAudioLibraries() || !OpenPlainMixer()) return 2;
  const auto init = Mixer<decltype(&Mix_Init)>("Mix_Init");
  const auto setFonts = Mixer<decltype(&Mix_SetSoundFonts)>("Mix_SetSoundFonts");
  const auto load = Mixer<decltype(&Mix_LoadMUS)>("Mix_LoadMUS");
  const auto play = Mixer<decltype(&Mix_PlayMusic)>("Mix_PlayMusic");
  const auto halt = Mixer<decltype(&Mix_HaltMusic)>("Mix_HaltMusic");
  const auto release = Mixer<decltype(&Mix_FreeMusic)>("Mix_FreeMusic");
  if (!init || !setFonts || !load || !play || !halt || !release) return 2;
  init(MIX_INIT_MID);
  if (const auto font = shelfy::FindSoundFont()) setFonts(font->c_str());
  Mix_Music* music = load(QFile::encodeName(shelfy::FindSoundFile(QStringLiteral("shelfy.mid"))).constData());
  if (!music || play(music, -1) != 0) return 3;
  if (seconds > 0) {
    QTest::qWait(500);
    MeasureWhilePlaying(seconds, "plain");
  } else {
    // Measured from outside until ended.
    app.exec();
  }
  halt();
  release(music);
  shelfy::Audio().Mix_CloseAudio();
  return 0;
}

int OurPlayer(double seconds) {
  int argc = 1;
  char name[] = "ours";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  shelfy::SdlAudioDevice audio;
  const shelfy::MusicId id = audio.OpenMusic("shelfy.mid");
  if (id == 0 || !audio.PlayMusic(id, true)) return 3;
  QElapsedTimer clock;
  clock.start();
  while (!audio.TuneSounding() && clock.elapsed() < 5000) QTest::qWait(5);
  if (!audio.TuneSounding()) return 4;
  QTest::qWait(500);
  MeasureWhilePlaying(seconds, "ours");
  return 0;
}

// How much later an effect starts when it has to open a resting device
// first: the median of 15 tries each way, in ms. An effect that comes while
// the device is still closing waits up to a period more.
int EffectLatency() {
  int argc = 1;
  char name[] = "effect";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  shelfy::SdlAudioDevice audio;
  audio.SetRestAfter(std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  while (audio.Device() == shelfy::SdlAudioDevice::Readiness::kPreparing && clock.elapsed() < 10000) QTest::qWait(5);
  if (audio.Device() != shelfy::SdlAudioDevice::Readiness::kReady) return 2;
  const auto startDelay = [&](bool resting) {
    clock.restart();
    while (audio.Resting() != resting && clock.elapsed() < 10000) QTest::qWait(5);
    // A device rests once it has closed, which takes up to a period.
    QTest::qWait(200);
    // The mixer may only be asked while the device is open.
    while (!resting && shelfy::Audio().Mix_Playing(-1) != 0) QTest::qWait(5);
    QElapsedTimer t;
    t.start();
    audio.PlayEffect("ton.wav");
    while ((audio.Resting() || shelfy::Audio().Mix_Playing(0) == 0) && t.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
  };
  std::vector<double> awake, rested;
  for (int i = 0; i < 15; ++i) {
    rested.push_back(startDelay(true));
    awake.push_back(startDelay(false));
  }
  std::sort(awake.begin(), awake.end());
  std::sort(rested.begin(), rested.end());
  std::printf("an effect starts after %.2f ms on an open device, %.2f ms on a resting one (driver %s)\n", awake[7], rested[7],
              audio.DriverName().c_str());
  return 0;
}

QProcessEnvironment CleanEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  // The figures of a waiting game mean most on a real display; without one
  // the windows go off screen.
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
      !env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  return env;
}

void WriteMusicSetting(const QString& home, bool on) {
  QDir(home).mkpath(QStringLiteral("Corvanel"));
  QFile conf(home + QStringLiteral("/Corvanel/Shelfy.conf"));
  if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) conf.write(on ? "[Settings]\nBGM=1\n" : "[Settings]\nBGM=0\n");
}

// Per thread of a process: nanoseconds on a CPU and times it went to sleep.
struct ThreadCounts {
  double cpuNs = 0;
  double sleeps = 0;
};
std::map<QString, ThreadCounts> CountThreads(qint64 pid) {
  std::map<QString, ThreadCounts> counts;
  const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    ThreadCounts c;
    QFile stat(tasks.filePath(task) + QStringLiteral("/schedstat"));
    if (stat.open(QIODevice::ReadOnly)) c.cpuNs = stat.readAll().split(' ').value(0).toDouble();
    QFile status(tasks.filePath(task) + QStringLiteral("/status"));
    if (status.open(QIODevice::ReadOnly)) {
      for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("voluntary_ctxt_switches:")) c.sleeps = line.mid(24).trimmed().toDouble();
      }
    }
    counts[task] = c;
  }
  return counts;
}

struct Figures {
  double cpuPercent = -1;
  double peakMb = -1;
  double wakesPerSecond = -1;
};

// Starts the program, lets it settle, then measures it for `seconds` and ends it.
Figures Measure(const QString& program, const QStringList& args, const QProcessEnvironment& env, double settle, double seconds) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QDir::tempPath());
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, args);
  Figures f;
  if (!p.waitForStarted()) return f;
  if (!p.waitForFinished(static_cast<int>(settle * 1000))) {
    // Threads end on the way (a resting sound device's, a pool's): each
    // counts until it was last seen, looked at every half second.
    const std::map<QString, ThreadCounts> first = CountThreads(p.processId());
    std::map<QString, ThreadCounts> last = first;
    const double w0 = WallSeconds();
    while (WallSeconds() - w0 < seconds && !p.waitForFinished(500)) {
      for (const auto& [task, counts] : CountThreads(p.processId())) last[task] = counts;
    }
    for (const auto& [task, counts] : CountThreads(p.processId())) last[task] = counts;
    if (p.state() == QProcess::Running) {
      const double w1 = WallSeconds();
      double cpuNs = 0, sleeps = 0;
      for (const auto& [task, counts] : last) {
        const auto before = first.find(task);
        cpuNs += counts.cpuNs - (before != first.end() ? before->second.cpuNs : 0);
        sleeps += counts.sleeps - (before != first.end() ? before->second.sleeps : 0);
      }
      f.cpuPercent = 100.0 * cpuNs / 1e9 / (w1 - w0);
      f.wakesPerSecond = sleeps / (w1 - w0);
      f.peakMb = PeakMb(QString::number(p.processId()));
    }
  }
  p.terminate();
  if (!p.waitForFinished(5000)) p.kill();
  p.waitForFinished();
  return f;
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int Parent(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  const QString here = QCoreApplication::applicationDirPath();
  QTemporaryDir home;
  QProcessEnvironment env = CleanEnvironment(home.path());
  env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
  // The settings file the game reads: XDG_CONFIG_HOME is the home folder here.
  const QString loop = home.path() + QStringLiteral("/cache/shelfy/shelfy.mid.loop");

  // The first start renders the loop; the rounds measure the starts after.
  WriteMusicSetting(home.path(), true);
  {
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(QDir::tempPath());
    first.setStandardOutputFile(QProcess::nullDevice());
    first.setStandardErrorFile(QProcess::nullDevice());
    first.start(here + QStringLiteral("/shelfy"), {});
    QElapsedTimer clock;
    clock.start();
    while (!QFile::exists(loop) && clock.elapsed() < 60000) first.waitForFinished(100);
    first.terminate();
    if (!first.waitForFinished(5000)) first.kill();
    first.waitForFinished();
  }
  std::printf("rendered loop: %s\n", QFile::exists(loop) ? "in the cache" : "MISSING (the game synthesises live)");

  struct Subject {
    const char* name;
    QString program;
    QStringList args;
    int music;  // -1: not the game
    std::vector<double> cpu, peak, wakes;
  };
  std::vector<Subject> subjects{
      {"plain SDL2_mixer player", self, {QStringLiteral("--child"), QStringLiteral("plain")}, -1, {}, {}, {}},
      {"game, music on", here + QStringLiteral("/shelfy"), {}, 1, {}, {}, {}},
      {"game, music off", here + QStringLiteral("/shelfy"), {}, 0, {}, {}, {}},
      {"minimal Qt window", here + QStringLiteral("/shelfy-minimal-window"), {}, -1, {}, {}, {}},
  };
  if (argc > 3) {
    const QString other = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/shelfy");
    subjects.push_back({"other build, music on", other, {}, 1, {}, {}, {}});
    subjects.push_back({"other build, music off", other, {}, 0, {}, {}, {}});
  }
  constexpr double kSettle = 4.0;
  for (int round = 0; round < rounds; ++round) {
    for (Subject& s : subjects) {
      if (s.music >= 0) WriteMusicSetting(home.path(), s.music == 1);
      const Figures f = Measure(s.program, s.args, env, kSettle, seconds);
      if (f.cpuPercent < 0) {
        std::fprintf(stderr, "%s did not keep running\n", s.name);
        return 1;
      }
      s.cpu.push_back(f.cpuPercent);
      s.peak.push_back(f.peakMb);
      s.wakes.push_back(f.wakesPerSecond);
    }
  }

  std::printf("while a game waits, %.0f s each after %.0f s, %d rounds (median; every round in brackets)\n", seconds, kSettle,
              rounds);
  for (const Subject& s : subjects) {
    std::printf("  %-24s cpu %5.2f %% of a core  peak %5.1f MB  %6.1f wake-ups/s  [", s.name, Median(s.cpu), Median(s.peak),
                Median(s.wakes));
    for (std::size_t i = 0; i < s.cpu.size(); ++i) std::printf("%s%.2f %%/%.1f MB", i ? ", " : "", s.cpu[i], s.peak[i]);
    std::printf("]\n");
  }
  const Subject& plain = subjects[0];
  for (std::size_t i = 1; i <= 2; ++i) {
    std::printf("  ratio %-16s / plain player: cpu %.2f x, peak %.2f x\n", subjects[i].name + 6, Median(subjects[i].cpu) / Median(plain.cpu),
                Median(subjects[i].peak) / Median(plain.peak));
  }
  std::printf("goals: music on at most 0.5 %% and 48 MB, music off at most 0.2 %% and 45 MB\n");
  // How soon the first window shows with music on and off is the start-up
  // benchmark's: shelfy-startup-bench --music on|off.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const std::string which = argv[2];
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0.0;
    if (which == "plain") return PlainPlayer(seconds);
    if (which == "ours") return OurPlayer(seconds);
    if (which == "effect") return EffectLatency();
    return 1;
  }
  return Parent(argc, argv);
}
