#include "shelfy_app.h"

int main(int argc, char** argv) {
  // Pixel art scales best by whole factors.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  shelfy::CShelfyApp app(argc, argv);
  if (!app.InitInstance()) return 1;
  return app.exec();
}
