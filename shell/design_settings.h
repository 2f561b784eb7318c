// The design choices as the settings store keeps them.
#pragma once

#include <QString>

#include "picture_sets.h"
#include "settings_store.h"

namespace shelfy {

StoredDesign ReadStoredDesign(const SettingsStore& store);
// A custom picture accepted for the kind: its file is named for the next start.
void StoreDesignFile(SettingsStore& store, int kind, const QString& path);
// Back to the built-in design: no files, the wallpaper option's default.
void StoreDefaultDesign(SettingsStore& store);
// The wallpaper option of a clean store.
int DefaultWallpaperOption();

}  // namespace shelfy
