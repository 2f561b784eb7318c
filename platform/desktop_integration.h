// Registers the problem-file type for the user, so a problem file opened
// from a file manager starts the game with it: the MIME type, a desktop
// entry that opens it, the icon and the user's default for the type.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace shelfy {

struct ProblemFileType {
  QString mimeType;          // "application/x-shelfy-problem"
  QString mimePackageName;   // file name under mime/packages
  QByteArray mimePackage;    // its shared-mime-info XML
  QString installedEntryId;  // the menu entry an installation brings
  QString handlerEntryId;    // our own entry when that one cannot serve
  QString iconName;
  std::vector<std::pair<int, QByteArray>> icons;  // size, PNG bytes
  QByteArray executable;     // the program the open action starts, as the system spells its path
};

// The running program's path as the system spells it (any bytes).
QByteArray RunningExecutable();

// The XDG base folders as the environment gives them (with their defaults).
struct DesktopFolders {
  QString dataHome;
  QStringList dataDirs;
  QString configHome;
  // Nothing when a folder would have to come from a home folder there is
  // none of (no HOME, or a relative one): never "/.local" or "/.config".
  static std::optional<DesktopFolders> FromEnvironment();
};

// Before any Qt object exists: a relative XDG base folder is dropped, as the
// XDG rules say, so that Qt, the game and the desktop tools it starts all
// take the default; without a usable HOME the account's home folder is
// taken from the user database when it is a folder of the user's own.
void SettleDesktopEnvironment();

// What lstat says of one path.
struct PathEntry {
  enum class Kind { kMissing, kUnreadable, kDirectory, kFile, kOther };
  Kind kind = Kind::kMissing;
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;
  bool extendedAcl = false;
};

// The inputs of the ownership rule, so that tests can stand in for the
// file system and the user database.
struct PathFacts {
  uid_t user = 0;
  std::function<PathEntry(const QByteArray& path)> lookup;
  // The group has no member but the user (a user private group).
  std::function<bool(gid_t group)> groupOfUserAlone;
  static PathFacts System();
};

// Whether nobody but the user and root can put a program at `path` (an
// absolute path without "." or ".."), now or after it is deleted: every
// folder from "/" down and the file itself belong to root or the user,
// are no links, and nobody else may write them. Group write counts only for
// a group of the user alone without an access list. A sticky bit does not
// help: once the user deletes the folder, anybody may make it again. A
// missing part is fine when everything above it passed.
bool NobodyElseCanPlace(const QByteArray& path, const PathFacts& facts);

// A desktop tool that makes the desktop see what was written.
struct RefreshCommand {
  QString program;
  QStringList arguments;
  friend bool operator==(const RefreshCommand&, const RefreshCommand&) = default;
};

struct Registration {
  QString handlerEntryId;           // the entry that opens problem files
  QStringList written;              // files written or removed this time
  std::vector<RefreshCommand> refresh;
};

// Writes into the user's data folder whatever is missing or different, and
// nothing when everything is in place, which costs a few small file reads.
// An installed menu entry that starts this very program is used as it is
// and the player's default is left to the system's caches (it changes only
// away from our own entry, which is removed); otherwise a hidden entry of our own opens the files, so the menu never
// gets a second entry. A program somebody else could replace is never
// registered, and an entry of ours that starts such a path is removed.
Registration RegisterProblemFileType(const ProblemFileType& type, const DesktopFolders& folders,
                                     const PathFacts& facts = PathFacts::System());

// Starts the refresh tools beside the program, without a shell and without
// waiting for them, on the folders the registration used; tools that are
// not installed are skipped.
void StartRefresh(const std::vector<RefreshCommand>& commands, const DesktopFolders& folders);

// The desktop entry we write for `type`; nothing when no launcher could
// start the executable from one: a relative path, control characters,
// bytes that are not UTF-8, or a "%" (GLib looks the program up before it
// undoes "%%", so no spelling of such a path starts there).
std::optional<QByteArray> HandlerEntry(const ProblemFileType& type);

// One Exec argument by the Desktop Entry rules, string escapes included,
// ready to stand in the file: quoted only when it holds a reserved
// character (the generic xdg-open cannot unquote), "%" as "%%".
std::optional<QString> QuoteExecArgument(const QString& argument);

// The program an Exec value starts, unquoted; empty when malformed.
QString ExecProgram(const QString& execValue);

}  // namespace shelfy
