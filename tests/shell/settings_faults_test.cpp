// The game runs on whatever it finds where its settings live: a folder it
// cannot create, a file of garbage, a huge file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sys/stat.h>

#include "settings_store.h"
#include "shelfy_view.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

// The three paths nest: the settings file lies in the company folder under the generic
// configuration root, so a test can block the store at the folder or at the file.
QString ConfigRoot() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString CompanyFolder() { return ConfigRoot() + "/" + kCompanyName; }
QString SettingsFile() { return CompanyFolder() + "/" + kApplicationName + ".conf"; }

class SettingsFaultsTest : public ::testing::Test {
 protected:
  // QDir::removeRecursively takes away a real folder with its contents, while a plain file of the
  // same name, as the blocked-folder test leaves, needs QFile::remove; hence both calls on one
  // path. TearDown repeats them so that the next test finds neither.
  void SetUp() override {
    test::App();
    test::ClearSettings();
    QFile::remove(SettingsFile());
    QDir(CompanyFolder()).removeRecursively();
    QFile::remove(CompanyFolder());
  }
  void TearDown() override { SetUp(); }

  // A whole start, a few moves and a shutdown, with the switches as given.
  void PlayAndQuit(bool goalShown) {
    // The view is destroyed on return, before the caller looks at the store or the file again. A
    // failed ASSERT leaves this helper alone; the calling test runs on.
    PictureSets sets;
    CShelfyView view(sets, {"shelfy"});
    test::ScriptedAsker asker;
    view.SetAsker(&asker);
    view.OnInitialUpdate();
    ASSERT_EQ(view.State().m_phase, Idle);
    ASSERT_TRUE(test::WaitSettled(view));
    const std::optional<test::Move> move = test::FindLegalMove(view);
    ASSERT_TRUE(move.has_value());
    // A stack's height serves as the level of its top book. The first click selects the source;
    // the second, after a tick, starts a move with two steps pending.
    view.Engine().ClickBoard({Hit{move->source.row, move->source.col, view.State().HeightAt(move->source)}});
    view.Engine().GameTick();
    view.Engine().ClickBoard({Hit{move->target.row, move->target.col, view.State().HeightAt(move->target)}});
    EXPECT_EQ(view.State().m_pendingSteps, 2);
    view.Engine().SetGoalShown(goalShown);
    EXPECT_EQ(view.State().m_goalShown, goalShown) << "memory keeps what the store could not take";
  }
};

TEST_F(SettingsFaultsTest, AFolderThatCannotBeMadeLeavesAWorkingGameWithTheDefaults) {
  // A plain file where the folder should be: every write fails, even as root.
  {
    QFile blocker(CompanyFolder());
    // Opening a file for writing creates no missing parent folders, so the root has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(ConfigRoot()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
  }
  SettingsStore store;
  store.WriteInt(Setting::kWallpaperDisplayOption, 0);
  EXPECT_EQ(store.ReadInt(Setting::kWallpaperDisplayOption), 2);
  PlayAndQuit(false);
  QFile blocker(CompanyFolder());
  ASSERT_TRUE(blocker.open(QIODevice::ReadOnly));
  EXPECT_EQ(blocker.readAll(), "not a folder");
}

TEST_F(SettingsFaultsTest, AFifoAsTheSettingsFileLeavesAWorkingGameWithTheDefaults) {
  ASSERT_TRUE(QDir().mkpath(CompanyFolder()));
  // Opening a FIFO for reading normally blocks until a writer comes, so a start that opened this
  // one like a plain file would hang instead of failing.
  ASSERT_EQ(::mkfifo(QFile::encodeName(SettingsFile()).constData(), 0600), 0);
  PlayAndQuit(false);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(SettingsFile()).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // The test's own clean-up reads the store.
  ASSERT_TRUE(QFile::remove(SettingsFile()));
}

TEST_F(SettingsFaultsTest, GarbageInTheFileReadsAsTheDefaults) {
  ASSERT_TRUE(QDir().mkpath(CompanyFolder()));
  QByteArray junk;
  QRandomGenerator rng(12);
  for (int i = 0; i < 1 << 20; ++i) junk.append(static_cast<char>(rng.bounded(256)));
  // After the random bytes comes a readable section with broken values: a word for a switch, an
  // unclosed quote, a hex prefix without digits and an empty value.
  junk.append("\n[Settings]\nBGM=loud\nGoal=\"\\x\nBiginner=0x\nSound=\n");
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(junk);
  file.close();
  SettingsStore store;
  EXPECT_TRUE(store.ReadSwitch(Setting::kBgm));
  EXPECT_EQ(store.ReadInt(Setting::kChangeDesignSelect), 2);
  PlayAndQuit(true);
  // The shutdown wrote the switches it could.
  EXPECT_TRUE(SettingsStore().ReadSwitch(Setting::kGoal));
}

TEST_F(SettingsFaultsTest, AHugeFileStillStartsTheGame) {
  ASSERT_TRUE(QDir().mkpath(CompanyFolder()));
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[Settings]\nBiginner=0\n[Other]\n");
  QByteArray line = "key%1=" + QByteArray(200, 'x') + "\n";
  // The replacement works in place, hence the copy of the pattern. A line takes 205 bytes plus the
  // digits of its number, so 40000 of them come to about 8.39 million bytes, above the bound
  // checked below.
  for (int i = 0; i < 40000; ++i) file.write(QByteArray(line).replace("%1", QByteArray::number(i)));
  file.close();
  ASSERT_GT(file.size(), 8'000'000);
  EXPECT_FALSE(SettingsStore().ReadSwitch(Setting::kBeginner));
  PlayAndQuit(false);
  EXPECT_FALSE(SettingsStore().ReadSwitch(Setting::kGoal));
}

}  // namespace
}  // namespace shelfy
