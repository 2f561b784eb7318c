#include "desktop_integration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace shelfy {

namespace {

constexpr char kDesktopGroup[] = "[Desktop Entry]";
constexpr char kDefaultsGroup[] = "[Default Applications]";

// A relative path counts as unset, as the XDG base directory rules demand.
QString EnvironmentPath(const char* name, const QString& fallback) {
  const QString value = qEnvironmentVariable(name);
  return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback;
}

// Characters the Desktop Entry rules reserve: an argument holding one is quoted.
bool IsReserved(QChar c) {
  return QStringView(u" \t\n\"'\\><~|&;$*?#()`").contains(c);
}

bool IsUtf8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

PathEntry SystemLookup(const QByteArray& path) {
  PathEntry entry;
  struct stat info {};
  if (::lstat(path.constData(), &info) != 0) {
    entry.kind = errno == ENOENT ? PathEntry::Kind::kMissing : PathEntry::Kind::kUnreadable;
    return entry;
  }
  entry.kind = S_ISDIR(info.st_mode) ? PathEntry::Kind::kDirectory
               : S_ISREG(info.st_mode) ? PathEntry::Kind::kFile
                                       : PathEntry::Kind::kOther;
  entry.owner = info.st_uid;
  entry.group = info.st_gid;
  entry.mode = info.st_mode & 07777;
  // With an access list the group bits are its mask: named users may write.
  entry.extendedAcl = ::lgetxattr(path.constData(), "system.posix_acl_access", nullptr, 0) >= 0;
  return entry;
}

// The rule of Debian's OpenSSH for a harmless group write: the user is the
// group's only member, listed or by primary group.
bool SystemGroupOfUserAlone(gid_t gid) {
  const passwd* user = ::getpwuid(::geteuid());
  if (!user) return false;
  const QByteArray name = user->pw_name;
  const bool primary = user->pw_gid == gid;
  const group* entry = ::getgrgid(gid);
  if (!entry) return false;
  bool listed = false;
  for (char** member = entry->gr_mem; member && *member; ++member) {
    if (name != *member) return false;
    listed = true;
  }
  if (!primary && !listed) return false;
  ::setpwent();
  bool alone = true;
  while (const passwd* other = ::getpwent()) {
    if (other->pw_gid == gid && other->pw_uid != ::geteuid()) alone = false;
  }
  ::endpwent();
  return alone;
}

bool OnlyUserMayChange(const PathEntry& entry, const PathFacts& facts) {
  if (entry.owner != 0 && entry.owner != facts.user) return false;
  if (entry.mode & S_IWOTH) return false;
  if (entry.mode & S_IWGRP) return !entry.extendedAcl && facts.groupOfUserAlone && facts.groupOfUserAlone(entry.group);
  return true;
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

QByteArray CanonicalProgram(const QString& program) {
  if (program.isEmpty()) return {};
  const QString path = program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
  return path.isEmpty() ? QByteArray() : QFile::encodeName(QFileInfo(path).canonicalFilePath());
}

// The program an entry's Exec starts, field codes undone.
QByteArray EntryProgram(const QByteArray& entryText) {
  QString program = ExecProgram(DesktopEntryValue(entryText, "Exec"));
  program.replace(QStringLiteral("%%"), QStringLiteral("%"));
  return program.toUtf8();
}

// The default mimeapps.list names for the type (its value as written);
// empty when there is none.
QByteArray DefaultFor(const QString& configHome, const QString& mimeType) {
  const std::optional<QByteArray> text = ReadSmallFile(configHome + QStringLiteral("/mimeapps.list"));
  if (!text) return {};
  bool inGroup = false;
  const QByteArray prefix = mimeType.toUtf8() + '=';
  for (const QByteArray& rawLine : text->split('\n')) {
    const QByteArray line = rawLine.trimmed();
    if (line.startsWith('[')) {
      inGroup = line == kDefaultsGroup;
    } else if (inGroup && line.startsWith(prefix) && line.size() > prefix.size()) {
      return line.mid(prefix.size()).trimmed();
    }
  }
  return {};
}

bool HasDefaultFor(const QString& configHome, const QString& mimeType) { return !DefaultFor(configHome, mimeType).isEmpty(); }

// Whether the default names `entryId` first.
bool DefaultIs(const QString& configHome, const QString& mimeType, const QString& entryId) {
  return DefaultFor(configHome, mimeType).split(';').value(0).trimmed() == entryId.toUtf8();
}

}  // namespace

QByteArray RunningExecutable() {
  QByteArray path(4096, Qt::Uninitialized);
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), std::size_t(path.size()));
  if (n <= 0 || n >= path.size()) return {};
  path.truncate(n);
  return path;
}

