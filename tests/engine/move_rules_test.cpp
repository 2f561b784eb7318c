/*
 * Checks which moves are accepted and what clicks do with the verdict. A table puts boards
 * straight into the position and compares CheckMove's result codes; the later tests go through
 * clicks and ticks, where a first click selects a stack, a second names the target and a tick
 * carries the book. They also cover clicks that hit several stacks at once, the pillar swaps of
 * the editor, and scoring. Boards are flat at 4 except for the cells a test sets, which keeps
 * starting chains out of the way.
 */
#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

// One move to judge on a board of its own; expected is the result code CheckMove must return.
struct RuleCase {
  const char* name;
  CellArray board;
  CellPos source;
  CellPos target;
  int expected;
};

// Fills the board with rest, then overwrites row 0 from the left. More than six values would run
// on into row 1.
CellArray Row0(std::initializer_list<int> firstRow, int rest = 4) {
  CellArray a{};
  a.fill(rest);
  int i = 0;
  for (int v : firstRow) a[i++] = v;
  return a;
}

TEST_F(EngineTest, CheckMoveJudgesEveryRule) {
  // Two full stacks on a diagonal break two rules at once; the table expects the overfull code, so
  // that check comes before the one for the line.
  CellArray diagonal8 = Flat();
  diagonal8[CellIndex(0, 0)] = 8;
  diagonal8[CellIndex(1, 1)] = 8;
  CellArray editorPillar = Flat();
  editorPillar[0] = P;
  // A neighbour must be level with the source or up to 2 lower: 5 onto 3 passes, 3 onto 4 and 6
  // onto 3 do not. On a longer line the steps after the first may differ by at most 1: 3 over 0 1
  // onto 2 passes because 3 to 0 is not compared, while 3 over 1 4 fails at 1 to 4.
  const RuleCase cases[] = {
      {"neighbour 5 onto 3", Row0({5, 3}), {0, 0}, {0, 1}, kMoveAccepted},
      {"neighbour 3 onto 3", Row0({3, 3}), {0, 0}, {0, 1}, kMoveAccepted},
      {"neighbour 3 onto 4", Row0({3, 4}), {0, 0}, {0, 1}, kMoveHeightRule},
      {"neighbour 6 onto 3", Row0({6, 3}), {0, 0}, {0, 1}, kMoveHeightRule},
      {"neighbour below, column", Row0({5}), {0, 0}, {1, 0}, kMoveAccepted},
      {"8 onto 8 diagonal", diagonal8, {0, 0}, {1, 1}, kMoveOverfull},
      {"8 onto 7 neighbour", Row0({8, 7}), {0, 0}, {0, 1}, kMoveAccepted},
      {"line 3 over 0 1 onto 2", Row0({3, 0, 1, 2}), {0, 0}, {0, 3}, kMoveAccepted},
      {"line 3 over 1 4 onto 2", Row0({3, 1, 4, 2}), {0, 0}, {0, 3}, kMoveNotSmooth},
      {"line 4 over 8 onto 3", Row0({4, 8, 3}), {0, 0}, {0, 2}, kMoveNotSmooth},
      {"line 2 over 6 onto 1", Row0({2, 6, 1}), {0, 0}, {0, 2}, kMoveNotSmooth},
      {"line 2 over 0 onto 1: first step not compared", Row0({2, 0, 1}), {0, 0}, {0, 2}, kMoveAccepted},
      {"line over a pillar", Row0({3, P, 2}), {0, 0}, {0, 2}, kMoveNotSmooth},
      {"line target too high", Row0({3, 4, 5}), {0, 0}, {0, 2}, kMoveHeightRule},
      {"line target too low", Row0({5, 4, 2}), {0, 0}, {0, 2}, kMoveHeightRule},
      {"line leftwards", Row0({2, 3, 3, 4}), {0, 3}, {0, 0}, kMoveAccepted},
      {"line down a column", Flat(), {0, 0}, {5, 0}, kMoveAccepted},
      {"diagonal", Flat(), {0, 0}, {1, 1}, kMoveNotInLine},
      {"neither row nor column", Flat(), {0, 0}, {2, 1}, kMoveNotInLine},
      {"target is the source", Flat(), {2, 2}, {2, 2}, kMoveNotInLine},
      {"empty source onto empty neighbour", Row0({0, 0}), {0, 0}, {0, 1}, kMoveRefused},
      {"empty source onto higher neighbour", Row0({0, 1}), {0, 0}, {0, 1}, kMoveHeightRule},
      {"pillar source swaps", editorPillar, {0, 0}, {3, 3}, kMoveSwap},
  };
  for (const RuleCase& c : cases) {
    // Written directly instead of loaded, so no starting chain can alter the board before it is
    // judged.
    s().m_heights = c.board;
    EXPECT_EQ(engine().CanMove(c.source, c.target), c.expected == kMoveAccepted) << c.name;
    // Cleared for each case, or an accepted move would leave the flag set for the refused one
    // after it.
    s().m_undoAvailable = 0;
    EXPECT_EQ(engine().CheckMove(c.source, c.target), c.expected) << c.name;
    // Only an accepted move leaves a trace: the path and the snapshot.
    EXPECT_EQ(s().m_undoAvailable, c.expected == kMoveAccepted ? 1 : 0) << c.name;
    // Judging moves no book, not even for an accepted move or a swap.
    EXPECT_EQ(s().m_heights, c.board) << c.name;
  }
}

