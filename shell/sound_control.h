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

  // The tune, through the device: false when the device refuses. With no
  // tune open, stopping and closing succeed, playing and rewinding fail.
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
  // A cleared board and the editor both end the tune.
  void MusicClearedStep() { EndTune(); }
  void MusicEditorEntered() { EndTune(); }
  void MusicEditorLeft();

  // The two switch commands.
  void ToggleMusic();
  void ToggleEffects();

  // The switches as stored; setting one plays or stops nothing.
  bool MusicOn() const { return m_bgmOn != 0; }
  bool EffectsOn() const { return m_soundOn != 0; }
  void SetMusicOn(bool on) { m_bgmOn = on ? 1 : 0; }
  void SetEffectsOn(bool on) { m_soundOn = on ? 1 : 0; }

  std::string m_bgmFile;
  int m_bgmLoop = 1;  // nothing clears it
  MusicId m_bgmDevice = 0;

 private:
  Byte m_bgmOn = 1;
  Byte m_soundOn = 1;
  bool GameUnderWay() const;
  void OpenAndPlay();
  void StopAndClose();
  void EndTune();

  const BoardState& m_state;
  std::unique_ptr<AudioDevice> m_device;
};

}  // namespace shelfy
