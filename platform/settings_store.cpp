#include "settings_store.h"

#include <QSettings>

#include <limits>

namespace shelfy {

namespace {

constexpr const char* kCompany = "Corvanel";
constexpr const char* kApplication = "Shelfy";

QString Key(const QString& section, const QString& name) { return section + QLatin1Char('/') + name; }

}  // namespace

int SettingsStore::ReadInt(const QString& section, const QString& name, int defaultValue) const {
  const QSettings settings(kCompany, kApplication);
  const QVariant v = settings.value(Key(section, name));
  if (!v.isValid()) return defaultValue;
  bool ok = false;
  const qlonglong n = v.toLongLong(&ok);
  if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return defaultValue;
  return static_cast<int>(n);
}

void SettingsStore::WriteInt(const QString& section, const QString& name, int value) {
  QSettings settings(kCompany, kApplication);
  settings.setValue(Key(section, name), value);
  settings.sync();
}

QString SettingsStore::ReadString(const QString& section, const QString& name, const QString& defaultValue) const {
  const QSettings settings(kCompany, kApplication);
  const QVariant v = settings.value(Key(section, name));
  if (!v.isValid() || !v.canConvert<QString>()) return defaultValue;
  return v.toString();
}

void SettingsStore::WriteString(const QString& section, const QString& name, const QString& value) {
  QSettings settings(kCompany, kApplication);
  settings.setValue(Key(section, name), value);
  settings.sync();
}

}  // namespace shelfy