TEST(MoveResultText, EachRefusalExplainsItself) {
  EXPECT_EQ(MoveResultText(kMoveHeightRule), "高さの差が２以下のとき移動できます。");
  EXPECT_EQ(MoveResultText(kMoveNotSmooth), "段差が１以下のとき延長線上に一度に移動できます。");
  EXPECT_EQ(MoveResultText(kMoveNotInLine), "先に選んだ本の隣りまたは延長線上のみ移動できます。");
  EXPECT_EQ(MoveResultText(kMoveOverfull), "高さ8より高く本を積み上げることはできません。");
  // An empty text means there is nothing to show; the test for an empty source relies on it.
  EXPECT_EQ(MoveResultText(kMoveRefused), "");
  EXPECT_EQ(MoveResultText(kMoveAccepted), "");
}

TEST_F(EngineTest, AcceptedMoveCarriesTheTopBookOnTheNextTick) {
  Start(Row0({5, 3}));
  // Slots count from 0 at the bottom, so the top of 5 books is slot 4. It lands on 3 books, in
  // slot 3.
  const int moved = Book(0, 0, 4);
  Click(0, 0);
  EXPECT_EQ(s().m_phase, Selected);
  EXPECT_EQ(s().m_selRow, 0);
  EXPECT_EQ(s().m_selCol, 0);
  g.Tick();  // the selection redraw
  Click(0, 1);
  EXPECT_EQ(s().m_pendingSteps, 2);
  EXPECT_EQ(s().m_selRow, -1);
  EXPECT_EQ(H(0, 0), 5) << "nothing moves before the tick";
  g.Tick();
  EXPECT_EQ(H(0, 0), 4);
  EXPECT_EQ(H(0, 1), 4);
  EXPECT_EQ(Book(0, 1, 3), moved);
  EXPECT_EQ(s().m_phase, Cleared) << "the board is flat now";
}

TEST_F(EngineTest, ClickingTheSelectedStackAgainCancels) {
  Start(Row0({5, 3}));
  Select(0, 0);
  Click(0, 0);
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(s().m_selRow, -1);
  EXPECT_EQ(H(0, 0), 5);
  // Selecting had made undo available; cancelling takes that back.
  EXPECT_FALSE(engine().UndoEnabled());
}

TEST_F(EngineTest, NearestAcceptingHitGetsTheBook) {
  Start(FlatWith({{2, 2, 5}, {1, 2, 6}}));
  Select(2, 2);
  // Hits are tried in order. The 6 is higher than the source's 5 and refuses, then the 4 accepts,
  // and the first refusal leaves no text behind.
  g.Click({CellPos{1, 2}, CellPos{2, 3}});
  EXPECT_EQ(g.m_status, "");
  ASSERT_TRUE(g.Settle());
  EXPECT_EQ(H(2, 2), 4);
  EXPECT_EQ(H(2, 3), 5);
  EXPECT_EQ(H(1, 2), 6);
}

