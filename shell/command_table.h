// Every command of the main window, once: its menu entry, its toolbar button,
// its handler and its enable and check rules. The menu bar, the toolbar and
// the update passes are all built from these tables.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "command_state.h"

class QString;

namespace shelfy {

class CMainFrame;

namespace command {
inline constexpr int kNewGame = 32771;
inline constexpr int kOpenProblem = 32798;
inline constexpr int kCloseProblem = 32805;
inline constexpr int kSaveProblem = 32797;
inline constexpr int kSaveProblemAs = 32801;
inline constexpr int kHighScores = 32777;
inline constexpr int kClearHighScores = 32779;
inline constexpr int kEditProblem = 32794;
inline constexpr int kChangeDesign = 32790;
inline constexpr int kResetDesign = 32791;
inline constexpr int kExit = 57665;
inline constexpr int kUndo = 32787;
inline constexpr int kToPillar = 32803;
inline constexpr int kToBooks = 32804;
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kGoal = 32792;
inline constexpr int kHidePillars = 32783;
inline constexpr int kViewpoint = 32773;
inline constexpr int kHint = 32806;
inline constexpr int kMusic = 32817;
inline constexpr int kEffects = 32819;
inline constexpr int kBeginnerMode = 32821;
inline constexpr int kNormalMode = 32823;
inline constexpr int kHelp = 57670;
inline constexpr int kWebPage = 32808;
inline constexpr int kAbout = 57664;
// The toolbar's design button: handled exactly like the design menu item.
inline constexpr int kDesignButton = 32815;
// Added at the ends of their pop-ups.
inline constexpr int kCheckSolvable = 32830;
inline constexpr int kNextMove = 32831;
// The board's sizes, 1x to 4x, at the end of the view pop-up.
inline constexpr int kBoardScale1 = 32840;
inline constexpr int kBoardScale2 = 32841;
inline constexpr int kBoardScale3 = 32842;
inline constexpr int kBoardScale4 = 32843;
inline constexpr int kStartFromCode = 32832;
inline constexpr int kCopyProblemCode = 32833;
}  // namespace command

using CommandRule = bool (*)(const CommandState&);
using CommandHandler = void (CMainFrame::*)();

inline constexpr int kNoIcon = -1;
inline constexpr int kCheckIcon = 14;
inline constexpr int kEmptyIcon = 15;
inline constexpr int kNoMenu = -1;

struct Command {
  int id;
  int menu;          // pop-up 0..4, kNoMenu for a toolbar-only button
  const char* text;  // menu text with its "&" mnemonic
  int icon;          // index in the menu icon strip, kNoIcon for none
  // Null only in a row handled as another: every command runs a handler.
  CommandHandler handler;
  CommandRule enabled;  // null: always enabled
  CommandRule checked;  // null: never checked, not checkable
  const char* statusText;  // shown while the pointer rests on the toolbar button
  const char* toolTip;
  int handledAs;  // the id whose handler runs; the row's own id for most rows
};

// One place in a pop-up: a command id, or kSeparator.
inline constexpr int kSeparator = 0;

struct MenuPopup {
  const char* title;
  int first;  // index of its first entry in MenuTable()
  int end;    // one past its last entry
};

inline constexpr int kMenuEntries = 34;
inline constexpr int kPopupCount = 5;
inline constexpr int kToolbarButtons = 14;

std::span<const Command> CommandTable();
// Null for an unknown id.
const Command* FindCommand(int id);

// The 34 menu entries in order; separators are kSeparator.
const std::array<int, kMenuEntries>& MenuTable();
const std::array<MenuPopup, kPopupCount>& Popups();
// The toolbar from left to right; kSeparator marks a separator.
std::span<const int> ToolbarLayout();

// Items beside a pop-up's table entries, in order; kSeparator marks a
// separator. Each goes before the table entry `before` (an index in
// MenuTable()), or after the last one for kPopupEnd, so that a group such as
// exit stays last.
inline constexpr int kPopupEnd = -1;
struct AddedMenuEntry {
  int popup;
  int id;
  int before;
};
std::span<const AddedMenuEntry> AddedMenuEntries();

// One item of a pop-up as it is built: its command id (or kSeparator) and
// its place, the table index for a table entry and kMenuEntries + k for the
// k-th added entry.
struct PopupItem {
  int id;
  int place;
  friend bool operator==(const PopupItem&, const PopupItem&) = default;
};
std::vector<PopupItem> PopupItems(int popup);

// The board size commands, one radio group, by scale from 1.
std::span<const int> BoardScaleCommands();

// The common key of a command, in QKeySequence's portable text.
struct CommandShortcut {
  int id;
  const char* keys;
};
std::span<const CommandShortcut> CommandShortcuts();
// Null for a command without one.
const char* ShortcutFor(int id);

// The handler that runs for an id (that of the row it is handled as).
CommandHandler HandlerFor(const Command& command);
// The rules every menu item, toolbar button and key of a command follows.
bool IsEnabled(const Command& command, const CommandState& state);
bool IsChecked(const Command& command, const CommandState& state);

// The position in the pop-up whose entry (added items included) has `typed`
// as its mnemonic (a lower-case letter also matches its upper-case
// mnemonic), or -1.
int MnemonicPosition(int popup, char16_t typed);
// Whether `typed` is the mnemonic a menu text marks with "&", in either case.
bool MnemonicIn(const QString& text, char16_t typed);

}  // namespace shelfy
