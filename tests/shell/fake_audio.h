// A sound system that records what it is asked, one line per call, and
// answers as scripted.
#pragma once

#include <string>
#include <vector>

#include "audio_device.h"

namespace shelfy::test {

// The log belongs to the test and is held by reference, so it must outlive the device; in return
// it can still be read once the device is gone.
class FakeAudio : public AudioDevice {
 public:
  struct Log {
    std::vector<std::string> calls;
    bool openSucceeds = true;
    bool playSucceeds = true;
    int prepared = 0;
    MusicNotice notice;
  };
  explicit FakeAudio(Log& log) : m_log(log) {}

  void SetMusicNotice(MusicNotice notice) override { m_log.notice = std::move(notice); }
  // Not a request for sound: not recorded.
  void Prepare() override { ++m_log.prepared; }
  // The call is recorded even when it is scripted to fail. A failed open returns 0 and uses up no
  // id, since the counter moves only on success: open, failed open, open gives 1, 0, 2.
  MusicId OpenMusic(const std::string& fileName) override {
    m_log.calls.push_back("open " + fileName);
    return m_log.openSucceeds ? ++m_lastId : 0;
  }
  bool PlayMusic(MusicId id, bool loop) override {
    m_log.calls.push_back("play " + std::to_string(id) + (loop ? " loop" : " once"));
    return m_log.playSucceeds;
  }
  bool StopMusic(MusicId id) override { return Record("stop", id); }
  bool RewindMusic(MusicId id) override { return Record("rewind", id); }
  bool CloseMusic(MusicId id) override { return Record("close", id); }
  void PlayEffect(const std::string& fileName) override { m_log.calls.push_back("effect " + fileName); }

 private:
  // The inner brackets make a std::string first, as two C strings cannot be added: "stop" and 3
  // give "stop 3".
  bool Record(const char* what, MusicId id) {
    m_log.calls.push_back(what + (" " + std::to_string(id)));
    return true;
  }
  Log& m_log;
  MusicId m_lastId = 0;
};

}  // namespace shelfy::test
