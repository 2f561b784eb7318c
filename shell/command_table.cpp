/*
 * Describes the commands, menus, toolbar and shortcuts as constant tables joined by command id,
 * and answers questions about them. The rules at the top take a CommandState and stand in the
 * table rows as functions, which IsEnabled and IsChecked call. PopupItems merges the base menu
 * with the added entries, and MnemonicPosition searches that merged list, so both count positions
 * alike. The tables live as long as the program, so the spans, references and pointers handed out
 * stay valid.
 */
#include "command_table.h"

#include <algorithm>

#include "board_state.h"
#include "main_frame.h"
#include "ui_text.h"

namespace shelfy {

namespace {

bool InPlay(const CommandState& s) { return PhaseInPlay(s.phase); }

// These rules read nothing but the state they are given, so a menu item and a toolbar button
// judged on the same state agree.
bool NewGameEnabled(const CommandState& s) { return s.newGameEnabled; }
bool ProblemOpen(const CommandState& s) { return s.problemOpen; }
// Stricter than Editing: saving needs a phase in play as well, while saving under a name needs
// only the editor.
bool InPlayAndEditing(const CommandState& s) { return InPlay(s) && s.editMode; }
// Serves twice for the editor command's row and others: as the enabling rule of editor commands
// and as the check mark that shows the editor is on.
bool Editing(const CommandState& s) { return s.editMode; }
// The editor waits for the collapse after a clear to end.
bool EditorReachable(const CommandState& s) { return s.editMode || (!s.problemOpen && s.phase != Cleared); }
// Either sign is enough. CChangeDesign::accept raises the change flags and does not touch
// m_designCustom itself, so a design just taken can be reset through designChanged alone.
bool DesignResettable(const CommandState& s) { return s.designCustom || s.designChanged; }
bool UndoAvailable(const CommandState& s) { return s.undoAvailable; }
bool ToolbarVisible(const CommandState& s) { return s.toolbarVisible; }
bool StatusBarVisible(const CommandState& s) { return s.statusBarVisible; }
bool InPlayNotEditing(const CommandState& s) { return InPlay(s) && !s.editMode; }
bool HidePillarsEnabled(const CommandState& s) { return s.hidePillarsEnabled; }
// Inverted because the command is about hiding: the mark is set while the pillars are not shown.
bool PillarsHidden(const CommandState& s) { return !s.pillarsShown; }
bool ViewpointEnabled(const CommandState& s) { return s.viewpointEnabled; }
bool HintShown(const CommandState& s) { return s.hintShown; }
bool BgmOn(const CommandState& s) { return s.bgmOn; }
bool SoundOn(const CommandState& s) { return s.soundOn; }
bool BeginnerMode(const CommandState& s) { return s.beginnerMode; }
// The exact opposite of BeginnerMode, so one and only one of the two mode commands carries the
// mark.
bool NormalMode(const CommandState& s) { return !s.beginnerMode; }
// Asks for a settled board as well, since a next move worked out while books or pillars are still
// moving would be for an arrangement about to change.
bool SettledBeginnerPlay(const CommandState& s) {
  return InPlay(s) && !s.editMode && s.beginnerMode && s.settled;
}
// Also off while a check is running, so the command cannot start a second one beside it.
bool EditingAndSettled(const CommandState& s) { return s.editMode && s.settled && !s.checkRunning; }
// A size is offered while the window has room for it; the size in use stays.
template <int kScale>
bool BoardScaleFits(const CommandState& s) { return kScale <= s.largestBoardScale || kScale == s.boardScale; }
// Table rows hold functions of the state alone, so the scale is a template argument and each row
// names its own instance.
template <int kScale>
bool BoardScaleIs(const CommandState& s) { return s.boardScale == kScale; }
// There is an arrangement to share: a game's, or the editor's board.
bool ArrangementShown(const CommandState& s) { return InPlay(s) || s.editMode; }

using namespace command;
using F = CMainFrame;

// A row with a null handler names the row it is handled as.
const Command kCommands[] = {
    // id, menu, text, icon, handler, enabled, checked, status text, tooltip, handled as
    {kNewGame, 0, QT_TRANSLATE_NOOP("Shelfy", "新規ゲーム(&N)"), 0, &F::OnNewGame, NewGameEnabled, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "新たにｹﾞｰﾑを開始します"), QT_TRANSLATE_NOOP("Shelfy", "新規ｹﾞｰﾑ"), kNewGame},
    {kOpenProblem, 0, QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを開く(&O)..."), 1, &F::OnOpenProblem, NewGameEnabled, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを開きます"), QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを開く"), kOpenProblem},
    {kCloseProblem, 0, QT_TRANSLATE_NOOP("Shelfy", "問題ファイルを閉じる(&C)"), kNoIcon, &F::OnCloseProblem, ProblemOpen, nullptr,
     nullptr, nullptr, kCloseProblem},
    {kSaveProblem, 0, QT_TRANSLATE_NOOP("Shelfy", "問題ファイル保存(&S)..."), 2, &F::OnSaveProblem, InPlayAndEditing, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "現在の本の配置を問題ファイルとして保存します"), QT_TRANSLATE_NOOP("Shelfy", "問題ファイル保存"), kSaveProblem},
    {kSaveProblemAs, 0, QT_TRANSLATE_NOOP("Shelfy", "名前をつけて問題ファイル保存(&A)..."), 2, &F::OnSaveProblemAs, Editing, nullptr,
     nullptr, nullptr, kSaveProblemAs},
    {kHighScores, 0, QT_TRANSLATE_NOOP("Shelfy", "ハイスコア(&H)"), 12, &F::OnHighScores, nullptr, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "Shelfyのハイスコアを表示します"), QT_TRANSLATE_NOOP("Shelfy", "ハイスコア"), kHighScores},
    {kClearHighScores, 0, QT_TRANSLATE_NOOP("Shelfy", "ハイスコアの消去(&L)"), kNoIcon, &F::OnClearHighScores, nullptr, nullptr,
     nullptr, nullptr, kClearHighScores},
    {kEditProblem, 0, QT_TRANSLATE_NOOP("Shelfy", "問題の編集(&E)"), 8, &F::OnEditProblem, EditorReachable, Editing,
     QT_TRANSLATE_NOOP("Shelfy", "問題の本の配置を編集します"), QT_TRANSLATE_NOOP("Shelfy", "問題の編集"), kEditProblem},
    {kChangeDesign, 0, QT_TRANSLATE_NOOP("Shelfy", "デザインを変更する(&I)..."), 11, &F::OnChangeDesign, nullptr, nullptr,
     nullptr, nullptr, kChangeDesign},
    {kResetDesign, 0, QT_TRANSLATE_NOOP("Shelfy", "デザインをデフォルトに戻す(&D)"), kNoIcon, &F::OnResetDesign, DesignResettable,
     nullptr, nullptr, nullptr, kResetDesign},
    {kExit, 0, QT_TRANSLATE_NOOP("Shelfy", "Shelfyの終了(&X)"), kNoIcon, &F::OnExit, nullptr, nullptr, nullptr, nullptr, kExit},
    {kUndo, 1, QT_TRANSLATE_NOOP("Shelfy", "元に戻す(&U)"), 7, &F::OnUndo, UndoAvailable, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "直前の操作を取り消して元の状態に戻します"), QT_TRANSLATE_NOOP("Shelfy", "元に戻す"), kUndo},
    {kToPillar, 1, QT_TRANSLATE_NOOP("Shelfy", "石柱に変更(&E)"), 9, &F::OnToPillar, Editing, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "選択した位置の本を石柱に変更します"), QT_TRANSLATE_NOOP("Shelfy", "石柱に変更"), kToPillar},
    {kToBooks, 1, QT_TRANSLATE_NOOP("Shelfy", "本に変更(&B)"), 10, &F::OnToBooks, Editing, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "選択した位置の石柱を本に変更します"), QT_TRANSLATE_NOOP("Shelfy", "本に変更"), kToBooks},
    {kToolbar, 2, QT_TRANSLATE_NOOP("Shelfy", "ツールバー(&T)"), kCheckIcon, &F::OnToolbar, nullptr, ToolbarVisible, nullptr, nullptr, kToolbar},
    {kStatusBar, 2, QT_TRANSLATE_NOOP("Shelfy", "ステータスバー(&S)"), kCheckIcon, &F::OnStatusBar, nullptr, StatusBarVisible, nullptr, nullptr,
     kStatusBar},
    {kGoal, 2, QT_TRANSLATE_NOOP("Shelfy", "目標の表示・非表示(&G)"), 4, &F::OnGoal, InPlayNotEditing, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "目標の本の配置を表示あるいは非表示にします"), QT_TRANSLATE_NOOP("Shelfy", "目標の表示・非表示"), kGoal},
    {kHidePillars, 2, QT_TRANSLATE_NOOP("Shelfy", "石柱の一時非表示(&E)"), 3, &F::OnHidePillars, HidePillarsEnabled, PillarsHidden,
     QT_TRANSLATE_NOOP("Shelfy", "石柱を一時非表示にします"), QT_TRANSLATE_NOOP("Shelfy", "石柱の一時非表示"), kHidePillars},
    {kViewpoint, 2, QT_TRANSLATE_NOOP("Shelfy", "視点の変更(&V)"), 6, &F::OnViewpoint, ViewpointEnabled, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "表示の視点を変更します"), QT_TRANSLATE_NOOP("Shelfy", "視点変更"), kViewpoint},
    {kHint, 2, QT_TRANSLATE_NOOP("Shelfy", "ヒント(&H)"), 5, &F::OnHint, InPlayNotEditing, HintShown, QT_TRANSLATE_NOOP("Shelfy", "ヒントを表示します"), QT_TRANSLATE_NOOP("Shelfy", "ヒント"), kHint},
    {kMusic, 3, QT_TRANSLATE_NOOP("Shelfy", "ＢＧＭを鳴らす(&B)"), kCheckIcon, &F::OnMusic, nullptr, BgmOn, nullptr, nullptr, kMusic},
    {kEffects, 3, QT_TRANSLATE_NOOP("Shelfy", "効果音を鳴らす(&S)"), kCheckIcon, &F::OnEffects, nullptr, SoundOn, nullptr, nullptr, kEffects},
    {kBeginnerMode, 3, QT_TRANSLATE_NOOP("Shelfy", "初心者モード(&I)"), kCheckIcon, &F::OnBeginnerMode, nullptr, BeginnerMode, nullptr, nullptr,
     kBeginnerMode},
    {kNormalMode, 3, QT_TRANSLATE_NOOP("Shelfy", "通常モード(&N)"), kCheckIcon, &F::OnNormalMode, nullptr, NormalMode, nullptr, nullptr,
     kNormalMode},
    {kHelp, 4, QT_TRANSLATE_NOOP("Shelfy", "Shelfy for Windowsのヘルプ(&H)..."), 13, &F::OnHelp, nullptr, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "Shelfyのヘルプを表示します"), QT_TRANSLATE_NOOP("Shelfy", "Shelfyのヘルプ"), kHelp},
    {kWebPage, 4, QT_TRANSLATE_NOOP("Shelfy", "LumenfoldのWebページ(&I)..."), kNoIcon, &F::OnWebPage, nullptr, nullptr, nullptr, nullptr,
     kWebPage},
    {kAbout, 4, QT_TRANSLATE_NOOP("Shelfy", "バージョン情報(&A)..."), kNoIcon, &F::OnAbout, nullptr, nullptr, nullptr, nullptr, kAbout},
    {kDesignButton, kNoMenu, nullptr, 11, nullptr, nullptr, nullptr,
     QT_TRANSLATE_NOOP("Shelfy", "画像ファイルを読みこみデザインを変更します"), QT_TRANSLATE_NOOP("Shelfy", "デザインの変更"), kChangeDesign},
    {kCheckSolvable, 0, QT_TRANSLATE_NOOP("Shelfy", "解けるか確認(&K)..."), kNoIcon, &F::OnCheckSolvable, EditingAndSettled, nullptr, nullptr,
     nullptr, kCheckSolvable},
    {kNextMove, 2, QT_TRANSLATE_NOOP("Shelfy", "次の一手(&N)"), kNoIcon, &F::OnNextMove, SettledBeginnerPlay, nullptr, nullptr, nullptr,
     kNextMove},
    {kBoardScale1, 2, QT_TRANSLATE_NOOP("Shelfy", "表示サイズ 1倍(&1)"), kNoIcon, &F::OnBoardScale1, BoardScaleFits<1>, BoardScaleIs<1>,
     QT_TRANSLATE_NOOP("Shelfy", "盤面を元の大きさで表示します"), nullptr, kBoardScale1},
    {kBoardScale2, 2, QT_TRANSLATE_NOOP("Shelfy", "表示サイズ 2倍(&2)"), kNoIcon, &F::OnBoardScale2, BoardScaleFits<2>, BoardScaleIs<2>,
     QT_TRANSLATE_NOOP("Shelfy", "盤面を2倍の大きさで表示します"), nullptr, kBoardScale2},
    {kBoardScale3, 2, QT_TRANSLATE_NOOP("Shelfy", "表示サイズ 3倍(&3)"), kNoIcon, &F::OnBoardScale3, BoardScaleFits<3>, BoardScaleIs<3>,
     QT_TRANSLATE_NOOP("Shelfy", "盤面を3倍の大きさで表示します"), nullptr, kBoardScale3},
    {kBoardScale4, 2, QT_TRANSLATE_NOOP("Shelfy", "表示サイズ 4倍(&4)"), kNoIcon, &F::OnBoardScale4, BoardScaleFits<4>, BoardScaleIs<4>,
     QT_TRANSLATE_NOOP("Shelfy", "盤面を4倍の大きさで表示します"), nullptr, kBoardScale4},
    {kStartFromCode, 0, QT_TRANSLATE_NOOP("Shelfy", "問題コードから開始(&P)..."), kNoIcon, &F::OnStartFromCode, NewGameEnabled, nullptr, nullptr,
     nullptr, kStartFromCode},
    {kCopyProblemCode, 1, QT_TRANSLATE_NOOP("Shelfy", "問題コードをコピー(&C)"), kNoIcon, &F::OnCopyProblemCode, ArrangementShown, nullptr, nullptr,
     nullptr, kCopyProblemCode},
};

