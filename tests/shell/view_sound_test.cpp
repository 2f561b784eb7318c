// The real view and engine drive the tune and the effects; a recording
// sound system stands in for the speakers.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <iterator>
#include <memory>

#include "command_table.h"
#include "fake_audio.h"
#include "main_frame.h"
#include "support/shown_frame.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using Calls = std::vector<std::string>;

// Puts a FakeAudio behind the view's sound and compares the calls it logs as text. The number in a
// call names the opened tune and goes up by one with each "open", so "close 1" after "play 2 loop"
// would be the wrong tune.
class ViewSoundTest : public test::ShownFrameTest {
 protected:
  // The device and both switches must be in place before ShowSettled, because showing the window
  // starts the first game and, with music on, its tune.
  void Start(bool bgmOn, bool soundOn) {
    MakeFrame();
    View().Sound().SetAudioDevice(std::make_unique<test::FakeAudio>(m_log));
    View().Sound().SetMusicOn(bgmOn);
    View().Sound().SetEffectsOn(soundOn);
    ShowSettled();
  }
  int Count(const std::string& call) const { return static_cast<int>(std::count(m_log.calls.begin(), m_log.calls.end(), call)); }

  // A loaded game one move from its target: (0,0) holds 5, (0,1) holds 3.
  void StartOneMoveFromTheTarget() {
    // Both boards are level at 4 but for two cells of the loaded one: a book moved from the stack
    // of 5 to the stack of 3 makes both 4, which is the target.
    CellArray heights;
    CellArray target;
    heights.fill(4);
    target.fill(4);
    heights[CellIndex(0, 0)] = 5;
    heights[CellIndex(0, 1)] = 3;
    ASSERT_TRUE(View().Engine().StartLoadedGame(heights, target));
    ASSERT_TRUE(test::WaitSettled(View()));
  }
  // A failed ASSERT ends only this helper and not the test that called it, so later steps still
  // run after a missed click.
  void Click(CellPos cell) { ASSERT_TRUE(test::ClickCell(View(), cell)); }

  test::FakeAudio::Log m_log;
};

TEST_F(ViewSoundTest, TheFirstGamePlaysTheTuneOnlyWithMusicOn) {
  for (const bool on : {true, false}) {
    m_log.calls.clear();
    Start(on, true);
    const Calls want = on ? Calls{"open shelfy.mid", "play 1 loop"} : Calls{};
    EXPECT_EQ(m_log.calls, want) << on;
    // The device gets ready once the window has painted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_log.prepared == 1; }, 10000)) << on;
    // The handle is nonzero just when a tune is open, so with music off it must have stayed 0.
    EXPECT_EQ(View().Sound().m_bgmDevice != 0, on);
    // Takes the frame down before the next pass makes its own; that pass then clears the log
    // first.
    m_frame.reset();
  }
}

TEST_F(ViewSoundTest, ANewGameStartsTheTuneAgainAndAClearedBoardStopsIt) {
  Start(true, true);
  m_log.calls.clear();
  QTest::keyClick(&View(), Qt::Key_F2);
  // A new game closes the running tune without a "stop" before it opens the next, unlike the
  // switch and the cleared board, which stop it first.
  EXPECT_EQ(m_log.calls, (Calls{"close 1", "open shelfy.mid", "play 2 loop"}));
  ASSERT_TRUE(test::WaitSettled(View()));

  // A game from a problem file starts it the same way.
  m_log.calls.clear();
  StartOneMoveFromTheTarget();
  EXPECT_EQ(m_log.calls, (Calls{"close 2", "open shelfy.mid", "play 3 loop"}));
  m_log.calls.clear();
  Click({0, 0});
  Click({0, 1});
  // Every step after it finds the board cleared and nothing open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return std::count(m_log.calls.begin(), m_log.calls.end(), "close 3") > 0; }, 10000));
  // Lets the steps after the first "close 3" run out before the log is read, so a second stop or
  // close would show up in it.
  ASSERT_TRUE(test::WaitSettled(View()));
  Calls music;
  // The effects are left out because how many of them the two clicks and the steps after them make
  // is not fixed; only the order of the music calls is.
  std::copy_if(m_log.calls.begin(), m_log.calls.end(), std::back_inserter(music),
               [](const std::string& c) { return c != "effect ton.wav"; });
  EXPECT_EQ(music, (Calls{"stop 3", "close 3"}));
  EXPECT_EQ(View().Sound().m_bgmDevice, 0);
  // Music switched on over the cleared board stays silent.
  View().Sound().ToggleMusic();
  // The first call switched the music off and this one switches it on again. The log has not been
  // cleared since before the clicks, so the count of zero covers the clearing of the board too.
  View().Sound().ToggleMusic();
  EXPECT_EQ(std::count_if(m_log.calls.begin(), m_log.calls.end(), [](const std::string& c) { return c.rfind("open", 0) == 0; }), 0);
}

