// The view's sound state: the tune that plays from the start of a game until
// the board is cleared, the two effects, and the player's two switches. Runs
// on the user-interface thread; the sound system is behind AudioDevice.
#pragma once

#include <memory>
#include <string>

#include "audio_device.h"
#include "board_state.h"

namespace shelfy {

class SoundControl {
 public:
  explicit SoundControl(const BoardState& state);
  ~SoundControl();
  SoundControl(const SoundControl&) = delete;
  SoundControl& operator=(const SoundControl&) = delete;

  // Replaces the sound system; tests hand in a fake. Forgets the open tune.
  void SetAudioDevice(std::unique_ptr<AudioDevice> device);
  // Makes the real sound system unless one was given; it gets ready when
  // Prepare() asks, once the first window is on the screen.
  void Start();
  void Prepare();
  AudioDevice& Device();

  // Music player. Each answers as a sequencer device would.
  bool OpenMusic();
  bool PlayMusic();
  bool StopMusic();
  bool RewindMusic();
  bool CloseMusic();
  // The completion notice; false when it is not for the tune open now.
  bool OnMusicNotice(MusicEnd end, MusicId id);

  // Plays only while effects are on.
  void PlayEffect(const std::string& file);

  // When the music starts and stops.
  void MusicGameStarted();
  void MusicClearedStep();
  void MusicEditorEntered();
  void MusicEditorLeft();

  // The two switch commands.
  void ToggleMusic();
  void ToggleEffects();

  std::string m_bgmFile;
  int m_bgmLoop = 1;  // nothing clears it
  MusicId m_bgmDevice = 0;
  Byte m_bgmOn = 1;
  Byte m_soundOn = 1;

 private:
  bool GameUnderWay() const;
  void OpenAndPlay();
  void StopAndClose();

  const BoardState& m_state;
  std::unique_ptr<AudioDevice> m_device;
};

}  // namespace shelfy
