// Where the sound files are found: by their plain names in the current
// folder first, so a player's own files there win, then in the program's data
// folder (DataFolder()).
#pragma once

#include <QString>

namespace shelfy {

// The path to open for a sound file's plain name; empty when it is nowhere.
QString FindSoundFile(const QString& name);

}  // namespace shelfy
