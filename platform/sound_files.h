// Where the sound files are found: by their plain names in the current
// folder first, as the game always opened them, then in the program's data
// folder.
#pragma once

#include <QString>
#include <QStringList>

namespace shelfy {

// The folders after the current one: beside the executable (the build tree)
// and <prefix>/share/shelfy (installed).
QStringList SoundDataFolders();

// The path to open for a sound file's plain name; empty when it is nowhere.
QString FindSoundFile(const QString& name);

}  // namespace shelfy
