#include <gtest/gtest.h>

#include <cstdlib>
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

// The C library reads "%i" numbers with strtoll in base 0; the reader gives
// its value and its end, and no value where strtoll reads no digit.
TEST(ParseCInt, AgreesWithStrtollInBaseZero) {
  using namespace std::string_literals;
  const std::string inputs[] = {
      // Signs.
      "5", "+5", "-5", "--5", "+-5", "-+5", "+", "-0", "+0x1f", "-0x1f", "-017",
      // White space strtoll skips, every kind, and some it does not.
      " 5", "\t5", "\n5", "\v5", "\f5", "\r5", " \t\n\v\f\r-5", "5 ",
      "\b5", "\x1c" "5", "\x1f" "5", "\x85" "5", "\xa0" "5", "\xc2\xa0" "5", "\xe3\x80\x80" "5", "\0" "5"s, "_5",
      // Prefixes.
      "0x10", "0X10", "0x", "0X", "0xz", "0x-1", " 0x 1", "00x10", "0b101", "010", "0777", "08", "09", "0", "00",
      "0xABCDEF", "0xabcdef", "0xFfFf",
      // At and beyond the range of int.
      "2147483647", "2147483648", "-2147483648", "-2147483649", "0x7fffffff", "0x80000000", "-0x80000000",
      "4294967295", "4294967296", "-4294967296", "017777777777", "020000000000",
      // At and beyond the range of long long, and past 2 to the 64th, where
      // an unguarded sum would wrap round to a small number.
      "9223372036854775800", "9223372036854775807", "9223372036854775808", "-9223372036854775800",
      "-9223372036854775808", "-9223372036854775809",
      "0x7fffffffffffffff", "0x8000000000000000", "-0x8000000000000000", "-0x8000000000000001",
      "0xffffffffffffffff", "0x10000000000000000", "-0x10000000000000000", "0x10000000000000005",
      "18446744073709551615", "18446744073709551616", "18446744073709551620", "-18446744073709551616",
      "0777777777777777777777", "01000000000000000000000", "02000000000000000000000",
      "99999999999999999999999999999999", "-99999999999999999999999999999999", "000000000000000000000000000012",
      // Junk after the number.
      "12abc", "12 34", "0x1fg", "0789", "12.5", "1e5", "-12-", "7\0" "8"s, "100:120",
      // Nothing to read.
      "", " ", " \t\n\v\f\r", "abc", "-", "+ 5", "x10",
  };
  for (const std::string& text : inputs) {
    std::size_t end = 999;
    const std::optional<long long> value = ParseCInt(text, &end);
    // strtoll stops at the first NUL, as nothing after one is a digit.
    const std::string terminated = text.substr(0, text.find('\0'));
    char* stop = nullptr;
    const long long expected = std::strtoll(terminated.c_str(), &stop, 0);
    const auto expectedEnd = static_cast<std::size_t>(stop - terminated.c_str());
    if (expectedEnd == 0) {
      EXPECT_EQ(value, std::nullopt) << ::testing::PrintToString(text);
    } else {
      EXPECT_EQ(value, expected) << ::testing::PrintToString(text);
    }
    EXPECT_EQ(end, expectedEnd) << ::testing::PrintToString(text);
  }
}

}  // namespace
}  // namespace shelfy
