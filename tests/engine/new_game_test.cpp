/*
 * Checks what dealing a new game promises: the shape of the board, the exact books a seed yields,
 * and when a deal or a load must leave the current game alone. Each test builds a HeadlessGame
 * from a seed, drives it through calls such as NewGame, Load and Click, and reads the outcome from
 * State(). Settle lets a starting chain resolve, so whatever must be seen before that is read
 * ahead of it. What the engine asked of its host, such as questions and the timer, is kept in the
 * game's own fields.
 */
#include <array>
#include <map>
#include <vector>

#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

TEST(NewGame, GeneratedBoardsHaveTheirShape) {
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    HeadlessGame g(seed);
    g.NewGame();
    const BoardState& s = g.State();
    int pillars = 0;
    int books = 0;
    std::map<int, int> pictures;
    for (int i = 0; i < kCellCount; ++i) {
      const int v = s.m_heights[i];
      // Pillars leave the loop here, since their value is no height: it would fail the range check
      // below and spoil the sum of books.
      if (v == kPillar) {
        ++pillars;
        EXPECT_EQ(s.m_target[i], kPillar);
        continue;
      }
      EXPECT_GE(v, 1) << "seed " << seed;
      EXPECT_LE(v, 6) << "seed " << seed;
      EXPECT_EQ(s.m_target[i], 4);
      books += v;
      for (int slot = 0; slot < v; ++slot) {
        const int image = s.m_books[i][slot];
        // Pictures are the even numbers 0 to 62, 32 in all. With at most 4 of each there is room
        // for 128 books, so the 108 dealt always fit under the repeat limit checked below.
        EXPECT_EQ(image % 2, 0);
        EXPECT_GE(image, 0);
        EXPECT_LT(image, 64);
        ++pictures[image];
      }
    }
    EXPECT_EQ(pillars, 9) << "seed " << seed;
    // The sum has to match the target: 36 cells less 9 pillars leave 27 open ones, and 27 times 4
    // is 108. With one book more or less the board could never be levelled.
    EXPECT_EQ(books, 108) << "seed " << seed;
    EXPECT_EQ(CountOpenRegions(s.m_heights), 1) << "seed " << seed;
    for (const auto& [image, count] : pictures) EXPECT_LE(count, 4) << "picture " << image;
    EXPECT_EQ(s.m_startHeights, s.m_heights);
    EXPECT_EQ(s.m_phase, Idle);
    EXPECT_TRUE(g.m_timerRunning);
    EXPECT_EQ(g.m_timerPeriod, TickPeriod::kPlay);
    EXPECT_TRUE(g.m_questions.empty()) << "nothing to abandon before the first game";
  }
}

