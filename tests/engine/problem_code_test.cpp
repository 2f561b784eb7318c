/*
 * Checks the text code that carries a board: EncodeProblemCode writes it, and two readers turn it
 * back into cells or an error. DecodeProblemCode also refuses stacks too tall for a problem, while
 * ReadProblemCode accepts them, so tests with tall stacks or altered symbols use the latter. A
 * code is the prefix "SHELFY1-", two symbols for each three cells, and a check symbol. The tests
 * go from boards that must come back unchanged, through forgiving input, to the error each kind of
 * damage must give.
 */
#include <string>

#include "engine_fixture.h"
#include "problem_code.h"

namespace shelfy::testing {
namespace {

constexpr int P = kPillar;

CellArray Flat() {
  CellArray a{};
  a.fill(kFlatHeight);
  return a;
}

TEST(ProblemCode, GeneratedBoardsComeBackAsTheyWent) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    HeadlessGame g(seed);
    g.NewGame();
    const std::string code = EncodeProblemCode(g.State().m_startHeights);
    // 8 characters of prefix, 24 symbols for the 12 triples of cells, and 1 check symbol make 33.
    ASSERT_EQ(code.size(), 33u) << code;
    EXPECT_EQ(code.rfind("SHELFY1-", 0), 0u) << code;
    const CodeReading r = DecodeProblemCode(code);
    ASSERT_EQ(r.error, CodeError::kNone) << code;
    EXPECT_EQ(*r.cells, g.State().m_startHeights) << code;
  }
}

TEST(ProblemCode, EdgeArrangementsComeBack) {
  CellArray backRow = Flat();
  for (int c = 0; c < 6; ++c) backRow[static_cast<std::size_t>(c)] = P;
  CellArray stackOfEight = Flat();
  stackOfEight[35] = 8;
  stackOfEight[34] = 0;
  CellArray oneEmpty = Flat();
  oneEmpty[17] = 0;
  CellArray allPillars{};
  allPillars.fill(P);
  CellArray allEmpty{};
  CellArray mixed{};
  // Runs through all ten values a cell can have, the heights 0 to 8 and the pillar, and shifts
  // them against the triples so that each value meets different places.
  for (int i = 0; i < kCellCount; ++i) mixed[static_cast<std::size_t>(i)] = i % 10 == 9 ? P : i % 10;
  for (const CellArray& a : {backRow, stackOfEight, oneEmpty, allPillars, allEmpty, mixed}) {
    const std::string code = EncodeProblemCode(a);
    // Not DecodeProblemCode: it would refuse the stacks of 7 and 8 among these boards as too tall.
    const CodeReading r = ReadProblemCode(code);
    ASSERT_EQ(r.error, CodeError::kNone) << code;
    EXPECT_EQ(*r.cells, a) << code;
  }
  // Distinct arrangements get distinct codes.
  EXPECT_NE(EncodeProblemCode(backRow), EncodeProblemCode(Flat()));
  EXPECT_NE(EncodeProblemCode(oneEmpty), EncodeProblemCode(Flat()));
}

TEST(ProblemCode, ReadsAsTypedFromAPicture) {
  CellArray a = Flat();
  // The first three cells are the number 32, written "10".
  a[0] = 0;
  a[1] = 3;
  a[2] = 2;
  a[7] = 6;
  a[30] = P;
  const std::string code = EncodeProblemCode(a);
  ASSERT_EQ(code.substr(8, 2), "10");
  std::string lower;
  for (const char c : code) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  std::string grouped = "  " + code.substr(0, 8);
  // Splits the 25 symbols after the prefix into five groups of five with "- " between them. The
  // last group gets no separator, as 28 + 5 is no longer below 33.
  for (std::size_t i = 8; i < code.size(); i += 5) grouped += code.substr(i, 5) + (i + 5 < code.size() ? "- " : "");
  grouped += "\n";
  const auto misread = [&](char one, char zero) {
    std::string s = code;
    s[8] = one;
    s[9] = zero;
    return s;
  };
  for (const std::string& typed : {lower, grouped, misread('l', 'O'), misread('I', 'o'), misread('L', 'o'), misread('i', 'O')}) {
    const CodeReading r = DecodeProblemCode(typed);
    ASSERT_EQ(r.error, CodeError::kNone) << typed;
    EXPECT_EQ(*r.cells, a) << typed;
  }
}

