#include "sdl_audio_device.h"

#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <dlfcn.h>
#include <sched.h>
#include <sys/resource.h>
#endif

#include "audio_libraries.h"
#include "sound_files.h"
#include "soundfont_search.h"
#include "tune_loop.h"
#include "tune_synth.h"

namespace shelfy {

namespace {

// The one mixer channel the effects share, so each cuts off the one before.
constexpr int kEffectChannel = 0;

// Effects peak where the tune peaks, about -6 dBFS.
constexpr double kEffectPeak = 0.5;

void QuietLog(void*, int, SDL_LogPriority, const char*) {}

#if defined(__linux__)
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes its complaints about a missing card to stderr. SDL opens the
// library at run time; opening it first and keeping it open gives SDL the
// same instance, with our handler in place.
void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
}
#else
void QuietenAlsa() {}
#endif

// No format changes allowed: SDL converts for the hardware, and the tune
// renders at exactly this rate. The effects loaded before stay valid.
bool OpenMixerDevice() {
  return Audio().Mix_OpenAudioDevice(SdlAudioDevice::kSampleRate, AUDIO_S16SYS, 2, SdlAudioDevice::kPeriodFrames, nullptr, 0) == 0;
}

bool OpenMixer() {
  if (Audio().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (!OpenMixerDevice()) {
    Audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

// The real device, or SDL's dummy driver when there is none (no sound
// server, no /dev/snd, an unknown SDL_AUDIODRIVER). The dummy needs the
// hint at override priority, or the environment variable wins.
bool OpenMixerOrDummy() {
  if (!LoadAudioLibraries()) return false;
  // SDL would otherwise take SIGINT and SIGTERM for its own event queue,
  // which nobody reads here: the game could not be stopped by a signal.
  Audio().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Sound trouble is silence, not messages.
  Audio().SDL_LogSetOutputFunction(&QuietLog, nullptr);
  QuietenAlsa();
  if (OpenMixer()) return true;
  Audio().SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  const bool ok = OpenMixer();
  Audio().SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

// What the start-up has freed goes back to the system before the sound
// libraries come in; kept, their pages would add to it in the peak.
void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Rendering the loop is work for a core that would otherwise idle: it must
// never take time from the game or from the mixer.
void LowerThisThreadsPriority() {
#if defined(__linux__)
  sched_param none{};
  if (sched_setscheduler(0, SCHED_IDLE, &none) != 0) setpriority(PRIO_PROCESS, 0, 19);
#endif
}

std::vector<char> ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  return std::vector<char>(bytes.begin(), bytes.end());
}

// Scales an effect so its loudest sample sits at kEffectPeak (never louder
// than the file itself).
void MatchEffectLevel(Mix_Chunk* chunk) {
  const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
  const std::size_t count = chunk->alen / sizeof(Sint16);
  int peak = 0;
  for (std::size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  if (peak == 0) return;
  const int volume = static_cast<int>(MIX_MAX_VOLUME * kEffectPeak * 32767.0 / peak + 0.5);
  Audio().Mix_VolumeChunk(chunk, std::min(volume, MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(SoundFontFinder findSoundFont, Preparation when, std::chrono::milliseconds unaskedAfter)
    : m_findSoundFont(std::move(findSoundFont)) {
  m_restTimer = new QTimer(&m_receiver);
  m_restTimer->setSingleShot(true);
  QObject::connect(m_restTimer, &QTimer::timeout, &m_receiver, [this] { GoToRest(); });
  if (!m_findSoundFont) m_findSoundFont = [] { return FindSoundFont(); };
  if (when == Preparation::kAtOnce) {
    Prepare();
  } else {
    // Should nobody ask (no window ever painted), the sound comes anyway.
    QTimer::singleShot(unaskedAfter, &m_receiver, [this] { Prepare(); });
  }
}

void SdlAudioDevice::Prepare() {
  if (m_prepared) return;
  m_prepared = true;
  m_deviceWorker = std::thread([this] {
    ReturnFreedMemory();
    const bool ok = OpenMixerOrDummy();
    m_deviceOpenedBySdl = ok;
    QMetaObject::invokeMethod(&m_receiver, [this, ok] { OnDeviceOpened(ok); }, Qt::QueuedConnection);
  });
  if (m_tune) StartSynthPreparation();
}

SdlAudioDevice::~SdlAudioDevice() {
  m_renderCancel = true;
  if (m_deviceWorker.joinable()) m_deviceWorker.join();
  if (m_synthWorker.joinable()) m_synthWorker.join();
  if (m_renderWorker.joinable()) m_renderWorker.join();
  if (m_deviceOpenedBySdl) {
    // A worker that opened or closed the device has been joined: its notice
    // is never handled, so the state is what the worker left.
    const bool open = m_rest == Rest::kAwake || m_rest == Rest::kOpening;
    if (open) {
      Audio().Mix_HookMusic(nullptr, nullptr);
      Audio().Mix_HaltChannel(-1);
    }
    for (auto& [name, chunk] : m_effects) {
      if (chunk) Audio().Mix_FreeChunk(chunk);
    }
    if (open) Audio().Mix_CloseAudio();
    Audio().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::string SdlAudioDevice::DriverName() const {
  if (m_device != Readiness::kReady) return {};
  // The driver stays chosen while the device rests.
  const char* name = Audio().SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

void SdlAudioDevice::OnDeviceOpened(bool ok) {
  m_deviceWorker.join();
  m_device = ok ? Readiness::kReady : Readiness::kUnavailable;
  // A device that would not open again stays closed, and the game silent.
  m_rest = ok || m_rest != Rest::kOpening ? Rest::kAwake : Rest::kClosed;
  if (!ok) {
    FailOpenTune();
    return;
  }
  // One channel is all the effects use.
  Audio().Mix_AllocateChannels(1);
  if (!m_effectOnWaking.empty()) PlayEffect(std::exchange(m_effectOnWaking, {}));
  StartSounding();
  ArmRest();
}

void SdlAudioDevice::SetRestAfter(std::chrono::milliseconds quiet) {
  m_restAfter = quiet;
  ArmRest();
}

void SdlAudioDevice::ArmRest() {
  if (m_device != Readiness::kReady || m_rest != Rest::kAwake || m_hookInstalled) {
    m_restTimer->stop();
    return;
  }
  m_restTimer->start(m_restAfter);
}

void SdlAudioDevice::GoToRest() {
  if (m_device != Readiness::kReady || m_rest != Rest::kAwake || m_hookInstalled) return;
  if (Audio().Mix_Playing(-1) != 0) {
    ArmRest();
    return;
  }
  // Closing waits for the mixer's thread to end its period: not on the
  // user's thread. The driver and the loaded effects stay.
  m_rest = Rest::kClosing;
  m_deviceWorker = std::thread([this] {
    Audio().Mix_CloseAudio();
    QMetaObject::invokeMethod(&m_receiver, [this] { OnRested(); }, Qt::QueuedConnection);
  });
}

void SdlAudioDevice::OnRested() {
  m_deviceWorker.join();
  m_rest = Rest::kClosed;
  if (std::exchange(m_wakeWanted, false)) WakeUp();
}

void SdlAudioDevice::WakeUp() {
  if (m_rest == Rest::kClosing) {
    m_wakeWanted = true;
    return;
  }
  if (m_rest != Rest::kClosed) return;
  m_rest = Rest::kOpening;
  m_deviceWorker = std::thread([this] {
    const bool ok = OpenMixerDevice();
    QMetaObject::invokeMethod(&m_receiver, [this, ok] { OnDeviceOpened(ok); }, Qt::QueuedConnection);
  });
}

SdlAudioDevice::TuneSource SdlAudioDevice::Source() const {
  if (m_loopPlayer) return TuneSource::kRendered;
  return m_synth ? TuneSource::kLive : TuneSource::kNone;
}

void SdlAudioDevice::StartSynthPreparation() {
  if (m_synthRequested || !m_prepared || !m_tune) return;
  const std::vector<char> midi = m_tune->midi;
  const std::string name = m_tune->name;
  // Read here: the environment belongs to this thread.
  const std::string cacheFolder = TuneCacheFolder();
  m_synthRequested = true;
  m_synthState = Readiness::kPreparing;
  m_synthWorker = std::thread([this, midi, name, cacheFolder] {
    std::shared_ptr<TuneSynth> synth;
    std::shared_ptr<LoopPlayer> loop;
    std::optional<LoopJob> job;
    const auto font = m_findSoundFont();
    if (font && !cacheFolder.empty() && LoadAudioLibraries()) {
      if (const auto inputs = LoopInputsFor(*font, midi, kSampleRate, TuneSynth::Version(), TuneSynth::Settings())) {
        job = LoopJob{LoopFilePath(cacheFolder, name), MakeLoopKey(*inputs), *font, midi};
        // A loop that passes every check needs no SoundFont at all.
        if (auto file = LoopFile::Open(job->path, job->key, kSampleRate)) loop = std::make_shared<LoopPlayer>(std::move(file));
      }
    }
    if (!loop && font) {
      synth = TuneSynth::Create(*font, kSampleRate);
      // Reads the tune's instruments here rather than on the user's thread.
      if (synth) synth->Load(midi);
    }
    if (loop) job.reset();
    QMetaObject::invokeMethod(
        &m_receiver, [this, synth, loop, job, midi] { OnSynthPrepared(synth, loop, job, midi); }, Qt::QueuedConnection);
  });
}

void SdlAudioDevice::OnSynthPrepared(std::shared_ptr<TuneSynth> synth, std::shared_ptr<LoopPlayer> loop, std::optional<LoopJob> job,
                                     std::vector<char> midi) {
  m_synthWorker.join();
  if (!synth && !loop) {
    m_synthState = Readiness::kUnavailable;
    FailOpenTune();
    return;
  }
  m_synthState = Readiness::kReady;
  if (loop) {
    if (m_tune && m_tune->midi != midi) {
      // Another tune was opened meanwhile: prepare for that one.
      m_synthRequested = false;
      StartSynthPreparation();
      return;
    }
    m_loopPlayer = std::move(loop);
    m_loopMidi = std::move(midi);
    StartSounding();
    return;
  }
  m_synth = std::move(synth);
  if (m_tune && !m_synth->Load(m_tune->midi)) {
    FailOpenTune();
    return;
  }
  if (job && !m_renderTried) StartRendering(std::move(*job));
  StartSounding();
}

void SdlAudioDevice::StartRendering(LoopJob job) {
  m_renderTried = true;
  m_renderWorker = std::thread([this, job = std::move(job)] {
    LowerThisThreadsPriority();
    std::shared_ptr<LoopPlayer> loop;
    // Checked again as any reader would: what is used is what is on disk.
    if (RenderLoopFile(job.path, job.key, job.soundFont, job.midi, kSampleRate, kPeriodFrames, &m_renderCancel)) {
      if (auto file = LoopFile::Open(job.path, job.key, kSampleRate)) loop = std::make_shared<LoopPlayer>(std::move(file));
    }
    QMetaObject::invokeMethod(
        &m_receiver, [this, loop, midi = job.midi] { OnLoopRendered(loop, midi); }, Qt::QueuedConnection);
  });
}

void SdlAudioDevice::OnLoopRendered(std::shared_ptr<LoopPlayer> loop, std::vector<char> midi) {
  m_renderWorker.join();
  // Nowhere to keep it, or for a tune no longer open: the live synth goes
  // on as before.
  if (!loop || (m_tune && m_tune->midi != midi)) return;
  std::shared_ptr<TuneSynth> live;
  {
    // The loop takes over where the synth is, between two of the mixer's
    // periods, so the change cannot be heard.
    const std::lock_guard<std::mutex> lock(m_sourceLock);
    loop->Seek(m_tune && m_synth ? m_synth->Position() : 0);
    if (m_hookInstalled) loop->Play(m_tune->loop);
    m_loopPlayer = std::move(loop);
    live = std::move(m_synth);
  }
  m_loopMidi = std::move(midi);
  // The SoundFont leaves memory with the synth, outside the mixer's way.
  live.reset();
}

void SdlAudioDevice::FailOpenTune() {
  if (!m_tune) return;
  // The open already answered yes; the notice tells the owner it is over.
  const MusicId id = m_tune->id;
  StopSounding();
  m_tune.reset();
  PostNotice(MusicEnd::kFailed, id);
}

void SdlAudioDevice::PostNotice(MusicEnd end, MusicId id) {
  QMetaObject::invokeMethod(
      &m_receiver,
      [this, end, id] {
        if (m_notice) m_notice(end, id);
      },
      Qt::QueuedConnection);
}

MusicId SdlAudioDevice::NextId() {
  if (++m_lastId == 0) ++m_lastId;
  return m_lastId;
}

void SdlAudioDevice::StartSounding() {
  if (m_hookInstalled || m_device != Readiness::kReady || (!m_synth && !m_loopPlayer) || !m_tune || !m_tune->playing) return;
  if (m_rest != Rest::kAwake) {
    WakeUp();
    return;
  }
  if (m_loopPlayer) {
    m_loopPlayer->Play(m_tune->loop);
  } else if (!m_synth->Play(m_tune->loop)) {
    // Playback refused after the play was accepted: the tune is over.
    FailOpenTune();
    return;
  }
  m_hookId = m_tune->id;
  ++m_hookGeneration;
  m_hookEndPosted = false;
  m_hookInstalled = true;
  Audio().Mix_HookMusic(&SdlAudioDevice::MusicHook, this);
  m_restTimer->stop();
}

void SdlAudioDevice::StopSounding() {
  if (!m_hookInstalled) return;
  // Takes the mixer's lock: once it returns the hook is not running.
  Audio().Mix_HookMusic(nullptr, nullptr);
  m_hookInstalled = false;
  ArmRest();
}

void SdlAudioDevice::MusicHook(void* self, unsigned char* stream, int bytes) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int frames = bytes / static_cast<int>(2 * sizeof(std::int16_t));
  bool finished = false;
  const std::lock_guard<std::mutex> lock(d->m_sourceLock);
  if (d->m_loopPlayer) {
    d->m_loopPlayer->Render(samples, frames);
    finished = d->m_loopPlayer->Finished();
  } else {
    d->m_synth->Render(samples, frames);
    finished = d->m_synth->Finished();
  }
  if (!d->m_hookEndPosted && finished) {
    // The mixer's thread: only hand the news to the owner's thread.
    d->m_hookEndPosted = true;
    const MusicId id = d->m_hookId;
    const unsigned generation = d->m_hookGeneration;
    QMetaObject::invokeMethod(&d->m_receiver, [d, id, generation] { d->OnTuneEnded(id, generation); }, Qt::QueuedConnection);
  }
}

void SdlAudioDevice::OnTuneEnded(MusicId id, unsigned generation) {
  // Stale when the tune was stopped, closed or played again meanwhile.
  if (!m_tune || m_tune->id != id || !m_tune->playing || !m_hookInstalled || generation != m_hookGeneration) return;
  m_tune->playing = false;
  if (m_notice) m_notice(MusicEnd::kSuccessful, id);
}

MusicId SdlAudioDevice::OpenMusic(const std::string& fileName) {
  if (m_device == Readiness::kUnavailable) return 0;
  if (m_synthRequested && m_synthState == Readiness::kUnavailable) return 0;
  if (m_tune) CloseMusic(m_tune->id);
  const QString path = FindSoundFile(QString::fromStdString(fileName));
  if (path.isEmpty()) return 0;
  std::vector<char> midi = ReadFileBytes(path);
  if (midi.size() < 14 || !std::equal(midi.begin(), midi.begin() + 4, "MThd")) return 0;
  if (m_loopPlayer && m_loopMidi != midi) {
    // The loop in hand is another tune's.
    m_loopPlayer.reset();
    m_loopMidi.clear();
    if (!m_synth && m_synthState == Readiness::kReady) m_synthRequested = false;
  }
  if (m_loopPlayer) m_loopPlayer->Rewind();
  if (m_synth && !m_synth->Load(midi)) return 0;
  m_tune = Tune{NextId(), fileName, std::move(midi), true, false};
  StartSynthPreparation();
  return m_tune->id;
}

bool SdlAudioDevice::PlayMusic(MusicId id, bool loop) {
  if (!m_tune || m_tune->id != id) return false;
  if (m_tune->playing) return true;
  m_tune->loop = loop;
  m_tune->playing = true;
  // Waits for the device or the synth when they are not ready yet.
  StartSounding();
  return m_tune.has_value();
}

bool SdlAudioDevice::StopMusic(MusicId id) {
  if (!m_tune || m_tune->id != id) return false;
  const bool wasPlaying = m_tune->playing;
  StopSounding();
  if (m_synth && m_synth->Loaded()) m_synth->Pause();
  if (m_loopPlayer) m_loopPlayer->Pause();
  m_tune->playing = false;
  if (wasPlaying) PostNotice(MusicEnd::kAborted, id);
  return true;
}

bool SdlAudioDevice::RewindMusic(MusicId id) {
  if (!m_tune || m_tune->id != id) return false;
  // A rewound tune stands still until it is played again.
  StopMusic(id);
  if (m_loopPlayer) m_loopPlayer->Rewind();
  return !m_synth || m_synth->Rewind();
}

bool SdlAudioDevice::CloseMusic(MusicId id) {
  if (!m_tune || m_tune->id != id) return false;
  StopMusic(id);
  if (m_synth) m_synth->Unload();
  if (m_loopPlayer) m_loopPlayer->Rewind();
  m_tune.reset();
  return true;
}

Mix_Chunk* SdlAudioDevice::Effect(const std::string& fileName) {
  const auto known = m_effects.find(fileName);
  if (known != m_effects.end()) return known->second;
  // Loaded once, on first use; a missing file stays missing until restart.
  Mix_Chunk* chunk = nullptr;
  const QString path = FindSoundFile(QString::fromStdString(fileName));
  if (!path.isEmpty()) chunk = Audio().Mix_LoadWAV_RW(Audio().SDL_RWFromFile(QFile::encodeName(path).constData(), "rb"), 1);
  if (chunk) MatchEffectLevel(chunk);
  m_effects.emplace(fileName, chunk);
  return chunk;
}

void SdlAudioDevice::PlayEffect(const std::string& fileName) {
  // Fire and forget: before the device is ready there is nothing to hear.
  if (m_device != Readiness::kReady) return;
  if (m_rest != Rest::kAwake) {
    // Only the newest effect is worth hearing late.
    m_effectOnWaking = fileName;
    WakeUp();
    return;
  }
  if (Mix_Chunk* chunk = Effect(fileName)) Audio().Mix_PlayChannelTimed(kEffectChannel, chunk, 0, -1);
  ArmRest();
}

}  // namespace shelfy
