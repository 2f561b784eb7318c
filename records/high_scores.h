// The two top-five tables of random games, one per mode, kept in the
// settings store as "HiScore%d%d", "HiScorer%d%d", "HiRenkon%d%d".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "problem_file.h"

namespace shelfy {

class SettingsStore;

inline constexpr int kHiScorePlaces = 5;

struct HiScoreEntry {
  std::string name = kNoName;  // UTF-8
  std::uint32_t score = 0;
  int chain = 0;  // 0: none
  friend bool operator==(const HiScoreEntry&, const HiScoreEntry&) = default;
};
using HiScoreTable = std::array<HiScoreEntry, kHiScorePlaces>;

// One place's three values as the store holds them (missing = empty).
struct StoredHiScore {
  std::string score;
  std::string name;
  std::string chain;
};

// Numbers as "%i" reads them, non-positive or unreadable ones as 0, an
// empty name as "No Name". Scores that rise from one place to a later one
// mean a damaged table, which loads as five empty places.
HiScoreTable ParseHiScoreTable(const std::array<StoredHiScore, kHiScorePlaces>& stored);

// The place (1..5) a score would take: below every equal score, nothing
// when no place holds less.
std::optional<int> FindHiScorePlace(const HiScoreTable& table, std::uint32_t score);
// Places p..4 move one down, the old place 5 drops out.
void InsertHiScore(HiScoreTable& table, int place, const HiScoreEntry& entry);

class HiScores {
 public:
  explicit HiScores(SettingsStore& store);

  // Both tables from the store; nothing is written back.
  void Load();
  const HiScoreTable& Table(int mode) const { return m_tables[static_cast<std::size_t>(mode)]; }
  std::optional<int> FindPlace(int mode, std::uint32_t score) const;
  void Insert(int mode, int place, const HiScoreEntry& entry);
  // Writes one mode's five places; the other mode's values stay as stored.
  void Save(int mode);
  // Empties both tables in memory and in the store.
  void Clear();

  // The best random game of this run that entered no table; never stored.
  std::uint32_t m_runBest = 0;

 private:
  SettingsStore& m_store;
  std::array<HiScoreTable, kBestRecordModes> m_tables;
};

}  // namespace shelfy
