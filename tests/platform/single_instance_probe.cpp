// A small program that takes part in the single-instance rule the way the
// game does, and tells on standard output what happened to its window.
//   first start:  shows a window ("--minimised", "--dialog" for an open modal
//                 dialog), prints "ready", then one line per activation:
//                 "activated minimised=0|1 active=window|dialog token=..."
//                 With "--wait-for-go" it prints "locked" once it holds the
//                 lock and listens only after a line on standard input.
//   later start:  hands over and exits 0 when the first one answered, 3 when
//                 nobody did.
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>

#include "single_instance.h"

int main(int argc, char** argv) {
  const shelfy::ActivationRequest activation = shelfy::ActivationRequest::FromEnvironment();
  const std::optional<shelfy::InstanceAddress> address = shelfy::DefaultInstanceAddress();
  if (!address) return 4;
  shelfy::SingleInstance instance(*address);
  if (!instance.TryBecomeFirst()) {
    return instance.HandOver(activation) ? 0 : 3;
  }

  bool minimised = false, dialog = false, waitForGo = false;
  for (int i = 1; i < argc; ++i) {
    minimised = minimised || std::strcmp(argv[i], "--minimised") == 0;
    dialog = dialog || std::strcmp(argv[i], "--dialog") == 0;
    waitForGo = waitForGo || std::strcmp(argv[i], "--wait-for-go") == 0;
  }
  if (waitForGo) {
    std::printf("locked\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 6;
  }
  QApplication app(argc, argv);
  QWidget window;
  window.setObjectName(QStringLiteral("window"));
  window.resize(200, 100);
  window.show();
  std::unique_ptr<QDialog> modal;
  if (dialog) {
    modal = std::make_unique<QDialog>(&window);
    modal->setObjectName(QStringLiteral("dialog"));
    modal->setWindowModality(Qt::ApplicationModal);
    modal->show();
  }
  if (minimised) window.setWindowState(window.windowState() | Qt::WindowMinimized);
  // Something else has the focus before the hand-over.
  QWidget other;
  other.setObjectName(QStringLiteral("other"));
  other.show();
  other.activateWindow();

  QObject::connect(&instance, &shelfy::SingleInstance::ActivationRequested, &app,
                   [&window](const shelfy::ActivationRequest& request) {
                     shelfy::BringToFront(&window, request);
                     // Activation reaches the platform through the event loop.
                     QApplication::processEvents();
                     QWidget* active = QApplication::activeWindow();
                     std::printf("activated minimised=%d active=%s token=%s\n", window.isMinimized() ? 1 : 0,
                                 active ? qPrintable(active->objectName()) : "none",
                                 qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toLatin1().constData());
                     std::fflush(stdout);
                   });
  if (!instance.Listen()) return 5;
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
