// When the tune starts and stops and when the effects sound, against a
// sound system that records the calls.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fake_audio.h"
#include "sound_control.h"

namespace shelfy {
namespace {

using Calls = std::vector<std::string>;

// The game phase the event meets.
enum class Phase { kPlaying, kCleared, kEditing, kNoGame };

// Builds a board in the wanted phase and a SoundControl that reads it. The order of the members
// matters: sound is built on state and its device is given the log, so sound comes last and is
// destroyed first, while both still exist.
struct SoundFixture {
  explicit SoundFixture(Phase phase, bool bgmOn = true, bool soundOn = true) {
    sound.SetAudioDevice(std::make_unique<test::FakeAudio>(log));
    state.m_target.fill(4);
    state.m_heights.fill(4);
    // Heights equal to the target everywhere mean a cleared board, so one cell at 5 against a
    // target of 4 is enough to make the other phases uncleared. What then tells kNoGame from
    // kPlaying is the game tick, which is off.
    if (phase != Phase::kCleared) state.m_heights[0] = 5;
    state.m_gameTickActive = phase == Phase::kPlaying || phase == Phase::kEditing;
    state.m_editMode = phase == Phase::kEditing;
    sound.SetMusicOn(bgmOn);
    sound.SetEffectsOn(soundOn);
  }
  // The tune a game start opened, as if the game had begun with music on.
  void OpenTune() {
    // The first tune gets the number 1. Clearing the log afterwards keeps this open and play out
    // of the lists a test compares, but the numbering goes on, so the next tune opened is 2.
    ASSERT_TRUE(sound.OpenMusic());
    ASSERT_TRUE(sound.PlayMusic());
    log.calls.clear();
  }

