// Which General MIDI SoundFont the tune is played with. The search needs no
// help from the environment, so a game started from the desktop menu finds
// the same font as one started from a terminal.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace shelfy {

// The system's default General MIDI fonts (sf3 first) and the packaged
// TimGM6mb, in the order they are tried. Plain constants: the search runs on
// a thread of its own, which may still run while the process ends.
inline constexpr std::array<const char*, 3> kSystemSoundFonts = {
    // Debian's alternatives links, then the font the game's package depends on.
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
};

// The first existing file of the user's list (SDL_SOUNDFONTS: paths
// separated by ':' or ';'), then of kSystemSoundFonts; nullopt when none
// exists. `exists` answers for a path.
std::optional<std::string> FindSoundFont(const char* userList, const std::function<bool(const std::string&)>& exists);

// The same over the real environment and file system.
std::optional<std::string> FindSoundFont();

}  // namespace shelfy
