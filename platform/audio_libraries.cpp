/*
 * Opens the audio libraries with dlopen and fills one shared table of function pointers from them.
 * LoadAudioLibraries does this once and keeps the outcome, null on failure, for later calls. Audio
 * returns the same table unchecked, so call it only after a load that succeeded.
 */
#include "audio_libraries.h"

#include <dlfcn.h>

#include <mutex>

namespace shelfy {

namespace {

AudioLibraries g_libraries;
const AudioLibraries* g_loaded = nullptr;

const AudioLibraries* Load() {
  // The run-time names of the versions the headers belong to. The handles
  // stay open for the life of the process.
  void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  void* mixer = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  void* fluid = dlopen("libfluidsynth.so.3", RTLD_NOW | RTLD_LOCAL);
  if (!sdl || !mixer || !fluid) return nullptr;
  bool complete = true;
  const auto find = [&](void* library, const char* name) {
    void* symbol = dlsym(library, name);
    complete = complete && symbol;
    return symbol;
  };
// The first letter of a name picks its library: S for SDL, M for SDL2_mixer, anything else, such
// as new_fluid_synth, for FluidSynth.
#define SHELFY_AUDIO_FIND(name)                                                                          \
  g_libraries.name = reinterpret_cast<decltype(g_libraries.name)>(                                       \
      find(#name[0] == 'S' ? sdl : (#name[0] == 'M' ? mixer : fluid), #name));
  SHELFY_AUDIO_FUNCTIONS(SHELFY_AUDIO_FIND)
#undef SHELFY_AUDIO_FIND
  return complete ? &g_libraries : nullptr;
}

}  // namespace

const AudioLibraries* LoadAudioLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { g_loaded = Load(); });
  return g_loaded;
}

const AudioLibraries& Audio() { return g_libraries; }

}  // namespace shelfy
