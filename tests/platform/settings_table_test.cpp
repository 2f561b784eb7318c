/*
 * Checks the table that ties each setting to its section, stored name and default, and the typed
 * reads and writes of SettingsStore that rely on it. The name tests ask the table directly. The
 * others use a store cleared before each test and often write by one route, typed or raw section
 * and key, and read by the other, which shows that both meet at the same stored entry.
 */
#include <gtest/gtest.h>

#include "settings_store.h"
#include "settings_table.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

TEST(SettingsTable, NamesAreTheOnesStored) {
  EXPECT_EQ(SettingName(Setting::kBgm), "BGM");
  // The odd spelling is the stored key. Correcting it would cut off values already saved under it.
  EXPECT_EQ(SettingName(Setting::kBeginner), "Biginner");
  EXPECT_EQ(SettingName(Setting::kWallpaperDisplayOption), "WallpaperDisplayOption");
  // The two indices are appended as digits, so place 0, 1 becomes "HiScore01".
  EXPECT_EQ(SettingName(Setting::kHiScore, 0, 1), "HiScore01");
  EXPECT_EQ(SettingName(Setting::kHiScorer, 1, 3), "HiScorer13");
  EXPECT_EQ(SettingName(Setting::kHiRenkon, 1, 5), "HiRenkon15");
  EXPECT_EQ(SettingName(DesignFileSetting(2)), "WallpaperFileName");
  // The bars' state is the one value outside "Settings".
  EXPECT_STREQ(SettingInfo(Setting::kBarState).section, "ControlBars");
  EXPECT_EQ(SettingName(Setting::kBarState), "State");
  EXPECT_STREQ(SettingInfo(Setting::kBgm).section, kSettingsSection);
}

class TypedSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::App();
    test::ClearSettings();
  }
  SettingsStore m_store;
};

TEST_F(TypedSettingsTest, SwitchesReadByTheirOwnRule) {
  struct Case {
    Setting id;
    int stored;
    bool on;
  };
  // A single rule would not pass these rows: kBgm and kSound are on at 5 and -1, while kGoal is on
  // at 1 but off at 2.
  const Case cases[] = {
      {Setting::kBgm, 5, true},  {Setting::kBgm, 0, false},   {Setting::kSound, -1, true},
      {Setting::kGoal, 1, true}, {Setting::kGoal, 2, false},  {Setting::kGoal, 0, false},
      {Setting::kBeginner, 0, false},
  };
  for (const Case& c : cases) {
    m_store.WriteInt(kSettingsSection, SettingName(c.id), c.stored);
    EXPECT_EQ(m_store.ReadSwitch(c.id), c.on) << SettingName(c.id).toStdString() << " = " << c.stored;
  }
  m_store.WriteSwitch(Setting::kGoal, true);
  // The default -1 can be told from both switch values, so a write that never arrived would not
  // pass as on.
  EXPECT_EQ(m_store.ReadInt(kSettingsSection, "Goal", -1), 1);
}

TEST_F(TypedSettingsTest, AbsentValuesGiveTheTableDefaults) {
  EXPECT_TRUE(m_store.ReadSwitch(Setting::kBgm));
  EXPECT_TRUE(m_store.ReadSwitch(Setting::kSound));
  EXPECT_TRUE(m_store.ReadSwitch(Setting::kBeginner));
  EXPECT_TRUE(m_store.ReadSwitch(Setting::kGoal));
  // No default is passed here; the 2 comes from the table.
  EXPECT_EQ(m_store.ReadInt(Setting::kChangeDesignSelect), 2);
  EXPECT_EQ(m_store.ReadInt(Setting::kWallpaperDisplayOption), 2);
  EXPECT_EQ(m_store.ReadString(Setting::kBookFileName), "");
  EXPECT_EQ(m_store.ReadString(Setting::kHiScorer, 0, 1), "");
}

TEST_F(TypedSettingsTest, IntegersKeepOddValuesForTheirReaders) {
  m_store.WriteInt(Setting::kWallpaperDisplayOption, 7);
  // The store hands back 7 unchanged and does not force it into a range, so each reader has to
  // check the values it can use.
  EXPECT_EQ(m_store.ReadInt(Setting::kWallpaperDisplayOption), 7);
  m_store.WriteString(kSettingsSection, "ChangeDesignSelect", "junk");
  // Text that is no number is treated like an absent value and gives the table's 2.
  EXPECT_EQ(m_store.ReadInt(Setting::kChangeDesignSelect), 2);
}

TEST_F(TypedSettingsTest, PerPlaceValuesLandUnderTheirOwnNames) {
  m_store.WriteString(Setting::kHiScore, 1, 2, "1200");
  EXPECT_EQ(m_store.ReadString(kSettingsSection, "HiScore12", ""), "1200");
  EXPECT_EQ(m_store.ReadString(Setting::kHiScore, 1, 2), "1200");
  // Only the first index differs from the value written, so this shows that it takes part in the
  // name.
  EXPECT_EQ(m_store.ReadString(Setting::kHiScore, 0, 2), "");
}

}  // namespace
}  // namespace shelfy
