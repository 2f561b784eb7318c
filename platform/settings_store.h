// The per-user store the game keeps its values in between runs.
#pragma once

#include <QByteArray>
#include <QString>

#include <span>

#include "settings_table.h"

namespace shelfy {

// Company key "Corvanel", application key "Shelfy", one group per section.
// Absent or unreadable values give the default; failed writes are not
// reported. Every write reaches the disk before it returns.
class SettingsStore {
 public:
  // The values of the settings table.
  bool ReadSwitch(Setting id) const;
  void WriteSwitch(Setting id, bool on);
  // The row's default when absent or unreadable. The value is not held to
  // the row's range: its readers decide what an odd value means.
  int ReadInt(Setting id) const;
  void WriteInt(Setting id, int value);
  QString ReadString(Setting id) const;
  void WriteString(Setting id, const QString& value);
  // The per-mode, per-place rows.
  QString ReadString(Setting id, int mode, int place) const;
  void WriteString(Setting id, int mode, int place, const QString& value);

  // Several per-place values at once, in order: the disk sees all or none.
  struct PlaceValue {
    Setting id;
    int mode;
    int place;
    QString value;
  };
  void WriteStrings(std::span<const PlaceValue> values);
  // Fills in the value of each, as ReadString(id, mode, place) gives it, in
  // one pass over the store.
  void ReadStrings(std::span<PlaceValue> values) const;

  // The rows of bytes; empty when absent or unreadable.
  QByteArray ReadBytes(Setting id) const;
  void WriteBytes(Setting id, const QByteArray& value);

  // The four plain operations everything above goes through.
  int ReadInt(const QString& section, const QString& name, int defaultValue) const;
  void WriteInt(const QString& section, const QString& name, int value);
  QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& name, const QString& value);
};

}  // namespace shelfy
