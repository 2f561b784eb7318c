// The command-line driver speaks its protocol exactly.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "problem_code.h"

namespace {

// What one run of a tool left behind, as RunCli and RunSolve fill it in. A status of -1 means
// std::system reported no normal exit; real exit codes lie in 0 to 255, so the two cannot be
// confused.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// An absent file reads as an empty string, just like an empty one, so an empty result alone does
// not prove that the tool ran; the status has to be checked too.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Feeds the script to a new driver process and gathers its output through files in a scratch
// directory. No game carries over between calls, so a script must hold everything its test needs,
// from seed or board to the final print.
CliRun RunCli(const std::string& script) {
  static int counter = 0;
  // The process id keeps test processes running side by side apart, and the counter separates the
  // calls within one process.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("shelfy-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the script is written out before
  // the shell opens it.
  std::ofstream(dir / "in") << script;
  const std::string cmd = std::string("'") + SHELFY_CLI + "' < '" + (dir / "in").string() + "' > '" +
                          (dir / "out").string() + "' 2> '" + (dir / "err").string() + "'";
  const int raw = std::system(cmd.c_str());
  CliRun r;
  // std::system returns a wait status, not the exit code itself; on Linux an exit code of 2
  // arrives as 512 and is unpacked here.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(dir / "out");
  r.err = Slurp(dir / "err");
  // Both outputs must have been read by now, since this deletes them along with the script.
  std::filesystem::remove_all(dir);
  return r;
}

// The value of a top-level field of a one-line JSON object, as text.
std::string Field(const std::string& json, const std::string& name) {
  // The quotes and the colon are part of the key, so "score" does not match inside "flat_score".
  // The first match wins at whatever depth, which matters for score and chain because the finished
  // object repeats them.
  const std::string key = "\"" + name + "\":";
  const auto at = json.find(key);
  if (at == std::string::npos) return "<missing>";
  std::size_t i = at + key.size();
  // Brackets opened since the start of the value. In {"a":[1,2],"b":3} the comma between 1 and 2
  // is at depth 1 and is kept, while the one after the bracket is at depth 0 and ends the value,
  // giving [1,2].
  int depth = 0;
  bool inString = false;
  const std::size_t start = i;
  for (; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      // Steps over the escaped character, so that an escaped quote does not end the string early.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      // This bracket closes the object around the field: the value was the last one, like "b" in
      // the example, which gives 3.
      if (depth == 0) break;
      --depth;
    } else if (c == ',' && depth == 0) break;
  }
  // Strings keep their quotes, which is why an empty status is compared with a pair of quotes and
  // not with an empty string.
  return json.substr(start, i - start);
}

// Heights row by row, with a pillar (-8) at row 2, column 2. The 35 stacks hold 140 books, 4 each
// once flat, so one move in the top-left corner and one in the bottom-right clear the board.
const char* kTwoBumps =
    "load 5 3 4 4 4 4  4 4 4 4 4 4  4 4 -8 4 4 4  4 4 4 4 4 4  4 4 4 4 4 4  4 4 4 4 3 5\n";

