// Any text as a problem code: reading never crashes, an accepted code names
// an arrangement the problem-file reader takes as well, and its code reads
// back to the same arrangement.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "problem_code.h"
#include "problem_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace shelfy;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const CodeReading any = ReadProblemCode(text);
  const CodeReading problem = DecodeProblemCode(text);
  SHELFY_FUZZ_CHECK(any.cells.has_value() == (any.error == CodeError::kNone));
  SHELFY_FUZZ_CHECK(problem.cells.has_value() == (problem.error == CodeError::kNone));
  // The two differ only where a stack is too tall for a file.
  SHELFY_FUZZ_CHECK(problem.error == any.error || (any.cells && problem.error == CodeError::kTooTall));
  if (any.error != CodeError::kNotACode) SHELFY_FUZZ_CHECK(LooksLikeProblemCode(text));
  if (!any.cells) return 0;

  const std::string again = EncodeProblemCode(*any.cells);
  SHELFY_FUZZ_CHECK(again.size() == 33);
  const CodeReading back = ReadProblemCode(again);
  SHELFY_FUZZ_CHECK(back.cells == any.cells);
  if (!problem.cells) return 0;
  // What a code plays, a file holds.
  const ProblemImage image = NewProblemImage(*problem.cells);
  const std::optional<ProblemImage> read = CheckProblemBytes(image);
  SHELFY_FUZZ_CHECK(read.has_value());
  SHELFY_FUZZ_CHECK(HeightsOf(*read) == *problem.cells);
  return 0;
}
