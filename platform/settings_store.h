// The per-user store the game keeps its values in between runs.
#pragma once

#include <QString>

namespace shelfy {

inline constexpr const char* kSettingsSection = "Settings";

// Company key "Corvanel", application key "Shelfy", one group per section.
// Absent or unreadable values give the caller's default; failed writes are
// not reported.
class SettingsStore {
 public:
  int ReadInt(const QString& section, const QString& name, int defaultValue) const;
  void WriteInt(const QString& section, const QString& name, int value);
  QString ReadString(const QString& section, const QString& name, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& name, const QString& value);
};

}  // namespace shelfy
