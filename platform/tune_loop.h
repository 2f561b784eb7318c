// The tune rendered once to PCM and kept in the user's cache folder, so that
// a waiting game plays samples instead of synthesising them and the
// SoundFont need not stay in memory.
//
// A loop file holds one pass of the tune followed by the tail that rings
// past its end. Played as a loop, every pass after the first adds the tail
// of the one before to its start, which is exactly what an endless
// repetition of the tune sounds like: the join has neither a gap nor a step.
//
// A file is only ever used after its header, its size, its key and the
// checksum of its samples agree; it is written beside its final name and
// renamed into place, so a reader never sees half of one.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelfy {

// Frames of one pass of a standard MIDI file at `sampleRate`: from its start
// to the last track's end, through its tempo changes. 0 when the bytes are
// no standard MIDI file or the tune is longer than a loop may be.
std::uint64_t TuneFrames(const std::vector<char>& midi, int sampleRate);

// Longest pass and longest tail a loop file may hold.
inline constexpr std::uint64_t kMaxLoopSeconds = 30 * 60;
inline constexpr std::uint64_t kMaxTailSeconds = 10;

using LoopKey = std::array<std::uint8_t, 32>;

// Everything that changes the rendered sound.
struct LoopInputs {
  std::vector<char> midi;
  std::string soundFontPath;  // as resolved through links
  std::uint64_t soundFontSize = 0;
  std::int64_t soundFontModifiedNs = 0;
  int sampleRate = 0;
  std::string synthVersion;
  std::string synthSettings;
};

LoopKey MakeLoopKey(const LoopInputs& inputs);

// The inputs for a SoundFont on disk: its resolved path, size and time of
// change; nullopt when it cannot be examined.
std::optional<LoopInputs> LoopInputsFor(const std::string& soundFontPath, const std::vector<char>& midi, int sampleRate,
                                        std::string synthVersion, std::string synthSettings);

// XDG_CACHE_HOME/shelfy, or ~/.cache/shelfy; empty when the environment
// names neither (then nothing is cached).
std::string TuneCacheFolder();
// The loop file of a tune by its plain file name, inside `folder`.
std::string LoopFilePath(const std::string& folder, const std::string& tuneName);

// Fills up to `maxFrames` interleaved stereo frames; 0 at the end.
using FrameProducer = std::function<std::size_t(std::int16_t* stereo, std::size_t maxFrames)>;

// Writes what `produce` gives (a pass of `loopFrames` and its tail, at most
// as long as the pass) as the loop file `path`, making its folder when
// needed. False, and nothing left behind, when the file cannot be written
// whole (a full disk, a folder without write permission), when the frames
// do not fit or when `cancel` turns true.
bool WriteLoopFile(const std::string& path, const LoopKey& key, int sampleRate, std::uint64_t loopFrames,
                   const FrameProducer& produce, const std::atomic<bool>* cancel = nullptr);

// Renders a tune with our synthesiser and writes it as a loop file. False
// when there is no SoundFont, no tune or no room for the file. FluidSynth
// starts the notes due within one call at the call's start, so the loop
// sounds exactly like the live synth only when rendered in calls of the
// mixer's period.
bool RenderLoopFile(const std::string& path, const LoopKey& key, const std::string& soundFontPath,
                    const std::vector<char>& midi, int sampleRate, int periodFrames,
                    const std::atomic<bool>* cancel = nullptr);

// A checked loop file, open for reading.
class LoopFile {
 public:
  // Null when the file is missing, no regular file, or fails any check.
  static std::unique_ptr<LoopFile> Open(const std::string& path, const LoopKey& key, int sampleRate);
  ~LoopFile();
  LoopFile(const LoopFile&) = delete;
  LoopFile& operator=(const LoopFile&) = delete;

  std::uint64_t LoopFrames() const { return m_loop; }
  std::uint64_t TailFrames() const { return m_tail; }
  // Frames [from, from + count) of the pass-and-tail; false on a read error.
  bool Read(std::uint64_t from, std::int16_t* stereo, std::size_t count) const;

 private:
  LoopFile() = default;
  int m_fd = -1;
  std::uint64_t m_loop = 0;
  std::uint64_t m_tail = 0;
};

// Plays a loop file the way TuneSynth plays a tune: from the current
// position, as a loop or once (the pass, then its tail), paused and rewound.
// Like TuneSynth it does no locking of its own.
class LoopPlayer {
 public:
  // Its buffer is made here: Render runs on the mixer's thread.
  explicit LoopPlayer(std::unique_ptr<LoopFile> file) : m_file(std::move(file)), m_scratch(2 * kScratchFrames) {}

  void Play(bool loop) {
    m_loop = loop;
    m_playing = true;
  }
  void Pause() { m_playing = false; }
  void Rewind() {
    m_playing = false;
    Seek(0);
  }
  // Goes to a position counted in frames from the tune's start, passes
  // included.
  void Seek(std::uint64_t framesFromStart);
  bool Finished() const { return m_playing && m_done; }

  // Interleaved 16-bit stereo; silence while paused or once finished.
  void Render(std::int16_t* stereo, int frames);

  const LoopFile& File() const { return *m_file; }

 private:
  static constexpr std::size_t kScratchFrames = 1024;
  std::unique_ptr<LoopFile> m_file;
  std::uint64_t m_pass = 0;  // passes played before the current one
  std::uint64_t m_at = 0;    // frame in the current pass
  bool m_loop = true;
  bool m_playing = false;
  bool m_done = false;
  std::vector<std::int16_t> m_scratch;
};

}  // namespace shelfy
