/*
 * Turns a board into a short text and back. Encoding reads three cells as one decimal number,
 * writes that number as two base-32 symbols, and ends with a check symbol over the version and the
 * data. Reading tests prefix, version, symbols, length, check symbol and cells in that order and
 * stops at the first failure, which decides the error given. DecodeProblemCode adds a height limit
 * on top. Nothing is kept between calls.
 */
#include "problem_code.h"

#include <array>
#include <cstdint>

namespace shelfy {

namespace {

constexpr char kAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kDataSymbols = 24;  // two per three cells
constexpr int kSymbols = kDataSymbols + 1;
constexpr int kPillarDigit = 9;
// Two symbols can say 0 to 1023 but three digits only 0 to 999; the reader refuses the rest.
constexpr int kTripleLimit = 1000;
constexpr int kTallestInFile = 6;

// Symbol value of a typed character, -1 for none. Crockford's reading: case
// does not matter, I and L are 1, O is 0; U is no symbol.
int SymbolValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (c == 'I' || c == 'L') return 1;
  if (c == 'O') return 0;
  // Stopping at 32 keeps a NUL character from matching the zero that closes the array.
  for (int v = 0; v < 32; ++v) {
    if (kAlphabet[v] == c) return v;
  }
  return -1;
}

// Multiplication in GF(32) modulo x^5 + x^2 + 1.
int GfTimes(int a, int b) {
  int product = 0;
  for (int i = 0; i < 5; ++i) {
    if (b & (1 << i)) product ^= a << i;
  }
  for (int bit = 8; bit >= 5; --bit) {
    if (product & (1 << bit)) product ^= 0b100101 << (bit - 5);
  }
  return product;
}

// The weights are distinct non-zero powers of a primitive element, so any
// one changed symbol and any two symbols swapped change the sum.
int CheckSymbol(int version, const std::array<int, kDataSymbols>& data) {
  // The version has weight x and the data x^2 to x^25; powers of x repeat only after 31, so no two
  // weights match.
  int weight = 2;  // the element x
  int sum = GfTimes(version & 31, weight);
  for (const int s : data) {
    weight = GfTimes(weight, 2);
    sum ^= GfTimes(s, weight);
  }
  return sum;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result points into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWithPrefix(std::string_view text) {
  if (text.size() < kProblemCodePrefix.size()) return false;
  for (std::size_t i = 0; i < kProblemCodePrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != kProblemCodePrefix[i]) return false;
  }
  return true;
}

CodeReading Refused(CodeError error) { return CodeReading{std::nullopt, error}; }

}  // namespace

std::string EncodeProblemCode(const CellArray& heights) {
  std::array<int, kDataSymbols> data{};
  for (int t = 0; t < kCellCount / 3; ++t) {
    int triple = 0;
    for (int k = 0; k < 3; ++k) {
      const int v = heights[static_cast<std::size_t>(3 * t + k)];
      if (v != kPillar && (v < 0 || v > kMaxHeight)) return std::string();
      // Cells 3, pillar, 0 make 390, which is 12 * 32 + 6 and is written C6.
      triple = triple * 10 + (v == kPillar ? kPillarDigit : v);
    }
    data[static_cast<std::size_t>(2 * t)] = triple / 32;
    data[static_cast<std::size_t>(2 * t + 1)] = triple % 32;
  }
  std::string code(kProblemCodePrefix);
  code += std::to_string(kProblemCodeVersion);
  code += '-';
  for (const int s : data) code += kAlphabet[s];
  code += kAlphabet[CheckSymbol(kProblemCodeVersion, data)];
  return code;
}

CodeReading ReadProblemCode(std::string_view text) {
  text = Trimmed(text);
  if (!StartsWithPrefix(text)) return Refused(CodeError::kNotACode);
  text.remove_prefix(kProblemCodePrefix.size());
  const std::size_t dash = text.find('-');
  const std::string_view version = text.substr(0, dash);
  if (dash == std::string_view::npos || version.empty()) return Refused(CodeError::kNotACode);
  for (const char c : version) {
    if (c < '0' || c > '9') return Refused(CodeError::kNotACode);
  }
  // Comparing as text means a long run of digits cannot overflow, and 01 is not taken for 1.
  if (version != std::to_string(kProblemCodeVersion)) return Refused(CodeError::kVersion);

  std::array<int, kSymbols> symbols{};
  std::size_t count = 0;
  for (const char c : text.substr(dash + 1)) {
    if (c == '-' || IsBlank(c)) continue;
    const int v = SymbolValue(c);
    if (v < 0) return Refused(CodeError::kCharacter);
    // Extra symbols are counted but not stored: a 26th fails the length check instead of running
    // past the array.
    if (count < symbols.size()) symbols[count] = v;
    ++count;
  }
  if (count != symbols.size()) return Refused(CodeError::kLength);

  std::array<int, kDataSymbols> data{};
  for (int i = 0; i < kDataSymbols; ++i) data[static_cast<std::size_t>(i)] = symbols[static_cast<std::size_t>(i)];
  if (CheckSymbol(kProblemCodeVersion, data) != symbols[kDataSymbols]) return Refused(CodeError::kCheck);

  CellArray cells{};
  for (int t = 0; t < kCellCount / 3; ++t) {
    int triple = data[static_cast<std::size_t>(2 * t)] * 32 + data[static_cast<std::size_t>(2 * t + 1)];
    if (triple >= kTripleLimit) return Refused(CodeError::kNoBoard);
    // The last cell of the three is the lowest digit, so the digits come off from k = 2 down.
    for (int k = 2; k >= 0; --k) {
      const int digit = triple % 10;
      triple /= 10;
      cells[static_cast<std::size_t>(3 * t + k)] = digit == kPillarDigit ? kPillar : digit;
    }
  }
  return CodeReading{cells, CodeError::kNone};
}

CodeReading DecodeProblemCode(std::string_view text) {
  CodeReading r = ReadProblemCode(text);
  if (!r.cells) return r;
  for (const int v : *r.cells) {
    // Refused builds a new reading without cells, so the board is not handed out along with the
    // error.
    if (v > kTallestInFile) return Refused(CodeError::kTooTall);
  }
  return r;
}

bool LooksLikeProblemCode(std::string_view text) { return StartsWithPrefix(Trimmed(text)); }

const char* CodeErrorName(CodeError error) {
  switch (error) {
    case CodeError::kNone: return "a problem code";
    case CodeError::kNotACode: return "not a problem code (it starts SHELFY1-)";
    case CodeError::kVersion: return "a problem code of a version this program does not know";
    case CodeError::kCharacter: return "a problem code with a character that is no symbol of it";
    case CodeError::kLength: return "a problem code of the wrong length";
    case CodeError::kCheck: return "a problem code whose check symbol does not match (mistyped?)";
    case CodeError::kNoBoard: return "a problem code that names no board";
    case CodeError::kTooTall: return "a problem code with a stack of 7 or 8 books, which no problem holds";
  }
  return "?";
}

}  // namespace shelfy
