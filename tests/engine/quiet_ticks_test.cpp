// The ticks a host may run late and together: checked against what running
// them really does, in play and in the few positions where the count must be
// exact so the host wakes at the right tick.
#include <sstream>

#include "engine_fixture.h"

namespace shelfy::testing {
namespace {

// A headless game that counts every call the engine makes on its host.
class CountingGame : public HeadlessGame {
 public:
  using HeadlessGame::HeadlessGame;
  int m_calls = 0;

  void StartGameTimer(TickPeriod p) override { ++m_calls, HeadlessGame::StartGameTimer(p); }
  void StopGameTimer() override { ++m_calls, HeadlessGame::StopGameTimer(); }
  void RequestRepaintCells(std::span<const CellLevel> b) override { ++m_calls, HeadlessGame::RequestRepaintCells(b); }
  void RequestRepaintCharacter() override { ++m_calls, HeadlessGame::RequestRepaintCharacter(); }
  void RequestRepaintAll() override { ++m_calls, HeadlessGame::RequestRepaintAll(); }
  void RepaintNow() override { ++m_calls, HeadlessGame::RepaintNow(); }
  void SetStatusText(const std::string& t) override { ++m_calls, HeadlessGame::SetStatusText(t); }
  bool AskYesNo(const std::string& q) override { return ++m_calls, HeadlessGame::AskYesNo(q); }
  void MusicGameStarted() override { ++m_calls, HeadlessGame::MusicGameStarted(); }
  void MusicClearedStep() override { ++m_calls, HeadlessGame::MusicClearedStep(); }
  void ResetViewpoint() override { ++m_calls, HeadlessGame::ResetViewpoint(); }
  void LeaveEditor(bool a) override { ++m_calls, HeadlessGame::LeaveEditor(a); }
  void ForgetProblemFile() override { ++m_calls, HeadlessGame::ForgetProblemFile(); }
  void RecordFinishedGame(int s, int c) override { ++m_calls, HeadlessGame::RecordFinishedGame(s, c); }
  void CommandStatesChanged() override { ++m_calls, HeadlessGame::CommandStatesChanged(); }
};

// Everything a tick could change or tell, but for the two tick counters.
struct Trace {
  BoardState state;
  bool repaintPending = false;
  int calls = 0;
  int draw = 0;  // the generator's next draw, taken from a copy

