// Where the program's data lives: beside the executable in the build tree,
// <prefix>/share/shelfy when installed.
#pragma once

#include <QString>

namespace shelfy {

QString DataFolder();

}  // namespace shelfy
