// shelfy-engine-cli: drives the engine from commands on standard input.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_game.h"
#include "solver.h"

namespace {

using shelfy::CellArray;
using shelfy::CellPos;
using shelfy::HeadlessGame;

bool ParseInt(const std::string& word, long long& out) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

bool ParseInts(const std::vector<std::string>& words, std::size_t from, std::vector<long long>& out) {
  for (std::size_t i = from; i < words.size(); ++i) {
    long long v = 0;
    if (!ParseInt(words[i], v)) return false;
    out.push_back(v);
  }
  return true;
}

[[noreturn]] void Malformed(int lineNo, const std::string& why) {
  std::cerr << "line " << lineNo << ": " << why << '\n';
  std::exit(2);
}

// Plans from the position in play with the game's generator as it stands:
// without a budget one second, with a node budget alone no time limit.
std::string SolveJson(HeadlessGame& game, const std::vector<long long>& args) {
  const shelfy::BoardState& s = game.State();
  std::ostringstream out;
  const bool inPlay = (s.m_phase == shelfy::Idle || s.m_phase == shelfy::Selected) && game.Settled();
  if (!inPlay || !game.m_beginner) {
    out << "{\"answer\":\"refused\",\"why\":\""
        << (inPlay ? "pillars move in normal mode" : "no settled game in play") << "\"}";
    return out.str();
  }
  shelfy::SolverBudget budget;
  if (!args.empty()) {
    budget.maxNodes = args[0];
    budget.maxTime = std::chrono::milliseconds(args.size() > 1 ? args[1] : 0);
  }
  const shelfy::SolveResult r = shelfy::Solve(s.m_heights, s.m_target, game.Rng(), budget);
  out << "{\"answer\":\"" << shelfy::SolveAnswerName(r.answer) << "\",\"moves\":[";
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const shelfy::SolverMove& m = r.moves[i];
    out << (i ? "," : "") << '[' << m.source.row << ',' << m.source.col << ',' << m.target.row << ','
        << m.target.col << ']';
  }
  out << "],\"shortest\":" << (r.shortest ? "true" : "false") << ",\"nodes\":" << r.nodes << '}';
  return out.str();
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  HeadlessGame game(1);
  std::string line;
  int lineNo = 0;
  while (std::getline(std::cin, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty() || words[0][0] == '#') continue;
    const std::string& cmd = words[0];
    std::vector<long long> args;
    const bool numeric = ParseInts(words, 1, args);

    if (cmd == "seed") {
      if (!numeric || args.size() != 1 || args[0] < 0 || args[0] > 0xFFFFFFFFLL) Malformed(lineNo, "seed takes one number 0..4294967295");
      game.Rng().Seed(static_cast<std::uint32_t>(args[0]));
    } else if (cmd == "mode") {
      if (words.size() != 2 || (words[1] != "normal" && words[1] != "beginner")) Malformed(lineNo, "mode takes normal or beginner");
      game.m_beginner = words[1] == "beginner";
    } else if (cmd == "answer") {
      if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) Malformed(lineNo, "answer takes yes or no");
      game.m_answerYes = words[1] == "yes";
    } else if (cmd == "new") {
      if (words.size() != 1) Malformed(lineNo, "new takes no arguments");
      game.NewGame();
    } else if (cmd == "load") {
      if (!numeric || args.size() != shelfy::kCellCount) Malformed(lineNo, "load takes 36 cell values");
      CellArray heights{};
      for (int i = 0; i < shelfy::kCellCount; ++i) {
        const long long v = args[i];
        if (v != shelfy::kPillar && (v < 0 || v > shelfy::kMaxHeight)) Malformed(lineNo, "cell values are -8 or 0..8");
        heights[i] = static_cast<int>(v);
      }
      if (!game.Load(heights)) std::cerr << "line " << lineNo << ": load refused while a move is unresolved\n";
    } else if (cmd == "books") {
      if (!numeric || args.size() < 2 || args.size() > 1 + shelfy::kBookSlots) Malformed(lineNo, "books takes a cell index and 1..8 book images");
      if (args[0] < 0 || args[0] >= shelfy::kCellCount) Malformed(lineNo, "cell index out of range");
      for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] < 0 || args[i] > 1000000) Malformed(lineNo, "book images are non-negative");
        game.State().m_books[args[0]][i - 1] = static_cast<int>(args[i]);
      }
    } else if (cmd == "click") {
      if (!numeric || args.empty() || args.size() % 2 != 0) Malformed(lineNo, "click takes pairs of row and column");
      std::vector<CellPos> cells;
      for (std::size_t i = 0; i < args.size(); i += 2) {
        if (args[i] < 0 || args[i] >= shelfy::kBoardSide || args[i + 1] < 0 || args[i + 1] >= shelfy::kBoardSide)
          Malformed(lineNo, "rows and columns are 0..5");
        cells.push_back(CellPos{static_cast<int>(args[i]), static_cast<int>(args[i + 1])});
      }
      game.Click(cells);
    } else if (cmd == "rclick" || cmd == "undo" || cmd == "hint" || cmd == "enter") {
      if (words.size() != 1) Malformed(lineNo, cmd + " takes no arguments");
      if (cmd == "rclick") game.RightClick();
      else if (cmd == "undo") game.Undo();
      else if (cmd == "hint") game.Hint();
      else game.Enter();
    } else if (cmd == "tick") {
      if (!numeric || args.size() > 1 || (args.size() == 1 && (args[0] < 0 || args[0] > 100000000))) Malformed(lineNo, "tick takes an optional count");
      const long long n = args.empty() ? 1 : args[0];
      for (long long i = 0; i < n; ++i) game.Tick();
    } else if (cmd == "settle") {
      if (words.size() != 1) Malformed(lineNo, "settle takes no arguments");
      if (!game.Settle(100000)) {
        std::cerr << "line " << lineNo << ": the game did not settle within 100000 ticks\n";
        std::exit(3);
      }
    } else if (cmd == "solve") {
      if (!numeric || args.size() > 2 || std::any_of(args.begin(), args.end(), [](long long v) { return v < 1 || v > 4000000000LL; }))
        Malformed(lineNo, "solve takes an optional node budget and milliseconds");
      std::cout << SolveJson(game, args) << '\n' << std::flush;
    } else if (cmd == "print") {
      if (words.size() != 1) Malformed(lineNo, "print takes no arguments");
      std::cout << game.ToJson() << '\n' << std::flush;
    } else {
      Malformed(lineNo, "unknown command '" + cmd + "'");
    }
  }
  return 0;
}
