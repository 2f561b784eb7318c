// Where the program's data lives: beside the executable in the build tree,
// <prefix>/share/shelfy when installed.
#pragma once

#include <QString>

namespace shelfy {

QString DataFolder();
// Points the program at another data folder (tests, tools); empty restores
// the usual one.
void SetDataFolder(const QString& folder);

}  // namespace shelfy