  explicit Trace(CountingGame& g)
      : state(g.State()), repaintPending(g.Engine().RepaintPending()), calls(g.m_calls), draw(Random(g.Rng()).Next()) {
    state.m_cheerTick = 0;
    state.m_pillarTicks = 0;
  }
  bool operator==(const Trace& o) const {
    return state == o.state && repaintPending == o.repaintPending && calls == o.calls && draw == o.draw;
  }
};

// Ticks the engine itself, as a host does: the headless game's own tick
// would paint in between.
void RawTick(CountingGame& g) { g.Engine().GameTick(); }

// Runs the ticks the engine calls quiet and checks that they are.
::testing::AssertionResult QuietAsClaimed(CountingGame& g, int quiet) {
  const Trace before(g);
  for (int k = 0; k < quiet; ++k) {
    RawTick(g);
    if (!(Trace(g) == before)) return ::testing::AssertionFailure() << "tick " << k + 1 << " of " << quiet << " mattered";
  }
  return ::testing::AssertionSuccess();
}

constexpr int kLimit = 400;

TEST(QuietTicks, WhatTheyClaimHoldsAllThroughRandomPlay) {
  int claims = 0;
  int longClaims = 0;
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    CountingGame g(seed);
    Random rng(seed * 31u + 7u);
    g.Engine().SetBeginnerMode(seed % 3 == 0);
    ASSERT_TRUE(g.NewGame());
    for (int step = 0; step < 400; ++step) {
      const int r = rng.Below(10);
      if (r < 4) {
        g.Click({CellPos{rng.Below(kBoardSide), rng.Below(kBoardSide)}});
      } else if (r < 5) {
        g.RightClick();
      } else {
        for (int t = rng.Below(40); t > 0; --t) g.Tick();
      }
      // A view paints later than it asks: sometimes the paint is still owed.
      const bool owed = rng.Below(3) == 0 && !g.Engine().RepaintPending();
      if (owed) GameAccess::RepaintPending(g.Engine()) = 1;
      const int quiet = g.Engine().QuietTicks(kLimit);
      ASSERT_GE(quiet, 0);
      ASSERT_LE(quiet, kLimit);
      ASSERT_TRUE(QuietAsClaimed(g, quiet)) << "seed " << seed << " step " << step;
      ++claims;
      if (quiet >= 100) ++longClaims;
      if (owed && g.Engine().RepaintPending()) g.Engine().OnPainted();
    }
  }
  // Most of the time a game waits for the player: those waits must be long.
  EXPECT_GT(longClaims, claims / 4) << longClaims << " of " << claims;
}

enum class Setup { kWaiting, kCheering, kCheeringPaintOwed, kSelected, kEditor, kPaused, kCleared };

struct Case {
  const char* name;
  Setup setup;
  bool beginner;
  int cheerTick;
  int pillarTicks;
  int expected;  // kLimit: none of them matters
};

TEST(QuietTicks, CountExactlyToTheFirstTickThatMatters) {
  const Case cases[] = {
      {"beginner, waiting", Setup::kWaiting, true, 0, 17, kLimit},
      {"normal, waiting", Setup::kWaiting, false, 2, 100, 199},
      {"normal, pillar counter at its period", Setup::kWaiting, false, 0, 300, 299},
      {"normal, pillar counter just started", Setup::kWaiting, false, 0, 0, 299},
      {"cheering at its first frame", Setup::kCheering, true, 0, 5, 3},
      {"cheering, one tick to its next frame", Setup::kCheering, true, 3, 5, 0},
      {"cheering, normal mode", Setup::kCheering, false, 1, 298, 1},
      {"cheering with its paint owed", Setup::kCheeringPaintOwed, true, 3, 5, kLimit},
      {"a stack selected, its redraw due", Setup::kSelected, true, 0, 5, 0},
      {"in the editor", Setup::kEditor, false, 0, 100, kLimit},
      {"ticks paused for a dialog", Setup::kPaused, false, 0, 100, kLimit},
      {"a cleared board", Setup::kCleared, true, 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingGame g(5);
    g.Engine().SetBeginnerMode(c.beginner);
    ASSERT_TRUE(g.Load(TwoBumps()));
    ASSERT_TRUE(g.Settle());
    BoardState& s = Position(g);
    switch (c.setup) {
      case Setup::kWaiting: break;
      case Setup::kCheering: s.m_cheer = 1; break;
      case Setup::kCheeringPaintOwed:
        s.m_cheer = 1;
        GameAccess::RepaintPending(g.Engine()) = 1;
        break;
      case Setup::kSelected: g.Click({CellPos{0, 0}}); break;
      case Setup::kEditor:
        s.m_editMode = 1;
        g.RightClick();  // the engine tells the host of its new facts
        break;
      case Setup::kPaused: g.Engine().PauseTicks(); break;
      case Setup::kCleared: s.m_heights = s.m_target; break;
    }
    s.m_cheerTick = c.cheerTick;
    s.m_pillarTicks = c.pillarTicks;
    const int quiet = g.Engine().QuietTicks(kLimit);
    EXPECT_EQ(quiet, c.expected);
    ASSERT_TRUE(QuietAsClaimed(g, quiet));
    if (quiet < kLimit) {
      const Trace before(g);
      RawTick(g);
      EXPECT_FALSE(Trace(g) == before) << "the tick after the quiet ones";
    }
  }
  CountingGame g(5);
  ASSERT_TRUE(g.Load(TwoBumps()));
  EXPECT_EQ(g.Engine().QuietTicks(0), 0);
}

}  // namespace
}  // namespace shelfy::testing
