// Thousands of seeded games driven by random input, checking the board's
// invariants after every action and that no game ever gets stuck.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

using Multiset = std::map<int, int>;

// Counts copies of each picture in the slots below a stack's height. Slots above it may hold
// leftovers and are ignored, and a pillar's negative height makes the inner loop run zero times.
Multiset LiveBooks(const BoardState& s) {
  Multiset m;
  for (int i = 0; i < kCellCount; ++i)
    for (int slot = 0; slot < s.m_heights[i]; ++slot) ++m[s.m_books[i][slot]];
  return m;
}

// Plays one game with random input. Run prepares a board, then alternates Act and Check. TakeStock
// records the books after each deal, and Check compares the live board against that record, so a
// new deal without a new stock would be reported as lost books.
class Soak {
 public:
  // Input has its own generator, separate from the one in the game but derived from the same seed,
  // so a failing seed replays both the board and the clicks.
  Soak(std::uint32_t seed, bool beginner) : m_game(seed), m_rng(seed * 7919u + 13u), m_seed(seed) {
    m_game.Engine().SetBeginnerMode(beginner);
  }

  void Run(bool nearlyFlat) {
    if (nearlyFlat) StartNearlyFlat();
    else NewGame();
    // A failed ASSERT only returns from the function it stands in, so the loop has to ask for
    // fatal failures itself.
    for (int action = 0; action < 160 && !::testing::Test::HasFatalFailure(); ++action) {
      Act();
      Check();
    }
    // Left alone, every game comes to rest.
    ASSERT_TRUE(m_game.Settle()) << Where();
    // Settling can leave a stack selected. The right click drops it, so that only Idle or Finished
    // remain as resting phases.
    m_game.RightClick();
    ASSERT_TRUE(m_game.Settle()) << Where();
    const int phase = m_game.State().m_phase;
    EXPECT_TRUE(phase == Idle || phase == Finished) << Where() << " phase " << phase;
    Check();
  }

  int Finishes() const { return m_finishes; }

 private:
  std::string Where() const { return "seed " + std::to_string(m_seed) + " step " + std::to_string(m_step); }

  void NewGame() {
    m_game.NewGame();
    TakeStock();
  }

  // A generated board flattened and roughened by a few reverse moves, so that
  // games also reach the clear and the collapse.
  void StartNearlyFlat() {
    m_game.NewGame();
    // Load refuses a position while a move is unresolved, so the generated game has to come to
    // rest first.
    ASSERT_TRUE(m_game.Settle());
    CellArray b = m_game.State().m_target;
    const int bumps = 2 + m_rng.Below(5);
    for (int k = 0; k < bumps; ++k) {
      const int i = m_rng.Below(kCellCount);
      const int row = i / kBoardSide;
      const int col = i % kBoardSide;
      // Even k moves a book to the right-hand neighbour, odd k to the one below.
      const int nr = row + (k % 2);
      const int nc = col + 1 - (k % 2);
      if (!OnBoard(nr, nc)) continue;
      int& from = b[i];
      int& to = b[CellIndex(nr, nc)];
      // Excludes pillars and empty stacks as sources, and pillars and full stacks as receivers, so
      // heights stay within 0 to 8. From a flat pair 4 4 this makes 3 5, which one legal move
      // undoes.
      if (from >= 1 && to >= 0 && to <= 7) {
        --from;
        ++to;
      }
    }
    ASSERT_TRUE(m_game.Load(b));
    TakeStock();
  }

  void TakeStock() {
    const BoardState& s = m_game.State();
    m_books = LiveBooks(s);
    m_pictures = (m_game.Engine().BookImageCount() - kPillarFrames) / 2;
    int total = 0;
    for (const auto& [image, count] : m_books) total += count;
    // Rounded-up division: 108 books over 32 pictures give (108 + 31) / 32 = 4.
    m_limit = std::max(1, (total + m_pictures - 1) / m_pictures);
    // A result the host already holds must not be counted as the end of the game just starting.
    m_finishedBefore = m_game.m_finished.has_value();
  }

  void ClickRandomCells() {
    std::vector<CellPos> hits;
    const int n = 1 + m_rng.Below(3);
    // Cells may repeat or be pillars; the engine has to cope with such hits, so nothing is
    // filtered out.
    for (int k = 0; k < n; ++k) hits.push_back(CellPos{m_rng.Below(6), m_rng.Below(6)});
    m_game.Click(hits);
  }

  // Selects a stack and moves it where the board gets flattest.
  void GreedyMove() {
    const BoardState& s = m_game.State();
    // In another phase the first click would not reliably pick a source.
    if (s.m_phase != Idle) return;
    int best = 1 << 30;
    CellPos from;
    CellPos to;
    for (int a = 0; a < kCellCount; ++a) {
      for (int b = 0; b < kCellCount; ++b) {
        const CellPos pa{a / 6, a % 6};
        const CellPos pb{b / 6, b % 6};
        if (s.m_heights[a] < 0 || s.m_heights[b] < 0 || !m_game.Engine().CanMove(pa, pb)) continue;
        CellArray trial = s.m_heights;
        --trial[a];
        ++trial[b];
        // The random part of 0 to 3 only breaks ties: a deviation of 2 scores 8 to 11, a deviation
        // of 3 at least 12.
        const int d = DeviationFromFlat(trial) * 4 + m_rng.Below(4);
        if (d < best) {
          best = d;
          from = pa;
          to = pb;
        }
      }
    }
    // A row still negative means no legal move was found.
    if (from.row < 0) return;
    m_game.Click({from});
    m_game.Tick();
    m_game.Click({to});
  }

