// One QApplication for a test process, made on first use.
#pragma once

#include <QApplication>
#include <QSettings>

#include "identity.h"

namespace shelfy::test {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "shelfy-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Empties the store the game keeps its settings in.
inline void ClearSettings() {
  QSettings settings(kCompanyName, kApplicationName);
  settings.clear();
  settings.sync();
}

}  // namespace shelfy::test
