#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board_state.h"
#include "command_table.h"

namespace shelfy {
namespace {

using namespace command;

// The game states the rules are checked in; one column each below.
std::vector<CommandState> States() {
  auto make = [](int phase, bool newGame, bool hide, bool view, bool undo, bool pillars, bool hint,
                 bool bgm, bool sound, bool beginner, bool custom, bool changed, bool toolbar, bool status,
                 bool edit, bool open) {
    CommandState s;
    s.phase = phase;
    s.newGameEnabled = newGame;
    s.hidePillarsEnabled = hide;
    s.viewpointEnabled = view;
    s.undoAvailable = undo;
    s.pillarsShown = pillars;
    s.hintShown = hint;
    s.bgmOn = bgm;
    s.soundOn = sound;
    s.beginnerMode = beginner;
    s.designCustom = custom;
    s.designChanged = changed;
    s.toolbarVisible = toolbar;
    s.statusBarVisible = status;
    s.editMode = edit;
    s.problemOpen = open;
    return s;
  };
  //            phase     new    hide   view   undo   pills  hint   bgm    sound  begin  cust   chg    tb     sb     edit   open
  return {make(Finished, true, false, false, false, true, false, true, true, true, false, false, true, true, false, false),
          make(Idle, true, true, true, true, false, false, false, false, false, false, false, false, true, false, false),
          make(Selected, true, true, true, false, true, true, true, false, true, false, false, true, false, false, true),
          make(Cleared, false, true, true, false, true, false, false, true, false, true, false, true, true, false, false),
          make(Idle, true, true, true, true, true, false, true, true, true, false, true, true, true, true, false),
          make(Finished, false, false, false, false, true, false, false, false, false, false, false, false, false, true, true),
          make(Idle, true, false, false, false, true, true, true, true, true, false, false, true, true, false, true)};
}

// The same states, with nothing left to resolve in some, a solvability
// check running in one, and the board at a scale with room for another (in
// state 3 the window has gone to a screen too small for its scale).
std::vector<CommandState> StatesWithSettling() {
  std::vector<CommandState> states = States();
  for (std::size_t k : {0u, 1u, 2u, 4u, 5u}) states[k].settled = true;
  states[5].checkRunning = true;
  const int scales[][2] = {{1, 1}, {2, 4}, {3, 3}, {4, 2}, {1, 4}, {2, 1}, {3, 3}};
  for (std::size_t k = 0; k < states.size(); ++k) {
    states[k].boardScale = scales[k][0];
    states[k].largestBoardScale = scales[k][1];
  }
  return states;
}

// Both strings need one character for each state, seven in all, because the test indexes them by
// state number. Any character other than 'E' or 'C' counts as no.
struct Expected {
  const char* enabled;  // 'E' where the rule enables the row, one column per state
  const char* checked;  // 'C' where it checks it
};

TEST(CommandTableTest, EnableAndCheckRulesOverGameStates) {
  const std::map<int, Expected> expected = {
      {kNewGame, {"EEE-E-E", "-------"}},
      {kOpenProblem, {"EEE-E-E", "-------"}},
      {kCloseProblem, {"--E--EE", "-------"}},
      {kSaveProblem, {"----E--", "-------"}},
      {kSaveProblemAs, {"----EE-", "-------"}},
      {kHighScores, {"EEEEEEE", "-------"}},
      {kClearHighScores, {"EEEEEEE", "-------"}},
      {kEditProblem, {"EE--EE-", "----CC-"}},
      {kChangeDesign, {"EEEEEEE", "-------"}},
      {kResetDesign, {"---EE--", "-------"}},
      {kExit, {"EEEEEEE", "-------"}},
      {kUndo, {"-E--E--", "-------"}},
      {kToPillar, {"----EE-", "-------"}},
      {kToBooks, {"----EE-", "-------"}},
      {kToolbar, {"EEEEEEE", "C-CCC-C"}},
      {kStatusBar, {"EEEEEEE", "CC-CC-C"}},
      {kGoal, {"-EE---E", "-------"}},
      {kHidePillars, {"-EEEE--", "-C-----"}},
      {kViewpoint, {"-EEEE--", "-------"}},
      {kHint, {"-EE---E", "--C---C"}},
      {kMusic, {"EEEEEEE", "C-C-C-C"}},
      {kEffects, {"EEEEEEE", "C--CC-C"}},
      {kBeginnerMode, {"EEEEEEE", "C-C-C-C"}},
      {kNormalMode, {"EEEEEEE", "-C-C-C-"}},
      {kHelp, {"EEEEEEE", "-------"}},
      {kWebPage, {"EEEEEEE", "-------"}},
      {kAbout, {"EEEEEEE", "-------"}},
      {kDesignButton, {"EEEEEEE", "-------"}},
      {kCheckSolvable, {"----E--", "-------"}},
      {kNextMove, {"--E----", "-------"}},
      {kBoardScale1, {"EEEEEEE", "C---C--"}},
      {kBoardScale2, {"-EEEEEE", "-C---C-"}},
      {kBoardScale3, {"-EE-E-E", "--C---C"}},
      {kBoardScale4, {"-E-EE--", "---C---"}},
      {kStartFromCode, {"EEE-E-E", "-------"}},
      {kCopyProblemCode, {"-EE-EEE", "-------"}},
  };
  ASSERT_EQ(CommandTable().size(), expected.size());
  const std::vector<CommandState> states = StatesWithSettling();
  for (const Command& c : CommandTable()) {
    ASSERT_TRUE(expected.count(c.id)) << c.id;
    // Every row runs a handler, so the rule alone decides.
    EXPECT_NE(HandlerFor(c), nullptr) << c.id;
    const Expected& e = expected.at(c.id);
    for (std::size_t k = 0; k < states.size(); ++k) {
      EXPECT_EQ(IsEnabled(c, states[k]), e.enabled[k] == 'E') << "id " << c.id << " state " << k;
      EXPECT_EQ(IsChecked(c, states[k]), e.checked[k] == 'C') << "id " << c.id << " state " << k;
    }
    // Exactly the rows with a check rule are checkable.
    EXPECT_EQ(c.checked != nullptr, std::string(e.checked).find('C') != std::string::npos) << c.id;
  }
}

// Walks the flat menu list once to sort separators from ids, then again popup by popup. The 7
// separators and 27 ids add up to 34, the end of the last popup, and the half-open ranges follow
// each other without a gap.
TEST(CommandTableTest, MenuTableHoldsEveryMenuCommandOnceInItsPopup) {
  const auto& menu = MenuTable();
  std::vector<int> separators;
  // A multiset, so that a command listed twice is counted twice and fails the count of 1 below.
  // Separators repeat by design and are kept out of it.
  std::multiset<int> ids;
  for (int i = 0; i < kMenuEntries; ++i) {
    if (menu[static_cast<std::size_t>(i)] == kSeparator) {
      separators.push_back(i);
    } else {
      ids.insert(menu[static_cast<std::size_t>(i)]);
    }
  }
  EXPECT_EQ(separators, (std::vector<int>{1, 4, 7, 10, 14, 21, 28}));
  EXPECT_EQ(ids.size(), 27u);
  const std::vector<std::pair<const char*, std::pair<int, int>>> popups = {
      {"ゲーム(&G)", {0, 16}}, {"編集(&E)", {16, 19}}, {"表示(&V)", {19, 26}}, {"オプション(&O)", {26, 31}},
      {"ヘルプ(&H)", {31, 34}}};
  for (int p = 0; p < kPopupCount; ++p) {
    const MenuPopup& popup = Popups()[static_cast<std::size_t>(p)];
    EXPECT_STREQ(popup.title, popups[static_cast<std::size_t>(p)].first);
    EXPECT_EQ(popup.first, popups[static_cast<std::size_t>(p)].second.first);
    EXPECT_EQ(popup.end, popups[static_cast<std::size_t>(p)].second.second);
    for (int i = popup.first; i < popup.end; ++i) {
      const int id = menu[static_cast<std::size_t>(i)];
      if (id == kSeparator) continue;
      EXPECT_EQ(ids.count(id), 1u) << id;
      ASSERT_NE(FindCommand(id), nullptr) << id;
      // The row's own menu number must agree with the popup whose range holds it, as the two are
      // stored separately.
      EXPECT_EQ(FindCommand(id)->menu, p) << id;
    }
  }
  // Items 1 and 12 of the Game menu as the table names them.
  EXPECT_STREQ(FindCommand(menu[2])->text, "問題ファイルを開く(&O)...");
  EXPECT_EQ(FindCommand(menu[12])->icon, 11);
  EXPECT_EQ(FindCommand(kDesignButton)->menu, kNoMenu);
}

// Separators take no icon number: the icon expected for a button is the count of buttons before
// it.
TEST(CommandTableTest, ToolbarButtonsUseMenuIconsZeroToThirteenInOrder) {
  std::vector<int> buttons;
  std::vector<int> separatorsAfter;
  for (int id : ToolbarLayout()) {
    if (id == kSeparator) {
      // Stores how many buttons stand before the separator, not its index in the layout. The
      // expected 1, 3, 8 means one button, then two, then five.
      separatorsAfter.push_back(static_cast<int>(buttons.size()));
      continue;
    }
    const Command* c = FindCommand(id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->icon, static_cast<int>(buttons.size())) << id;
    EXPECT_NE(c->statusText, nullptr) << id;
    EXPECT_NE(c->toolTip, nullptr) << id;
    buttons.push_back(id);
  }
  EXPECT_EQ(buttons.size(), static_cast<std::size_t>(kToolbarButtons));
  EXPECT_EQ(separatorsAfter, (std::vector<int>{1, 3, 8, 11, 12}));
  EXPECT_STREQ(FindCommand(kNewGame)->statusText, "新たにｹﾞｰﾑを開始します");
  EXPECT_STREQ(FindCommand(kDesignButton)->toolTip, "デザインの変更");
  // The design button runs the design menu item's handler.
  EXPECT_EQ(FindCommand(kDesignButton)->handledAs, kChangeDesign);
}

TEST(CommandTableTest, MnemonicsMatchThePlaceInTheOpenPopup) {
  struct Case {
    int popup;
    char16_t typed;
    int position;
  };
  const Case cases[] = {
      {0, u'O', 2}, {0, u'o', 2}, {0, u'N', 0}, {0, u'X', 18}, {0, u'x', 18}, {0, u'D', 14},
      // The added check sits between the design items and exit.
      {0, u'K', 16}, {0, u'k', 16}, {2, u'N', 8},
      // Starting from a code follows the problem files; copying its code
      // ends the edit pop-up.
      {0, u'P', 4}, {0, u'p', 4}, {0, u'C', 3}, {1, u'C', 4}, {1, u'c', 4},
      {0, u'Z', -1}, {0, u'1', -1}, {0, u' ', -1},
      // "(&E)" twice in the View menu: the first wins.
      {2, u'E', 4}, {2, u'e', 4}, {2, u'H', 6}, {2, u'T', 0},
      {1, u'E', 1}, {1, u'U', 0}, {1, u'u', 0},
      {3, u'I', 3}, {3, u'n', 4},
      {4, u'A', 2}, {4, u'H', 0},
      {5, u'N', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MnemonicPosition(c.popup, c.typed), c.position)
        << "popup " << c.popup << " char " << static_cast<int>(c.typed);
  }
}

}  // namespace
}  // namespace shelfy
