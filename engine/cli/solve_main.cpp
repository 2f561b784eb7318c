// shelfy-solve: tells whether a board can be cleared and prints the moves as
// shelfy-engine-cli lines.
//
//   shelfy-solve [--ms MS] [--nodes N] --seed N   the board "seed N", "mode beginner", "new" deals
//   shelfy-solve [--ms MS] [--nodes N] FILE.shf   the problem file's board, loaded in beginner mode
//   shelfy-solve [--ms MS] [--nodes N] CODE       the board of a problem code (SHELFY1-...), the same way
//   shelfy-solve --code (--seed N | FILE.shf | CODE)   prints the board's problem code, solves nothing
//
// The printed lines replay the answer when piped into shelfy-engine-cli after
// the lines that set the board up (for a file or a code: "mode beginner" and
// its "load" line, which the output names in a comment, followed by the
// board's code in another).
#include <charconv>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "headless_game.h"
#include "problem_code.h"
#include "solver.h"

namespace {

using namespace shelfy;

constexpr std::size_t kProblemFileSize = 70;
constexpr std::size_t kCellsOffset = 34;
constexpr unsigned char kProblemVersion = 6;

[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "shelfy-solve: " << why << "\n"
            << "usage: shelfy-solve [--code] [--ms MS] [--nodes N] (--seed N | FILE.shf | CODE)\n";
  std::exit(2);
}

std::optional<long long> Number(const std::string& text) {
  long long v = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// The cells of a problem file, with the checks the game makes when it opens
// one: 70 bytes, "SHF", version 6, every cell a pillar or 0..6 books.
std::optional<CellArray> ReadProblemCells(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != kProblemFileSize) return std::nullopt;
  if (bytes[0] != 'S' || bytes[1] != 'H' || bytes[2] != 'F' || static_cast<unsigned char>(bytes[3]) != kProblemVersion)
    return std::nullopt;
  CellArray cells{};
  for (int i = 0; i < kCellCount; ++i) {
    const auto b = static_cast<signed char>(bytes[kCellsOffset + static_cast<std::size_t>(i)]);
    if (b != 0 && (b < 8 || b > 14)) return std::nullopt;
    cells[static_cast<std::size_t>(i)] = b - 8;
  }
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  SolverBudget budget;
  budget.maxTime = std::chrono::milliseconds(60000);
  budget.maxNodes = 1'000'000'000;
  budget.proveEveryWay = true;
  std::optional<std::uint32_t> seed;
  std::string file;
  bool codeOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--code") {
      codeOnly = true;
    } else if (arg == "--ms" || arg == "--nodes" || arg == "--seed") {
      if (i + 1 >= argc) Usage(arg + " needs a number");
      const std::optional<long long> v = Number(argv[++i]);
      if (arg == "--seed") {
        if (!v || *v < 0 || *v > 0xFFFFFFFFLL) Usage("--seed takes 0..4294967295");
        seed = static_cast<std::uint32_t>(*v);
      } else if (arg == "--ms") {
        if (!v || *v < 1) Usage("--ms takes a positive number");
        budget.maxTime = std::chrono::milliseconds(*v);
      } else {
        if (!v || *v < 1) Usage("--nodes takes a positive number");
        budget.maxNodes = *v;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      Usage("unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      Usage("one problem file at most");
    }
  }
  if (seed.has_value() == !file.empty()) Usage("give either --seed N or a problem file");

  // The engine-cli's generator starts from seed 1 unless told otherwise.
  HeadlessGame game(seed.value_or(1));
  game.Engine().SetBeginnerMode(true);
  std::string load;
  if (seed) {
    game.NewGame();
  } else {
    std::optional<CellArray> cells;
    // A name that is a file stays a file, however it is spelt.
    if (LooksLikeProblemCode(file) && !std::ifstream(file)) {
      const CodeReading code = DecodeProblemCode(file);
      if (!code.cells) {
        std::cerr << "shelfy-solve: " << file << " is " << CodeErrorName(code.error) << "\n";
        return 2;
      }
      cells = code.cells;
    } else {
      cells = ReadProblemCells(file);
    }
    if (!cells) {
      std::cerr << "shelfy-solve: " << file << " is not a problem file\n";
      return 2;
    }
    load = "load";
    for (int v : *cells) {
      load += ' ';
      load += std::to_string(v);
    }
    game.Load(*cells);
  }
  const std::string code = EncodeProblemCode(game.State().m_startHeights);
  if (codeOnly) {
    std::cout << code << '\n';
    return 0;
  }
  game.Settle();

  const SolveResult r = Solve(game.State().m_heights, game.State().m_target, game.Rng(), budget);
  if (r.answer != SolveAnswer::kCleared) {
    std::cout << SolveAnswerName(r.answer) << '\n';
    return 1;
  }
  std::cout << "# cleared in " << r.moves.size() << " moves" << (r.shortest ? ", none shorter" : "") << "; "
            << r.nodes << " positions\n";
  // The lines below replay with this generator; a game with another may see its chains pick otherwise.
  std::cout << "# however the chains pick: "
            << (r.shortestEveryWay ? "these moves clear, none shorter"
                : r.clearsEveryWay ? "these moves clear"
                                   : "not shown that these moves clear")
            << '\n';
  if (!load.empty()) std::cout << "# after: mode beginner / " << load << '\n' << "# code " << code << '\n';
  std::cout << "settle\n";
  for (const SolverMove& m : r.moves) {
    std::cout << "click " << m.source.row << ' ' << m.source.col << "\nclick " << m.target.row << ' ' << m.target.col
              << "\nsettle\n";
  }
  return 0;
}
