// Any text in the fifteen stored values of a mode: the loaded table is in
// order, its values in range, and places and inserts keep it so.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shelfy;
  // Fifteen values separated by line feeds: score, name, chain per place.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::array<StoredHiScore, kHiScorePlaces> stored;
  for (std::size_t k = 0; k < 3 * stored.size(); ++k) {
    const std::size_t cut = std::min(text.find('\n'), text.size());
    const std::string value(text.substr(0, cut));
    text.remove_prefix(std::min(cut + 1, text.size()));
    StoredHiScore& s = stored[k / 3];
    (k % 3 == 0 ? s.score : k % 3 == 1 ? s.name : s.chain) = value;
  }
  HiScoreTable table = ParseHiScoreTable(stored);
  auto checkTable = [&table] {
    for (std::size_t p = 0; p < table.size(); ++p) {
      SHELFY_FUZZ_CHECK(!table[p].name.empty());
      SHELFY_FUZZ_CHECK(table[p].chain >= 0);
      if (p > 0) SHELFY_FUZZ_CHECK(table[p].score <= table[p - 1].score);
    }
  };
  checkTable();
  for (const HiScoreEntry& e : table) {
    SHELFY_FUZZ_CHECK(e.score <= static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()));
  }
  const std::uint32_t score = size > 0 ? static_cast<std::uint32_t>(data[0]) * 97u : 0u;
  if (const std::optional<int> place = FindHiScorePlace(table, score)) {
    SHELFY_FUZZ_CHECK(*place >= 1 && *place <= kHiScorePlaces);
    SHELFY_FUZZ_CHECK(score > 0);
    InsertHiScore(table, *place, HiScoreEntry{"fuzz", score, 1});
    SHELFY_FUZZ_CHECK(table[static_cast<std::size_t>(*place - 1)].score == score);
    checkTable();
  }
  return 0;
}