  void Act() {
    ++m_step;
    // The limits below are cumulative, so r < 60 after r < 45 gives the greedy move 15 chances in
    // 100.
    const int r = m_rng.Below(100);
    const BoardState& s = m_game.State();
    if (r < 25) {
      // Random cells seldom make a legal move, so a selected stack often gets one of its marked
      // targets instead. Without marked cells this falls through to random clicks.
      if (s.m_phase == Selected && s.HasSelection()) {
        std::vector<CellPos> legal;
        for (int i = 0; i < kCellCount; ++i)
          if (s.m_hintMarks[i]) legal.push_back(CellPos{i / 6, i % 6});
        if (!legal.empty()) {
          m_game.Click({legal[m_rng.Below(static_cast<int>(legal.size()))]});
          return;
        }
      }
      ClickRandomCells();
    } else if (r < 45) {
      ClickRandomCells();
    } else if (r < 60) {
      GreedyMove();
    } else if (r < 64) {
      m_game.Undo();
    } else if (r < 68) {
      m_game.Hint();
    } else if (r < 72) {
      m_game.RightClick();
    } else if (r < 74) {
      m_game.Enter();
    } else if (r < 76) {
      m_game.m_answerYes = m_rng.Below(2) == 0;
      // Stock is taken again only if a game really started. After a no, or while a book is
      // carried, the old books must still be there.
      if (m_game.NewGame()) TakeStock();
    } else if (r < 78) {
      // A long wait gives the pillar timer the chance to run through its period, which the short
      // waits below rarely do.
      for (int t = 0; t < 300; ++t) Tick();
    } else {
      const int n = 1 + m_rng.Below(8);
      for (int t = 0; t < n; ++t) Tick();
    }
  }

  // Checking after each tick also catches a state that is broken only between two steps of a move.
  void Tick() {
    m_game.Tick();
    Check();
  }

  void Check() {
    const BoardState& s = m_game.State();
    // Guarded by m_finishedBefore so that a result which stays set counts once per game.
    if (!m_finishedBefore && m_game.m_finished) {
      ++m_finishes;
      m_finishedBefore = true;
    }
    // Once the board is cleared, cells may also hold -8 to -2, so the checks on books, target and
    // regions no longer apply and only the range is tested.
    if (s.m_phase == Cleared || s.m_phase == Finished) {
      for (int v : s.m_heights) ASSERT_TRUE((v >= -8 && v <= -2) || (v >= 0 && v <= 8)) << Where();
      return;
    }
    for (int i = 0; i < kCellCount; ++i) {
      const int v = s.m_heights[i];
      ASSERT_TRUE(v == kPillar || (v >= 0 && v <= kMaxHeight)) << Where() << " cell " << i << " holds " << v;
      ASSERT_EQ(s.m_target[i] == kPillar, v == kPillar) << Where() << " target out of step at " << i;
      if (v != kPillar) {
        ASSERT_EQ(s.m_target[i], 4) << Where();
      }
      for (int slot = 0; slot < std::max(v, 0); ++slot) {
        const int image = s.m_books[i][slot];
        ASSERT_TRUE(image >= 0 && image < 2 * m_pictures && image % 2 == 0) << Where() << " book " << image;
      }
    }
    ASSERT_EQ(CountOpenRegions(s.m_heights), 1) << Where();
    const Multiset now = LiveBooks(s);
    // Compares picture by picture, so a book that turned into another is noticed even though the
    // total is unchanged.
    ASSERT_EQ(now, m_books) << Where() << ": books appeared or vanished";
    for (const auto& [image, count] : now) ASSERT_LE(count, m_limit) << Where();
    ASSERT_TRUE(s.m_pendingSteps >= 0 && s.m_pendingSteps <= 2) << Where();
    ASSERT_TRUE(s.m_pillarMoveState == 0 || s.m_pillarMoveState == 2) << Where();
  }

  HeadlessGame m_game;
  Random m_rng;
  std::uint32_t m_seed = 0;
  int m_step = 0;
  Multiset m_books;
  int m_pictures = 32;
  int m_limit = 4;
  bool m_finishedBefore = false;
  int m_finishes = 0;
};

// SHELFY_SOAK_GAMES sets the games per mode for long runs; CI plays 1500.
std::uint32_t SoakGames() {
  // Unset, zero, negative or non-numeric values all lead to 1500, because strtol returns 0 when it
  // finds no digits.
  const char* games = std::getenv("SHELFY_SOAK_GAMES");
  if (games == nullptr) return 1500;
  const long n = std::strtol(games, nullptr, 10);
  return n > 0 ? static_cast<std::uint32_t>(n) : 1500;
}

void RunSoak(bool beginner) {
  int finishes = 0;
  const std::uint32_t games = SoakGames();
  for (std::uint32_t seed = 1; seed <= games; ++seed) {
    Soak soak(seed, beginner);
    // Every third seed starts nearly flat, since random play on a fresh board would seldom reach
    // the clear.
    soak.Run(seed % 3 == 0);
    // Stops at the first bad seed, which keeps the report short and names the game to replay.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "first failing seed " << seed;
      return;
    }
    finishes += soak.Finishes();
  }
  // With 1500 games, more than 50 must finish, otherwise the checks on cleared boards would hardly
  // be exercised.
  EXPECT_GT(finishes, static_cast<int>(games / 30)) << "the soak should also play games to their end";
  std::printf("soak: %u games, %d played to their end\n", games, finishes);
}

TEST(Soak, NormalMode) { RunSoak(false); }
TEST(Soak, BeginnerMode) { RunSoak(true); }

}  // namespace
}  // namespace shelfy::testing
