// The sound system on SDL2_mixer: effects through the mixer, the tune from
// our own FluidSynth feeding the mixer's music hook. Only SDL's audio
// subsystem is started. The device and the SoundFont are prepared on worker
// threads, so neither delays the caller; a tune opened before they are ready
// starts as soon as they are. Without a usable device SDL's dummy driver
// stands in, and everything behaves, silently. One at a time in a process:
// SDL's audio subsystem is the process's own.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio_device.h"

struct Mix_Chunk;

namespace shelfy {

class LoopPlayer;
class TuneSynth;

class SdlAudioDevice final : public AudioDevice {
 public:
  // Which SoundFont to use; nullopt when there is none.
  using SoundFontFinder = std::function<std::optional<std::string>()>;

  // kWhenAsked waits for Prepare(), or `unaskedAfter` at most: loading the
  // sound libraries beside the start-up slows the first window down.
  enum class Preparation { kAtOnce, kWhenAsked };

  // Notices come through the event loop of the constructing thread. Without
  // a finder the usual search applies.
  explicit SdlAudioDevice(SoundFontFinder findSoundFont = {}, Preparation when = Preparation::kAtOnce,
                          std::chrono::milliseconds unaskedAfter = std::chrono::seconds(1));
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void SetMusicNotice(MusicNotice notice) override { m_notice = std::move(notice); }
  void Prepare() override;
  MusicId OpenMusic(const std::string& fileName) override;
  bool PlayMusic(MusicId id, bool loop) override;
  bool StopMusic(MusicId id) override;
  bool RewindMusic(MusicId id) override;
  bool CloseMusic(MusicId id) override;
  void PlayEffect(const std::string& fileName) override;

  enum class Readiness { kPreparing, kReady, kUnavailable };
  Readiness Device() const { return m_device; }
  // The synthesiser, prepared with the first tune.
  Readiness Synth() const { return m_synthState; }
  // SDL's driver in use ("dummy" when no device could be opened); empty
  // until the device is ready.
  std::string DriverName() const;
  // Whether the tune's synthesiser is rendering now.
  bool TuneSounding() const { return m_hookInstalled; }
  // Where the tune's samples come from: the rendered loop in the cache
  // folder, or FluidSynth live while there is none (yet).
  enum class TuneSource { kNone, kLive, kRendered };
  TuneSource Source() const;
  // With no tune sounding and no effect for a while the device is closed,
  // so that the mixer's thread no longer wakes every period; the next effect
  // or tune opens it again on a worker and sounds once it is open.
  bool Resting() const { return m_rest != Rest::kAwake; }
  void SetRestAfter(std::chrono::milliseconds quiet);
  static constexpr std::chrono::milliseconds kRestAfter{5000};
  // Whether the loop is being rendered in the background now.
  bool RenderingLoop() const { return m_renderWorker.joinable(); }

  static constexpr int kSampleRate = 44100;
  // Frames per mixer period: 23 ms.
  static constexpr int kPeriodFrames = 1024;

 private:
  struct Tune {
    MusicId id = 0;
    std::string name;
    std::vector<char> midi;
    bool loop = true;
    bool playing = false;
  };

  void OnDeviceOpened(bool ok);
  void ArmRest();
  void GoToRest();
  void OnRested();
  void WakeUp();
  // What the cache needs to render a tune's loop and find it again.
  struct LoopJob {
    std::string path;
    std::array<std::uint8_t, 32> key{};
    std::string soundFont;
    std::vector<char> midi;
  };
  void OnSynthPrepared(std::shared_ptr<TuneSynth> synth, std::shared_ptr<LoopPlayer> loop, std::optional<LoopJob> job,
                       std::vector<char> midi);
  void StartRendering(LoopJob job);
  void OnLoopRendered(std::shared_ptr<LoopPlayer> loop, std::vector<char> midi);
  void OnTuneEnded(MusicId id, unsigned generation);
  void StartSynthPreparation();
  // Brings the synth in line with the open tune and hooks it into the mixer
  // while it plays.
  void StartSounding();
  void StopSounding();
  void PostNotice(MusicEnd end, MusicId id);
  void FailOpenTune();
  MusicId NextId();
  Mix_Chunk* Effect(const std::string& fileName);
  static void MusicHook(void* self, unsigned char* stream, int bytes);

  SoundFontFinder m_findSoundFont;
  QObject m_receiver;
  MusicNotice m_notice;
  std::thread m_deviceWorker;
  std::thread m_synthWorker;
  std::thread m_renderWorker;
  std::atomic<bool> m_renderCancel{false};
  bool m_renderTried = false;
  bool m_deviceOpenedBySdl = false;  // written by the device worker before it posts
  Readiness m_device = Readiness::kPreparing;
  Readiness m_synthState = Readiness::kUnavailable;
  bool m_prepared = false;
  bool m_synthRequested = false;
  std::shared_ptr<TuneSynth> m_synth;
  // Preferred to the synth whenever it is there; for the tune m_loopMidi.
  std::shared_ptr<LoopPlayer> m_loopPlayer;
  std::vector<char> m_loopMidi;
  // Held by the mixer's hook while it renders: the source can change under
  // a playing tune.
  std::mutex m_sourceLock;
  std::optional<Tune> m_tune;
  MusicId m_lastId = 0;
  // The hook's own: set while it is out of the mixer.
  bool m_hookInstalled = false;
  MusicId m_hookId = 0;
  unsigned m_hookGeneration = 0;
  bool m_hookEndPosted = false;
  std::map<std::string, Mix_Chunk*> m_effects;
  // kClosing and kOpening while a worker does it.
  enum class Rest { kAwake, kClosing, kClosed, kOpening };
  Rest m_rest = Rest::kAwake;
  bool m_wakeWanted = false;
  std::string m_effectOnWaking;
  std::chrono::milliseconds m_restAfter = kRestAfter;
  QTimer* m_restTimer = nullptr;  // a child of m_receiver
};

}  // namespace shelfy
