/*
 * Plays a tune and effects through an AudioDevice that Device() creates on first use. Game events
 * and the music switch lead to OpenAndPlay or StopAndClose, and m_bgmDevice, the id of the open
 * tune or 0 for none, decides what there is to act on. The device reports the end of a tune
 * through OnMusicNotice.
 */
#include "sound_control.h"

#include "resource_paths.h"
#include "sdl_audio_device.h"

namespace shelfy {

SoundControl::SoundControl(const BoardState& state) : m_bgmFile(resources::kMusicFile), m_state(state) {}

SoundControl::~SoundControl() = default;

// The device must not be null, as the notice is installed through it at once. An id from the
// previous device means nothing to the new one.
void SoundControl::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
  m_device = std::move(device);
  m_bgmDevice = 0;
  m_device->SetMusicNotice([this](MusicEnd end, MusicId id) { OnMusicNotice(end, id); });
}

void SoundControl::Start() {
  if (!m_device) SetAudioDevice(std::make_unique<SdlAudioDevice>(SdlAudioDevice::SoundFontFinder{}, SdlAudioDevice::Preparation::kWhenAsked));
}

void SoundControl::Prepare() { Device().Prepare(); }

AudioDevice& SoundControl::Device() {
  Start();
  return *m_device;
}

bool SoundControl::OpenMusic() {
  // A new game while the tune is open starts it again from the beginning;
  // closing first keeps a single tune that the switch can always stop.
  if (m_bgmDevice != 0) CloseMusic();
  m_bgmDevice = Device().OpenMusic(m_bgmFile);
  return m_bgmDevice != 0;
}

bool SoundControl::PlayMusic() {
  if (m_bgmDevice == 0) return false;
  // The loop is the device's own, so the tune starts over without a gap.
  if (!Device().PlayMusic(m_bgmDevice, m_bgmLoop != 0)) {
    // A tune that will not play is not left open, so m_bgmDevice is 0 again.
    CloseMusic();
    return false;
  }
  return true;
}

bool SoundControl::StopMusic() { return m_bgmDevice == 0 || Device().StopMusic(m_bgmDevice); }

bool SoundControl::RewindMusic() { return m_bgmDevice != 0 && Device().RewindMusic(m_bgmDevice); }

bool SoundControl::CloseMusic() {
  if (m_bgmDevice == 0) return true;
  const bool ok = Device().CloseMusic(m_bgmDevice);
  // The id goes even when the device reports failure, so a second close returns true without
  // asking it.
  m_bgmDevice = 0;
  return ok;
}

bool SoundControl::OnMusicNotice(MusicEnd end, MusicId id) {
  // With no tune open m_bgmDevice is 0 too, so an id of 0 would match without the first test.
  if (id == 0 || id != m_bgmDevice) return false;
  switch (end) {
    case MusicEnd::kSuccessful:
      StopMusic();
      if (m_bgmLoop != 0) {
        RewindMusic();
        PlayMusic();
      } else {
        CloseMusic();
      }
      break;
    case MusicEnd::kAborted:
      break;
    case MusicEnd::kFailed:
      CloseMusic();
      break;
  }
  return true;
}

void SoundControl::PlayEffect(const std::string& file) {
  if (m_soundOn) Device().PlayEffect(file);
}

bool SoundControl::GameUnderWay() const {
  return !IsCleared(m_state.m_heights, m_state.m_target) && m_state.m_gameTickActive != 0;
}

void SoundControl::OpenAndPlay() {
  if (OpenMusic()) PlayMusic();
}

void SoundControl::StopAndClose() {
  StopMusic();
  CloseMusic();
}

void SoundControl::MusicGameStarted() {
  if (m_bgmOn) OpenAndPlay();
}

void SoundControl::EndTune() {
  if (m_bgmOn && m_bgmDevice != 0) StopAndClose();
}

void SoundControl::MusicEditorLeft() {
  if (m_bgmOn && GameUnderWay()) OpenAndPlay();
}

void SoundControl::ToggleMusic() {
  if (m_bgmOn) {
    if (m_bgmDevice != 0) StopAndClose();
    m_bgmOn = 0;
    return;
  }
  // OpenAndPlay does not look at m_bgmOn. In the editor only the switch changes, and
  // MusicEditorLeft starts the tune if a game is under way.
  if (GameUnderWay() && !m_state.m_editMode) OpenAndPlay();
  m_bgmOn = 1;
}

void SoundControl::ToggleEffects() { m_soundOn = m_soundOn ? 0 : 1; }

}  // namespace shelfy
