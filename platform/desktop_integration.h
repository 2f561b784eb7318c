// Registers the problem-file type for the user, so a problem file opened
// from a file manager starts the game with it: the MIME type, a desktop
// entry that opens it, the icon and the user's default for the type.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
  QString executable;        // the program the open action starts
};

// The XDG base folders as the environment gives them (with their defaults).
struct DesktopFolders {
  QString dataHome;
  QStringList dataDirs;
  QString configHome;
  static DesktopFolders FromEnvironment();
};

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
// An installed menu entry that starts this very program is used as it is;
// otherwise a hidden entry of our own opens the files, so the menu never
// gets a second entry.
Registration RegisterProblemFileType(const ProblemFileType& type, const DesktopFolders& folders);

// Starts the refresh tools beside the program, without a shell and without
// waiting for them; tools that are not installed are skipped.
void StartRefresh(const std::vector<RefreshCommand>& commands);

// The desktop entry we write for `type`; nothing when the executable's path
// cannot be written in one (control characters).
std::optional<QByteArray> HandlerEntry(const ProblemFileType& type);

// One Exec argument quoted by the Desktop Entry rules, string escapes
// included, ready to stand in the file.
std::optional<QString> QuoteExecArgument(const QString& argument);

// The program an Exec value starts, unquoted; empty when malformed.
QString ExecProgram(const QString& execValue);

}  // namespace shelfy
