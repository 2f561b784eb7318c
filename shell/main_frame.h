// The main window: menu bar, toolbar and one-pane status bar around the game
// view, and the handlers of the frame's commands.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "asker.h"
#include "records_asker.h"
#include "command_table.h"
#include "owner_drawn_menu.h"
#include "placement.h"
#include "solver_commands.h"

class QLabel;
class QShortcut;
class QToolBar;

namespace shelfy {

class CShelfyView;
class HelpLauncher;
class ToolbarDock;
struct PictureSets;

namespace texts {
inline constexpr const char* kModeSwitchEditing =
    QT_TRANSLATE_NOOP("Shelfy", "ゲームモードを変更するために\n編集中のゲームを破棄して\n新しいゲームを開始しますか？");
inline constexpr const char* kModeSwitchPlaying =
    QT_TRANSLATE_NOOP("Shelfy", "ゲームモードを変更するために\n現在のゲームを中断して\n新しいゲームを開始しますか？");
inline constexpr const char* kHelpFailed = QT_TRANSLATE_NOOP("Shelfy", "ヘルプの起動に失敗しました。");
inline constexpr const char* kIdleStatus = " ";
}  // namespace texts

// The maker's web page; a build setting (SHELFY_WEB_PAGE).
const char* WebPageAddress();

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(PictureSets& pictures, const QStringList& arguments, QWidget* parent = nullptr);
  ~CMainFrame() override;

  CShelfyView& View() { return *m_view; }
  // The view's first initial update, once frame and view exist.
  void InitialUpdate();

  // Questions and notices of the frame and the view; null restores the
  // message boxes.
  void SetAsker(RecordsAsker* asker);
  // How addresses and files are handed to the desktop; null restores the
  // desktop's own opener.
  using UrlOpener = std::function<bool(const QUrl&)>;
  void SetUrlOpener(UrlOpener opener);
  // Gives a command a handler from outside the table (a feature wired in
  // elsewhere, or a test watching the command).
  void SetCommandHandler(int id, std::function<void()> handler);

  // Runs a command as its menu item or button does; a disabled one does nothing.
  void ExecuteCommand(int id);
  // The command's enable rule in the state now.
  bool CommandEnabled(int id) const;

  // The pass the program runs after state changes and as a pop-up opens:
  // every menu item's and toolbar button's enable and check state from the
  // rules, over one snapshot of the state.
  void UpdateActions();
  int UpdatePasses() const { return m_updatePasses; }

  QToolBar* ToolBar() const { return m_toolBar; }
  ToolbarDock& Dock() const { return *m_dock; }
  QLabel* StatusPane() const { return m_statusPane; }
  QMenu* Popup(int index) const;
  // The language submenu at the end of the options pop-up.
  QMenu* LanguageMenu() const { return m_languageMenu; }
  // The item of a command in the menu bar, or its toolbar button's action.
  QAction* MenuAction(int id) const;
  QAction* ToolbarAction(int id) const;
  const IconStrip& MenuIcons() const { return m_menuIcons; }
  const IconStrip& ToolbarIcons() const { return m_toolbarIcons; }
  int LastMenuPopup() const { return m_lastMenuPopup; }
  int MenuBarBuilds() const { return m_menuBarBuilds; }

  // Command handlers the table names.
  void OnNewGame();
  void OnEditProblem();
  void OnChangeDesign();
  void OnResetDesign();
  void OnToPillar();
  void OnToBooks();
  void OnExit();
  void OnUndo();
  void OnToolbar();
  void OnStatusBar();
  void OnGoal();
  void OnHidePillars();
  void OnViewpoint();
  void OnHint();
  void OnMusic();
  void OnEffects();
  void OnBeginnerMode();
  void OnNormalMode();
  void OnHelp();
  void OnWebPage();
  void OnAbout();
  // The records' commands (frame_records.cpp).
  void OnOpenProblem();
  void OnCloseProblem();
  void OnSaveProblem();
  void OnSaveProblemAs();
  void OnHighScores();
  void OnClearHighScores();
  // The solver's commands.
  void OnNextMove();
  void OnCheckSolvable();
  void OnBoardScale1() { SetBoardScale(1); }
  void OnBoardScale2() { SetBoardScale(2); }
  void OnBoardScale3() { SetBoardScale(3); }
  void OnBoardScale4() { SetBoardScale(4); }
  void OnStartFromCode();
  void OnCopyProblemCode();

  SolvabilityCheck& Solvability() { return *m_solvability; }
  // Budget of "次の一手".
  void SetNextMoveBudget(const SolverBudget& budget) { m_nextMoveBudget = budget; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 public:
  // The placement and the bars into the settings store, as closing does.
  void StoreWindowState();
  void setVisible(bool visible) override;

 private:
  void BuildMenuBar();
  void BuildShortcuts();
  QAction* AddMenuItem(QMenu* menu, int id, int place);
  void BuildToolbar();
  void BuildStatusBar();
  CommandState StateNow() const;
  void ScheduleUpdate();
  void PlaceInFrame();
  void UpdatePause();
  void ShowStatusTip(const QString& tip);
  void SwitchMode(bool beginner);
  // Every text the frame set itself, again in the language now in use.
  void Retranslate();
  // The board at that scale, the window grown or shrunk around it and kept
  // on its screen; refused where the screen has no room for it.
  void SetBoardScale(int scale);
  // The stored scale, or the largest the screen the window starts on has
  // room for.
  void FitBoardToStartScreen();

  CShelfyView* m_view;
  MessageBoxAsker m_messageBoxes;
  Asker* m_asker;
  UrlOpener m_openUrl;
  HelpLauncher* m_help;
  std::map<int, std::function<void()>> m_extraHandlers;

  std::unique_ptr<OwnerDrawnMenuStyle> m_menuStyle;
  IconStrip m_menuIcons;
  IconStrip m_toolbarIcons;
  std::vector<MnemonicMenu*> m_popups;
  std::map<int, QAction*> m_menuActions;
  std::map<int, QAction*> m_toolbarActions;
  std::vector<QShortcut*> m_shortcuts;
  std::unique_ptr<SolvabilityCheck> m_solvability;
  SolverBudget m_nextMoveBudget;
  QToolBar* m_toolBar = nullptr;
  ToolbarDock* m_dock = nullptr;
  QLabel* m_statusPane = nullptr;
  QMenu* m_languageMenu = nullptr;
  int m_lastMenuPopup = 0;
  int m_menuBarBuilds = 0;
  int m_updatePasses = 0;
  bool m_updateQueued = false;
  bool m_closing = false;
  InitialPlacement m_initialPlacement;
};

}  // namespace shelfy
