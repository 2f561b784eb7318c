/*
 * Registers a problem file type with the desktop by placing a handler entry, a MIME package and
 * icons in the user's data folder, and rewriting only what differs. RegisterProblemFileType does
 * the file work in the folders it is given, which FromEnvironment can supply, and returns the
 * commands that make the desktop notice the changes; StartRefresh then launches them.
 * QuoteExecArgument writes a program path in the syntax of an Exec line, and ExecProgram reads one
 * back from an installed entry.
 */
#include "desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace shelfy {

namespace {

constexpr char kDesktopGroup[] = "[Desktop Entry]";
constexpr char kDefaultsGroup[] = "[Default Applications]";

// A relative path counts as unset, as the XDG base directory rules demand.
QString EnvironmentPath(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback;
}

// An unreadable file gives nullopt, which differs from an empty file, so a comparison with the
// wanted bytes fails and the file gets written.
std::optional<QByteArray> ReadSmallFile(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Nothing we look at is anywhere near this size.
  if (file.size() > (1 << 20)) return std::nullopt;
  return file.readAll();
}

// Writes `bytes` unless the file already holds exactly them; true when it
// wrote.
bool WriteIfDifferent(const QString& path, const QByteArray& bytes, bool* failed) {
  if (ReadSmallFile(path) == bytes) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
  // write leaves the old content in place. The failed flag is set but never cleared here, which
  // lets one flag cover several calls.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    *failed = true;
    return false;
  }
  return true;
}

