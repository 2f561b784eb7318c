// What the game asks of the sound system: one tune at a time, identified by
// the id its open gave, and fire-and-forget effects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace shelfy {

// 0 is never a tune's id; every successful open gives a new one.
using MusicId = std::uint16_t;

// How a tune's playback ended: it ran to its end, the program stopped or
// closed it, or it could not go on.
enum class MusicEnd { kSuccessful, kAborted, kFailed };

class AudioDevice {
 public:
  // Always called on the thread that owns the device, never from inside one
  // of the calls below.
  using MusicNotice = std::function<void(MusicEnd end, MusicId id)>;

  virtual ~AudioDevice() = default;

  virtual void SetMusicNotice(MusicNotice notice) = 0;

  // Starts getting the device and the synthesiser ready, beside whatever
  // the caller does next. Until they are, a tune opens and plays at once and
  // sounds when they are; effects are not heard.
  virtual void Prepare() = 0;

  // Opens the tune by its plain file name; 0 when it cannot. A tune still
  // open is closed first: there is never more than one.
  virtual MusicId OpenMusic(const std::string& fileName) = 0;
  // Plays from the current position. A looping tune starts again at its end
  // without a gap and sends no notice; otherwise a notice follows the end.
  virtual bool PlayMusic(MusicId id, bool loop) = 0;
  virtual bool StopMusic(MusicId id) = 0;
  virtual bool RewindMusic(MusicId id) = 0;
  virtual bool CloseMusic(MusicId id) = 0;

  // Cuts off the effect still sounding. A missing file is silence.
  virtual void PlayEffect(const std::string& fileName) = 0;
};

}  // namespace shelfy
