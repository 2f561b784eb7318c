// The tune's synthesiser: FluidSynth with a General MIDI SoundFont, tuned for
// a game's background music. It renders on demand, so the caller decides on
// which thread and how much; it does no locking of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// FluidSynth's own opaque types, so that users need not see its headers.
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

namespace shelfy {

// Gain that brings our tune's peaks to about -6 dBFS (FluidSynth's default of
// 0.2 leaves them near -19 dBFS).
inline constexpr double kTuneGain = 0.95;

// (channel, program) pairs a standard MIDI file sounds with.
std::set<std::pair<int, int>> TunePresets(const std::vector<char>& midi);

class TuneSynth {
 public:
  // Null when the SoundFont cannot be loaded.
  static std::unique_ptr<TuneSynth> Create(const std::string& soundFontPath, int sampleRate);
  ~TuneSynth();
  TuneSynth(const TuneSynth&) = delete;
  TuneSynth& operator=(const TuneSynth&) = delete;

  // Takes the tune, positioned at its start and paused; false when the bytes
  // are no standard MIDI file.
  bool Load(std::vector<char> midi);
  void Unload();
  bool Loaded() const { return m_player != nullptr; }

  // From the current position. A looping tune starts over without a gap.
  bool Play(bool loop);
  // Silences at once; the position stays.
  bool Pause();
  // Back to the start, paused.
  bool Rewind();
  // The tune played to its end (never for a looping one).
  bool Finished() const;

  // Interleaved 16-bit stereo at the sample rate given.
  void Render(std::int16_t* stereo, int frames);
  // Frames rendered while playing since the tune was loaded or rewound.
  std::uint64_t Position() const { return m_position; }
  // Voices still sounding, a released note's included.
  int ActiveVoices() const;

  // What, besides the SoundFont and the tune, decides the sound: the
  // library's version and our settings.
  static std::string Version();
  static std::string Settings();

 private:
  TuneSynth() = default;
  bool MakePlayer();
  void DropPlayer();

  _fluid_hashtable_t* m_settings = nullptr;
  _fluid_synth_t* m_synth = nullptr;
  _fluid_player_t* m_player = nullptr;
  int m_soundFont = -1;
  std::vector<char> m_midi;
  bool m_playing = false;
  std::uint64_t m_position = 0;
};

}  // namespace shelfy