TEST(ProblemCode, RefusesWhatDoesNotDecode) {
  CellArray a = Flat();
  a[3] = P;
  a[4] = 5;
  a[5] = 3;
  const std::string good = EncodeProblemCode(a);
  const auto replaced = [&](std::size_t at, char c) {
    std::string s = good;
    s[at] = c;
    return s;
  };
  // Another symbol in the place of the one written, wherever it stands.
  const auto changed = [&](std::size_t at) {
    // Steps to the next character, except at '9' and 'Z', which are followed by neither a digit
    // nor a letter.
    return replaced(at, good[at] == 'Z' ? 'Y' : (good[at] == '9' ? 'A' : static_cast<char>(good[at] + 1)));
  };
  std::string swapped = good;
  std::size_t at = 8;
  while (swapped[at] == swapped[at + 1]) ++at;
  std::swap(swapped[at], swapped[at + 1]);

  CellArray tall = Flat();
  tall[0] = 7;
  CellArray eight = Flat();
  eight[20] = 8;

  struct Case {
    std::string text;
    CodeError error;
  };
  // The order of the checks shows here: a foreign version is reported before a wrong length, as
  // "SHELFY10-" is one character too long but gives kVersion. U is refused because, unlike I, L
  // and O, it has no digit to stand for. The height is judged last, on a code that is otherwise
  // right.
  const Case cases[] = {
      {"", CodeError::kNotACode},
      {"hello", CodeError::kNotACode},
      {good.substr(8), CodeError::kNotACode},
      {"SHELFY-" + good.substr(8), CodeError::kNotACode},
      {"SHELFY" + good.substr(8), CodeError::kNotACode},
      {"SHELFYX-" + good.substr(8), CodeError::kNotACode},
      {"SHELFY2-" + good.substr(8), CodeError::kVersion},
      {"SHELFY10-" + good.substr(8), CodeError::kVersion},
      {"SHELFY0-" + good.substr(8), CodeError::kVersion},
      {good.substr(0, good.size() - 1), CodeError::kLength},
      {good + "0", CodeError::kLength},
      {"SHELFY1-", CodeError::kLength},
      {replaced(12, 'U'), CodeError::kCharacter},
      {replaced(12, '*'), CodeError::kCharacter},
      {replaced(20, '_'), CodeError::kCharacter},
      {changed(8), CodeError::kCheck},
      {changed(20), CodeError::kCheck},
      {changed(good.size() - 1), CodeError::kCheck},
      {swapped, CodeError::kCheck},
      {EncodeProblemCode(tall), CodeError::kTooTall},
      {EncodeProblemCode(eight), CodeError::kTooTall},
  };
  for (const Case& c : cases) {
    const CodeReading r = DecodeProblemCode(c.text);
    EXPECT_EQ(r.error, c.error) << "'" << c.text << "'";
    // An error comes without cells, so no caller can take up a half-read board.
    EXPECT_FALSE(r.cells.has_value()) << "'" << c.text << "'";
  }
}

TEST(ProblemCode, EverySingleMistypeIsCaught) {
  CellArray a = Flat();
  a[9] = P;
  a[10] = 2;
  a[11] = 6;
  const std::string good = EncodeProblemCode(a);
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  int tried = 0;
  for (std::size_t at = 8; at < good.size(); ++at) {
    for (const char c : alphabet) {
      if (c == good[at]) continue;
      std::string s = good;
      s[at] = c;
      // Any error will do: a changed symbol may fail the check or name no board, depending on
      // where it stands.
      EXPECT_NE(ReadProblemCode(s).error, CodeError::kNone) << s;
      ++tried;
    }
    // Swaps any two places, not just neighbours, and the check symbol takes part too.
    for (std::size_t other = at + 1; other < good.size(); ++other) {
      if (good[other] == good[at]) continue;
      std::string s = good;
      std::swap(s[at], s[other]);
      EXPECT_NE(ReadProblemCode(s).error, CodeError::kNone) << s;
    }
  }
  // 25 places with 31 other symbols each, 775 in all. The count fails if the code's length or the
  // alphabet changes without this test.
  EXPECT_EQ(tried, 25 * 31);
}

TEST(ProblemCode, SymbolsNamingNoBoardAreRefused) {
  // A triple of cells is two symbols below 1000; "ZZ" is 1023. The check
  // symbol is made right so that only the range is wrong.
  const std::string good = EncodeProblemCode(Flat());
  const std::string alphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
  bool found = false;
  for (const char check : alphabet) {
    std::string s = good;
    s[8] = 'Z';
    s[9] = 'Z';
    s.back() = check;
    const CodeReading r = ReadProblemCode(s);
    // The check is judged before the range, so a wrong check symbol hides the error wanted here.
    // Trying the whole alphabet finds the right one without repeating the formula in the test.
    if (r.error == CodeError::kCheck) continue;
    EXPECT_EQ(r.error, CodeError::kNoBoard) << s;
    found = true;
  }
  EXPECT_TRUE(found);
}

TEST(ProblemCode, OnlyBoardsOfPillarsAndStacksHaveACode) {
  CellArray collapsing = Flat();
  collapsing[0] = -3;
  EXPECT_EQ(EncodeProblemCode(collapsing), "");
  CellArray nine = Flat();
  // Heights 0 to 8 and the pillar already take up the ten values of a decimal digit, so 9 has no
  // place. An empty string tells the caller that there is no code.
  nine[0] = 9;
  EXPECT_EQ(EncodeProblemCode(nine), "");
}

TEST(ProblemCode, TellsACodeFromAFileName) {
  // Only the beginning is judged: this text is far too short to decode and still counts as a code.
  // Leading spaces and lower case are allowed, but a prefix further inside a path is not enough.
  EXPECT_TRUE(LooksLikeProblemCode("SHELFY1-0000"));
  EXPECT_TRUE(LooksLikeProblemCode("  shelfy2-"));
  EXPECT_FALSE(LooksLikeProblemCode("problem.shf"));
  EXPECT_FALSE(LooksLikeProblemCode("/home/a/SHELFY1-x.shf"));
  EXPECT_FALSE(LooksLikeProblemCode("SHELF"));
}

}  // namespace
}  // namespace shelfy::testing