TEST(NewGame, SeededBoardsStayTheSame) {
  // The boards a seed deals are what players' replays depend on. These were
  // taken from the generator and the deal as they are, right by definition:
  // a change to what is drawn, or in which order, fails here. The mode plays
  // no part in the deal.
  struct Case {
    std::uint32_t seed;
    CellArray heights;
    std::array<std::vector<int>, kCellCount> books;  // each cell's, from the bottom up
  };
  // Heights and books are listed row by row, six cells to a row. A pillar (P) has an empty list,
  // and any other cell has as many pictures as its height says.
  const Case cases[] = {
      {1u,
       Board({P, 4, 4, P, 1, P,
              3, 6, 5, 4, 6, 4,
              4, 5, 6, 6, 6, P,
              5, 4, 2, 4, 6, 3,
              P, 5, 4, P, P, 2,
              P, 3, P, 2, 2, 2}),
       {{{}, {4, 16, 42, 20}, {54, 48, 22, 36}, {}, {12}, {},
         {48, 50, 32}, {52, 20, 10, 32, 54, 60}, {56, 24, 20, 38, 32}, {56, 18, 24, 48}, {14, 12, 20, 52, 42, 6}, {12, 56, 58, 14},
         {24, 58, 8, 2}, {6, 52, 4, 36, 36}, {56, 40, 12, 26, 48, 46}, {40, 14, 44, 22, 16, 28}, {42, 44, 2, 52, 2, 14}, {},
         {46, 0, 28, 62, 10}, {34, 28, 32, 2}, {18, 54}, {60, 28, 54, 18}, {30, 30, 10, 8, 44, 34}, {8, 50, 40},
         {}, {0, 44, 18, 24, 42}, {30, 26, 50, 58}, {}, {}, {26, 22},
         {}, {6, 34, 46}, {}, {46, 60}, {50, 34}, {36, 30}}}},
      {2u,
       Board({3, P, P, 2, 2, 1,
              6, 3, 6, 6, 4, P,
              4, P, 3, 4, 3, 2,
              3, P, P, P, 4, 5,
              6, 5, 4, P, 5, 5,
              P, 5, 6, 3, 5, 3}),
       {{{8, 42, 22}, {}, {}, {24, 46}, {10, 0}, {42},
         {4, 58, 62, 6, 16, 40}, {28, 14, 58}, {16, 36, 56, 30, 34, 16}, {42, 48, 36, 22, 18, 30}, {16, 44, 8, 36}, {},
         {8, 20, 36, 50}, {}, {38, 40, 38}, {18, 58, 26, 40}, {38, 18, 56}, {8, 60},
         {14, 52, 48}, {}, {}, {}, {50, 50, 26, 2}, {14, 2, 22, 4, 4},
         {18, 28, 12, 28, 6, 48}, {44, 4, 52, 56, 62}, {26, 38, 24, 60}, {}, {14, 20, 22, 28, 0}, {32, 6, 32, 48, 44},
         {}, {20, 26, 6, 24, 60}, {42, 56, 20, 40, 62, 54}, {60, 34, 58}, {12, 62, 46, 52, 0}, {50, 44, 52}}}},
      {12345u,
       Board({5, 4, P, P, P, P,
              5, 4, 2, 3, 4, P,
              P, 4, 6, 4, 4, P,
              3, 6, 6, P, 3, 3,
              4, 4, 6, 3, 6, 5,
              2, P, 3, 2, 5, 2}),
       {{{12, 34, 18, 14, 12}, {24, 14, 48, 36}, {}, {}, {}, {},
         {14, 52, 56, 44, 52}, {62, 18, 46, 22}, {60, 44}, {34, 24, 2}, {16, 8, 44, 44}, {},
         {}, {14, 8, 32, 16}, {60, 28, 56, 6, 50, 6}, {42, 34, 22, 16}, {56, 26, 46, 6}, {},
         {42, 10, 38}, {52, 2, 28, 50, 2, 46}, {26, 30, 48, 18, 36, 24}, {}, {16, 2, 32}, {32, 38, 4},
         {32, 54, 48, 20}, {42, 38, 4, 52}, {18, 56, 42, 38, 4, 60}, {24, 34, 46}, {50, 36, 0, 58, 22, 26}, {12, 28, 0, 10, 6},
         {0, 8}, {}, {40, 48, 26}, {8, 12}, {58, 62, 54, 4, 22}, {60, 54}}}},
  };
  for (const Case& c : cases) {
    // Both modes are held to the same table, so a draw made in only one of them before or during
    // the deal shows up as a difference.
    for (const bool beginner : {false, true}) {
      HeadlessGame g(c.seed);
      g.Engine().SetBeginnerMode(beginner);
      ASSERT_TRUE(g.NewGame());
      const BoardState& s = g.State();
      EXPECT_EQ(s.m_heights, c.heights) << "seed " << c.seed << (beginner ? " beginner" : " normal");
      for (int i = 0; i < kCellCount; ++i) {
        // A pillar's value is not positive. Clamping it to 0 keeps the end of the range below from
        // falling before its beginning and gives the empty list the table holds. Slots above a
        // stack's top are not compared.
        const int height = s.m_heights[i] > 0 ? s.m_heights[i] : 0;
        EXPECT_EQ(std::vector<int>(s.m_books[i].begin(), s.m_books[i].begin() + height), c.books[i])
            << "seed " << c.seed << (beginner ? " beginner" : " normal") << " cell " << i;
      }
    }
  }
}

TEST(NewGame, StartingChainsResolveBeforeTheFirstClickUnscored) {
  int resolvedSome = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    HeadlessGame g(seed);
    g.NewGame();
    // Must be read before Settle, which resolves the chain. The count shows that at least one seed
    // really began with one; otherwise the zero scores would prove nothing.
    if (g.State().m_chainPending) ++resolvedSome;
    ASSERT_TRUE(g.Settle());
    EXPECT_EQ(g.State().m_chain, 0);
    EXPECT_EQ(g.State().m_maxChain, 0);
    EXPECT_EQ(g.State().Score(), 0);
  }
  EXPECT_GT(resolvedSome, 0) << "the seeds should include boards that start with a chain";
}

