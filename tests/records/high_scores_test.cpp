/*
 * Checks the high score tables at two levels: parsing, finding a place and inserting on plain
 * values, then loading, saving and clearing through the real settings. The store tests share a
 * fixture that clears the settings first, and they look at the stored values through a separate
 * QSettings object instead of trusting what HiScores reports. Places count from 1 in calls and in
 * setting keys, while the tables themselves are indexed from 0. The last test kills a saving
 * process again and again to see that a table is replaced as a whole.
 */
#include <gtest/gtest.h>

#include <QSettings>

#include "high_scores.h"
#include "identity.h"
#include "settings_store.h"
#include "support/kill_at_random.h"
#include "support/test_app.h"

namespace shelfy {
namespace {

using Stored = std::array<StoredHiScore, kHiScorePlaces>;

// The names "P1" to "P5" record the place an entry started in, so a test can tell after an insert
// whether name, score and chain moved together.
Stored Scores(std::array<std::string, 5> scores) {
  Stored s;
  for (std::size_t p = 0; p < 5; ++p) s[p] = StoredHiScore{scores[p], "P" + std::to_string(p + 1), "1"};
  return s;
}

std::array<std::uint32_t, 5> ScoresOf(const HiScoreTable& t) {
  std::array<std::uint32_t, 5> out{};
  for (std::size_t p = 0; p < 5; ++p) out[p] = t[p].score;
  return out;
}

TEST(HiScoreTable, StoredValuesLoadByThePercentIRules) {
  struct Case {
    const char* name;
    std::array<std::string, 5> stored;
    std::array<std::uint32_t, 5> want;
  };
  // A number is read from the front and its prefix picks the base: "010" is 8, "0x1F4" is 500, and
  // "99 points" stops at 99. Negative values and text without digits count as 0. After that the
  // order is checked, and a score above the one before it empties the whole table, as 21 after 20
  // does in the last case.
  const std::vector<Case> cases = {
      {"in order", {"500", "300", "300", "0", "0"}, {500, 300, 300, 0, 0}},
      {"hexadecimal", {"0x1F4", "0X10", "", "", ""}, {500, 16, 0, 0, 0}},
      {"octal", {"010", "07", "0", "", ""}, {8, 7, 0, 0, 0}},
      {"trailing letters", {"123abc", "99 points", "  42", "", ""}, {123, 99, 42, 0, 0}},
      {"negative and no digits", {"-5", "abc", "", "-0x10", "+"}, {0, 0, 0, 0, 0}},
      {"too large for a signed 32-bit value", {"4294967295", "", "", "", ""}, {0, 0, 0, 0, 0}},
      {"a later score higher than an earlier one", {"300", "500", "", "", ""}, {0, 0, 0, 0, 0}},
      {"higher than a zero place before it", {"500", "0", "300", "", ""}, {0, 0, 0, 0, 0}},
      {"damaged by the last place", {"50", "40", "30", "20", "21"}, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoresOf(ParseHiScoreTable(Scores(c.stored))), c.want) << c.name;
  }
}

TEST(HiScoreTable, NamesAndChainsLoadWithTheirEmptyValues) {
  Stored s;
  // An empty name turns into "No Name", while a single blank is kept as a name. Chains follow the
  // number rules of the scores: "0x0C" gives 12, "-3" and "junk" give 0.
  s[0] = {"900", "", "0x0C"};
  s[1] = {"800", "山田", "-3"};
  s[2] = {"700", " ", "junk"};
  const HiScoreTable t = ParseHiScoreTable(s);
  EXPECT_EQ(t[0], (HiScoreEntry{"No Name", 900, 12}));
  EXPECT_EQ(t[1], (HiScoreEntry{"山田", 800, 0}));
  EXPECT_EQ(t[2], (HiScoreEntry{" ", 700, 0}));
  EXPECT_EQ(t[4], (HiScoreEntry{"No Name", 0, 0}));
  // A damaged table loses its names and chains as well.
  s[3] = {"701", "x", "5"};
  // 701 in place 4 is higher than the 700 before it, so the three good places are emptied too.
  for (const HiScoreEntry& e : ParseHiScoreTable(s)) EXPECT_EQ(e, HiScoreEntry{});
}

TEST(HiScoreTable, ANewScoreGoesBelowEqualScoresAndPushesTheRestDown) {
  HiScoreTable t = ParseHiScoreTable(Scores({"500", "300", "300", "0", "0"}));
  // 300 ties with places 2 and 3, so it takes place 4, the first whose score is lower. A score of
  // 0 beats not even an empty place and gets nullopt.
  EXPECT_EQ(FindHiScorePlace(t, 300), 4);
  EXPECT_EQ(FindHiScorePlace(t, 501), 1);
  EXPECT_EQ(FindHiScorePlace(t, 1), 4);
  EXPECT_EQ(FindHiScorePlace(t, 0), std::nullopt);
  // With 100 in both last places a new 100 ties with the end of the table and finds no place.
  t[3].score = t[4].score = 100;
  EXPECT_EQ(FindHiScorePlace(t, 100), std::nullopt);

  HiScoreTable full = ParseHiScoreTable(Scores({"50", "40", "30", "20", "10"}));
  // Inserting at place 3 moves 30 and 20 down by one and drops 10.
  InsertHiScore(full, 3, HiScoreEntry{"new", 35, 2});
  EXPECT_EQ(ScoresOf(full), (std::array<std::uint32_t, 5>{50, 40, 35, 30, 20}));
  EXPECT_EQ(full[2].name, "new");
  EXPECT_EQ(full[3].name, "P3");  // name, score and chain move together
  EXPECT_EQ(full[4].name, "P4");
  // Nothing lies below the last place, so this insert overwrites the 20 and moves no other entry.
  InsertHiScore(full, 5, HiScoreEntry{"last", 21, 0});
  EXPECT_EQ(full[4], (HiScoreEntry{"last", 21, 0}));
  EXPECT_EQ(full[3].name, "P3");
  InsertHiScore(full, 1, HiScoreEntry{"top", 99, 9});
  EXPECT_EQ(ScoresOf(full), (std::array<std::uint32_t, 5>{99, 50, 40, 35, 30}));
}

class HiScoresStoreTest : public ::testing::Test {
 protected:
  // m_store is a member and so already constructed when this runs; the tests touch it only after
  // the settings are cleared.
  void SetUp() override {
    test::App();
    test::ClearSettings();
  }
  // QSettings cannot be copied; returning it works because the object is built directly in the
  // caller's variable.
  static QSettings Raw() { return QSettings(kCompanyName, kApplicationName); }
  static std::map<QString, QString> Everything() {
    std::map<QString, QString> all;
    QSettings raw = Raw();
    for (const QString& key : raw.allKeys()) all[key] = raw.value(key).toString();
    return all;
  }
  SettingsStore m_store;
};

TEST_F(HiScoresStoreTest, AnEmptyStoreGivesEmptyTables) {
  HiScores tables(m_store);
  tables.Load();
  for (int mode = 0; mode < 2; ++mode) {
    for (const HiScoreEntry& e : tables.Table(mode)) EXPECT_EQ(e, HiScoreEntry{});
  }
}

TEST_F(HiScoresStoreTest, SavingAModeWritesItsFifteenValuesAndNothingElse) {
  {
    // A key is the prefix, the mode digit and the place digit, so "HiScore01" is mode 0, place 1,
    // and "HiScore15" is mode 1, place 5.
    QSettings raw = Raw();
    raw.setValue("Settings/HiScore01", "0x100");
    raw.setValue("Settings/HiScorer01", "keep me");
    raw.setValue("Settings/HiScore15", "junk");
  }
  HiScores tables(m_store);
  tables.Load();
  EXPECT_EQ(tables.Table(0)[0].score, 256u);
  // Taken after Load, so the comparison below covers just the insert and the save.
  const std::map<QString, QString> before = Everything();
  tables.Insert(1, 1, HiScoreEntry{"初心者", 1200, 3});
  tables.Save(1);
  std::map<QString, QString> after = Everything();
  for (int place = 1; place <= 5; ++place) {
    // Three prefixes times five places make the fifteen values. Each must exist and is then
    // removed, which leaves the keys that Save(1) had no business changing.
    for (const char* prefix : {"HiScore", "HiScorer", "HiRenkon"}) {
      const QString key = QStringLiteral("Settings/%1%2%3").arg(prefix).arg(1).arg(place);
      ASSERT_TRUE(after.count(key)) << key.toStdString();
      after.erase(key);
    }
  }
  // What is left is exactly what was there before, beginner values aside.
  std::map<QString, QString> untouched = before;
  // This "junk" value belongs to mode 1, so the save replaced it and the loop removed it from the
  // other map.
  untouched.erase("Settings/HiScore15");
  EXPECT_EQ(after, untouched);
  QSettings raw = Raw();
  EXPECT_EQ(raw.value("Settings/HiScore11").toString(), "1200");
  EXPECT_EQ(raw.value("Settings/HiScorer11").toString(), "初心者");
  EXPECT_EQ(raw.value("Settings/HiRenkon11").toString(), "3");
  // Places without a score are written out too, with their empty values.
  EXPECT_EQ(raw.value("Settings/HiScore12").toString(), "0");
  EXPECT_EQ(raw.value("Settings/HiScorer12").toString(), "No Name");
  // And a later run reads them back.
  HiScores again(m_store);
  again.Load();
  EXPECT_EQ(again.Table(1)[0], (HiScoreEntry{"初心者", 1200, 3}));
  EXPECT_EQ(again.Table(0)[0].name, "keep me");
}

TEST_F(HiScoresStoreTest, ClearingEmptiesBothModesInMemoryAndOnDiskButNotTheRunBest) {
  HiScores tables(m_store);
  tables.Insert(0, 1, HiScoreEntry{"a", 10, 1});
  tables.Insert(1, 1, HiScoreEntry{"b", 20, 2});
  tables.Save(0);
  tables.Save(1);
  tables.m_runBest = 77;
  // No Save follows: Clear itself writes the empty values, and the keys stay present instead of
  // being removed.
  tables.Clear();
  EXPECT_EQ(tables.m_runBest, 77u);
  QSettings raw = Raw();
  for (int mode = 0; mode < 2; ++mode) {
    EXPECT_EQ(tables.Table(mode)[0], HiScoreEntry{});
    for (int place = 1; place <= 5; ++place) {
      EXPECT_EQ(raw.value(QStringLiteral("Settings/HiScore%1%2").arg(mode).arg(place)).toString(), "0");
      EXPECT_EQ(raw.value(QStringLiteral("Settings/HiScorer%1%2").arg(mode).arg(place)).toString(), "No Name");
      EXPECT_EQ(raw.value(QStringLiteral("Settings/HiRenkon%1%2").arg(mode).arg(place)).toString(), "0");
    }
  }
}

// A table is saved in one go: a program killed while saving leaves the old
// table or the new one, never a mix (which could even read as damaged and
// lose every place).
TEST_F(HiScoresStoreTest, ASaveKilledAtRandomMomentsLeavesTheOldOrTheNewTable) {
  HiScoreTable a, b;
  for (std::size_t p = 0; p < 5; ++p) {
    // Table a runs from 5000 down to 1000 and b from 900 down to 500, with different names and
    // chains at each place. A mix therefore equals neither, and b's 900 followed by a's 4000 would
    // even rise and load as a damaged table.
    a[p] = HiScoreEntry{"a" + std::to_string(p), static_cast<std::uint32_t>(5000 - 1000 * p), 1};
    b[p] = HiScoreEntry{"b" + std::to_string(p), static_cast<std::uint32_t>(900 - 100 * p), 2};
  }
  auto save = [this](const HiScoreTable& t) {
    HiScores tables(m_store);
    // Inserting place 5 first and place 1 last, each time at the top, pushes the earlier ones down
    // into the order of t.
    for (int p = 5; p >= 1; --p) tables.Insert(0, 1, t[static_cast<std::size_t>(p - 1)]);
    tables.Save(0);
  };
  // A complete table has to be stored before the first kill, or there would be no old table to
  // find.
  save(a);
  // Not after a first save: a kill can leave the settings' lock file without
  // its owner, and QLockFile takes such a lock for stale only after 30 s.
  test::KillWhileSaving(
      {.rounds = 60, .seed = 99, .maxDelayUs = 20000, .afterASave = false}, [&](int k) { save(k % 2 ? a : b); },
      [&](int round) {
        HiScores loaded(m_store);
        loaded.Load();
        // A table that loads as damaged comes back empty and so matches neither a nor b.
        const bool isA = loaded.Table(0) == a;
        const bool isB = loaded.Table(0) == b;
        ASSERT_TRUE(isA || isB) << "round " << round << ": place 1 " << loaded.Table(0)[0].name << ", place 5 "
                                << loaded.Table(0)[4].name;
      });
}

}  // namespace
}  // namespace shelfy
