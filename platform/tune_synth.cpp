#include "tune_synth.h"

#include "audio_libraries.h"

#include <array>
#include <cstring>
#include <mutex>
#include <set>
#include <utility>

namespace shelfy {

namespace {

// Voices at once; the tune needs well under this.
constexpr int kPolyphony = 64;
// Reverb and chorus add a seventh to the synth's time and little to a
// small tune under a game.
constexpr int kReverb = 0;
constexpr int kChorus = 0;
// Linear interpolation saves an eighth of the time of the default fourth
// order, at the cost of a little aliasing on high notes.
constexpr int kInterpolation = FLUID_INTERP_LINEAR;

// General MIDI's percussion channel takes its kits from bank 128.
constexpr int kDrumChannel = 9;
constexpr int kDrumBank = 128;

// The game keeps quiet about sound trouble: FluidSynth's messages go nowhere.
void SilenceFluidSynthLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) Audio().fluid_set_log_function(level, nullptr, nullptr);
  });
}

// Big-endian number of `n` bytes at `p`.
std::uint32_t BigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

std::set<std::pair<int, int>> TunePresets(const std::vector<char>& midi) {
  // (channel, program) of every channel that plays a note or changes its
  // program; a channel starts on program 0.
  std::set<std::pair<int, int>> presets;
  const auto* bytes = reinterpret_cast<const unsigned char*>(midi.data());
  const std::size_t size = midi.size();
  std::size_t at = 0;
  while (at + 8 <= size) {
    const std::uint32_t length = BigEndian(bytes + at + 4, 4);
    const bool track = std::memcmp(bytes + at, "MTrk", 4) == 0;
    at += 8;
    const std::size_t end = length <= size - at ? at + length : size;
    if (!track) {
      at = end;
      continue;
    }
    std::array<int, 16> program{};
    int status = 0;
    while (at < end) {
      while (at < end && (bytes[at] & 0x80)) ++at;  // delta time
      if (++at >= end) break;
      if (bytes[at] & 0x80) status = bytes[at++];
      if (status == 0xFF || status == 0xF0 || status == 0xF7) {
        if (status == 0xFF) ++at;  // meta type
        std::uint32_t skip = 0;
        while (at < end && (bytes[at] & 0x80)) skip = (skip << 7) | (bytes[at++] & 0x7F);
        if (at < end) skip = (skip << 7) | bytes[at++];
        at = skip <= end - at ? at + skip : end;
        status = 0;
        continue;
      }
      if (status < 0x80 || at >= end) break;
      const int channel = status & 0x0F;
      switch (status & 0xF0) {
        case 0xC0:
          program[channel] = bytes[at] & 0x7F;
          presets.emplace(channel, program[channel]);
          at += 1;
          break;
        case 0xD0:
          at += 1;
          break;
        case 0x90:
          if (at + 1 < end && bytes[at + 1] != 0) presets.emplace(channel, program[channel]);
          at += 2;
          break;
        default:
          at += 2;
          break;
      }
    }
    at = end;
  }
  return presets;
}

std::unique_ptr<TuneSynth> TuneSynth::Create(const std::string& soundFontPath, int sampleRate) {
  if (!LoadAudioLibraries()) return nullptr;
  SilenceFluidSynthLog();
  std::unique_ptr<TuneSynth> t(new TuneSynth);
  t->m_settings = Audio().new_fluid_settings();
  if (!t->m_settings) return nullptr;
  Audio().fluid_settings_setnum(t->m_settings, "synth.sample-rate", sampleRate);
  Audio().fluid_settings_setnum(t->m_settings, "synth.gain", kTuneGain);
  // One core keeps FluidSynth from starting a thread pool; the owner never
  // calls while the mixer renders, so the synth need not lock.
  Audio().fluid_settings_setint(t->m_settings, "synth.reverb.active", kReverb);
  Audio().fluid_settings_setint(t->m_settings, "synth.chorus.active", kChorus);
  Audio().fluid_settings_setint(t->m_settings, "synth.cpu-cores", 1);
  Audio().fluid_settings_setint(t->m_settings, "synth.polyphony", kPolyphony);
  Audio().fluid_settings_setint(t->m_settings, "synth.threadsafe-api", 0);
  // Only the instruments a tune uses are read into memory (see Load).
  Audio().fluid_settings_setint(t->m_settings, "synth.dynamic-sample-loading", 1);
  t->m_synth = Audio().new_fluid_synth(t->m_settings);
  if (!t->m_synth) return nullptr;
  Audio().fluid_synth_set_interp_method(t->m_synth, -1, kInterpolation);
  t->m_soundFont = Audio().fluid_synth_sfload(t->m_synth, soundFontPath.c_str(), 1);
  if (t->m_soundFont == FLUID_FAILED) return nullptr;
  return t;
}