// The check goes with the editor's items, above the separator before exit;
// a problem from a code is started beside the problem files, and its code
// copied in the edit pop-up, where copying is looked for.
constexpr AddedMenuEntry kAddedMenuEntries[] = {
    {0, kSeparator, 14},
    {0, kCheckSolvable, 14},
    {2, kSeparator, kPopupEnd},
    {2, kNextMove, kPopupEnd},
    {2, kSeparator, kPopupEnd},
    {2, kBoardScale1, kPopupEnd},
    {2, kBoardScale2, kPopupEnd},
    {2, kBoardScale3, kPopupEnd},
    {2, kBoardScale4, kPopupEnd},
    {0, kStartFromCode, 4},
    {1, kSeparator, kPopupEnd},
    {1, kCopyProblemCode, kPopupEnd},
};

// In order of scale, so scale n stands at index n - 1. With room for scale 2 and scale 3 in use,
// BoardScaleFits enables the first three and not the fourth.
constexpr int kBoardScaleCommands[] = {kBoardScale1, kBoardScale2, kBoardScale3, kBoardScale4};

// ShortcutFor returns the first entry for an id, so a second key for the same command would not be
// found through it. Commands that are not listed have no shortcut.
constexpr CommandShortcut kShortcuts[] = {
    {kNewGame, "Ctrl+N"}, {kOpenProblem, "Ctrl+O"}, {kSaveProblem, "Ctrl+S"}, {kUndo, "Ctrl+Z"},
    {kHint, "Ctrl+H"},    {kExit, "Ctrl+Q"},        {kHelp, "F1"},
};