TEST_F(ViewSoundTest, TheMusicSwitchStopsAndRestartsTheTuneDuringAGame) {
  Start(true, true);
  m_log.calls.clear();
  View().Sound().ToggleMusic();
  EXPECT_EQ(View().Sound().MusicOn(), 0);
  View().Sound().ToggleMusic();
  EXPECT_EQ(View().Sound().MusicOn(), 1);
  // Switching on opens the tune afresh as number 2; the stopped one is not resumed.
  EXPECT_EQ(m_log.calls, (Calls{"stop 1", "close 1", "open shelfy.mid", "play 2 loop"}));
}

TEST_F(ViewSoundTest, TheOptionsMenuCommandsWorkTheSwitchesAndShowThem) {
  Start(true, true);
  m_log.calls.clear();
  struct Step {
    int command;
    Calls calls;
    bool musicChecked, effectsChecked;
  };
  using command::kEffects;
  using command::kMusic;
  // The steps build on each other and pass through all four settings of the two switches. The
  // effects switch makes no call of its own, hence its empty lists.
  const Step steps[] = {
      {kMusic, {"stop 1", "close 1"}, false, true},
      {kEffects, {}, false, false},
      {kMusic, {"open shelfy.mid", "play 2 loop"}, true, false},
      {kEffects, {}, true, true},
  };
  for (const Step& step : steps) {
    m_log.calls.clear();
    m_frame->ExecuteCommand(step.command);
    EXPECT_EQ(m_log.calls, step.calls) << step.command;
    // ExecuteCommand works the switch; the check marks are compared after this has brought the
    // menu up to date.
    m_frame->UpdateActions();
    EXPECT_TRUE(m_frame->MenuAction(kMusic)->isEnabled());
    EXPECT_TRUE(m_frame->MenuAction(kEffects)->isEnabled());
    EXPECT_EQ(m_frame->MenuAction(kMusic)->isChecked(), step.musicChecked) << step.command;
    EXPECT_EQ(m_frame->MenuAction(kEffects)->isChecked(), step.effectsChecked) << step.command;
  }
}

TEST_F(ViewSoundTest, SelectingAStackSoundsOnlyWithEffectsOn) {
  for (const bool on : {true, false}) {
    m_log.calls.clear();
    // With music off the log holds no tune calls, so the silent case can ask for an empty log.
    Start(false, on);
    const std::optional<test::Move> move = test::FindLegalMove(View());
    ASSERT_TRUE(move.has_value());
    Click(move->source);
    // Waits until the selection has been worked through and drawn, so that a sound made late would
    // still be in the log.
    ASSERT_TRUE(QTest::qWaitFor([&] { return View().State().m_pendingSteps == 0 && !View().Engine().RepaintPending(); }, 5000));
    if (on) {
      EXPECT_GE(Count("effect ton.wav"), 1);
    } else {
      EXPECT_EQ(m_log.calls, Calls{});
    }
    m_frame.reset();
  }
}

}  // namespace
}  // namespace shelfy