TEST_F(EngineTest, RefusalsKeepTheSelectionAndTheLastTextStands) {
  Start(FlatWith({{2, 2, 3}}));
  Select(2, 2);
  // The first hit breaks the height rule and the second is diagonal, so the text of the second
  // remains.
  g.Click({CellPos{2, 3}, CellPos{3, 3}});
  EXPECT_EQ(g.m_status, MoveResultText(kMoveNotInLine));
  EXPECT_EQ(s().m_phase, Selected);
  EXPECT_EQ(s().m_selRow, 2);
  EXPECT_EQ(s().m_selCol, 2);
  EXPECT_EQ(H(2, 2), 3);
}

TEST_F(EngineTest, EmptySourceEndsTheClickWithoutText) {
  Start(FlatWith({{2, 2, 0}, {2, 3, 0}}));
  Select(2, 2);
  EXPECT_EQ(s().m_phase, Selected);
  // The empty neighbour ends the click at once. Had (2,1) been judged as well, its height text
  // would show, as the single click below proves.
  g.Click({CellPos{2, 3}, CellPos{2, 1}});
  EXPECT_EQ(g.m_status, "");
  EXPECT_EQ(s().m_phase, Selected);
  Click(2, 1);
  EXPECT_EQ(g.m_status, MoveResultText(kMoveHeightRule));
}

TEST_F(EngineTest, ClicksWhileABookIsCarriedAreIgnored) {
  Start(Row0({5, 3, 4, 4, 4, 5}));
  Select(0, 0);
  Click(0, 1);
  // A marker value: a click that was acted on would reset it.
  s().m_chain = 7;
  Click(0, 5);
  EXPECT_EQ(s().m_chain, 7) << "an ignored click does not even reset the chain";
  EXPECT_EQ(s().m_selRow, -1);
  EXPECT_EQ(s().m_pendingSteps, 2);
}

TEST_F(EngineTest, PillarsCannotBePickedInPlay) {
  Start(FlatWith({{0, 0, P}}));
  Click(0, 0);
  EXPECT_EQ(s().m_phase, Idle);
  // The pillar is passed over and the stack behind it is selected.
  g.Click({CellPos{0, 0}, CellPos{1, 1}});
  EXPECT_EQ(s().m_phase, Selected);
  EXPECT_EQ(s().m_selRow, 1);
}

TEST_F(EngineTest, EditorSwapsASelectedPillarWithAStack) {
  Start(FlatWith({{0, 0, P}, {3, 3, 2}}));
  // The flag is what lets a click pick up a pillar; in play the same click does nothing.
  Position(g).m_editMode = 1;
  Click(0, 0);
  EXPECT_EQ(s().m_phase, Selected);
  // The swap happens within the click, with no tick to carry anything.
  Click(3, 3);
  EXPECT_EQ(H(0, 0), 2);
  EXPECT_EQ(H(3, 3), P);
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(s().m_selRow, -1);
}

TEST_F(EngineTest, EditorReleasesASelectedPillarClickedAgain) {
  Start(FlatWith({{0, 0, P}}));
  Position(g).m_editMode = 1;
  Click(0, 0);
  Click(0, 0);
  EXPECT_EQ(s().m_phase, Idle);
  EXPECT_EQ(s().m_selRow, 0) << "the pillar stays recorded so the next tick repaints it";
  EXPECT_EQ(s().m_pendingSteps, 1);
  g.Tick();
  EXPECT_EQ(s().m_pendingSteps, 0);
}

TEST_F(EngineTest, MoveScoresOnlyWhenTheBoardGetsFlatterThanEver) {
  Start(TwoBumps());
  Move(0, 0, 0, 1);
  EXPECT_EQ(s().m_flatScore, 1000);
  EXPECT_EQ(s().m_bestDeviation, 2);
  // Leaves 3 and 5 behind, so four stacks are off by one again.
  Move(2, 2, 2, 3);  // 4 onto 4 makes it rougher
  EXPECT_EQ(s().m_flatScore, 1000);
  // Two stacks are still off, equal to the best of 2, and a tie earns nothing.
  Move(5, 5, 5, 4);  // back to the best so far, not below it
  EXPECT_EQ(s().m_deviation, 2);
  EXPECT_EQ(s().m_flatScore, 1000);
}

}  // namespace
}  // namespace shelfy::testing