TEST(EngineCli, PrintsTheWholePositionOnOneLine) {
  // The comment and the blank line must print nothing. The books command names cell 0 and gives
  // one value for each of its 5 books.
  const CliRun r = RunCli(std::string("# a comment\n\nseed 3\n") + kTwoBumps + "books 0 10 12 14 16 18\nprint\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
  for (const char* f : {"phase", "heights", "target", "books", "sel", "flat_score", "chain_score", "score", "chain",
                        "max_chain", "deviation", "best_deviation", "undo", "hint_marks", "status", "pillar_state",
                        "finished"})
    EXPECT_NE(Field(r.out, f), "<missing>") << f;
  EXPECT_EQ(Field(r.out, "phase"), "0");
  EXPECT_EQ(Field(r.out, "heights"), "[5,3,4,4,4,4,4,4,4,4,4,4,4,4,-8,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,3,5]");
  EXPECT_EQ(Field(r.out, "target"), "[4,4,4,4,4,4,4,4,4,4,4,4,4,4,-8,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4,4]");
  const std::string books = Field(r.out, "books");
  // rfind with position 0 tests for a prefix: cell 0 comes first and lists the books in the order
  // given.
  EXPECT_EQ(books.rfind("[[10,12,14,16,18],[", 0), 0u) << books;
  EXPECT_NE(books.find(",[],"), std::string::npos) << "a pillar holds no books";
  EXPECT_EQ(Field(r.out, "sel"), "[-1,-1]");
  EXPECT_EQ(Field(r.out, "status"), "\"\"");
  EXPECT_EQ(Field(r.out, "finished"), "null");
  EXPECT_EQ(Field(r.out, "undo"), "0");
}

TEST(EngineCli, PlaysAGameToItsRecord) {
  // Four prints give the four lines read below: after selecting, after a refused diagonal target,
  // after the first move and after the last. The refusal keeps the selection, so the next click
  // can name a target straight away.
  const CliRun r = RunCli(std::string(kTwoBumps) +
                       "click 0 0\nprint\ntick\nclick 1 1\nprint\nclick 0 1\nsettle\nprint\n"
                       "click 5 5\ntick\nclick 5 4\nsettle\nprint\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string selected, refused, moved, finished;
  std::getline(lines, selected);
  std::getline(lines, refused);
  std::getline(lines, moved);
  std::getline(lines, finished);
  EXPECT_EQ(Field(selected, "phase"), "1");
  EXPECT_EQ(Field(selected, "sel"), "[0,0]");
  EXPECT_EQ(Field(selected, "undo"), "1");
  // Sixteen characters cover the first eight cells: row 0 with the source itself unmarked, then
  // (1,0) marked and (1,1) not.
  EXPECT_EQ(Field(selected, "hint_marks").substr(0, 16), "[0,1,1,1,1,1,1,0") << "its row, its column, not the diagonal";
  EXPECT_EQ(Field(refused, "status"), "\"先に選んだ本の隣りまたは延長線上のみ移動できます。\"");
  // Each of the two moves levels one corner and earns 1000, so the game ends on 2000 with no
  // chain.
  EXPECT_EQ(Field(moved, "flat_score"), "1000");
  EXPECT_EQ(Field(moved, "status"), "\"\"");
  EXPECT_EQ(Field(moved, "phase"), "0");
  EXPECT_EQ(Field(finished, "phase"), "4");
  EXPECT_EQ(Field(finished, "score"), "2000");
  EXPECT_EQ(Field(finished, "finished"), "{\"score\":2000,\"chain\":0}");
}

TEST(EngineCli, AnswerNoKeepsTheGame) {
  // The answer is given ahead of the command that asks for it. After "no", new leaves the selected
  // stack and the loaded board alone; after "yes", it deals another.
  const CliRun r = RunCli(std::string(kTwoBumps) + "click 0 0\nanswer no\nnew\nprint\nanswer yes\nnew\nprint\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string kept, fresh;
  std::getline(lines, kept);
  std::getline(lines, fresh);
  EXPECT_EQ(Field(kept, "phase"), "1");
  EXPECT_EQ(Field(kept, "heights").substr(0, 5), "[5,3,");
  EXPECT_EQ(Field(fresh, "phase"), "0");
  const std::string heights = Field(fresh, "heights");
  // A pillar prints as -8 and stacks have no negative height, so the minus signs count the
  // pillars.
  EXPECT_EQ(std::count(heights.begin(), heights.end(), '-'), 9) << "nine pillars on a generated board";
}

TEST(EngineCli, MalformedLinesStopWithStatusTwoNamingTheLine) {
  // Unknown words, missing or extra arguments, and values out of range: rows run from 0 to 5,
  // cells from 0 to 35, and a height of 9 is too much.
  const char* bad[] = {
      "frobnicate",   "seed",        "seed x",      "mode fast",       "answer maybe",
      "tick -1",      "tick 1 2",    "click 0",     "click 6 0",       "click 0 -1",
      "load 4 4 4",   "books 36 2",  "books 0",     "print now",       "load 9 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4",
  };
  for (const char* line : bad) {
    // The bad line is the fourth, because blank lines and comments count too. The print after it
    // would show up in the output if the driver carried on.
    const CliRun r = RunCli(std::string("seed 1\n\n# fine so far\n") + line + "\nprint\n");
    EXPECT_EQ(r.status, 2) << line;
    EXPECT_NE(r.err.find("4"), std::string::npos) << line << ": " << r.err;
    EXPECT_EQ(r.out, "") << line << ": nothing after the bad line runs";
  }
}

// The solve command's moves, piped back after the lines that dealt the
// board, clear it.
TEST(EngineCli, SolvedMovesReplayToAClear) {
  // Both runs share these lines, so the replay starts from the same board and the same generator
  // state as the search, and chains pick as the solver foresaw.
  const std::string deal = "seed 4\nmode beginner\nnew\nsettle\n";
  const CliRun solved = RunCli(deal + "solve 20000000\n");
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_EQ(Field(solved.out, "answer"), "\"cleared\"");
  EXPECT_NE(Field(solved.out, "nodes"), "<missing>");
  std::string moves = Field(solved.out, "moves");
  // With brackets and commas blanked, [[0,0,0,1],[5,5,5,4]] reads as eight plain numbers, four to
  // a move.
  std::replace_if(moves.begin(), moves.end(), [](char c) { return c == '[' || c == ']' || c == ','; }, ' ');
  std::istringstream numbers(moves);
  std::string script = deal;
  int moveCount = 0;
  // A move counts once its four numbers have been read; the end of the list stops the loop.
  for (int r1, c1, r2, c2; numbers >> r1 >> c1 >> r2 >> c2; ++moveCount) {
    // The tick lets the selection redraw before the target is named. The settle lets the book land
    // and chains finish, as clicks are ignored while a book is on its way.
    script += "click " + std::to_string(r1) + " " + std::to_string(c1) + "\ntick\nclick " + std::to_string(r2) + " " +
              std::to_string(c2) + "\nsettle\n";
  }
  // Guards against an empty or trivial answer, whose replay would prove little.
  ASSERT_GT(moveCount, 5);
  const CliRun played = RunCli(script + "print\n");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(Field(played.out, "phase"), "4");
  EXPECT_NE(Field(played.out, "finished"), "null");
}

TEST(EngineCli, SolveAnswersForSettledBeginnerGamesOnly) {
  // Four searches: with no game, in the starting mode, in beginner mode on the same board, and
  // with a book still on its way. A refusal is an ordinary answer, so the status stays 0.
  const CliRun r = RunCli(std::string("solve\n") + kTwoBumps + "settle\nsolve 100000\nmode beginner\nsolve 100000\n" +
                          "click 0 0\ntick\nclick 0 1\nsolve 100000\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string none, normal, beginner, carrying;
  std::getline(lines, none);
  std::getline(lines, normal);
  std::getline(lines, beginner);
  std::getline(lines, carrying);
  EXPECT_EQ(Field(none, "answer"), "\"refused\"");
  EXPECT_EQ(Field(normal, "answer"), "\"refused\"");
  EXPECT_EQ(Field(beginner, "answer"), "\"cleared\"");
  // Compares the length only, because the two moves may come in either order. Coordinates are
  // single digits, so two moves take 21 characters.
  EXPECT_EQ(Field(beginner, "moves").size(), std::string("[[0,0,0,1],[5,5,5,4]]").size());
  EXPECT_EQ(Field(beginner, "shortest"), "true");
  EXPECT_EQ(Field(beginner, "clearsEveryWay"), "true");
  EXPECT_EQ(Field(beginner, "shortestEveryWay"), "true");
  EXPECT_EQ(Field(carrying, "answer"), "\"refused\"");
  // Unlike a refused search, a malformed argument is an error and ends the run with status 2.
  for (const char* bad : {"solve x", "solve 0", "solve 1 2 3", "solve -5"}) {
    EXPECT_EQ(RunCli(std::string("seed 1\n") + bad + "\n").status, 2) << bad;
  }
}

// Rows 2 to 5 of columns 0 and 1 hold 6 6 / 4 4 / 2 2 / 3 5, the rest are
// pillars: the generator decides which of two squares settles first, and the
// moves' chains pick again on the way.
TEST(EngineCli, SolveSaysWhetherItsAnswerHoldsHoweverTheChainsPick) {
  // The eight open stacks hold 32 books, 4 each when flat. If 4 4 / 2 2 settles first, its 12
  // books become 3 each; if 6 6 / 4 4 does, its 20 become 5 each.
  const std::string load =
      "load -8 -8 -8 -8 -8 -8  -8 -8 -8 -8 -8 -8  6 6 -8 -8 -8 -8  4 4 -8 -8 -8 -8  2 2 -8 -8 -8 -8  3 5 -8 -8 -8 -8\n";
  // The expected values are text because Field returns the JSON words as they were printed.
  struct Case {
    int seed;
    const char* clears;
    const char* shortest;
  };
  // 1: three moves from 6 6 / 3 3 / 3 3 / 3 5, and no pick does better.
  // 2: three from 5 5 / 5 5 / 2 2 / 3 5, where a lucky pick needs one.
  // 3: that one, which needs the lucky pick.
  for (const Case c : {Case{1, "true", "true"}, Case{2, "true", "false"}, Case{3, "false", "false"}}) {
    const CliRun r = RunCli("seed " + std::to_string(c.seed) + "\nmode beginner\n" + load + "settle\nsolve 1000000\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Field(r.out, "answer"), "\"cleared\"") << c.seed;
    // This speaks of the generator in play, so it holds for the three seeds; the EveryWay fields
    // below also cover games whose chains pick otherwise.
    EXPECT_EQ(Field(r.out, "shortest"), "true") << c.seed;
    EXPECT_EQ(Field(r.out, "clearsEveryWay"), c.clears) << c.seed;
    EXPECT_EQ(Field(r.out, "shortestEveryWay"), c.shortest) << c.seed;
  }
}

// Like RunCli, but for the solver, which takes its input as arguments. They go to the shell
// unquoted so that it splits them into words; file paths must therefore pass through Quoted.
CliRun RunSolve(const std::string& args) {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("shelfy-solve-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  const std::string cmd = std::string("'") + SHELFY_SOLVE + "' " + args + " > '" + (dir / "out").string() + "' 2> '" +
                          (dir / "err").string() + "'";
  const int raw = std::system(cmd.c_str());
  CliRun r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(dir / "out");
  r.err = Slurp(dir / "err");
  std::filesystem::remove_all(dir);
  return r;
}

// A problem file of the given cells: header, two empty records, cell bytes.
std::filesystem::path WriteProblem(const std::string& name, const std::vector<int>& cells, std::size_t size = 70,
                                   char version = 6) {
  // The version is appended as a raw byte, not as a digit.
  std::string bytes = std::string("SHF") + version;
  bytes.resize(34, '\0');
  // Cells are stored 8 higher: a pillar becomes 0 and a height of 4 becomes 12. The 34 bytes
  // before them and 36 cells make the usual 70.
  for (int v : cells) bytes.push_back(static_cast<char>(v + 8));
  // Cuts or pads to the size asked for; 69 drops the last cell.
  bytes.resize(size, '\0');
  // The file outlives this call, and the caller removes it. Two calls with the same name in one
  // process write the same file.
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name + ".shf");
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// Keeps a path together as one shell word, needed for names such as "no chain" that contain a
// space.
std::string Quoted(const std::filesystem::path& p) {
  std::string q(1, '\'');
  q += p.string();
  q += '\'';
  return q;
}

TEST(SolveTool, SeedAnswerReplaysAfterTheDealingLines) {
  // Positions bound the search; the time allowed is a day.
  const CliRun r = RunSolve("--seed 6 --nodes 20000000 --ms 86400000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("# cleared in ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find("\nclick "), std::string::npos);
  // The solver's output is itself a script: its remarks start with # and are skipped, and its
  // moves are driver commands.
  const CliRun played = RunCli("seed 6\nmode beginner\nnew\n" + r.out + "print\n");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(Field(played.out, "phase"), "4");
  EXPECT_NE(Field(played.out, "finished"), "null");
}

// Its answer replays on its own generator; a comment says what holds for a
// game whose chains pick otherwise. Columns 0 and 1 of rows 2 to 5 open.
TEST(SolveTool, SaysWhetherItsAnswerHoldsHoweverTheChainsPick) {
  // Takes eight heights, two for each of rows 2 to 5; the list must not be shorter, as its end is
  // not checked.
  const auto twoColumns = [](std::initializer_list<int> books) {
    std::vector<int> cells(36, -8);
    auto v = books.begin();
    for (int r = 2; r < 6; ++r) {
      for (int c = 0; c < 2; ++c) cells[static_cast<std::size_t>(r * 6 + c)] = *v++;
    }
    return cells;
  };
  struct Case {
    const char* name;
    std::vector<int> cells;
    const char* says;
  };
  const Case cases[] = {
      {"no chain", twoColumns({5, 3, 4, 4, 4, 4, 4, 4}), "these moves clear, none shorter"},
      // A lucky pick in another game needs fewer.
      {"lucky pick shorter", twoColumns({5, 6, 3, 3, 5, 4, 3, 3}), "these moves clear"},
      // The one move needs the pick this generator makes.
      {"one lucky move", twoColumns({5, 5, 5, 5, 2, 2, 3, 5}), "not shown that these moves clear"},
  };
  for (const Case& c : cases) {
    const auto file = WriteProblem(c.name, c.cells);
    // A day of time leaves the position count as the limit, so the result does not depend on the
    // speed of the machine.
    const CliRun r = RunSolve("--nodes 1000000 --ms 86400000 " + Quoted(file));
    std::filesystem::remove(file);
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    // The colon before and the newline after pin the whole remark; otherwise "these moves clear"
    // would also match the two longer ones.
    EXPECT_NE(r.out.find(std::string("\n# however the chains pick: ") + c.says + "\n"), std::string::npos)
        << c.name << ": " << r.out;
  }
}

TEST(SolveTool, ProblemFiles) {
  std::vector<int> bumps(36, 4);
  bumps[0] = 5;
  bumps[1] = 3;
  bumps[14] = -8;
  const auto one = WriteProblem("one-move", bumps);
  const CliRun r = RunSolve("--nodes 1000000 --ms 86400000 " + Quoted(one));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("# cleared in 1 moves, none shorter"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# however the chains pick: these moves clear, none shorter\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("# after: mode beginner / load 5 3 4 4"), std::string::npos) << r.out;
  const CliRun played = RunCli("mode beginner\nload 5 3 4 4 4 4 4 4 4 4 4 4 4 4 -8 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4 4\n" +
                               r.out + "print\n");
  EXPECT_NE(Field(played.out, "finished"), "null") << played.err;

  std::vector<int> extra(36, 4);
  // One book too many: 145 books on 36 stacks cannot be level, so the solver says so with status
  // 1, apart from the 2 for bad input.
  extra[7] = 5;
  const auto hopeless = WriteProblem("hopeless", extra);
  const CliRun cannot = RunSolve("--nodes 1000000 --ms 86400000 " + Quoted(hopeless));
  EXPECT_EQ(cannot.status, 1);
  EXPECT_EQ(cannot.out, "cannot\n");

  std::vector<int> seven = bumps;
  seven[2] = 7;
  // Each differs from the solvable file in one respect: a missing byte, another version, or a cell
  // of 7.
  const std::filesystem::path refused[] = {WriteProblem("short", bumps, 69), WriteProblem("version", bumps, 70, 5),
                                           WriteProblem("seven", seven)};
  for (const auto& p : refused) {
    const CliRun bad = RunSolve(Quoted(p));
    EXPECT_EQ(bad.status, 2) << p;
    EXPECT_EQ(bad.out, "") << p;
    EXPECT_NE(bad.err.find("is not a problem file"), std::string::npos) << p;
  }
  for (const auto& p : {one, hopeless}) std::filesystem::remove(p);
  for (const auto& p : refused) std::filesystem::remove(p);
}

TEST(SolveTool, ProblemCodesStandForTheirFiles) {
  std::vector<int> bumps(36, 4);
  bumps[0] = 5;
  bumps[1] = 3;
  bumps[14] = -8;
  const auto file = WriteProblem("coded", bumps);
  const CliRun code = RunSolve("--code " + Quoted(file));
  ASSERT_EQ(code.status, 0) << code.err;
  // 33 characters of code and a newline.
  ASSERT_EQ(code.out.size(), 34u) << code.out;
  const std::string text = code.out.substr(0, 33);
  const shelfy::CodeReading decoded = shelfy::DecodeProblemCode(text);
  ASSERT_TRUE(decoded.cells) << text;
  EXPECT_EQ(std::vector<int>(decoded.cells->begin(), decoded.cells->end()), bumps);

  const CliRun byFile = RunSolve("--nodes 1000000 --ms 86400000 " + Quoted(file));
  const CliRun byCode = RunSolve("--nodes 1000000 --ms 86400000 " + text);
  ASSERT_EQ(byFile.status, 0) << byFile.err;
  EXPECT_NE(byFile.out.find("\n# code " + text + "\n"), std::string::npos) << byFile.out;
  // The outputs match in full, remarks included, so nothing in them tells which form the problem
  // came in.
  EXPECT_EQ(byCode.out, byFile.out);
  EXPECT_EQ(RunSolve("--code " + text).out, code.out);
  // The engine driver loads the code as the file's cells.
  const CliRun played = RunCli("mode beginner\ncode " + text + "\n" + byCode.out + "print\n");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(Field(played.out, "finished"), "null") << played.out;
  std::filesystem::remove(file);

  std::string mistyped = text;
  // Picks a letter that differs from the one there, so the code really changes.
  mistyped[12] = mistyped[12] == 'A' ? 'B' : 'A';
  // One wrong character, a code cut short, and an unknown digit in the eight-character prefix
  // before an otherwise good body.
  for (const std::string& bad : {mistyped, std::string("SHELFY1-ABC"), std::string("SHELFY9-") + text.substr(8)}) {
    const CliRun refused = RunSolve(bad);
    EXPECT_EQ(refused.status, 2) << bad;
    EXPECT_EQ(refused.out, "") << bad;
    EXPECT_NE(refused.err.find("problem code"), std::string::npos) << refused.err;
    EXPECT_EQ(RunCli("code " + bad + "\n").status, 2) << bad;
  }
  EXPECT_EQ(RunCli("code\n").status, 2);
}

TEST(SolveTool, UsageErrorsExitWithTwo) {
  // The files named here need not exist: the command line is turned down as a whole, with the
  // usage text.
  for (const char* args : {"", "--seed", "--seed x", "--seed 1 a.shf", "--ms 0 --seed 1", "--frob --seed 1", "a.shf b.shf"}) {
    const CliRun r = RunSolve(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("usage"), std::string::npos) << args;
  }
}

}  // namespace