TuneSynth::~TuneSynth() {
  DropPlayer();
  if (m_synth) Audio().delete_fluid_synth(m_synth);
  if (m_settings) Audio().delete_fluid_settings(m_settings);
}

std::string TuneSynth::Version() {
  if (!LoadAudioLibraries()) return {};
  const char* v = Audio().fluid_version_str();
  return v ? v : "";
}

std::string TuneSynth::Settings() {
  return "gain=" + std::to_string(kTuneGain) + ";reverb=" + std::to_string(kReverb) + ";chorus=" + std::to_string(kChorus) +
         ";polyphony=" + std::to_string(kPolyphony) + ";interpolation=" + std::to_string(kInterpolation) +
         ";dynamic-sample-loading=1";
}

int TuneSynth::ActiveVoices() const { return m_synth ? Audio().fluid_synth_get_active_voice_count(m_synth) : 0; }

bool TuneSynth::MakePlayer() {
  DropPlayer();
  m_position = 0;
  m_player = Audio().new_fluid_player(m_synth);
  if (!m_player) return false;
  if (Audio().fluid_player_add_mem(m_player, m_midi.data(), m_midi.size()) != FLUID_OK) {
    DropPlayer();
    return false;
  }
  return true;
}

void TuneSynth::DropPlayer() {
  if (m_player) {
    Audio().fluid_player_stop(m_player);
    Audio().delete_fluid_player(m_player);
    m_player = nullptr;
  }
  m_playing = false;
  if (m_synth) Audio().fluid_synth_all_sounds_off(m_synth, -1);
}

bool TuneSynth::Load(std::vector<char> midi) {
  // FluidSynth reads the header lazily; refuse what is plainly no MIDI file.
  if (midi.size() < 14 || std::memcmp(midi.data(), "MThd", 4) != 0) return false;
  // Pinned presets are read now, on the caller's thread, and never dropped:
  // the player's program changes on the mixer's thread find them in memory.
  for (const auto& [channel, program] : TunePresets(midi)) {
    Audio().fluid_synth_pin_preset(m_synth, m_soundFont, channel == kDrumChannel ? kDrumBank : 0, program);
  }
  m_midi = std::move(midi);
  return MakePlayer();
}

void TuneSynth::Unload() {
  DropPlayer();
  m_midi.clear();
}

bool TuneSynth::Play(bool loop) {
  if (!m_player) return false;
  if (m_playing) return true;
  Audio().fluid_player_set_loop(m_player, loop ? -1 : 1);
  if (Audio().fluid_player_play(m_player) != FLUID_OK) return false;
  m_playing = true;
  return true;
}

bool TuneSynth::Pause() {
  if (!m_player) return false;
  if (m_playing) Audio().fluid_player_stop(m_player);
  m_playing = false;
  Audio().fluid_synth_all_sounds_off(m_synth, -1);
  return true;
}

bool TuneSynth::Rewind() {
  if (!m_player) return false;
  // A fresh player stands at the start, paused, whatever the old one did:
  // a rewound tune stands still until it is played again.
  return MakePlayer();
}

bool TuneSynth::Finished() const {
  return m_player && m_playing && Audio().fluid_player_get_status(m_player) == FLUID_PLAYER_DONE;
}

void TuneSynth::Render(std::int16_t* stereo, int frames) {
  if (!m_player) {
    std::memset(stereo, 0, sizeof(std::int16_t) * 2 * static_cast<std::size_t>(frames));
    return;
  }
  Audio().fluid_synth_write_s16(m_synth, frames, stereo, 0, 2, stereo, 1, 2);
  if (m_playing) m_position += static_cast<std::uint64_t>(frames);
}

}  // namespace shelfy
