/*
 * Keeps the high score tables of both modes in memory and exchanges them with the settings store
 * as strings. The free functions hold the rules for one table, and the class applies them to the
 * table of the given mode, which is used as an index without a check. Inserted entries reach the
 * store only through a later Save, while Clear writes at once.
 */
#include "high_scores.h"

#include <limits>
#include <vector>

#include "c_int.h"
#include "settings_store.h"

namespace shelfy {

namespace {

// What "%i" gives when it is read into a signed 32-bit field: a positive
// number that fits, else 0.
long long PositiveOrZero(const std::string& text) {
  const std::optional<long long> n = ParseCInt(text);
  if (!n || *n <= 0 || *n > std::numeric_limits<std::int32_t>::max()) return 0;
  return *n;
}

}  // namespace

HiScoreTable ParseHiScoreTable(const std::array<StoredHiScore, kHiScorePlaces>& stored) {
  HiScoreTable table;
  // Higher than any earlier place means higher than the lowest of them.
  std::uint32_t lowest = 0;
  for (std::size_t p = 0; p < stored.size(); ++p) {
    const auto score = static_cast<std::uint32_t>(PositiveOrZero(stored[p].score));
    // A place read as 0 brings the lowest to 0, so a positive score after it also counts as
    // damage: 500, 0, 300 gives an empty table, while 500, 300, 300, 0, 0 loads. The first place
    // has nothing before it and is exempt.
    if (score > 0 && p > 0 && score > lowest) return HiScoreTable{};
    if (p == 0 || score < lowest) lowest = score;
    HiScoreEntry& e = table[p];
    e.score = score;
    e.name = stored[p].name.empty() ? std::string(kNoName) : stored[p].name;
    e.chain = static_cast<int>(PositiveOrZero(stored[p].chain));
  }
  return table;
}

std::optional<int> FindHiScorePlace(const HiScoreTable& table, std::uint32_t score) {
  for (std::size_t p = 0; p < table.size(); ++p) {
    // The comparison is strict, so in 50, 40, 40, 30, 0 a new 40 takes place 4, and a score of 0
    // never finds a place.
    if (table[p].score < score) return static_cast<int>(p) + 1;
  }
  return std::nullopt;
}

void InsertHiScore(HiScoreTable& table, int place, const HiScoreEntry& entry) {
  if (place < 1 || place > kHiScorePlaces) return;
  const auto at = static_cast<std::size_t>(place - 1);
  // Copying runs from the bottom up, so no entry is overwritten before it has moved. For place 2,
  // index 3 goes to 4, then 2 to 3, then 1 to 2.
  for (std::size_t p = table.size() - 1; p > at; --p) table[p] = table[p - 1];
  table[at] = entry;
}

HiScores::HiScores(SettingsStore& store) : m_store(store) {}

void HiScores::Load() {
  // One pass over the store for both tables.
  std::vector<SettingsStore::PlaceValue> values;
  for (int mode = 0; mode < kBestRecordModes; ++mode) {
    for (int place = 1; place <= kHiScorePlaces; ++place) {
      // The loops after the read take the values by position, so this order of mode, place, then
      // score, name and chain has to stay the same in both.
      for (Setting id : {Setting::kHiScore, Setting::kHiScorer, Setting::kHiRenkon}) values.push_back({id, mode, place, {}});
    }
  }
  m_store.ReadStrings(values);
  auto value = values.cbegin();
  for (int mode = 0; mode < kBestRecordModes; ++mode) {
    std::array<StoredHiScore, kHiScorePlaces> stored;
    for (StoredHiScore& s : stored) {
      s.score = (value++)->value.toStdString();
      s.name = (value++)->value.toStdString();
      s.chain = (value++)->value.toStdString();
    }
    m_tables[static_cast<std::size_t>(mode)] = ParseHiScoreTable(stored);
  }
}

std::optional<int> HiScores::FindPlace(int mode, std::uint32_t score) const {
  return FindHiScorePlace(Table(mode), score);
}

void HiScores::Insert(int mode, int place, const HiScoreEntry& entry) {
  InsertHiScore(m_tables[static_cast<std::size_t>(mode)], place, entry);
}

void HiScores::Save(int mode) {
  // One write for the table, so that a crash never leaves half of it new.
  std::vector<SettingsStore::PlaceValue> values;
  for (int place = 1; place <= kHiScorePlaces; ++place) {
    // Places count from 1 in the store and from 0 in the table.
    const HiScoreEntry& e = Table(mode)[static_cast<std::size_t>(place - 1)];
    values.push_back({Setting::kHiScore, mode, place, QString::number(e.score)});
    values.push_back({Setting::kHiScorer, mode, place, QString::fromStdString(e.name)});
    values.push_back({Setting::kHiRenkon, mode, place, QString::number(e.chain)});
  }
  m_store.WriteStrings(values);
}

// Memory and store receive the same empty places, so a later Load gives the same tables. The best
// of this run is no table value and stays.
void HiScores::Clear() {
  std::vector<SettingsStore::PlaceValue> values;
  for (int mode = 0; mode < kBestRecordModes; ++mode) {
    for (int place = 1; place <= kHiScorePlaces; ++place) {
      m_tables[static_cast<std::size_t>(mode)][static_cast<std::size_t>(place - 1)] = HiScoreEntry{};
      values.push_back({Setting::kHiRenkon, mode, place, QStringLiteral("0")});
      values.push_back({Setting::kHiScore, mode, place, QStringLiteral("0")});
      values.push_back({Setting::kHiScorer, mode, place, QString::fromUtf8(kNoName)});
    }
  }
  m_store.WriteStrings(values);
}

}  // namespace shelfy
