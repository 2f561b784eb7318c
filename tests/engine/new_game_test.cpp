/*
 * Checks how games are dealt, started and replaced. Boards come either from NewGame, which
 * generates one from the seed, or from Load, which takes given heights and deals books onto them.
 * Both leave the position alone while an accepted move is still waiting for its tick. NewGame also
 * asks for confirmation once a game exists, and the host's m_answerYes supplies the reply.
 */
#include <map>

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
        EXPECT_EQ(image % 2, 0);
        EXPECT_GE(image, 0);
        EXPECT_LT(image, 64);
        ++pictures[image];
      }
    }
    // Nine pillars leave 27 of the 36 cells open, and 27 times the target height of 4 is 108, so
    // the books exactly fill a level board.
    EXPECT_EQ(pillars, 9) << "seed " << seed;
    EXPECT_EQ(books, 108) << "seed " << seed;
    EXPECT_EQ(CountOpenRegions(s.m_heights), 1) << "seed " << seed;
    // 108 books over 32 pictures need a limit of 4, since 3 repeats would cover only 96.
    for (const auto& [image, count] : pictures) EXPECT_LE(count, 4) << "picture " << image;
    EXPECT_EQ(s.m_startHeights, s.m_heights);
    EXPECT_EQ(s.m_phase, Idle);
    EXPECT_TRUE(g.m_timerRunning);
    EXPECT_EQ(g.m_timerPeriod, TickPeriod::kPlay);
    EXPECT_TRUE(g.m_questions.empty()) << "nothing to abandon before the first game";
  }
}

TEST(NewGame, StartingChainsResolveBeforeTheFirstClickUnscored) {
  int resolvedSome = 0;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    HeadlessGame g(seed);
    g.NewGame();
    // Has to be read before Settle, which plays the starting chains out.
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
  // A copy, not a reference: a reference would follow the live state and the comparisons below
  // could not fail.
  const BoardState before = g.State();
  g.m_answerYes = false;
  g.NewGame();
  ASSERT_EQ(g.m_questions.size(), 1u);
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
  // The answer is left at the host's default, so this test relies on that being yes.
  g.NewGame();
  EXPECT_EQ(g.m_questions.size(), 1u);
  EXPECT_NE(g.State().m_heights, first);
  EXPECT_EQ(g.State().m_phase, Idle);
  EXPECT_EQ(g.State().m_selRow, -1);
  EXPECT_EQ(g.State().m_undoAvailable, 0);
  EXPECT_TRUE(g.m_viewpointReset);
}

TEST(NewGame, DoesNothingWhileABookIsCarried) {
  HeadlessGame g(5);
  // The carried book is still pending here, so even a yes must not replace the board; the tick
  // then finishes the move from 5 3 to 4 4.
  LoadAndAcceptFirstMove(g, TwoBumps());
  g.NewGame();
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
  // The limit is the number of books divided by the number of pictures, rounded up: 36 x 8 = 288
  // over 32 gives 9 and over 4 gives 72, while 36 x 3 = 108 over 32 gives 4. Pictures are half of
  // what remains after three images are set aside: (67 - 3) / 2 = 32 and (11 - 3) / 2 = 4.
  const Case cases[] = {
      {"all 8 with 32 pictures", 67, 8, 9},
      {"all 8 with 4 pictures", 11, 8, 72},
      {"all 3 with 32 pictures", 67, 3, 4},
  };
  for (const Case& c : cases) {
    HeadlessGame g(9);
    // Must come before Load, which deals the books from this range of images.
    g.Engine().SetBookImageCount(c.imageCount);
    CellArray b{};
    b.fill(c.height);
    ASSERT_TRUE(g.Load(b)) << c.name;
    std::map<int, int> pictures;
    for (int i = 0; i < kCellCount; ++i)
      for (int slot = 0; slot < c.height; ++slot) ++pictures[g.State().m_books[i][slot]];
    for (const auto& [image, count] : pictures) {
      EXPECT_LE(count, c.limit) << c.name;
      EXPECT_LT(image, c.imageCount - 3) << c.name;
      EXPECT_EQ(image % 2, 0) << c.name;
    }
  }
}

TEST(NewGame, LoadIsRefusedWhileAMoveIsUnresolved) {
  HeadlessGame g(5);
  LoadAndAcceptFirstMove(g, TwoBumps());
  // Taken after the move was accepted, so it shows that the refused Load changes neither heights
  // nor target.
  const BoardState before = g.State();
  EXPECT_FALSE(g.Load(Flat()));
  EXPECT_EQ(g.State().m_heights, before.m_heights);
  EXPECT_EQ(g.State().m_target, before.m_target);
}

}  // namespace
}  // namespace shelfy::testing
