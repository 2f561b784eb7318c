// SDL2, SDL2_mixer and FluidSynth, opened at run time by the thread that
// first needs them. Linked in, their twenty-odd libraries would be loaded
// before main on the user-interface thread and delay the first window by
// about 10 ms; opened on the audio workers, they cost the window nothing.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

namespace shelfy {

#define SHELFY_AUDIO_FUNCTIONS(X)                                                                                \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_ResetHint)            \
  X(SDL_LogSetOutputFunction) X(SDL_GetCurrentAudioDriver) X(SDL_RWFromFile)                                      \
  X(Mix_OpenAudioDevice) X(Mix_CloseAudio) X(Mix_AllocateChannels) X(Mix_HookMusic) X(Mix_HaltChannel)            \
  X(Mix_FreeChunk) X(Mix_LoadWAV_RW) X(Mix_VolumeChunk) X(Mix_PlayChannelTimed) X(Mix_Playing)                      \
  X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)               \
  X(new_fluid_synth) X(delete_fluid_synth) X(fluid_synth_set_interp_method) X(fluid_synth_sfload)                 \
  X(fluid_synth_pin_preset) X(fluid_synth_all_sounds_off) X(fluid_synth_write_s16) X(fluid_set_log_function)      \
  X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_set_loop) X(fluid_player_play) \
  X(fluid_player_stop) X(fluid_player_get_status) X(fluid_synth_get_active_voice_count) X(fluid_version_str)

struct AudioLibraries {
#define SHELFY_AUDIO_POINTER(name) decltype(&::name) name = nullptr;
  SHELFY_AUDIO_FUNCTIONS(SHELFY_AUDIO_POINTER)
#undef SHELFY_AUDIO_POINTER
};

// Opens the libraries once, from any thread; null when one is missing, and
// the game is silent.
const AudioLibraries* LoadAudioLibraries();

// The libraries, once LoadAudioLibraries() has succeeded.
const AudioLibraries& Audio();

}  // namespace shelfy
