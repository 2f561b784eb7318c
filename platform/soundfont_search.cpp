/*
 * Picks a font by trying paths in order, the user's before the built-in ones, and returns the
 * first that the given test accepts.
 */
#include "soundfont_search.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace shelfy {

std::optional<std::string> FindSoundFont(const char* userList, const std::function<bool(const std::string&)>& exists) {
  if (userList) {
    std::string_view rest(userList);
    while (!rest.empty()) {
      const std::size_t cut = rest.find_first_of(":;");
      const std::string path(rest.substr(0, cut));
      if (!path.empty() && exists(path)) return path;
      // "a.sf2;:b.sf2" gives "a.sf2", an empty piece that is skipped, and "b.sf2". The last piece
      // must stop here: npos + 1 wraps to 0, which would remove nothing and repeat it forever.
      if (cut == std::string_view::npos) break;
      rest.remove_prefix(cut + 1);
    }
  }
  for (const char* path : kSystemSoundFonts) {
    if (exists(path)) return std::string(path);
  }
  return std::nullopt;
}

std::optional<std::string> FindSoundFont() {
  return FindSoundFont(std::getenv("SDL_SOUNDFONTS"), [](const std::string& path) {
    std::error_code error;
    // A dangling alternatives link is no font.
    return std::filesystem::is_regular_file(path, error);
  });
}

}  // namespace shelfy
