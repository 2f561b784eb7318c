/*
 * Keeps the design choices as one string setting per kind plus one integer for the wallpaper, read
 * and reset over the same kinds.
 */
#include "design_settings.h"

namespace shelfy {

StoredDesign ReadStoredDesign(const SettingsStore& store) {
  StoredDesign stored;
  for (int kind = 0; kind < kDesignKinds; ++kind) {
    stored.files[static_cast<std::size_t>(kind)] = store.ReadString(DesignFileSetting(kind));
  }
  stored.wallpaperOption = store.ReadInt(Setting::kWallpaperDisplayOption);
  return stored;
}

// ReadStoredDesign reads back only kinds 0 to kDesignKinds - 1.
void StoreDesignFile(SettingsStore& store, int kind, const QString& path) {
  store.WriteString(DesignFileSetting(kind), path);
}

void StoreDefaultDesign(SettingsStore& store) {
  for (int kind = 0; kind < kDesignKinds; ++kind) store.WriteString(DesignFileSetting(kind), QString());
  store.WriteInt(Setting::kWallpaperDisplayOption, DefaultWallpaperOption());
}

// Taken from the setting's own description, so a reset follows any change there.
int DefaultWallpaperOption() { return SettingInfo(Setting::kWallpaperDisplayOption).defaultValue; }

}  // namespace shelfy
