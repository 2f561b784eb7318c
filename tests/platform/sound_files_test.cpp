// Sound files by their plain names: the current folder first, then the
// program's data folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data_folder.h"
#include "sound_files.h"

namespace shelfy {
namespace {

// Creates an empty file, which is enough because the search is about names and not contents.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(SoundFiles, CurrentFolderFirstThenTheDataFolder) {
  int argc = 1;
  char name[] = "sound-files-test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir here, data;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(here.path()));
  SetDataFolder(data.path());
  Touch(here.filePath("both.wav"));
  Touch(data.filePath("both.wav"));
  Touch(data.filePath("data.wav"));
  ASSERT_TRUE(QDir(here.path()).mkdir("folder.wav"));

  // A hit in the current folder comes back as the plain name, one in the data folder as a full
  // path.
  EXPECT_EQ(FindSoundFile("both.wav"), "both.wav");
  EXPECT_EQ(FindSoundFile("data.wav"), data.filePath("data.wav"));
  EXPECT_EQ(FindSoundFile("none.wav"), QString());
  EXPECT_EQ(FindSoundFile("folder.wav"), QString()) << "a folder is no sound file";

  // Both folders are process-wide state. They are put back before the temporary folders are
  // deleted, so later tests do not start in a folder that is gone.
  SetDataFolder(QString());
  QDir::setCurrent(before);
}

}  // namespace
}  // namespace shelfy
