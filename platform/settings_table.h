// Every value the game keeps in its settings store, with its name as stored,
// type, default and range. No other file spells a stored name.
#pragma once

#include <QString>

namespace shelfy {

enum class Setting {
  kBgm,
  kSound,
  kBeginner,
  kGoal,
  kChangeDesignSelect,
  kCharacterFileName,
  kBookFileName,
  kWallpaperFileName,
  kWallpaperDisplayOption,
  kPlacement,
  // One value per mode index and place: the name carries both numbers.
  kHiScore,
  kHiScorer,
  kHiRenkon,
  // The window's toolbar and status bar, as the frame saves them.
  kBarState,
  // The interface's language: 0 follows the desktop, 1 Japanese, 2 English.
  kLanguage,
  // How many screen pixels each pixel of the board takes, 1 to 4.
  kBoardScale,
};

enum class SettingType {
  kSwitch,       // on when not 0
  kExactSwitch,  // on only when exactly 1
  kInteger,
  kText,
  kBytes,  // kept as the framework gives them
};

inline constexpr const char* kSettingsSection = "Settings";

struct SettingRow {
  Setting id;
  const char* name;  // as stored; a printf pattern for the per-place rows
  SettingType type;
  int defaultValue;  // switches and integers
  int minimum;
  int maximum;
  const char* defaultText;  // texts; nullptr reads as empty
  bool perPlace;
  const char* section = kSettingsSection;
};
inline constexpr int kModeCount = 2;
inline constexpr int kPlaceCount = 5;

const SettingRow& SettingInfo(Setting id);
// The stored name; mode and place fill the per-place rows.
QString SettingName(Setting id, int mode = 0, int place = 0);
// The three design file rows, by design kind 0..2.
Setting DesignFileSetting(int kind);

}  // namespace shelfy
