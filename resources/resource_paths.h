// Where the built-in pictures live in the compiled-in resources, and the
// names the sound files are opened by.
#pragma once

namespace shelfy::resources {

inline constexpr char kCharacterStrip[] = ":/pictures/character.bmp";
inline constexpr char kBookStrip[] = ":/pictures/books.bmp";
inline constexpr char kWallpaper[] = ":/pictures/wallpaper.bmp";
inline constexpr char kToolbar[] = ":/pictures/toolbar.bmp";
inline constexpr char kMenuIcons[] = ":/pictures/menuicons.bmp";

// ":/icons/shelfy-<size>.png" for each of these sizes.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

inline constexpr char kMusicFile[] = "shelfy.mid";
inline constexpr char kSelectEffect[] = "ton.wav";
inline constexpr char kHighScoreEffect[] = "fanfare.wav";

// The path of the program icon of the given size; nullptr for other sizes.
const char* IconPath(int size);

// Makes sure the compiled-in files are registered; harmless when they are.
void RegisterResources();

}  // namespace shelfy::resources
