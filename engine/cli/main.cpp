// shelfy-engine-cli: drives the engine from commands on standard input.
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "headless_game.h"
#include "problem_code.h"
#include "solver.h"

namespace {

using shelfy::CellArray;
using shelfy::CellPos;
using shelfy::HeadlessGame;

// The whole word must be a number: "12x" parses as 12 but stops before the end and fails, as do an
// empty word and a value too large for long long.
bool ParseInt(const std::string& word, long long& out) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

// Stops at the first word that is no number and leaves the earlier ones in out, so args may be
// half filled when this returns false. With no words to read it returns true.
bool ParseInts(const std::vector<std::string>& words, std::size_t from, std::vector<long long>& out) {
  for (std::size_t i = from; i < words.size(); ++i) {
    long long v = 0;
    if (!ParseInt(words[i], v)) return false;
    out.push_back(v);
  }
  return true;
}

// Ends the run with exit code 2, so commands after a malformed line are not carried out.
[[noreturn]] void Malformed(int lineNo, const std::string& why) {
  std::cerr << "line " << lineNo << ": " << why << '\n';
  std::exit(2);
}

// One input line, split into words; args holds the words after the command
// when they are all numbers.
struct Line {
  int number = 0;
  std::vector<std::string> words;
  std::vector<long long> args;
  // Also true for a command without arguments, which is why handlers check the size of args as
  // well.
  bool numeric = false;

  [[noreturn]] void Fail(const std::string& why) const { Malformed(number, why); }
  void NoArguments() const {
    if (words.size() != 1) Fail(words[0] + " takes no arguments");
  }
  // The single word after the command, one of two.
  bool Choice(const char* yes, const char* no, const std::string& why) const {
    // Fail does not return, so words[1] below is read only when it exists and is one of the two
    // choices.
    if (words.size() != 2 || (words[1] != yes && words[1] != no)) Fail(why);
    return words[1] == yes;
  }
};

using Handler = void (*)(HeadlessGame&, const Line&);

void Seed(HeadlessGame& game, const Line& l) {
  // The upper bound is the largest 32-bit value, so the cast below loses nothing.
  if (!l.numeric || l.args.size() != 1 || l.args[0] < 0 || l.args[0] > 0xFFFFFFFFLL) l.Fail("seed takes one number 0..4294967295");
  game.Rng().Seed(static_cast<std::uint32_t>(l.args[0]));
}

void Mode(HeadlessGame& game, const Line& l) {
  game.Engine().SetBeginnerMode(l.Choice("beginner", "normal", "mode takes normal or beginner"));
}

void Answer(HeadlessGame& game, const Line& l) { game.m_answerYes = l.Choice("yes", "no", "answer takes yes or no"); }

void New(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  game.NewGame();
}

// A wrong count or value ends the program before the game is touched; a load the game itself
// refuses is only reported, and the next line is read as usual.
void Load(HeadlessGame& game, const Line& l) {
  if (!l.numeric || l.args.size() != shelfy::kCellCount) l.Fail("load takes 36 cell values");
  CellArray heights{};
  for (int i = 0; i < shelfy::kCellCount; ++i) {
    const long long v = l.args[static_cast<std::size_t>(i)];
    if (v != shelfy::kPillar && (v < 0 || v > shelfy::kMaxHeight)) l.Fail("cell values are -8 or 0..8");
    heights[static_cast<std::size_t>(i)] = static_cast<int>(v);
  }
  if (!game.Load(heights)) std::cerr << "line " << l.number << ": load refused while a move is unresolved\n";
}

// The arrangement of a problem code, loaded as "load" would.
void Code(HeadlessGame& game, const Line& l) {
  // Checks words instead of args, because a code is text and leaves numeric false.
  if (l.words.size() != 2) l.Fail("code takes one problem code");
  const shelfy::CodeReading r = shelfy::DecodeProblemCode(l.words[1]);
  if (!r.cells) l.Fail(std::string("not loaded: ") + shelfy::CodeErrorName(r.error));
  if (!game.Load(*r.cells)) std::cerr << "line " << l.number << ": code refused while a move is unresolved\n";
}

// Writes straight into the position, bypassing the engine's moves. "books 7 3 5" puts image 3 in
// slot 0 and image 5 in slot 1 of cell 7; slots not named keep what they held. The limit of nine
// arguments is the cell plus kBookSlots images.
void Books(HeadlessGame& game, const Line& l) {
  if (!l.numeric || l.args.size() < 2 || l.args.size() > 1 + shelfy::kBookSlots) l.Fail("books takes a cell index and 1..8 book images");
  if (l.args[0] < 0 || l.args[0] >= shelfy::kCellCount) l.Fail("cell index out of range");
  for (std::size_t i = 1; i < l.args.size(); ++i) {
    if (l.args[i] < 0 || l.args[i] > 1000000) l.Fail("book images are non-negative");
    shelfy::GameAccess::Position(game.Engine()).m_books[static_cast<std::size_t>(l.args[0])][i - 1] = static_cast<int>(l.args[i]);
  }
}

// All pairs are checked and collected before the game sees any of them, then handed over in one
// call: "click 2 3 2 4" passes the cells (2,3) and (2,4) together.
void Click(HeadlessGame& game, const Line& l) {
  if (!l.numeric || l.args.empty() || l.args.size() % 2 != 0) l.Fail("click takes pairs of row and column");
  std::vector<CellPos> cells;
  for (std::size_t i = 0; i < l.args.size(); i += 2) {
    const auto inRange = [](long long v) { return v >= 0 && v < shelfy::kBoardSide; };
    if (!inRange(l.args[i]) || !inRange(l.args[i + 1])) l.Fail("rows and columns are 0..5");
    cells.push_back(CellPos{static_cast<int>(l.args[i]), static_cast<int>(l.args[i + 1])});
  }
  game.Click(cells);
}

void RightClick(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  game.RightClick();
}

void Undo(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  game.Undo();
}

void Hint(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  game.Hint();
}

void Enter(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  game.Enter();
}

void Tick(HeadlessGame& game, const Line& l) {
  if (!l.numeric || l.args.size() > 1 || (l.args.size() == 1 && (l.args[0] < 0 || l.args[0] > 100000000)))
    l.Fail("tick takes an optional count");
  // A bare "tick" is one tick; "tick 0" is accepted and does nothing.
  const long long n = l.args.empty() ? 1 : l.args[0];
  for (long long i = 0; i < n; ++i) game.Tick();
}

void Settle(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  constexpr int kMaxTicks = 100000;
  if (!game.Settle(kMaxTicks)) {
    std::cerr << "line " << l.number << ": the game did not settle within " << kMaxTicks << " ticks\n";
    // A code of its own, so a calling script can tell a game that never came to rest from a
    // malformed line, which exits with 2.
    std::exit(3);
  }
}

void Print(HeadlessGame& game, const Line& l) {
  l.NoArguments();
  std::cout << game.ToJson() << '\n' << std::flush;
}

// Plans from the settled beginner game in play with the game's generator as
// it stands: one second by default; a node budget alone has no time limit.
void Solve(HeadlessGame& game, const Line& l) {
  // A bare "solve" passes this test, since any_of is false for an empty list.
  if (!l.numeric || l.args.size() > 2 ||
      std::any_of(l.args.begin(), l.args.end(), [](long long v) { return v < 1 || v > 4000000000LL; }))
    l.Fail("solve takes an optional node budget and milliseconds");
  const shelfy::BoardState& s = game.State();
  // Kept apart from the mode test because it also picks the reason printed: without a settled game
  // in play that is the one given, even in normal mode. A refusal is a normal answer on standard
  // output, and the run goes on.
  const bool inPlay = s.InPlay() && game.Settled();
  if (!inPlay || !game.Engine().BeginnerMode()) {
    std::cout << "{\"answer\":\"refused\",\"why\":\""
              << (inPlay ? "pillars move in normal mode" : "no settled game in play") << "\"}\n" << std::flush;
    return;
  }
  shelfy::SolverBudget budget;
  budget.proveEveryWay = true;
  if (!l.args.empty()) {
    budget.maxNodes = l.args[0];
    // "solve 5000 200" sets 5000 nodes and 200 ms; "solve 5000" sets the time to 0, which replaces
    // the default limit.
    budget.maxTime = std::chrono::milliseconds(l.args.size() > 1 ? l.args[1] : 0);
  }
  const shelfy::SolveResult r = shelfy::Solve(s.m_heights, s.m_target, game.Rng(), budget);
  std::cout << "{\"answer\":\"" << shelfy::SolveAnswerName(r.answer) << "\",\"moves\":[";
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const shelfy::SolverMove& m = r.moves[i];
    // Each move prints as [source row, source column, target row, target column], with a comma
    // before all but the first.
    std::cout << (i ? "," : "") << '[' << m.source.row << ',' << m.source.col << ',' << m.target.row << ','
              << m.target.col << ']';
  }
  std::cout << "],\"shortest\":" << (r.shortest ? "true" : "false")
            << ",\"clearsEveryWay\":" << (r.clearsEveryWay ? "true" : "false")
            << ",\"shortestEveryWay\":" << (r.shortestEveryWay ? "true" : "false") << ",\"nodes\":" << r.nodes << "}\n"
            << std::flush;
}

