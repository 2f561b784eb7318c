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

// The desktop's name for the program (its desktop entry without ".desktop"),
// the problem files' MIME type and the shared-mime-info package declaring it,
// the icon's theme name, and the hidden entry that opens problem files when
// no installed entry starts the running program.
inline constexpr char kDesktopFileName[] = "com.corvanel.Shelfy";
inline constexpr char kProblemMimeType[] = "application/x-shelfy-problem";
inline constexpr char kMimePackage[] = ":/desktop/shelfy-mime.xml";
inline constexpr char kMimePackageName[] = "shelfy.xml";
inline constexpr char kIconName[] = "shelfy";
inline constexpr char kProblemHandlerEntry[] = "com.corvanel.Shelfy.OpenProblem.desktop";

inline constexpr char kMusicFile[] = "shelfy.mid";
inline constexpr char kSelectEffect[] = "ton.wav";
inline constexpr char kHighScoreEffect[] = "fanfare.wav";

// The path of the program icon of the given size; nullptr for other sizes.
const char* IconPath(int size);

// Makes sure the compiled-in files are registered; harmless when they are.
void RegisterResources();

}  // namespace shelfy::resources