// All pop-ups in one flat list. The ranges in kPopups and the places in kAddedMenuEntries are
// indexes into it: 14 is the separator before kExit and 4 the one after kCloseProblem. Inserting
// or removing an entry shifts every later index, so those tables have to be adjusted with it. A
// list shorter than kMenuEntries would still compile and be filled up with zeros.
constexpr std::array<int, kMenuEntries> kMenu = {
    kNewGame, kSeparator, kOpenProblem, kCloseProblem, kSeparator, kSaveProblem, kSaveProblemAs, kSeparator,
    kHighScores, kClearHighScores, kSeparator, kEditProblem, kChangeDesign, kResetDesign, kSeparator, kExit,
    kUndo, kToPillar, kToBooks,
    kToolbar, kStatusBar, kSeparator, kGoal, kHidePillars, kViewpoint, kHint,
    kMusic, kEffects, kSeparator, kBeginnerMode, kNormalMode,
    kHelp, kWebPage, kAbout,
};

// Each row is a title and a half-open range of kMenu, so the second pop-up covers 16, 17 and 18.
// The ranges follow on from each other without a gap, and a row's index is the pop-up number that
// the command rows and the added entries use.
constexpr std::array<MenuPopup, kPopupCount> kPopups = {{
    {QT_TRANSLATE_NOOP("Shelfy", "ゲーム(&G)"), 0, 16},
    {QT_TRANSLATE_NOOP("Shelfy", "編集(&E)"), 16, 19},
    {QT_TRANSLATE_NOOP("Shelfy", "表示(&V)"), 19, 26},
    {QT_TRANSLATE_NOOP("Shelfy", "オプション(&O)"), 26, 31},
    {QT_TRANSLATE_NOOP("Shelfy", "ヘルプ(&H)"), 31, 34},
}};