// The first folder that has the file wins, so the order of dirs is the precedence. An empty result
// means none has it.
QString FindInDataDirs(const QStringList& dirs, const QString& relative) {
  for (const QString& dir : dirs) {
    const QString path = dir + QLatin1Char('/') + relative;
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

// The value of `key` in the [Desktop Entry] group, as written in the file.
QString DesktopEntryValue(const QByteArray& text, const QByteArray& key) {
  bool inGroup = false;
  for (const QByteArray& rawLine : text.split('\n')) {
    const QByteArray line = rawLine.trimmed();
    if (line.startsWith('[')) {
      inGroup = line == kDesktopGroup;
      continue;
    }
    if (!inGroup || !line.startsWith(key)) continue;
    const QByteArray rest = line.mid(key.size()).trimmed();
    // The key must be followed by an equals sign, with or without spaces before it. "Exec = x"
    // matches Exec, while a longer key such as "Exec[ja]=x" does not.
    if (rest.startsWith('=')) return QString::fromUtf8(rest.mid(1).trimmed());
  }
  return {};
}

// A bare name is looked up in PATH and symbolic links are resolved, so two spellings of the same
// program compare equal. A program that does not exist gives an empty string.
QString CanonicalProgram(const QString& program) {
  if (program.isEmpty()) return {};
  const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
  return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

// Whether mimeapps.list names any default for the type.
bool HasDefaultFor(const QString& configHome, const QString& mimeType) {
  const std::optional<QByteArray> text = ReadSmallFile(configHome + QStringLiteral("/mimeapps.list"));
  if (!text) return false;
  bool inGroup = false;
  const QByteArray prefix = mimeType.toUtf8() + '=';
  for (const QByteArray& rawLine : text->split('\n')) {
    const QByteArray line = rawLine.trimmed();
    if (line.startsWith('[')) {
      inGroup = line == kDefaultsGroup;
    } else if (inGroup && line.startsWith(prefix) && line.size() > prefix.size()) {
      return true;
    }
  }
  return false;
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment() {
  const QString home = QDir::homePath();
  DesktopFolders folders;
  folders.dataHome = EnvironmentPath("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
  folders.configHome = EnvironmentPath("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
  for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(dir)) folders.dataDirs << dir;
  }
  if (folders.dataDirs.isEmpty()) folders.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  return folders;
}

std::optional<QString> QuoteExecArgument(const QString& argument) {
  QString quoted = QStringLiteral("\"");
  for (QChar c : argument) {
    // An entry value is a single line, so a path with a newline or another control character is
    // refused.
    if (c.category() == QChar::Other_Control) return std::nullopt;
    switch (c.unicode()) {
      // Escaped for the quoting rule, then every backslash once more for
      // the string rule: a backslash in the path becomes four.
      case '"': quoted += QStringLiteral("\\\\\""); break;
      case '`': quoted += QStringLiteral("\\\\`"); break;
      case '$': quoted += QStringLiteral("\\\\$"); break;
      case '\\': quoted += QStringLiteral("\\\\\\\\"); break;
      // A single percent sign would start a field code such as %f.
      case '%': quoted += QStringLiteral("%%"); break;
      default: quoted += c; break;
    }
  }
  return quoted + QLatin1Char('"');
}

// Undoes the two layers of escaping in order. For the value "/a\\$b" in double quotes, the string
// rule leaves "/a\$b", and the quoting rule then gives /a$b.
QString ExecProgram(const QString& execValue) {
  // The string rule first: \s \n \t \r \\.
  QString value;
  for (qsizetype i = 0; i < execValue.size(); ++i) {
    const QChar c = execValue.at(i);
    // A backslash at the very end has nothing to escape and is kept.
    if (c != QLatin1Char('\\') || i + 1 == execValue.size()) {
      value += c;
      continue;
    }
    const QChar next = execValue.at(++i);
    switch (next.unicode()) {
      case 's': value += QLatin1Char(' '); break;
      case 'n': value += QLatin1Char('\n'); break;
      case 't': value += QLatin1Char('\t'); break;
      case 'r': value += QLatin1Char('\r'); break;
      case '\\': value += QLatin1Char('\\'); break;
      // An unknown escape keeps its backslash, which the quoting rule below may still need.
      default: value += c; value += next; break;
    }
  }
  value = value.trimmed();
  // Without quotes the program ends at the first space; the arguments are dropped.
  if (!value.startsWith(QLatin1Char('"'))) return value.section(QLatin1Char(' '), 0, 0);
  QString program;
  for (qsizetype i = 1; i < value.size(); ++i) {
    const QChar c = value.at(i);
    if (c == QLatin1Char('"')) return program;
    if (c == QLatin1Char('\\') && i + 1 < value.size()) {
      program += value.at(++i);
    } else {
      program += c;
    }
  }
  return {};  // no closing quote
}

// Gives nullopt when the executable's path cannot be quoted; there is then no handler to register.
std::optional<QByteArray> HandlerEntry(const ProblemFileType& type) {
  const std::optional<QString> program = QuoteExecArgument(type.executable);
  if (!program) return std::nullopt;
  QByteArray text;
  text += "[Desktop Entry]\n";
  text += "# Written by Shelfy at every start, so that problem files open in it.\n";
  text += "Type=Application\n";
  text += "Name=Shelfy\n";
  text += "GenericName=Book Stacking Puzzle\n";
  text += "GenericName[ja]=本積みパズル\n";
  text += "Comment=Opens a Shelfy problem file\n";
  text += "Comment[ja]=Shelfy の問題ファイルを開きます\n";
  text += "Exec=" + program->toUtf8() + " %f\n";
  // Desktops hide the entry once the program is gone (a removed build).
  QString tryExec = type.executable;
  // TryExec holds a plain path and not a command line, so only the string rule applies: one
  // backslash becomes two, and there are no quotes.
  tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  text += "TryExec=" + tryExec.toUtf8() + '\n';
  text += "Icon=" + type.iconName.toUtf8() + '\n';
  text += "Terminal=false\n";
  // An open action, not a menu entry.
  text += "NoDisplay=true\n";
  text += "MimeType=" + type.mimeType.toUtf8() + ";\n";
  text += "StartupWMClass=shelfy\n";
  return text;
}

Registration RegisterProblemFileType(const ProblemFileType& type, const DesktopFolders& folders) {
  Registration result;
  bool failed = false;
  QStringList searched = folders.dataDirs;
  // The user's own folder comes first, so an entry there hides an installed one of the same name.
  searched.prepend(folders.dataHome);

  // The handler: the installed entry when it starts this program.
  const QString applications = folders.dataHome + QStringLiteral("/applications");
  const QString ownEntry = applications + QLatin1Char('/') + type.handlerEntryId;
  bool entriesChanged = false;
  // Empty when the executable does not exist. The test below checks for that, because an entry
  // whose program is also missing would otherwise compare equal.
  const QString executable = QFileInfo(type.executable).canonicalFilePath();
  const QString installed = FindInDataDirs(searched, QStringLiteral("applications/") + type.installedEntryId);
  const std::optional<QByteArray> installedText = installed.isEmpty() ? std::nullopt : ReadSmallFile(installed);
  if (installedText && !executable.isEmpty() &&
      CanonicalProgram(ExecProgram(DesktopEntryValue(*installedText, "Exec"))) == executable) {
    result.handlerEntryId = type.installedEntryId;
    // Our own entry would now be a second handler for the same program, so it goes. The removed
    // path is listed in written too, since the entries changed.
    if (QFileInfo::exists(ownEntry) && QFile::remove(ownEntry)) {
      result.written << ownEntry;
      entriesChanged = true;
    }
  } else if (const std::optional<QByteArray> entry = HandlerEntry(type)) {
    result.handlerEntryId = type.handlerEntryId;
    if (WriteIfDifferent(ownEntry, *entry, &failed)) {
      result.written << ownEntry;
      entriesChanged = true;
    }
  }

  // The type itself, unless an installation brings the same.
  const QString package = QStringLiteral("mime/packages/") + type.mimePackageName;
  bool mimeChanged = false;
  // Only the system folders are searched: a copy in the user's folder is ours, and
  // WriteIfDifferent compares that one. A package found there with other content counts as
  // missing, and ours is written.
  if (ReadSmallFile(FindInDataDirs(folders.dataDirs, package)) != type.mimePackage) {
    const QString path = folders.dataHome + QLatin1Char('/') + package;
    if (WriteIfDifferent(path, type.mimePackage, &failed)) {
      result.written << path;
      mimeChanged = true;
    }
  }

  // The icon, unless an installation brings one. The hicolor theme reads
  // the user's folder without a cache.
  if (FindInDataDirs(folders.dataDirs, QStringLiteral("icons/hicolor/48x48/apps/%1.png").arg(type.iconName)).isEmpty()) {
    // Both %1 marks take the size, so 48 ends up in 48x48/apps.
    for (const auto& [size, png] : type.icons) {
      const QString path = folders.dataHome + QStringLiteral("/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(type.iconName);
      if (WriteIfDifferent(path, png, &failed)) result.written << path;
    }
  }

  if (mimeChanged) {
    result.refresh.push_back({QStringLiteral("update-mime-database"), {folders.dataHome + QStringLiteral("/mime")}});
  }
  if (entriesChanged) result.refresh.push_back({QStringLiteral("update-desktop-database"), {applications}});
  // A default the player chose for the type stays, unless our entry changed.
  if (!result.handlerEntryId.isEmpty() && !failed && (entriesChanged || !HasDefaultFor(folders.configHome, type.mimeType))) {
    // This needs every write to have succeeded, so the default is never pointed at an entry that
    // could not be written.
    result.refresh.push_back({QStringLiteral("xdg-mime"), {QStringLiteral("default"), result.handlerEntryId, type.mimeType}});
  }
  return result;
}

void StartRefresh(const std::vector<RefreshCommand>& commands) {
  for (const RefreshCommand& command : commands) {
    const QString program = QStandardPaths::findExecutable(command.program);
    // A desktop without this tool just misses that refresh; the other commands still run.
    if (program.isEmpty()) continue;
    QProcess process;
    process.setProgram(program);
    process.setArguments(command.arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // The command outlives both this object and the program. Nothing waits for it or reads its
    // result, so the commands may overlap.
    process.startDetached();
  }
}

}  // namespace shelfy
