/*
 * Runs SettingsStore against a real file on disk, and SettleEnvironment against real environment
 * variables. The store tests start from cleared settings and use one store object for writing and
 * for reading back; one of them also opens the file itself. Missing, unparsable or unreachable
 * values are expected to come back as the default given by the caller. Tests that change variables
 * do it through ScopedEnv objects, which put the old values back at the end of the test, so the
 * tests can share one process.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "environment.h"
#include "identity.h"
#include "settings_store.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    // The file outlives the store object, so without this a value written by one test would be
    // read by the next.
    test::ClearSettings();
  }
  SettingsStore m_store;
};

TEST_F(SettingsStoreTest, AbsentValuesGiveTheReadersDefault) {
  // The same absent key is asked for twice with different defaults, which shows that a read does
  // not store its default.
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

  // The file is opened with no flush call in between, so the writes above must have reached the
  // disk by themselves.
  const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Corvanel/Shelfy.conf";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("[Settings]"));
  EXPECT_TRUE(text.contains("Goal=0"));
}

TEST_F(SettingsStoreTest, SectionsAreSeparate) {
  m_store.WriteInt("Settings", "Sound", 0);
  // The default 7 differs from the 0 written under "Settings", so a value leaking between sections
  // would show.
  EXPECT_EQ(m_store.ReadInt("Other", "Sound", 7), 7);
}

TEST_F(SettingsStoreTest, AnUnreadableIntegerGivesTheDefault) {
  m_store.WriteString("Settings", "Sound", "loud");
  EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 1), 1);
  // This is a well-formed number but lies above 2147483647, the largest 32-bit int. It must give
  // the default, not a wrapped or clamped value.
  m_store.WriteString("Settings", "Sound", "99999999999");
  EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 1), 1);
}

// Sets a variable for one scope and puts the old value back after it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The old value is copied at once, because setenv below may make the pointer from getenv
    // invalid.
    if (const char* old = std::getenv(name)) m_old = old;
    // Kept apart from m_old because a variable that was set but empty must be restored as empty,
    // while one that was absent must be removed again.
    m_had = std::getenv(name) != nullptr;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_had) setenv(m_name, m_old.c_str(), 1);
    else unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass string literals.
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

TEST_F(SettingsStoreTest, AFifoWhereTheFileShouldBeReadsAsDefaultsAndTakesNoWrite) {
  const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  // Two places are tried in turn: the application's file inside the company folder, and a
  // company-wide file beside that folder.
  for (const QString& path : {root + "/" + kCompanyName + "/" + kApplicationName + ".conf", root + "/" + kCompanyName + ".conf"}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(QDir().mkpath(root + "/" + kCompanyName));
    // mkfifo fails when the path already exists, so a file left there has to go first.
    QFile::remove(path);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Reading a FIFO would wait for a writer for ever.
    EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 7), 7);
    m_store.WriteInt("Settings", "Sound", 0);
    // Still 7 and not 0, so the write was dropped and not kept in memory either.
    EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 7), 7);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO is left as it was";
    ASSERT_TRUE(QFile::remove(path));
  }
}

TEST_F(SettingsStoreTest, WithoutAHomeNothingIsWrittenUnderTheRoot) {
  const ScopedEnv home("HOME", "");
  // With an empty HOME and no XDG_CONFIG_HOME, a path put together from the home folder would
  // begin at the root, as "/.config/...".
  const ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  m_store.WriteInt("Settings", "Sound", 0);
  EXPECT_EQ(m_store.ReadInt("Settings", "Sound", 7), 7);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/.config/") + kCompanyName));
}

TEST(Environment, AMissingHomeComesFromThePasswordDatabaseAndRelativeXdgFoldersAreIgnored) {
  const passwd* entry = getpwuid(getuid());
  ASSERT_NE(entry, nullptr);
  // Copied because getpwuid returns storage that a later call may overwrite.
  const std::string expected = entry->pw_dir;
  const ScopedEnv home("HOME", nullptr);
  const ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
  const ScopedEnv data("XDG_DATA_HOME", "/absolute/data");
  // These four objects also undo what SettleEnvironment itself does to the same variables.
  const ScopedEnv cache("XDG_CACHE_HOME", "");
  SettleEnvironment();
  // The null check comes first because building a std::string from a null pointer is undefined.
  ASSERT_NE(std::getenv("HOME"), nullptr);
  EXPECT_EQ(std::string(std::getenv("HOME")), expected);
  EXPECT_EQ(std::getenv("XDG_CONFIG_HOME"), nullptr);
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XDG_DATA_HOME")), "/absolute/data");
  EXPECT_EQ(std::getenv("XDG_CACHE_HOME"), nullptr) << "an empty value counts as unset";
}

}  // namespace
}  // namespace shelfy