// A new command needs a handler of the Handler signature and an entry here; main compares the
// first word with these names exactly, case included.
constexpr std::pair<std::string_view, Handler> kCommands[] = {
    {"seed", Seed},   {"mode", Mode},   {"answer", Answer}, {"new", New},   {"load", Load},
    {"books", Books}, {"click", Click}, {"rclick", RightClick}, {"undo", Undo}, {"hint", Hint},
    {"enter", Enter}, {"tick", Tick},   {"settle", Settle}, {"print", Print}, {"solve", Solve}, {"code", Code},
};

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  // A fixed seed, so input without a "seed" line gives the same run each time.
  HeadlessGame game(1);
  std::string text;
  int lineNo = 0;
  while (std::getline(std::cin, text)) {
    ++lineNo;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    Line line;
    line.number = lineNo;
    std::istringstream in(text);
    for (std::string w; in >> w;) line.words.push_back(w);
    // Skipped lines have already been counted, so reported line numbers match the input. The
    // extraction above yields no empty words, so the first character can be read.
    if (line.words.empty() || line.words[0][0] == '#') continue;
    // Done before the command is known, so failure here is no error: "mode beginner" just leaves
    // numeric false, and the handler decides whether it needed numbers.
    line.numeric = ParseInts(line.words, 1, line.args);
    const std::string& cmd = line.words[0];
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const auto& c) { return c.first == cmd; });
    if (found == std::end(kCommands)) Malformed(lineNo, "unknown command '" + cmd + "'");
    // The handler checks its own arguments and ends the program if they are wrong.
    found->second(game, line);
  }
  return 0;
}