  BoardState state;
  test::FakeAudio::Log log;
  SoundControl sound{state};
};

// One row of the music table: the state before the event, the event, then the exact device calls
// in order and the state after it. An empty list means the device must not be touched.
struct EventCase {
  const char* name;
  Phase phase;
  bool bgmOn;
  bool tuneOpen;  // a tune is open when the event comes
  std::function<void(SoundControl&)> event;
  Calls calls;
  bool bgmOnAfter;
  bool tuneOpenAfter;
};

// Plain functions with one signature, so that the rows below can name their event.
void GameStarted(SoundControl& s) { s.MusicGameStarted(); }
void ClearedStep(SoundControl& s) { s.MusicClearedStep(); }
void EditorEntered(SoundControl& s) { s.MusicEditorEntered(); }
void EditorLeft(SoundControl& s) { s.MusicEditorLeft(); }
void ToggleMusic(SoundControl& s) { s.ToggleMusic(); }

// The number in a call is the tune's: a row that begins with an open tune has used up 1, so the
// restart closes 1 and plays 2. That restart closes without a stop, while the rows that end the
// music stop first and then close.
const EventCase kEvents[] = {
    {"game start plays the tune", Phase::kPlaying, true, false, GameStarted, {"open shelfy.mid", "play 1 loop"}, true, true},
    {"game start with music off is silent", Phase::kPlaying, false, false, GameStarted, {}, false, false},
    {"a new game over the open tune starts it again", Phase::kPlaying, true, true, GameStarted,
     {"close 1", "open shelfy.mid", "play 2 loop"}, true, true},
    {"a cleared board stops and closes the tune", Phase::kCleared, true, true, ClearedStep, {"stop 1", "close 1"}, true, false},
    {"a cleared board with no tune open asks nothing", Phase::kCleared, true, false, ClearedStep, {}, true, false},
    {"a cleared board with music off asks nothing", Phase::kCleared, false, false, ClearedStep, {}, false, false},
    {"entering the editor stops the tune", Phase::kEditing, true, true, EditorEntered, {"stop 1", "close 1"}, true, false},
    {"entering the editor with nothing open asks nothing", Phase::kEditing, true, false, EditorEntered, {}, true, false},
    {"leaving the editor during a game plays again", Phase::kPlaying, true, false, EditorLeft, {"open shelfy.mid", "play 1 loop"}, true, true},
    {"leaving the editor on a cleared board stays silent", Phase::kCleared, true, false, EditorLeft, {}, true, false},
    {"leaving the editor outside a game stays silent", Phase::kNoGame, true, false, EditorLeft, {}, true, false},
    {"leaving the editor with music off stays silent", Phase::kPlaying, false, false, EditorLeft, {}, false, false},
    {"music off during a game stops the tune", Phase::kPlaying, true, true, ToggleMusic, {"stop 1", "close 1"}, false, false},
    {"music off with nothing open only clears the switch", Phase::kCleared, true, false, ToggleMusic, {}, false, false},
    {"music on during a game plays from the start", Phase::kPlaying, false, false, ToggleMusic, {"open shelfy.mid", "play 1 loop"}, true, true},
    {"music on while cleared waits for the next game", Phase::kCleared, false, false, ToggleMusic, {}, true, false},
    {"music on in the editor waits for the next game", Phase::kEditing, false, false, ToggleMusic, {}, true, false},
    {"music on outside a game waits for the next game", Phase::kNoGame, false, false, ToggleMusic, {}, true, false},
};

TEST(SoundControl, MusicFollowsTheGame) {
  for (const EventCase& c : kEvents) {
    // Music starts switched on so that the tune can be opened as in a running game; the row's own
    // switch is set just before the event. SetMusicOn has to stay silent here, since a device call
    // from it would show up in the compared list.
    SoundFixture f(c.phase, true);
    if (c.tuneOpen) f.OpenTune();
    f.sound.SetMusicOn(c.bgmOn);
    c.event(f.sound);
    EXPECT_EQ(f.log.calls, c.calls) << c.name;
    EXPECT_EQ(f.sound.MusicOn(), c.bgmOnAfter) << c.name;
    // A device number of 0 stands for no open tune.
    EXPECT_EQ(f.sound.m_bgmDevice != 0, c.tuneOpenAfter) << c.name;
  }
}

TEST(SoundControl, SwitchingMusicOffAndOnRestartsTheTune) {
  SoundFixture f(Phase::kPlaying);
  f.OpenTune();
  f.sound.ToggleMusic();
  f.sound.ToggleMusic();
  // Switching on again opens the file anew under the number 2 instead of resuming tune 1, so the
  // music begins from the start.
  EXPECT_EQ(f.log.calls, (Calls{"stop 1", "close 1", "open shelfy.mid", "play 2 loop"}));
  EXPECT_EQ(f.sound.m_bgmDevice, 2);
}

TEST(SoundControl, OperationsAnswerLikeASequencer) {
  SoundFixture f(Phase::kPlaying);
  // Nothing open.
  EXPECT_FALSE(f.sound.PlayMusic());
  // With nothing open, stopping and closing succeed because there is nothing left to do, whereas
  // playing and rewinding fail for want of a tune. None of the four reaches the device, as the
  // empty log shows.
  EXPECT_TRUE(f.sound.StopMusic());
  EXPECT_FALSE(f.sound.RewindMusic());
  EXPECT_TRUE(f.sound.CloseMusic());
  EXPECT_TRUE(f.log.calls.empty());
  // A failed open keeps nothing.
  f.log.openSucceeds = false;
  EXPECT_FALSE(f.sound.OpenMusic());
  EXPECT_EQ(f.sound.m_bgmDevice, 0);
  // A refused play closes the tune at once.
  f.log.openSucceeds = true;
  f.log.playSucceeds = false;
  // Drops whatever the failed open logged. That open used up no number, so the tune opened next is
  // still 1.
  f.log.calls.clear();
  ASSERT_TRUE(f.sound.OpenMusic());
  EXPECT_FALSE(f.sound.PlayMusic());
  EXPECT_EQ(f.log.calls, (Calls{"open shelfy.mid", "play 1 loop", "close 1"}));
  EXPECT_EQ(f.sound.m_bgmDevice, 0);
}

TEST(SoundControl, CompletionNotices) {
  struct Case {
    const char* name;
    MusicEnd end;
    int loop;
    bool forOpenTune;
    bool handled;
    Calls calls;
    bool openAfter;
  };
  // A notice counts only if its number is that of the tune now open. In the last two rows tune 2
  // is playing when a notice for tune 1 arrives: it must be reported as not handled and leave the
  // new tune open, even when it tells of a failure.
  const Case cases[] = {
      {"the end of a looping tune starts it again", MusicEnd::kSuccessful, 1, true, true, {"stop 1", "rewind 1", "play 1 loop"}, true},
      {"the end of a tune played once closes it", MusicEnd::kSuccessful, 0, true, true, {"stop 1", "close 1"}, false},
      {"stopped by the program: nothing", MusicEnd::kAborted, 1, true, true, {}, true},
      {"a failure closes the tune", MusicEnd::kFailed, 1, true, true, {"close 1"}, false},
      {"a notice for a tune closed since is ignored", MusicEnd::kSuccessful, 1, false, false, {}, true},
      {"a failure for a tune closed since is ignored", MusicEnd::kFailed, 1, false, false, {}, true},
  };
  for (const Case& c : cases) {
    SoundFixture f(Phase::kPlaying);
    // The flag is set before the tune is opened and has to survive that: the row with 0 expects
    // the end of the tune to close it rather than rewind it.
    f.sound.m_bgmLoop = c.loop;
    f.OpenTune();
    // Taken before a second game can start, so that it still names the first tune when the notice
    // is delivered.
    const MusicId id = f.sound.m_bgmDevice;
    if (!c.forOpenTune) {
      // A second game opened a new tune; the notice is for the first.
      f.sound.MusicGameStarted();
      // The new game has logged its own close, open and play, which are no part of the answer to
      // the notice.
      f.log.calls.clear();
    }
    EXPECT_EQ(f.sound.OnMusicNotice(c.end, id), c.handled) << c.name;
    EXPECT_EQ(f.log.calls, c.calls) << c.name;
    EXPECT_EQ(f.sound.m_bgmDevice != 0, c.openAfter) << c.name;
  }
}

TEST(SoundControl, TheDevicesNoticesReachIt) {
  SoundFixture f(Phase::kPlaying);
  f.OpenTune();
  ASSERT_TRUE(f.log.notice);
  // Calls the notice hook as the device would, instead of OnMusicNotice directly, so this fails if
  // SoundControl does not connect itself to the device it is given. A failure closes the tune
  // without stopping it first.
  f.log.notice(MusicEnd::kFailed, f.sound.m_bgmDevice);
  EXPECT_EQ(f.log.calls, Calls{"close 1"});
  EXPECT_EQ(f.sound.m_bgmDevice, 0);
}

TEST(SoundControl, EffectsSoundOnlyWhileSwitchedOn) {
  for (const bool on : {true, false}) {
    SoundFixture f(Phase::kPlaying, true, on);
    f.sound.PlayEffect("ton.wav");
    f.sound.PlayEffect("fanfare.wav");
    const Calls want = on ? Calls{"effect ton.wav", "effect fanfare.wav"} : Calls{};
    EXPECT_EQ(f.log.calls, want) << on;
  }
}

TEST(SoundControl, EffectsSwitchFlipsAndLeavesTheMusicAlone) {
  SoundFixture f(Phase::kPlaying, true, true);
  f.OpenTune();
  f.sound.ToggleEffects();
  EXPECT_FALSE(f.sound.EffectsOn());
  f.sound.PlayEffect("ton.wav");
  f.sound.ToggleEffects();
  EXPECT_TRUE(f.sound.EffectsOn());
  f.sound.PlayEffect("ton.wav");
  // Two effects were asked for and one sounded: the first fell while the switch was off and is
  // dropped, not kept for later. The list also shows that neither flip sent the music a call.
  EXPECT_EQ(f.log.calls, Calls{"effect ton.wav"});
  EXPECT_NE(f.sound.m_bgmDevice, 0);
}

}  // namespace
}  // namespace shelfy
