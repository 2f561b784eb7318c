// assetgen OUTDIR             writes the built-in pictures, icons and sounds
// assetgen --contact-sheet F  writes a PNG for looking at the pictures
#include <QFile>
#include <QString>

#include <cstdio>

#include "assets.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: assetgen OUTDIR | assetgen --contact-sheet FILE.png\n");
    return 2;
  }
  if (QString::fromLocal8Bit(argv[1]) == "--contact-sheet") {
    if (argc != 3) return 2;
    return assetgen::ContactSheet().save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  for (const auto& f : assetgen::GenerateAll()) {
    QFile out(dir + "/" + f.name);
    if (!out.open(QIODevice::WriteOnly) || out.write(f.bytes) != f.bytes.size()) {
      std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(out.fileName()));
      return 1;
    }
  }
  return 0;
}
