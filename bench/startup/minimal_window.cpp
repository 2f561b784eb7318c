// The yardstick of the start-up benchmark: the least a Qt 6 Widgets program
// does to show a window of the game's client size.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Shelfy for Windows"));
  window.resize(480, 340);
  shelfy::StampFirstPaint(&window);
  window.show();
  return app.exec();
}
