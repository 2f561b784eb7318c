// One QCoreApplication for a test process that needs no widgets, made on
// first use.
#pragma once

#include <QCoreApplication>

namespace shelfy::test {

inline QCoreApplication& Core() {
  static int argc = 1;
  static char name[] = "shelfy-test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = QCoreApplication::instance() ? QCoreApplication::instance()
                                                              : new QCoreApplication(argc, argv);
  return *app;
}

}  // namespace shelfy::test
