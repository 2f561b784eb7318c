/*
 * Copies problem files from the installed folder into the player's and decides which folder the
 * game offers. PrepareCollection() picks the folders and runs CopyCollection(), which compares
 * SHA-256 digests of the installed file, the player's file and the one noted at the last copy.
 * Those notes live in a manifest in the target folder, read before the loop and rewritten after
 * it.
 */
#include "collection_copy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSaveFile>
#include <QStandardPaths>

#include <optional>

#include "data_folder.h"

namespace shelfy {

namespace {

constexpr char kManifest[] = ".copied";
// No problem file is larger; the copy reads no more of anything.
constexpr qint64 kLargestFile = 4096;

std::optional<QByteArray> ReadSmall(const QString& path) {
  QFile f(path);
  if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the limit is requested so that an oversized file shows: 4096 bytes pass, 4097
  // give nullopt.
  QByteArray bytes = f.read(kLargestFile + 1);
  if (bytes.size() > kLargestFile) return std::nullopt;
  return bytes;
}

QByteArray Digest(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(); }

QMap<QString, QByteArray> ReadManifest(const QString& folder) {
  QMap<QString, QByteArray> copied;
  const std::optional<QByteArray> text = ReadSmall(folder + QLatin1Char('/') + QLatin1String(kManifest));
  if (!text) return copied;
  for (const QByteArray& line : text->split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    // Skips lines without a name, such as the empty piece after the last newline.
    if (tab > 0) copied.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
  }
  return copied;
}

// QSaveFile replaces the target only on commit, so a failed write leaves the old file whole.
bool WriteWhole(const QString& path, const QByteArray& bytes) {
  QSaveFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

}  // namespace

QString InstalledCollectionFolder() { return DataFolder() + QStringLiteral("/collection"); }

QString PlayerCollectionFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/shelfy/問題集");
}

CollectionCopy CopyCollection(const QString& from, const QString& to) {
  CollectionCopy result;
  const QStringList names = QDir(from).entryList({QStringLiteral("*.shf")}, QDir::Files, QDir::Name);
  if (names.isEmpty()) return result;
  if (!QDir().mkpath(to)) {
    result.failed = true;
    return result;
  }
  QMap<QString, QByteArray> copied = ReadManifest(to);
  bool noted = false;
  for (const QString& name : names) {
    const std::optional<QByteArray> source = ReadSmall(from + QLatin1Char('/') + name);
    if (!source) continue;
    const QString target = to + QLatin1Char('/') + name;
    const QByteArray fresh = Digest(*source);
    if (!QFileInfo::exists(target)) {
      // Deleted by the player after it was copied: that is their choice.
      if (copied.contains(name)) {
        ++result.kept;
        continue;
      }
    } else {
      const std::optional<QByteArray> present = ReadSmall(target);
      // A file that is there but cannot be read gets an empty digest, which differs from the fresh
      // one.
      const QByteArray now = present ? Digest(*present) : QByteArray();
      // With A noted and B installed, a present A is replaced, while a present C holds the
      // player's changes and stays.
      if (now == fresh || !copied.contains(name) || copied.value(name) != now) {
        ++result.kept;
        continue;
      }
    }
    if (!WriteWhole(target, *source)) {
      result.failed = true;
      continue;
    }
    // The target exists by now, so the earlier note decides; inserting first would count new files
    // as updated.
    ++(QFileInfo::exists(target) && copied.contains(name) ? result.updated : result.copied);
    copied.insert(name, fresh);
    noted = true;
  }
  if (noted) {
    QByteArray manifest;
    for (auto it = copied.cbegin(); it != copied.cend(); ++it) manifest += it.key().toUtf8() + '\t' + it.value() + '\n';
    if (!WriteWhole(to + QLatin1Char('/') + QLatin1String(kManifest), manifest)) result.failed = true;
  }
  return result;
}

QString PrepareCollection() {
  const QString installed = InstalledCollectionFolder();
  if (!QFileInfo(installed).isDir()) return QFileInfo(PlayerCollectionFolder()).isDir() ? PlayerCollectionFolder() : QString();
  const CollectionCopy copy = CopyCollection(installed, PlayerCollectionFolder());
  // One file copied, updated or kept is enough to use the player's folder despite failures.
  if (QFileInfo(PlayerCollectionFolder()).isDir() && !(copy.failed && copy.copied == 0 && copy.kept == 0 && copy.updated == 0)) {
    return PlayerCollectionFolder();
  }
  return installed;
}

}  // namespace shelfy
