// What the music costs, measured in one run against a plain SDL2_mixer
// player: CPU while the tune plays, and peak memory of the running game with
// and without music. Every figure comes from a child process of its own.
//
//   shelfy-sound-bench [seconds]      (default 10 s of playback per player)
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  QTest::qWait(500);
  MeasureWhilePlaying(seconds, "plain");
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

struct Child {
  QString output;
  double peakMb = -1;
};

QProcessEnvironment CleanEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
  // The first-window figures mean something only on a real display; without
  // one the windows go off screen.
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
      !env.contains(QStringLiteral("QT_QPA_PLATFORM"))) {
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  }
  return env;
}

// Runs the program for runSeconds (or until it ends), then ends it.
Child Run(const QString& program, const QStringList& args, const QProcessEnvironment& env, double runSeconds) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QDir::tempPath());
  p.start(program, args);
  Child c;
  if (!p.waitForStarted()) return c;
  p.waitForFinished(static_cast<int>(runSeconds * 1000));
  c.peakMb = PeakMb(QString::number(p.processId()));
  c.output = QString::fromLocal8Bit(p.readAll());
  p.terminate();
  if (!p.waitForFinished(5000)) p.kill();
  p.waitForFinished();
  c.output += QString::fromLocal8Bit(p.readAll());
  return c;
}

void WriteMusicSetting(const QString& home, bool on) {
  QDir(home).mkpath(QStringLiteral("Corvanel"));
  QFile conf(home + QStringLiteral("/Corvanel/Shelfy.conf"));
  if (conf.open(QIODevice::WriteOnly | QIODevice::Truncate)) conf.write(on ? "[Settings]\nBGM=1\n" : "[Settings]\nBGM=0\n");
}

int Parent(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  const QString game = QCoreApplication::applicationDirPath() + QStringLiteral("/shelfy");
  QTemporaryDir home;
  const QProcessEnvironment env = CleanEnvironment(home.path());
  QProcessEnvironment playerEnv = env;
  // The players run from the build folder, where the tune is.
  std::printf("CPU while the tune plays (%.0f s each, %% of one core):\n", seconds);
  for (const char* which : {"plain", "ours"}) {
    const Child c = Run(self, {QStringLiteral("--child"), QString::fromLatin1(which), QString::number(seconds)}, playerEnv, seconds + 10);
    std::printf("  %-28s %s", which[0] == 'p' ? "plain SDL2_mixer player" : "shelfy's tune synth", qPrintable(c.output));
    if (!c.output.endsWith('\n')) std::printf("\n");
  }

  std::printf("Peak memory of the running game (%.0f s each):\n", seconds);
  for (const bool music : {false, true}) {
    WriteMusicSetting(home.path(), music);
    const Child c = Run(game, {}, env, seconds);
    std::printf("  music %-3s  %.1f MB\n", music ? "on" : "off", c.peakMb);
  }

  // How soon the first window shows with music on and off is the start-up
  // benchmark's: shelfy-startup-bench --music on|off.
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
    const std::string which = argv[2];
    const double seconds = argc > 3 ? std::atof(argv[3]) : 10.0;
    if (which == "plain") return PlainPlayer(seconds);
    if (which == "ours") return OurPlayer(seconds);
    return 1;
  }
  return Parent(argc, argv);
}