// The design button has an id of its own because its row carries a status text and a tooltip,
// which the row of kChangeDesign lacks; HandlerFor leads both to the same handler.
constexpr int kToolbarLayout[] = {
    kNewGame, kSeparator, kOpenProblem, kSaveProblem, kSeparator, kHidePillars, kGoal, kHint, kViewpoint, kUndo,
    kSeparator, kEditProblem, kToPillar, kToBooks, kSeparator, kDesignButton, kSeparator, kHighScores, kHelp,
};

}  // namespace

std::span<const Command> CommandTable() { return kCommands; }

// Null when no row has the id, so callers must test the result. Ids are expected to be unique, as
// the first match is taken.
const Command* FindCommand(int id) {
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands), [id](const Command& c) { return c.id == id; });
  return it == std::end(kCommands) ? nullptr : &*it;
}

const std::array<int, kMenuEntries>& MenuTable() { return kMenu; }
const std::array<MenuPopup, kPopupCount>& Popups() { return kPopups; }
std::span<const int> ToolbarLayout() { return kToolbarLayout; }
std::span<const AddedMenuEntry> AddedMenuEntries() { return kAddedMenuEntries; }
std::span<const CommandShortcut> CommandShortcuts() { return kShortcuts; }
std::span<const int> BoardScaleCommands() { return kBoardScaleCommands; }

