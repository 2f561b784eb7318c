/*
 * Holds one constant row per setting and answers lookups from it. A Setting's numeric value is the
 * index of its row, and a compile-time check keeps the two in step, so SettingInfo needs no
 * search. SettingName builds on it to give the stored key, filling in mode and place where the row
 * is a pattern.
 */
#include "settings_table.h"

#include <array>

namespace shelfy {

namespace {

// The names are the keys of the players' settings files: each is spelled as
// stored, "Biginner" included, or a player's switches are lost.
constexpr std::array<SettingRow, 16> kRows = {{
    {Setting::kBgm, "BGM", SettingType::kSwitch, 1, 0, 1, nullptr, false},
    {Setting::kSound, "Sound", SettingType::kSwitch, 1, 0, 1, nullptr, false},
    {Setting::kBeginner, "Biginner", SettingType::kSwitch, 1, 0, 1, nullptr, false},
    {Setting::kGoal, "Goal", SettingType::kExactSwitch, 1, 0, 1, nullptr, false},
    {Setting::kChangeDesignSelect, "ChangeDesignSelect", SettingType::kInteger, 2, 0, 2, nullptr, false},
    {Setting::kCharacterFileName, "CharacterFileName", SettingType::kText, 0, 0, 0, nullptr, false},
    {Setting::kBookFileName, "BookFileName", SettingType::kText, 0, 0, 0, nullptr, false},
    {Setting::kWallpaperFileName, "WallpaperFileName", SettingType::kText, 0, 0, 0, nullptr, false},
    {Setting::kWallpaperDisplayOption, "WallpaperDisplayOption", SettingType::kInteger, 2, 0, 2, nullptr, false},
    {Setting::kPlacement, "Placement", SettingType::kText, 0, 0, 0, nullptr, false},
    {Setting::kHiScore, "HiScore%d%d", SettingType::kText, 0, 0, 0, nullptr, true},
    {Setting::kHiScorer, "HiScorer%d%d", SettingType::kText, 0, 0, 0, nullptr, true},
    {Setting::kHiRenkon, "HiRenkon%d%d", SettingType::kText, 0, 0, 0, nullptr, true},
    {Setting::kBarState, "State", SettingType::kBytes, 0, 0, 0, nullptr, false, "ControlBars"},
    {Setting::kLanguage, "Language", SettingType::kInteger, 0, 0, 2, nullptr, false},
    {Setting::kBoardScale, "BoardScale", SettingType::kInteger, 1, 1, 4, nullptr, false},
}};

// With too few rows the array ends in a zeroed one, whose id 0 fails the check as well. A Setting
// added at the end needs its own row and a larger array size, since the loop walks only the rows
// there are.
constexpr bool RowsInEnumOrder() {
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    if (kRows[i].id != static_cast<Setting>(i)) return false;
  }
  return true;
}
static_assert(RowsInEnumOrder(), "SettingInfo indexes the rows by their id");

}  // namespace

const SettingRow& SettingInfo(Setting id) {
  return kRows[static_cast<std::size_t>(id)];
}

QString SettingName(Setting id, int mode, int place) {
  const SettingRow& row = SettingInfo(id);
  if (!row.perPlace) return QString::fromLatin1(row.name);
  // The numbers stand side by side: mode 1 and place 3 of kHiScore give "HiScore13". Keys stay
  // distinct while place has one digit; 1 with 12 and 11 with 2 would share one.
  return QString::asprintf(row.name, mode, place);
}

Setting DesignFileSetting(int kind) {
  static constexpr std::array<Setting, 3> kFiles = {Setting::kCharacterFileName, Setting::kBookFileName,
                                                    Setting::kWallpaperFileName};
  // kind is the index itself and must be 0, 1 or 2; 1 gives kBookFileName.
  return kFiles[static_cast<std::size_t>(kind)];
}

}  // namespace shelfy
