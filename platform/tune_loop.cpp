/*
 * Renders a MIDI tune into a file of stereo samples and plays that file back, looped or once.
 * TuneFrames works out the length of one pass; RenderLoopFile hands synthesised blocks to
 * WriteLoopFile, which stores a header, the pass and the sound still ringing after it, and renames
 * the finished file into place. LoopFile::Open accepts a file if its key, rate, sizes and checksum
 * agree with what is expected. LoopPlayer then reads frames from it on demand and mixes the
 * ringing tail over the start of later passes. The key is a digest of the inputs to the sound, so
 * a file made from other inputs is refused and has to be rendered again.
 */
#include "tune_loop.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "regular_file.h"
#include "tune_synth.h"

namespace shelfy {

namespace {

// The caller makes sure that n bytes are there; n is at most 4, as further bytes would push the
// first ones out of the result.
std::uint32_t BigEndian(const unsigned char* p, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// A variable-length quantity; false when it runs past `end`.
bool ReadVarLen(const unsigned char* bytes, std::size_t end, std::size_t& at, std::uint32_t& value) {
  // Seven bits a byte, with the high bit set on all but the last: 0x81 0x48 gives 1 * 128 + 72 =
  // 200.
  value = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const unsigned char b = bytes[at++];
    value = (value << 7) | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  // A fourth byte that still asks for another is malformed; the callers then give up on the track.
  return false;
}

// The file layout, all numbers little-endian.
constexpr char kMagic[8] = {'S', 'H', 'F', 'Y', 'L', 'O', 'O', 'P'};
// Goes into the header and, through MakeLoopKey, into the key, so a new number makes older files
// fail to open.
constexpr std::uint32_t kVersion = 1;
constexpr std::uint32_t kChannels = 2;
// Magic at 0, version 8, rate 12, channels 16, four zero bytes 20, loop frames 24, tail frames 32,
// checksum 40 and the key from 48, which leaves it 32 bytes at most.
constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kFrameBytes = 2 * sizeof(std::int16_t);

struct Header {
  std::uint32_t sampleRate = 0;
  std::uint64_t loopFrames = 0;
  std::uint64_t tailFrames = 0;
  std::uint64_t checksum = 0;
  LoopKey key{};
};

// Works by shifts, so the host's byte order does not matter: 0x1234 in 4 bytes becomes 34 12 00
// 00.
void PutLe(unsigned char* p, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t GetLe(const unsigned char* p, int n) {
  std::uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::array<unsigned char, kHeaderSize> EncodeHeader(const Header& h) {
  std::array<unsigned char, kHeaderSize> b{};
  std::memcpy(b.data(), kMagic, sizeof kMagic);
  PutLe(b.data() + 8, kVersion, 4);
  PutLe(b.data() + 12, h.sampleRate, 4);
  PutLe(b.data() + 16, kChannels, 4);
  // Bytes 20 to 23 stay zero from the array's initialisation; DecodeHeader refuses a header where
  // they are not.
  PutLe(b.data() + 24, h.loopFrames, 8);
  PutLe(b.data() + 32, h.tailFrames, 8);
  PutLe(b.data() + 40, h.checksum, 8);
  std::memcpy(b.data() + 48, h.key.data(), h.key.size());
  return b;
}

// Checks the layout alone; LoopFile::Open judges the rate, key and sizes. `b` must hold
// kHeaderSize bytes.
std::optional<Header> DecodeHeader(const unsigned char* b) {
  if (std::memcmp(b, kMagic, sizeof kMagic) != 0 || GetLe(b + 8, 4) != kVersion || GetLe(b + 16, 4) != kChannels ||
      GetLe(b + 20, 4) != 0) {
    return std::nullopt;
  }
  Header h;
  h.sampleRate = static_cast<std::uint32_t>(GetLe(b + 12, 4));
  h.loopFrames = GetLe(b + 24, 8);
  h.tailFrames = GetLe(b + 32, 8);
  h.checksum = GetLe(b + 40, 8);
  std::memcpy(h.key.data(), b + 48, h.key.size());
  return h;
}

// Over the samples as 32-bit words (one stereo frame each): a damaged or
// foreign payload under a good header is told apart.
class Checksum {
 public:
  // Bytes beyond the last full word of a call are left out, so callers pass whole frames. Then the
  // block size makes no difference, and the writer and the reader can use different ones.
  void Add(const void* data, std::size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i + 4 <= bytes; i += 4) {
      std::uint32_t w;
      std::memcpy(&w, p + i, 4);
      m_h = (m_h ^ w) * 0x100000001B3ULL;
      // Multiplying carries a change upwards only; the shift below brings the high bits back down
      // into the low ones.
      m_h ^= m_h >> 29;
    }
  }
  std::uint64_t Value() const { return m_h; }

 private:
  std::uint64_t m_h = 0xCBF29CE484222325ULL;
};

// A write may take only part of the data, so this goes on until nothing is left. A result of 0
// counts as failure, or the loop might not end.
bool WriteAll(int fd, const void* data, std::size_t bytes) {
  const auto* p = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::write(fd, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
  }
  return true;
}

// The offset is passed with each call, so the descriptor's own position is neither used nor moved.
// Reaching the end of the file early is a failure.
bool ReadAllAt(int fd, void* data, std::size_t bytes, std::uint64_t offset) {
  auto* p = static_cast<char*>(data);
  while (bytes > 0) {
    const ssize_t n = ::pread(fd, p, bytes, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    bytes -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

// A half-written loop file this old belongs to no render still running.
constexpr std::time_t kStaleSeconds = 600;

// 30000 + 10000 becomes 32767 here; a plain cast would wrap it to -25536, a loud click.
std::int16_t Saturate(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }

}  // namespace

// Finds the last tick and the tempo changes over the tracks, then turns ticks into seconds and
// seconds into frames. Returns 0 for a tune without a usable length, which RenderLoopFile and
// WriteLoopFile both refuse.
std::uint64_t TuneFrames(const std::vector<char>& midi, int sampleRate) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(midi.data());
  const std::size_t size = midi.size();
  if (sampleRate <= 0 || size < 14 || std::memcmp(bytes, "MThd", 4) != 0 || BigEndian(bytes + 4, 4) < 6) return 0;
  const std::uint32_t division = BigEndian(bytes + 12, 2);
  if (division == 0) return 0;
  // Tempo changes by tick (microseconds per quarter note); the last end of a track.
  std::map<std::uint64_t, std::uint32_t> tempos;
  std::uint64_t endTick = 0;
  // Goes by the header's stated length, so one longer than 6 bytes is skipped whole.
  std::size_t at = 8 + BigEndian(bytes + 4, 4);
  while (at <= size && size - at >= 8) {
    const std::uint32_t length = BigEndian(bytes + at + 4, 4);
    const bool track = std::memcmp(bytes + at, "MTrk", 4) == 0;
    at += 8;
    // A track that claims more bytes than the file has is read up to the file's end.
    const std::size_t end = length <= size - at ? at + length : size;
    std::uint64_t tick = 0;
    int status = 0;
    while (track && at < end) {
      std::uint32_t delta = 0;
      if (!ReadVarLen(bytes, end, at, delta) || at >= end) break;
      tick += delta;
      // A byte below 0x80 is data under running status and is not consumed here: after 90 3C 40, a
      // delta and then 3C 00 is another event with status 90.
      if (bytes[at] & 0x80) status = bytes[at++];
      if (status == 0xFF) {
        if (at >= end) break;
        const int type = bytes[at++];
        std::uint32_t skip = 0;
        if (!ReadVarLen(bytes, end, at, skip) || skip > end - at) break;
        // Tempos from every track share one map, and a later one at the same tick replaces the
        // earlier. The bytes 07 A1 20 give 500000.
        if (type == 0x51 && skip == 3) tempos[tick] = BigEndian(bytes + at, 3);
        at += skip;
        // Running status does not outlive a meta event: a data byte coming next finds status 0 and
        // ends the track at the check below.
        status = 0;
        if (type == 0x2F) break;
        continue;
      }
      if (status == 0xF0 || status == 0xF7) {
        std::uint32_t skip = 0;
        if (!ReadVarLen(bytes, end, at, skip) || skip > end - at) break;
        at += skip;
        status = 0;
        continue;
      }
      if (status < 0x80) break;
      // 0xCn and 0xDn carry one data byte, notes and controllers two. This may step past `end`;
      // the loop then stops, and `at` is set back to `end` below.
      at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    }
    // The longest track sets the length. The delta before an end-of-track event is counted, so
    // silence written at the end of the tune is kept.
    if (track) endTick = std::max(endTick, tick);
    at = end;
  }
  double seconds = 0;
  if (division & 0x8000) {
    // Time code: frames per second and ticks per frame.
    const int fps = -static_cast<std::int8_t>(division >> 8);
    // The high byte is the frame rate as a negative number: 0xE728 means 25 frames of 40 ticks, so
    // 1000 ticks last one second, whatever the tempo events say.
    const int perFrame = static_cast<int>(division & 0xFF);
    if (fps <= 0 || perFrame == 0) return 0;
    seconds = double(endTick) / (double(fps) * perFrame);
  } else {
    std::uint64_t tick = 0;
    std::uint32_t tempo = 500000;  // 120 beats a minute until told otherwise
    // Sums the stretches between changes. With division 480, 960 ticks at 500000 last 1 s and 960
    // more at 250000 last 0.5 s, which makes 66150 frames at 44100 Hz. Changes at or after the
    // last tick have no effect.
    for (const auto& [when, next] : tempos) {
      if (when >= endTick) break;
      seconds += double(when - tick) * tempo / (1e6 * division);
      tick = when;
      tempo = next;
    }
    seconds += double(endTick - tick) * tempo / (1e6 * division);
  }
  // Comes before the rounding, so the conversion to an integer gets a bounded value.
  if (!(seconds > 0) || seconds > double(kMaxLoopSeconds)) return 0;
  return static_cast<std::uint64_t>(std::llround(seconds * sampleRate));
}

// The tune counts by its bytes, the font by path, size and time, which spares reading the font. A
// rate of 44100 is hashed as "rate=5:44100".
LoopKey MakeLoopKey(const LoopInputs& in) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const auto field = [&](const std::string& name, const QByteArray& value) {
    // Length-prefixed, so no two different lists of fields read alike.
    hash.addData(QByteArray::fromStdString(name + '=' + std::to_string(value.size()) + ':'));
    hash.addData(value);
  };
  field("tune", QByteArray(in.midi.data(), static_cast<qsizetype>(in.midi.size())));
  field("font", QByteArray::fromStdString(in.soundFontPath));
  field("font-size", QByteArray::number(static_cast<qulonglong>(in.soundFontSize)));
  field("font-time", QByteArray::number(static_cast<qlonglong>(in.soundFontModifiedNs)));
  field("rate", QByteArray::number(in.sampleRate));
  field("synth", QByteArray::fromStdString(in.synthVersion));
  field("settings", QByteArray::fromStdString(in.synthSettings));
  field("format", QByteArray::number(kVersion));
  const QByteArray digest = hash.result();
  LoopKey key{};
  std::memcpy(key.data(), digest.constData(), std::min<std::size_t>(key.size(), static_cast<std::size_t>(digest.size())));
  return key;
}

std::optional<LoopInputs> LoopInputsFor(const std::string& soundFontPath, const std::vector<char>& midi, int sampleRate,
                                        std::string synthVersion, std::string synthSettings) {
  std::error_code error;
  // Resolving links puts the real font into the key, so pointing an alternatives link at another
  // font changes the key though the given path stays the same.
  const std::filesystem::path resolved = std::filesystem::canonical(soundFontPath, error);
  if (error) return std::nullopt;
  struct stat st{};
  if (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  LoopInputs in;
  in.midi = midi;
  in.soundFontPath = resolved.string();
  in.soundFontSize = static_cast<std::uint64_t>(st.st_size);
  in.soundFontModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  in.sampleRate = sampleRate;
  in.synthVersion = std::move(synthVersion);
  in.synthSettings = std::move(synthSettings);
  return in;
}

// Only names the folder; WriteLoopFile creates it. Empty when neither variable holds an absolute
// path.
std::string TuneCacheFolder() {
  // A relative XDG_CACHE_HOME is to be ignored.
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/shelfy";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.cache/shelfy";
  return {};
}

std::string LoopFilePath(const std::string& folder, const std::string& tuneName) {
  std::string name;
  // A slash would lead into another folder and a null byte would cut the path short. "a/b" and
  // "a_b" share one file name; the key in the header tells their tunes apart.
  for (const char c : tuneName) name += (c == '/' || c == '\0') ? '_' : c;
  return folder + '/' + name + ".loop";
}

// Takes blocks from `produce` until it returns 0 and collects them in a temporary file. On failure
// or cancel that file is removed and whatever stood at `path` stays. `produce` must deliver at
// least loopFrames frames; those beyond are the tail.
bool WriteLoopFile(const std::string& path, const LoopKey& key, int sampleRate, std::uint64_t loopFrames,
                   const FrameProducer& produce, const std::atomic<bool>* cancel) {
  if (loopFrames == 0 || sampleRate <= 0 || loopFrames > kMaxLoopSeconds * std::uint64_t(sampleRate)) return false;
  const std::filesystem::path target(path);
  std::error_code error;
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return false;
  const std::string prefix = "." + target.filename().string() + ".";
  // What a render that died on the way left behind; one under way now
  // writes to its file all the time and stays.
  for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), error)) {
    const std::string name = entry.path().filename().string();
    // The six characters are the ones mkostemp fills in below. Matching the full prefix and length
    // leaves other tunes' temporary files alone.
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st{};
    // lstat looks at the entry itself, so a symbolic link is not a regular file here and stays.
    if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::time(nullptr) - st.st_mtime > kStaleSeconds) {
      ::unlink(entry.path().c_str());
    }
  }
  // In the target's own folder, so that the rename stays within one file system. mkostemp writes
  // the chosen name back into this string, which the unlink and rename calls rely on.
  std::string temporary = (target.parent_path() / (prefix + "XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  const auto fail = [&] {
    ::close(fd);
    ::unlink(temporary.c_str());
    return false;
  };
  Header header;
  header.sampleRate = static_cast<std::uint32_t>(sampleRate);
  header.key = key;
  // Room for the header, written once the samples are all there.
  const std::array<unsigned char, kHeaderSize> placeholder{};
  if (!WriteAll(fd, placeholder.data(), placeholder.size())) return fail();
  // LoopFile::Open sets the same limit. A tail no longer than the pass has died away before the
  // next pass ends, so LoopPlayer needs to mix in just one earlier pass.
  const std::uint64_t maxTail = std::min<std::uint64_t>(loopFrames, kMaxTailSeconds * std::uint64_t(sampleRate));
  constexpr std::size_t kBlock = 4096;
  std::vector<std::int16_t> block(2 * kBlock);
  Checksum checksum;
  std::uint64_t total = 0;
  for (;;) {
    // Looked at once a block, so a cancel takes effect after the current block. Relaxed order will
    // do, as no other data is passed along with the flag.
    if (cancel && cancel->load(std::memory_order_relaxed)) return fail();
    // A count above kBlock is cut, as the buffer holds no more than that.
    const std::size_t n = std::min<std::size_t>(produce(block.data(), kBlock), kBlock);
    if (n == 0) break;
    if (total + n > loopFrames + maxTail) return fail();
    if (!WriteAll(fd, block.data(), n * kFrameBytes)) return fail();
    checksum.Add(block.data(), n * kFrameBytes);
    total += n;
  }
  if (total < loopFrames) return fail();
  header.loopFrames = loopFrames;
  header.tailFrames = total - loopFrames;
  header.checksum = checksum.Value();
  const auto encoded = EncodeHeader(header);
  // The sizes and checksum are known only now. Writing at offset 0 fills the room left there; a
  // short write counts as failure.
  if (::pwrite(fd, encoded.data(), encoded.size(), 0) != static_cast<ssize_t>(encoded.size())) return fail();
  // On disk before it takes the name: a crash leaves the old file or none.
  if (::fdatasync(fd) != 0) return fail();
  // Past this call `fail` must not be used: the descriptor is given up, and closing its number
  // again could hit a file opened meanwhile by another thread.
  if (::close(fd) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Replaces an older file in one step; a LoopFile that has the old one open goes on reading it.
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

bool RenderLoopFile(const std::string& path, const LoopKey& key, const std::string& soundFontPath,
                    const std::vector<char>& midi, int sampleRate, int periodFrames, const std::atomic<bool>* cancel) {
  const std::uint64_t loopFrames = TuneFrames(midi, sampleRate);
  if (loopFrames == 0 || periodFrames <= 0) return false;
  std::unique_ptr<TuneSynth> synth = TuneSynth::Create(soundFontPath, sampleRate);
  if (!synth || !synth->Load(midi) || !synth->Play(false)) return false;
  const std::uint64_t maxTail = std::min<std::uint64_t>(loopFrames, kMaxTailSeconds * std::uint64_t(sampleRate));
  // Frames handed out so far, kept across the producer's calls; it decides between pass, tail and
  // end.
  std::uint64_t made = 0;
  return WriteLoopFile(
      path, key, sampleRate, loopFrames,
      [&](std::int16_t* stereo, std::size_t maxFrames) -> std::size_t {
        // The pass, then what still rings after it until every voice is done.
        if (made >= loopFrames && (synth->ActiveVoices() == 0 || made >= loopFrames + maxTail)) return 0;
        std::size_t n = std::min(maxFrames, static_cast<std::size_t>(periodFrames));
        // Blocks stop exactly at the end of the pass, so the voices are first checked there. With
        // periods of 1024 and a pass of 2500 the blocks are 1024, 1024 and 452, then the tail
        // begins.
        if (made < loopFrames) n = static_cast<std::size_t>(std::min<std::uint64_t>(n, loopFrames - made));
        else n = static_cast<std::size_t>(std::min<std::uint64_t>(n, loopFrames + maxTail - made));
        synth->Render(stereo, static_cast<int>(n));
        made += n;
        if (made >= loopFrames + maxTail) {
          // A tail cut short fades out rather than stopping on a step.
          for (std::size_t i = 0; i < n; ++i) {
            // Falls evenly to 0 over this last block: for n = 4 the factors are 0.75, 0.5, 0.25
            // and 0.
            const double g = double(n - 1 - i) / double(n);
            stereo[2 * i] = static_cast<std::int16_t>(stereo[2 * i] * g);
            stereo[2 * i + 1] = static_cast<std::int16_t>(stereo[2 * i + 1] * g);
          }
        }
        return n;
      },
      cancel);
}

// Goes from cheap checks to dear ones: header, sizes, then the checksum over the samples. Any
// mismatch gives nullptr.
std::unique_ptr<LoopFile> LoopFile::Open(const std::string& path, const LoopKey& key, int sampleRate) {
  const RegularFile file = OpenRegularFileForReading(path);
  if (file.fd < 0) return nullptr;
  std::unique_ptr<LoopFile> loop(new LoopFile);
  // The object owns the descriptor from here on, so the early returns below close it through the
  // destructor.
  loop->m_fd = file.fd;
  std::array<unsigned char, kHeaderSize> raw{};
  if (file.size < static_cast<off_t>(kHeaderSize) || !ReadAllAt(file.fd, raw.data(), raw.size(), 0)) return nullptr;
  const std::optional<Header> h = DecodeHeader(raw.data());
  if (!h || h->key != key || h->sampleRate != static_cast<std::uint32_t>(sampleRate) || h->loopFrames == 0) return nullptr;
  const std::uint64_t rate = static_cast<std::uint64_t>(sampleRate);
  if (h->loopFrames > kMaxLoopSeconds * rate || h->tailFrames > std::min(h->loopFrames, kMaxTailSeconds * rate)) return nullptr;
  // Both are bounded above, so the product cannot overflow.
  const std::uint64_t payload = (h->loopFrames + h->tailFrames) * kFrameBytes;
  // The size must match exactly, so a file cut short or with bytes added is refused before its
  // samples are read.
  if (static_cast<std::uint64_t>(file.size) != kHeaderSize + payload) return nullptr;
  // Reads through the whole file once, which also brings it into the page
  // cache for playback; it is read in blocks, never held in memory.
  Checksum checksum;
  std::vector<unsigned char> block(1 << 16);
  for (std::uint64_t at = 0; at < payload;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), payload - at));
    if (!ReadAllAt(file.fd, block.data(), n, kHeaderSize + at)) return nullptr;
    checksum.Add(block.data(), n);
    at += n;
  }
  if (checksum.Value() != h->checksum) return nullptr;
  loop->m_loop = h->loopFrames;
  loop->m_tail = h->tailFrames;
  return loop;
}

LoopFile::~LoopFile() {
  if (m_fd >= 0) ::close(m_fd);
}

bool LoopFile::Read(std::uint64_t from, std::int16_t* stereo, std::size_t count) const {
  // Subtracting after the first test avoids a sum of `from` and `count` that could overflow.
  if (from > m_loop + m_tail || count > m_loop + m_tail - from) return false;
  // Frame 10 starts at byte 80 + 10 * 4 = 120. A failed read may leave the buffer partly filled,
  // so callers must not use it then.
  return ReadAllAt(m_fd, stereo, count * kFrameBytes, kHeaderSize + from * kFrameBytes);
}

// Counts as if the tune had looped from the start: with a loop of 1000 frames, 2500 is frame 500
// of pass 2. The division relies on Open refusing a loop length of 0.
void LoopPlayer::Seek(std::uint64_t framesFromStart) {
  const std::uint64_t loop = m_file->LoopFrames();
  m_pass = framesFromStart / loop;
  m_at = framesFromStart % loop;
  m_done = false;
}

// Fills the whole buffer in every case, with silence where there is nothing to play. A negative
// `frames` counts as 0.
void LoopPlayer::Render(std::int16_t* stereo, int frames) {
  const std::uint64_t loop = m_file->LoopFrames();
  const std::uint64_t tail = m_file->TailFrames();
  std::size_t i = 0;
  const std::size_t want = frames > 0 ? static_cast<std::size_t>(frames) : 0;
  while (i < want) {
    if (!m_playing || m_done) {
      std::memset(stereo + 2 * i, 0, (want - i) * kFrameBytes);
      return;
    }
    // Played once, the pass goes on into its own tail, which the file holds
    // right after it.
    const std::uint64_t end = m_loop ? loop : loop + tail;
    // A request across the seam is split: at frame 900 of 1000, 300 wanted frames are 100 from
    // this pass and, after another turn of the loop, 200 from the next. Played once, that other
    // turn fills the rest with silence.
    if (m_at >= end) {
      if (m_loop) {
        ++m_pass;
        m_at = 0;
      } else {
        m_done = true;
      }
      continue;
    }
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(want - i, end - m_at));
    std::int16_t* out = stereo + 2 * i;
    // A failed read becomes silence, but the position still moves on, so the tune keeps its time.
    if (!m_file->Read(m_at, out, n)) std::memset(out, 0, n * kFrameBytes);
    // After the first pass the one before still rings into this one.
    if (m_pass > 0 && m_at < tail) {
      // Only the part of this block that the old tail still reaches: with a tail of 300, a block
      // of 500 from frame 200 overlaps by 100.
      const std::size_t overlap = static_cast<std::size_t>(std::min<std::uint64_t>(n, tail - m_at));
      for (std::size_t done = 0; done < overlap;) {
        const std::size_t k = std::min(kScratchFrames, overlap - done);
        // The tail lies right after the pass in the file, hence `loop + m_at`. It is fetched in
        // pieces that fit m_scratch; a piece that cannot be read is left out of the mix.
        if (m_file->Read(loop + m_at + done, m_scratch.data(), k)) {
          for (std::size_t s = 0; s < 2 * k; ++s) out[2 * done + s] = Saturate(out[2 * done + s] + m_scratch[s]);
        }
        done += k;
      }
    }
    m_at += n;
    i += n;
  }
}

}  // namespace shelfy