TEST(NewGame, NoLeavesTheGameUntouched) {
  HeadlessGame g(5);
  g.NewGame();
  ASSERT_TRUE(g.Settle());
  g.Click({CellPos{0, 0}});
  // A copy, not a reference: State() shows the live board, and a reference would compare the game
  // with itself after the second NewGame.
  const BoardState before = g.State();
  g.m_answerYes = false;
  g.NewGame();
  // The first NewGame asks nothing, so the single question comes from the second. This is an
  // ASSERT because the next line indexes the list.
  ASSERT_EQ(g.m_questions.size(), 1u);
  // The text asks whether to break off the current game and start a new one. It is compared byte
  // for byte, line break included.
  EXPECT_EQ(g.m_questions[0], "現在のゲームを中断して\n新しいゲームを開始しますか？");
  EXPECT_EQ(g.State().m_heights, before.m_heights);
  EXPECT_EQ(g.State().m_books, before.m_books);
  EXPECT_EQ(g.State().m_phase, before.m_phase);
  EXPECT_TRUE(g.m_timerRunning);
}

TEST(NewGame, YesStartsAFreshGame) {
  HeadlessGame g(5);
  g.NewGame();
  ASSERT_TRUE(g.Settle());
  const CellArray first = g.State().m_heights;
  g.Click({CellPos{0, 0}});
  g.NewGame();
  EXPECT_EQ(g.m_questions.size(), 1u);
  // The second deal draws on from where the generator stands. A deal that started again from the
  // seed would repeat the first board and fail here.
  EXPECT_NE(g.State().m_heights, first);
  EXPECT_EQ(g.State().m_phase, Idle);
  EXPECT_EQ(g.State().m_selRow, -1);
  EXPECT_EQ(g.State().m_undoAvailable, 0);
  EXPECT_TRUE(g.m_viewpointReset);
}

TEST(NewGame, DoesNothingWhileABookIsCarried) {
  HeadlessGame g(5);
  LoadAndAcceptFirstMove(g, TwoBumps());
  g.NewGame();
  // The question is asked and answered yes, as m_answerYes is left alone, but the deal is still
  // refused. The carried book keeps its pending steps, and the next tick puts it down, leaving
  // cells 0 and 1 at 4 each.
  EXPECT_EQ(g.m_questions.size(), 1u) << "asked, then nothing";
  EXPECT_EQ(g.State().m_pendingSteps, 2);
  g.Tick();
  EXPECT_EQ(g.State().m_heights[0], 4);
  EXPECT_EQ(g.State().m_heights[1], 4);
}

TEST(NewGame, CrowdedPositionsAreDealtWithMoreRepeats) {
  struct Case {
    const char* name;
    int imageCount;
    int height;
    int limit;  // repeats allowed per picture
  };
  // The limit is the number of books divided by the number of pictures, rounded up. 36 cells of 8
  // are 288 books: over 32 pictures that is 9 each, over 4 it is 72. 36 cells of 3 are 108 books,
  // and 108 / 32 gives 4. In the first two cases every picture must reach its limit exactly.
  const Case cases[] = {
      {"all 8 with 32 pictures", 67, 8, 9},
      {"all 8 with 4 pictures", 11, 8, 72},
      {"all 3 with 32 pictures", 67, 3, 4},
  };
  for (const Case& c : cases) {
    HeadlessGame g(9);
    g.Engine().SetBookImageCount(c.imageCount);
    CellArray b{};
    b.fill(c.height);
    ASSERT_TRUE(g.Load(b)) << c.name;
    std::map<int, int> pictures;
    for (int i = 0; i < kCellCount; ++i)
      for (int slot = 0; slot < c.height; ++slot) ++pictures[g.State().m_books[i][slot]];
    for (const auto& [image, count] : pictures) {
      EXPECT_LE(count, c.limit) << c.name;
      // The last three images are not dealt as books, and of the rest only the even ones are: 67
      // leaves 0 to 62, which is 32 pictures, and 11 leaves 0, 2, 4 and 6.
      EXPECT_LT(image, c.imageCount - 3) << c.name;
      EXPECT_EQ(image % 2, 0) << c.name;
    }
  }
}

TEST(NewGame, LoadIsRefusedWhileAMoveIsUnresolved) {
  HeadlessGame g(5);
  LoadAndAcceptFirstMove(g, TwoBumps());
  const BoardState before = g.State();
  // Refusal is reported by the return value alone, and it must come before anything is written:
  // heights and target both stay as they were.
  EXPECT_FALSE(g.Load(Flat()));
  EXPECT_EQ(g.State().m_heights, before.m_heights);
  EXPECT_EQ(g.State().m_target, before.m_target);
}

}  // namespace
}  // namespace shelfy::testing
