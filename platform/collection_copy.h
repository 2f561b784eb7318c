// The graded collection that comes with the game is installed read-only; the
// player plays their own copy, in which each file's best records are kept.
#pragma once

#include <QString>

namespace shelfy {

// The collection as installed (or beside the executable in the build tree).
QString InstalledCollectionFolder();
// The player's copy: XDG_DATA_HOME/shelfy/問題集.
QString PlayerCollectionFolder();

struct CollectionCopy {
  int copied = 0;   // new to the player's folder
  int updated = 0;  // replaced by a newer installed file, never changed by the player
  int kept = 0;     // left as the player has it
  bool failed = false;
};

// Brings the problem files of |from| into |to|. A file is copied when it is
// not there yet, and replaced only while it is exactly what was copied last
// (a record written, or any other change, keeps it); a file the player
// deleted stays deleted. What was copied is noted in a file of the folder.
CollectionCopy CopyCollection(const QString& from, const QString& to);

// The player's copy, made or brought up to date; the folder the open dialog
// offers: the player's copy, or the installed one where no copy can be made,
// or empty when there is no collection.
QString PrepareCollection();

}  // namespace shelfy