PathFacts PathFacts::System() { return {::geteuid(), SystemLookup, SystemGroupOfUserAlone}; }

bool NobodyElseCanPlace(const QByteArray& path, const PathFacts& facts) {
  if (!path.startsWith('/')) return false;
  const QList<QByteArray> parts = path.split('/');
  QByteArray prefix = "/";
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QByteArray& part = parts.at(i);
    if (i > 0) {
      if (part.isEmpty() || part == "." || part == "..") return false;
      if (prefix.size() > 1) prefix += '/';
      prefix += part;
    }
    const PathEntry entry = facts.lookup(prefix);
    // Only the user or root can make it: the folder above passed.
    if (entry.kind == PathEntry::Kind::kMissing) return i > 0;
    const bool last = i + 1 == parts.size();
    const PathEntry::Kind wanted = last ? PathEntry::Kind::kFile : PathEntry::Kind::kDirectory;
    if (entry.kind != wanted || !OnlyUserMayChange(entry, facts)) return false;
  }
  return true;
}

void SettleDesktopEnvironment() {
  for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty() && !value.startsWith('/')) qunsetenv(name);
  }
  for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
    if (!qEnvironmentVariableIsSet(name)) continue;
    QList<QByteArray> kept;
    for (const QByteArray& dir : qgetenv(name).split(':')) {
      if (dir.startsWith('/')) kept << dir;
    }
    if (kept.isEmpty()) {
      qunsetenv(name);
    } else {
      qputenv(name, kept.join(':'));
    }
  }
  if (qgetenv("HOME").startsWith('/')) return;
  const passwd* account = ::getpwuid(::geteuid());
  if (!account || !account->pw_dir || std::strcmp(account->pw_dir, "/") == 0 || account->pw_dir[0] != '/') {
    qunsetenv("HOME");
    return;
  }
  struct stat info {};
  if (::stat(account->pw_dir, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()) {
    qputenv("HOME", account->pw_dir);
  } else {
    qunsetenv("HOME");
  }
}

std::optional<DesktopFolders> DesktopFolders::FromEnvironment() {
  const QByteArray homeBytes = qgetenv("HOME");
  const bool hasHome = homeBytes.startsWith('/') && homeBytes != "/";
  const QString home = QFile::decodeName(homeBytes);
  DesktopFolders folders;
  folders.dataHome = EnvironmentPath("XDG_DATA_HOME", hasHome ? home + QStringLiteral("/.local/share") : QString());
  folders.configHome = EnvironmentPath("XDG_CONFIG_HOME", hasHome ? home + QStringLiteral("/.config") : QString());
  if (folders.dataHome.isEmpty() || folders.configHome.isEmpty()) return std::nullopt;
  for (const QString& dir : qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    if (QDir::isAbsolutePath(dir)) folders.dataDirs << dir;
  }
  if (folders.dataDirs.isEmpty()) folders.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
  return folders;
}