// Walks the pop-up's range of kMenu and puts the added entries in front of the index they name, or
// at the end. The first pop-up grows from 16 items to 19: kStartFromCode lands at position 4,
// after kCloseProblem, and the added separator and kCheckSolvable at 15 and 16, before the old
// separator and kExit.
std::vector<PopupItem> PopupItems(int popup) {
  std::vector<PopupItem> items;
  // An unknown pop-up number gives an empty list, which MnemonicPosition in turn answers with -1.
  if (popup < 0 || popup >= kPopupCount) return items;
  const MenuPopup& p = kPopups[static_cast<std::size_t>(popup)];
  const auto addedBefore = [&](int before) {
    // Added entries are numbered on from kMenuEntries, so they cannot clash with an index into
    // kMenu.
    int place = kMenuEntries;
    for (const AddedMenuEntry& added : kAddedMenuEntries) {
      if (added.popup == popup && added.before == before) items.push_back({added.id, place});
      // Counts the entries of other pop-ups too, so the number depends only on the place in
      // kAddedMenuEntries: kNextMove is kMenuEntries + 3. Entries with the same target keep their
      // table order, which puts a separator ahead of the item it introduces.
      ++place;
    }
  };
  for (int i = p.first; i < p.end; ++i) {
    // Only indexes inside this pop-up's range are visited. An added entry naming an index of
    // another pop-up, or the end of this range instead of kPopupEnd, would never appear.
    addedBefore(i);
    items.push_back({kMenu[static_cast<std::size_t>(i)], i});
  }
  addedBefore(kPopupEnd);
  return items;
}

