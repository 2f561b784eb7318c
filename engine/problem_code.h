// Problem codes: a board's arrangement as a short text to share, such as
// "SHELFY1-" followed by 25 symbols of Crockford's base 32, the last a check
// symbol. Reading ignores case, hyphens and blanks after the prefix, and
// takes I and L for 1 and O for 0, so a code typed from a picture survives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "board_state.h"

namespace shelfy {

inline constexpr std::string_view kProblemCodePrefix = "SHELFY";
inline constexpr int kProblemCodeVersion = 1;

enum class CodeError {
  kNone,
  kNotACode,     // no "SHELFY<version>-" in front
  kVersion,      // a version this program does not know
  kCharacter,    // a symbol outside the alphabet
  kLength,       // too few or too many symbols
  kCheck,        // the check symbol does not match: a symbol was mistyped
  kNoBoard,      // the symbols name no arrangement
  kTooTall,      // a stack of 7 or 8, which a problem file cannot hold
};

struct CodeReading {
  std::optional<CellArray> cells;  // set exactly when error is kNone
  CodeError error = CodeError::kNone;
};

// The code of an arrangement of pillars and stacks of 0..8 books; empty when a
// cell holds anything else (a collapsing board).
std::string EncodeProblemCode(const CellArray& heights);

// The arrangement a code names, any stack of 0..8 included.
CodeReading ReadProblemCode(std::string_view text);

// As ReadProblemCode, refusing what the problem-file reader refuses: a code
// and a file of the same arrangement play the same game.
CodeReading DecodeProblemCode(std::string_view text);

// Whether text, blanks around it aside, starts as a code does ("shelfy",
// any case): a command line takes it for a code rather than a file name.
bool LooksLikeProblemCode(std::string_view text);

// A short English reason, for the command-line tools.
const char* CodeErrorName(CodeError error);

}  // namespace shelfy