std::optional<QString> QuoteExecArgument(const QString& argument) {
  const bool quote = argument.isEmpty() || std::any_of(argument.begin(), argument.end(), IsReserved);
  QString quoted = quote ? QStringLiteral("\"") : QString();
  for (QChar c : argument) {
    if (c.category() == QChar::Other_Control) return std::nullopt;
    switch (c.unicode()) {
      // Escaped for the quoting rule, then every backslash once more for
      // the string rule: a backslash in the path becomes four.
      case '"': quoted += QStringLiteral("\\\\\""); break;
      case '`': quoted += QStringLiteral("\\\\`"); break;
      case '$': quoted += QStringLiteral("\\\\$"); break;
      case '\\': quoted += QStringLiteral("\\\\\\\\"); break;
      case '%': quoted += QStringLiteral("%%"); break;
      default: quoted += c; break;
    }
  }
  return quote ? quoted + QLatin1Char('"') : quoted;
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

std::optional<QByteArray> HandlerEntry(const ProblemFileType& type) {
  if (!type.executable.startsWith('/') || !IsUtf8(type.executable) || type.executable.contains('%')) return std::nullopt;
  const QString executable = QString::fromUtf8(type.executable);
  const std::optional<QString> program = QuoteExecArgument(executable);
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
  QString tryExec = executable;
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

Registration RegisterProblemFileType(const ProblemFileType& type, const DesktopFolders& folders, const PathFacts& facts) {
  Registration result;
  bool failed = false;
  QStringList searched = folders.dataDirs;
  searched.prepend(folders.dataHome);

  // The handler: the installed entry when it starts this program.
  const QString applications = folders.dataHome + QStringLiteral("/applications");
  const QString ownEntry = applications + QLatin1Char('/') + type.handlerEntryId;
  bool entriesChanged = false;
  const QByteArray& executable = type.executable;
  // Nobody else may be able to put a program where the entry points, now
  // or after this one is gone.
  const bool registrable = facts.lookup(executable).kind == PathEntry::Kind::kFile && NobodyElseCanPlace(executable, facts);
  const QString installed = FindInDataDirs(searched, QStringLiteral("applications/") + type.installedEntryId);
  const std::optional<QByteArray> installedText = installed.isEmpty() ? std::nullopt : ReadSmallFile(installed);
  const std::optional<QByteArray> handler = registrable ? HandlerEntry(type) : std::nullopt;
  // An installation's entry serves through the system's own caches: the
  // player's default is touched only to move it off our own entry, which
  // goes away.
  bool installationServes = false;
  if (registrable && installedText && CanonicalProgram(ExecProgram(DesktopEntryValue(*installedText, "Exec"))) == executable) {
    result.handlerEntryId = type.installedEntryId;
    installationServes = true;
    if (QFileInfo::exists(ownEntry) && QFile::remove(ownEntry)) {
      result.written << ownEntry;
      entriesChanged = true;
    }
  } else if (handler) {
    result.handlerEntryId = type.handlerEntryId;
    if (WriteIfDifferent(ownEntry, *handler, &failed)) {
      result.written << ownEntry;
      entriesChanged = true;
    }
  } else if (const std::optional<QByteArray> earlier = ReadSmallFile(ownEntry)) {
    // This program is not registered; an entry an earlier start left stays
    // only while nobody else can claim the program it starts.
    if (!NobodyElseCanPlace(EntryProgram(*earlier), facts) && QFile::remove(ownEntry)) {
      result.written << ownEntry;
      entriesChanged = true;
    }
  }

  // The type itself, unless an installation brings the same.
  const QString package = QStringLiteral("mime/packages/") + type.mimePackageName;
  bool mimeChanged = false;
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
  const bool setDefault =
      installationServes ? DefaultIs(folders.configHome, type.mimeType, type.handlerEntryId)
                         : entriesChanged || !HasDefaultFor(folders.configHome, type.mimeType);
  if (!result.handlerEntryId.isEmpty() && !failed && setDefault) {
    result.refresh.push_back({QStringLiteral("xdg-mime"), {QStringLiteral("default"), result.handlerEntryId, type.mimeType}});
  }
  return result;
}

void StartRefresh(const std::vector<RefreshCommand>& commands, const DesktopFolders& folders) {
  // The tools write where the registration did, whatever they would make
  // of the environment.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_DATA_HOME"), folders.dataHome);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.configHome);
  environment.insert(QStringLiteral("XDG_DATA_DIRS"), folders.dataDirs.join(QLatin1Char(':')));
  for (const RefreshCommand& command : commands) {
    const QString program = QStandardPaths::findExecutable(command.program);
    if (program.isEmpty()) continue;
    QProcess process;
    process.setProgram(program);
    process.setArguments(command.arguments);
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
  }
}

}  // namespace shelfy