// Null means the command has no shortcut.
const char* ShortcutFor(int id) {
  for (const CommandShortcut& s : kShortcuts) {
    if (s.id == id) return s.keys;
  }
  return nullptr;
}

// Follows handledAs one step: kDesignButton has no handler and gets that of kChangeDesign. The row
// reached must hold the handler itself, since its own handledAs is not followed. An id without a
// row gives null.
CommandHandler HandlerFor(const Command& command) {
  const Command* owner = command.handledAs == command.id ? &command : FindCommand(command.handledAs);
  return owner ? owner->handler : nullptr;
}

// A row without a rule is enabled in every state. Unlike HandlerFor this does not look at
// handledAs, so a row handled as another needs the same rule in its own entry.
bool IsEnabled(const Command& command, const CommandState& state) { return !command.enabled || command.enabled(state); }

// A row without a rule is never shown as checked.
bool IsChecked(const Command& command, const CommandState& state) { return command.checked && command.checked(state); }

namespace {

bool MnemonicMatches(int id, char16_t typed) {
  if (id == kSeparator) return false;
  const Command* c = FindCommand(id);
  // A row without a menu text, such as kDesignButton, matches nothing. The text is translated
  // first, so the letter compared is the one the player sees.
  return c && c->text && MnemonicIn(Tr(c->text), typed);
}

}  // namespace

// Letters match in either case, so "(&U)" answers to both u and U.
bool MnemonicIn(const QString& text, char16_t typed) {
  // The letter after the first single "&"; the shown texts are in the
  // language in use, and an English one may mark a lower-case letter.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] == u'&') {
      // A doubled "&" is a literal ampersand. Together with the loop's own step this passes over
      // both, so "A && B(&C)" gives C.
      ++i;
      continue;
    }
    const char16_t mnemonic = text[i + 1].unicode();
    // Folds only a to z, which lie 32 above their capitals. Digits and other characters are
    // compared as they are, so "&1" answers to 1.
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    // The first mnemonic decides, whether it matches or not; a later "&" in the same text is not
    // looked at.
    return upper(typed) == upper(mnemonic);
  }
  return false;
}

// The result is a position in the merged list, separators and added entries included, and not an
// index into kMenu. With the texts as written in the table, S in the first pop-up gives 6, where
// kMenu has kSaveProblem at 5. The first match wins, and disabled commands are found as well,
// since no state is consulted.
int MnemonicPosition(int popup, char16_t typed) {
  const std::vector<PopupItem> items = PopupItems(popup);
  for (std::size_t position = 0; position < items.size(); ++position) {
    if (MnemonicMatches(items[position].id, typed)) return static_cast<int>(position);
  }
  return -1;
}

}  // namespace shelfy
