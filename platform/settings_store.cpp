/*
 * Reads and writes settings under keys of the form section/name in a QSettings store. Calls that
 * take a Setting look up its section and stored name in the settings table; single switches,
 * integers and texts then go through the plain operations, while batches and bytes open the store
 * themselves. No state is kept between calls: each access checks Usable() first, then builds its
 * own QSettings, and each write ends with a sync. When the check fails, reads give the default or
 * an empty value and writes do nothing.
 */
#include "settings_store.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <limits>

#include "identity.h"

namespace shelfy {

namespace {

QString Key(const QString& section, const QString& name) { return section + QLatin1Char('/') + name; }

QString Section(Setting id) { return QString::fromLatin1(SettingInfo(id).section); }

// QSettings blocks for ever opening a FIFO, and with no home it would write
// to /.config: then the values live in memory only, as when the disk refuses.
bool Usable() {
  const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
  // A home or an absolute XDG_CONFIG_HOME is enough. With HOME empty, "conf" is refused here,
  // while "/data/conf" goes on to the file check.
  if (qgetenv("HOME").isEmpty() && !xdg.startsWith('/')) return false;
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // The organisation's file is read too, as the application's fallback.
  for (const QString& name : {root + QLatin1Char('/') + QLatin1String(kCompanyName) + QLatin1Char('/') +
                                  QLatin1String(kApplicationName) + QLatin1String(".conf"),
                              root + QLatin1Char('/') + QLatin1String(kCompanyName) + QLatin1String(".conf")}) {
    struct stat st {};
    // A file that doesn't exist yet makes stat fail and is no obstacle, or nothing could be stored
    // on a first run. stat follows links, so a link to a regular file passes and one to a FIFO
    // doesn't.
    if (::stat(QFile::encodeName(name).constData(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  }
  return true;
}

}  // namespace

bool SettingsStore::ReadSwitch(Setting id) const {
  const SettingRow& row = SettingInfo(id);
  const int v = ReadInt(Section(id), SettingName(id), row.defaultValue);
  // A stored 2 is on for a kSwitch row and off for a kExactSwitch row. Text that is no number has
  // already become the default in ReadInt.
  return row.type == SettingType::kExactSwitch ? v == 1 : v != 0;
}

void SettingsStore::WriteSwitch(Setting id, bool on) { WriteInt(Section(id), SettingName(id), on ? 1 : 0); }

int SettingsStore::ReadInt(Setting id) const {
  return ReadInt(Section(id), SettingName(id), SettingInfo(id).defaultValue);
}

void SettingsStore::WriteInt(Setting id, int value) { WriteInt(Section(id), SettingName(id), value); }

QString SettingsStore::ReadString(Setting id) const {
  const SettingRow& row = SettingInfo(id);
  return ReadString(Section(id), SettingName(id), QString::fromUtf8(row.defaultText ? row.defaultText : ""));
}

void SettingsStore::WriteString(Setting id, const QString& value) { WriteString(Section(id), SettingName(id), value); }

QString SettingsStore::ReadString(Setting id, int mode, int place) const {
  return ReadString(Section(id), SettingName(id, mode, place), QString());
}

void SettingsStore::WriteString(Setting id, int mode, int place, const QString& value) {
  WriteString(Section(id), SettingName(id, mode, place), value);
}

void SettingsStore::WriteStrings(std::span<const PlaceValue> values) {
  if (!Usable()) return;
  QSettings settings(kCompanyName, kApplicationName);
  for (const PlaceValue& v : values) settings.setValue(Key(Section(v.id), SettingName(v.id, v.mode, v.place)), v.value);
  // One sync after the loop, so that the batch goes to the disk together; a sync per value could
  // leave some stored without the rest.
  settings.sync();
}

void SettingsStore::ReadStrings(std::span<PlaceValue> values) const {
  if (!Usable()) {
    // The entries may come in holding text; cleared, it can't be mistaken for a stored value.
    for (PlaceValue& v : values) v.value.clear();
    return;
  }
  const QSettings settings(kCompanyName, kApplicationName);
  for (PlaceValue& v : values) {
    const QVariant value = settings.value(Key(Section(v.id), SettingName(v.id, v.mode, v.place)));
    v.value = value.isValid() && value.canConvert<QString>() ? value.toString() : QString();
  }
}

QByteArray SettingsStore::ReadBytes(Setting id) const {
  if (!Usable()) return QByteArray();
  const QSettings settings(kCompanyName, kApplicationName);
  const QVariant v = settings.value(Key(Section(id), SettingName(id)));
  return v.isValid() && v.canConvert<QByteArray>() ? v.toByteArray() : QByteArray();
}

void SettingsStore::WriteBytes(Setting id, const QByteArray& value) {
  if (!Usable()) return;
  QSettings settings(kCompanyName, kApplicationName);
  settings.setValue(Key(Section(id), SettingName(id)), value);
  settings.sync();
}

int SettingsStore::ReadInt(const QString& section, const QString& name, int defaultValue) const {
  // This has to come before the QSettings object, whose constructor already opens the files.
  if (!Usable()) return defaultValue;
  const QSettings settings(kCompanyName, kApplicationName);
  const QVariant v = settings.value(Key(section, name));
  if (!v.isValid()) return defaultValue;
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  // The number is read wider than int so that its range can be tested before the cast: 4294967297
  // would otherwise be cut down to 1.
  if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(n);
}

void SettingsStore::WriteInt(const QString& section, const QString& name, int value) {
  if (!Usable()) return;
  QSettings settings(kCompanyName, kApplicationName);
  settings.setValue(Key(section, name), value);
  settings.sync();
}

QString SettingsStore::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
  if (!Usable()) return defaultValue;
  const QSettings settings(kCompanyName, kApplicationName);
  const QVariant v = settings.value(Key(section, name));
  if (!v.isValid() || !v.canConvert<QString>()) return defaultValue;
  return v.toString();
}

void SettingsStore::WriteString(const QString& section, const QString& name, const QString& value) {
  if (!Usable()) return;
  QSettings settings(kCompanyName, kApplicationName);
  settings.setValue(Key(section, name), value);
  settings.sync();
}

}  // namespace shelfy
