// A full disk under a problem-file rewrite and under a settings write: the
// write fails, the old file stays whole and the game keeps what it had.
// Needs a small tmpfs of its own, so it runs only where it may mount one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "problem_file.h"
#include "settings_store.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

// A 64 KiB file system mounted on a folder for the life of the object.
class SmallDisk {
 public:
  explicit SmallDisk(const QString& where) : m_where(where.toStdString()) {
    QDir().mkpath(where);
    m_mounted = geteuid() == 0 && ::mount("tmpfs", m_where.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (m_mounted) ::umount2(m_where.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return m_mounted; }
  // Fills what is left, so the next write finds no room.
  void Fill() const {
    std::ofstream filler(m_where + "/filler", std::ios::binary);
    const std::string block(512, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) filler.flush();
  }

 private:
  std::string m_where;
  bool m_mounted = false;
};

CellArray Board(int firstHeight) {
  CellArray heights{};
  heights.fill(kFlatHeight);
  heights[0] = firstHeight;
  heights[1] = 2 * kFlatHeight - firstHeight;
  return heights;
}

TEST(FullDisk, ARewriteThatFindsNoRoomFailsAndKeepsTheOldFile) {
  QTemporaryDir dir;
  SmallDisk disk(dir.filePath("disk"));
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root in a namespace that allows it";
  const std::string path = dir.filePath("disk/problem.shf").toStdString();
  ASSERT_TRUE(WriteProblemImage(path, NewProblemImage(Board(6))));
  disk.Fill();
  EXPECT_FALSE(WriteProblemImage(path, NewProblemImage(Board(2))));
  const std::optional<ProblemImage> kept = ReadProblemImage(path);
  ASSERT_TRUE(kept.has_value()) << "the old file is gone or torn";
  EXPECT_EQ(HeightsOf(*kept), Board(6));
  // Nothing half written is left beside it.
  EXPECT_EQ(QDir(dir.filePath("disk")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{QStringLiteral("filler"), QStringLiteral("problem.shf")}));
}

TEST(FullDisk, ASettingsWriteThatFindsNoRoomLeavesTheStoreWhole) {
  test::App();
  test::ClearSettings();
  const QString company =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + kCompanyName;
  SmallDisk disk(company);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root in a namespace that allows it";
  SettingsStore store;
  store.WriteInt(Setting::kWallpaperDisplayOption, 1);
  store.WriteString(Setting::kBookFileName, QStringLiteral("/home/player/books.bmp"));
  ASSERT_EQ(store.ReadInt(Setting::kWallpaperDisplayOption), 1);
  disk.Fill();
  store.WriteString(Setting::kBookFileName, QString(20000, QLatin1Char('y')));
  store.WriteInt(Setting::kWallpaperDisplayOption, 0);
  // The program keeps what it was told in memory...
  EXPECT_EQ(SettingsStore().ReadInt(Setting::kWallpaperDisplayOption), 0);
  // ...and the file on the disk is the whole file from before it filled.
  const QString copy = QDir::temp().filePath(QStringLiteral("shelfy-full-disk-copy.conf"));
  QFile::remove(copy);
  ASSERT_TRUE(QFile::copy(company + "/" + kApplicationName + ".conf", copy));
  {
    QSettings onDisk(copy, QSettings::IniFormat);
    EXPECT_EQ(onDisk.status(), QSettings::NoError);
    EXPECT_EQ(onDisk.value("Settings/BookFileName").toString(), QStringLiteral("/home/player/books.bmp"));
    EXPECT_EQ(onDisk.value("Settings/WallpaperDisplayOption").toInt(), 1);
  }
  QFile::remove(copy);
}

}  // namespace
}  // namespace shelfy
