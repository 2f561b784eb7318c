/*
 * Checks that integers and strings written under a section and key read back unchanged, land in an
 * INI-style file in the user's configuration folder, and give way to the caller's default when
 * absent or unreadable as an integer. The fixture clears the stored settings before each test, so
 * a test sees just what it wrote itself.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>

#include "settings_store.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
  }
  SettingsStore m_store;
};

TEST_F(SettingsStoreTest, AbsentValuesGiveTheReadersDefault) {
  EXPECT_EQ(m_store.ReadInt("Settings", "BGM", 1), 1);
  EXPECT_EQ(m_store.ReadInt("Settings", "BGM", 0), 0);
  EXPECT_EQ(m_store.ReadString("Settings", "BookFileName", "none"), "none");
}

TEST_F(SettingsStoreTest, WrittenValuesReadBackAndLandInTheCompanyFile) {
  m_store.WriteInt("Settings", "Goal", 0);
  m_store.WriteInt("Settings", "HiScore00", -123456);
  m_store.WriteString("Settings", "BookFileName", QString::fromUtf8("/tmp/本棚.bmp"));
  EXPECT_EQ(m_store.ReadInt("Settings", "Goal", 1), 0);
  EXPECT_EQ(m_store.ReadInt("Settings", "HiScore00", 0), -123456);
  EXPECT_EQ(m_store.ReadString("Settings", "BookFileName", ""), QString::fromUtf8("/tmp/本棚.bmp"));

  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Corvanel/Shelfy.conf";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  // The store is still alive here, so its writes must reach the disk without waiting for its
  // destructor.
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Settings]"));
  EXPECT_TRUE(text.contains("Goal=0"));
}

TEST_F(SettingsStoreTest, SectionsAreSeparate) {
  m_store.WriteInt("Settings", "Sound", 0);
  EXPECT_EQ(m_store.ReadInt("Other", "Sound", 7), 7);
}

TEST_F(SettingsStoreTest, AnUnreadableIntegerGivesTheDefault) {
  m_store.WriteString("Settings", "Sound", "loud");
  EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 1), 1);
  // All digits, but above the 32-bit maximum of 2147483647: the read must give the default 1, not
  // a truncated number.
  m_store.WriteString("Settings", "Sound", "99999999999");
  EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 1), 1);
}

}  // namespace
}  // namespace shelfy
