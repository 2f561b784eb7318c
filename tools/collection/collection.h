// The graded collection: problems dealt by the engine's generator and graded
// by the solver, from a few moves to the longest the solver still clears.
// Everything is counted in positions, never in time, so the same build of
// the engine always writes the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board_state.h"
#include "solver.h"

namespace collection {

// The generator seed a problem's answer is replayed with, in beginner mode:
// chains pick their shapes with the generator, so the answer holds for it.
inline constexpr std::uint32_t kReplaySeed = 1;
inline constexpr int kProblems = 30;

struct Problem {
  std::string file;  // "problem-01.shf"
  shelfy::CellArray cells{};
  std::vector<shelfy::SolverMove> answer;
  bool proven = false;  // no shorter answer exists
};

std::vector<Problem> MakeCollection();

// The files as the tool writes them: the problems, and the index with each
// one's code, grade and answer.
struct OutputFile {
  std::string name;
  std::string bytes;
};
std::vector<OutputFile> CollectionFiles(const std::vector<Problem>& problems);
// The help's page that lists the problems with their grades.
OutputFile HelpPage(const std::vector<Problem>& problems);

// The answer as the index writes it: "r,c>r,c" per move, spaces between.
std::string AnswerText(const std::vector<shelfy::SolverMove>& answer);

}  // namespace collection
