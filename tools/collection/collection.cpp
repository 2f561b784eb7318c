/*
 * Deals boards from consecutive seeds, cuts each solved deal down to a position near its end, and
 * grades that position by solving it again in a fresh game. Accepted problems are sorted by answer
 * length and named only then, so the file numbers follow difficulty. The resulting list feeds two
 * independent renderers, one for the problem files with their index and one for the help page;
 * both return bytes in memory and leave writing to the caller.
 */
#include "collection.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "headless_game.h"
#include "problem_code.h"
#include "problem_file.h"

namespace collection {

namespace {

using namespace shelfy;

constexpr int kTallestInFile = 6;

// Generous enough to clear every dealt board; the grade looks harder.
SolverBudget Budget(std::int64_t nodes, int polish) {
  SolverBudget b;
  b.maxNodes = nodes;
  b.maxTime = std::chrono::milliseconds(0);
  b.polish = polish;
  return b;
}

// Only the upper bound is tested, so negative cell values pass.
bool Storable(const CellArray& cells) {
  return std::none_of(cells.begin(), cells.end(), [](int v) { return v > kTallestInFile; });
}

// The game a problem is played in when it is graded and replayed.
SolveResult Grade(const CellArray& cells) {
  // A fresh game with the replay seed, not the seed that dealt the board, since the recorded
  // answer has to hold for a player who starts from the file.
  HeadlessGame game(kReplaySeed);
  game.Engine().SetBeginnerMode(true);
  game.Load(cells);
  game.Settle();
  return Solve(game.State().m_heights, game.State().m_target, game.Rng(), Budget(3'000'000, 8));
}

}  // namespace

std::vector<Problem> MakeCollection() {
  std::vector<Problem> found;
  std::set<std::string> codes;
  // Deal board after board; from the i-th, take the position its answer
  // reaches with about i + 1 moves left, so the grades climb from one move
  // to whole dealt boards.
  for (std::uint32_t seed = 1; static_cast<int>(found.size()) < kProblems && seed < 1000; ++seed) {
    HeadlessGame dealt(seed);
    dealt.Engine().SetBeginnerMode(true);
    dealt.NewGame();
    // Taken before the board settles; this is the position used when no move of the answer is
    // played.
    const CellArray start = dealt.State().m_startHeights;
    dealt.Settle();
    const SolveResult whole = Solve(dealt.State().m_heights, dealt.State().m_target, dealt.Rng(), Budget(2'000'000, 2));
    // A rejected seed leaves found unchanged, so the next seed tries for the same number of
    // remaining moves.
    if (whole.answer != SolveAnswer::kCleared) continue;
    const int length = static_cast<int>(whole.moves.size());
    const int left = static_cast<int>(found.size()) + 1;
    // With 4 problems found and an answer of 12 moves, left is 5 and played is 7, so the position
    // is positions[6], the one after the seventh move. An answer of 3 moves would give -2, which
    // is clamped to 0 and means the whole deal.
    int played = std::max(0, length - left);
    // Positions with a stack of 7 or 8 make no problem file: one move earlier.
    while (played > 0 && !Storable(whole.positions[static_cast<std::size_t>(played - 1)])) --played;
    const CellArray cells = played == 0 ? start : whole.positions[static_cast<std::size_t>(played - 1)];
    // The loop above can stop at 0 without having tested the deal itself, so the height check is
    // repeated here.
    if (!Storable(cells) || CountOpenRegions(cells) != 1) continue;
    const std::string code = EncodeProblemCode(cells);
    if (codes.count(code)) continue;
    const SolveResult graded = Grade(cells);
    // The new grade may differ in length from left, and an empty answer would be a problem with
    // nothing to play.
    if (graded.answer != SolveAnswer::kCleared || graded.moves.empty()) continue;
    codes.insert(code);
    found.push_back(Problem{std::string(), cells, graded.moves, graded.shortest});
  }
  // Codes are unique within found, so the tie-break gives one fixed order for equal lengths.
  std::stable_sort(found.begin(), found.end(), [](const Problem& a, const Problem& b) {
    if (a.answer.size() != b.answer.size()) return a.answer.size() < b.answer.size();
    return EncodeProblemCode(a.cells) < EncodeProblemCode(b.cells);
  });
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    found[i].file = "problem-" + std::string(number.size() < 2 ? "0" : "") + number + ".shf";
  }
  return found;
}

std::string AnswerText(const std::vector<SolverMove>& answer) {
  std::string text;
  for (const SolverMove& m : answer) {
    if (!text.empty()) text += ' ';
    text += std::to_string(m.source.row) + ',' + std::to_string(m.source.col) + '>' + std::to_string(m.target.row) +
            ',' + std::to_string(m.target.col);
  }
  return text;
}

std::vector<OutputFile> CollectionFiles(const std::vector<Problem>& problems) {
  std::vector<OutputFile> files;
  std::ostringstream index;
  index << "# Shelfy's graded collection, written by tools/collection.\n"
        << "# file, problem code, moves of the answer, proven (none shorter) or best (the shortest found),\n"
        << "# the answer: row,column>row,column per move, played in beginner mode with generator seed "
        << kReplaySeed << ".\n";
  for (const Problem& p : problems) {
    const ProblemImage image = NewProblemImage(p.cells);
    // The iterator pair keeps the full length of the image, zero bytes included.
    files.push_back(OutputFile{p.file, std::string(image.begin(), image.end())});
    index << p.file << '\t' << EncodeProblemCode(p.cells) << '\t' << p.answer.size() << '\t'
          << (p.proven ? "proven" : "best") << '\t' << AnswerText(p.answer) << '\n';
  }
  files.push_back(OutputFile{"collection.txt", index.str()});
  return files;
}

OutputFile HelpPage(const std::vector<Problem>& problems) {
  std::ostringstream html;
  html << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
       << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
       << "<title>問題集 - Shelfy for Windows のヘルプ</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n\n"
       << "<h1 id=\"top\">問題集</h1>\n"
       << "<p>Shelfy についてくる " << problems.size()
       << " 問の問題ファイルです。[ゲーム]メニューの[問題ファイルを開く]で、左の一覧の「問題集」から開けます。"
       << "手数は、石柱の動かない初心者モードで、すべての山を平らにするのに要る本の移動の回数です。"
       << "「最短」は、それより少ない手数ではクリアできないと確かめたもの、「以内」は、その手数でクリアできる手順が見つかったものです。</p>\n"
       << "<p>問題ファイルは、はじめて起動したときに自分のデータフォルダ（<code>~/.local/share/shelfy/問題集</code>）に写され、"
       << "そこに最高記録が書きこまれます。問題コードを[問題コードから開始]に貼りつけても遊べます。</p>\n\n"
       << "<table>\n  <tr><th>問題ファイル</th><th>手数</th><th>問題コード</th></tr>\n";
  for (const Problem& p : problems) {
    html << "  <tr><td>" << p.file << "</td><td>" << p.answer.size() << " 手" << (p.proven ? "（最短）" : "以内")
         << "</td><td><code>" << EncodeProblemCode(p.cells) << "</code></td></tr>\n";
  }
  html << "</table>\n\n<p><a href=\"index.html#problem\">ヘルプの目次に戻る</a></p>\n\n</body>\n</html>\n";
  return OutputFile{"problems.html", html.str()};
}

}  // namespace collection
