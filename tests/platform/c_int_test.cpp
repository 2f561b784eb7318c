/*
 * Runs a table of texts through ParseCInt and compares both the value and the end position it
 * reports.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "c_int.h"

namespace shelfy {
namespace {

// end counts from the start of the text, with blanks, sign and prefix included: "  \t42" ends at
// 5. Without a number, value is empty and end is 0.
struct Case {
  const char* text;
  std::optional<long long> value;
  std::size_t end;
};

TEST(ParseCInt, ReadsAsTheCConversionDoes) {
  const Case cases[] = {
      {"500", 500, 3},
      {"  \t42", 42, 5},
      {"0x1F4", 500, 5},
      {"0X1f4", 500, 5},
      {"010", 8, 3},
      {"0", 0, 1},
      {"08", 0, 1},  // 8 is no octal digit: the number ends before it
      {"-12", -12, 3},
      {"+7", 7, 2},
      {"123abc", 123, 3},
      {"0x", 0, 1},  // no hexadecimal digit follows: just the 0
      {"0xg", 0, 1},
      {"", std::nullopt, 0},
      {"   ", std::nullopt, 0},
      {"abc", std::nullopt, 0},
      {"-", std::nullopt, 0},
      {"- 5", std::nullopt, 0},
      {"99999999999999999999", std::numeric_limits<long long>::max(), 20},
      {"-99999999999999999999", std::numeric_limits<long long>::min(), 21},
      {"-9223372036854775808", std::numeric_limits<long long>::min(), 20},
      {"100:120", 100, 3},
  };
  for (const Case& c : cases) {
    // No case expects 999, so a call that leaves end unset fails, even where 0 is expected.
    std::size_t end = 999;
    EXPECT_EQ(ParseCInt(c.text, &end), c.value) << '"' << c.text << '"';
    EXPECT_EQ(end, c.end) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace shelfy
