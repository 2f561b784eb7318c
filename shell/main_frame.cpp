#include "main_frame.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QWindow>

#include <utility>

#include "about_dialog.h"
#include "identity.h"
#include "data_folder.h"
#include "help_window.h"
#include "resource_paths.h"
#include "settings_store.h"
#include "shelfy_view.h"
#include "toolbar_dock.h"

#ifndef SHELFY_WEB_PAGE
#error "SHELFY_WEB_PAGE comes from the build (shell/CMakeLists.txt)"
#endif

namespace shelfy {

namespace {

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace

const char* WebPageAddress() { return SHELFY_WEB_PAGE; }

CMainFrame::CMainFrame(PictureSets& pictures, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent),
      m_view(new CShelfyView(pictures, arguments, this)),
      m_messageBoxes(this),
      m_asker(&m_messageBoxes),
      m_openUrl(OpenWithDesktop),
      m_help(new HelpLauncher(this, [this] { m_asker->Notify(QString::fromUtf8(texts::kHelpFailed)); })),
      m_menuStyle(std::make_unique<OwnerDrawnMenuStyle>()),
      m_solvability(std::make_unique<SolvabilityCheck>(this)) {
  // A caption with the system menu, minimise and close; never resized.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QString::fromUtf8(kProgramTitle));

  setCentralWidget(m_view);
  // The window resizes around its bars; sliding them in as well would make
  // it jump twice.
  setAnimated(false);
  // The toolbar changes when the game or the open problem says so, never on
  // a clock.
  connect(m_view, &CShelfyView::CommandStatesMayHaveChanged, this, &CMainFrame::ScheduleUpdate);

  // The embossed icons keep the colours of this moment.
  // Read as the pictures are: Qt's own reader would first look through every
  // image plugin installed, which the first window need not wait for.
  m_menuIcons = IconStrip(ReadBmpFile(QString::fromLatin1(resources::kMenuIcons)), kColourKey, palette());
  m_toolbarIcons = IconStrip(ReadBmpFile(QString::fromLatin1(resources::kToolbar)), qRgb(192, 192, 192), palette());

  BuildToolbar();
  BuildStatusBar();
  BuildMenuBar();
  BuildShortcuts();
  connect(m_solvability.get(), &SolvabilityCheck::Finished, this, &CMainFrame::ScheduleUpdate);
  connect(menuBar(), &QMenuBar::hovered, this, [this](QAction* action) {
    const int index = static_cast<int>(menuBar()->actions().indexOf(action));
    if (index >= 0) m_lastMenuPopup = index;
  });
  // The window is exactly as large as the view's fixed client area and the
  // bars, wherever they are.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  m_initialPlacement = RestorePlacement(*this, SettingsStore());
  if (const std::optional<FloatingBar> floating = RestoreBarState(*this, SettingsStore())) {
    m_dock->Float(floating->corner);
    if (!floating->shown) m_toolBar->hide();
  }
  UpdatePause();
  m_view->setFocus();
}

// setStyle does not take ownership, and m_menuStyle is destroyed with the members, before Qt
// deletes the child widgets. Taking the style off first keeps the menus from holding a dead
// pointer in between.
CMainFrame::~CMainFrame() {
  for (QMenu* menu : m_popups) menu->setStyle(nullptr);
  menuBar()->setStyle(nullptr);
}

void CMainFrame::InitialUpdate() {
  m_view->OnInitialUpdate();
  m_view->setFocus();
  // Now, not after the window shows: the first frame has the buttons right.
  UpdateActions();
}

void CMainFrame::SetAsker(RecordsAsker* asker) {
  m_asker = asker ? static_cast<Asker*>(asker) : &m_messageBoxes;
  m_view->SetAsker(asker);
}

void CMainFrame::SetUrlOpener(UrlOpener opener) {
  m_help->SetOpener(opener);
  m_openUrl = opener ? std::move(opener) : UrlOpener(OpenWithDesktop);
}

// A handler set here wins over the one in the table and also enables a command whose table handler
// is null. The key is a handledAs id, so one set for kChangeDesign serves the toolbar's design
// button too. An empty function takes the handler away again.
void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
  if (handler) {
    m_extraHandlers[id] = std::move(handler);
  } else {
    m_extraHandlers.erase(id);
  }
  ScheduleUpdate();
}

// ---------------------------------------------------------------------------
// Bars and menus

void CMainFrame::BuildToolbar() {
  m_toolBar = new QToolBar(QStringLiteral("ツールバー"), this);
  m_toolBar->setObjectName(QStringLiteral("ToolBar"));
  m_toolBar->setAccessibleName(m_toolBar->windowTitle());
  m_toolBar->setIconSize(QSize(kIconSize, kIconSize));
  m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  m_toolBar->setMovable(true);
  m_toolBar->setFloatable(true);
  m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
  m_toolBar->installEventFilter(this);
  int picture = 0;
  for (int id : ToolbarLayout()) {
    if (id == kSeparator) {
      m_toolBar->addSeparator();
      continue;
    }
    const Command* c = FindCommand(id);
    auto* action = new QAction(m_toolBar);
    const QPixmap& normal = m_toolbarIcons.Normal(picture);
    const QPixmap& disabled = m_toolbarIcons.Disabled(picture);
    ++picture;
    action->setIcon(CrispIcon({{normal, QIcon::Normal, QIcon::Off},
                               {normal, QIcon::Normal, QIcon::On},
                               {disabled, QIcon::Disabled, QIcon::Off},
                               {disabled, QIcon::Disabled, QIcon::On}}));
    action->setText(QString::fromUtf8(c->toolTip));
    action->setToolTip(QString::fromUtf8(c->toolTip));
    action->setStatusTip(QString::fromUtf8(c->statusText));
    action->setCheckable(c->checked != nullptr);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_toolBar->addAction(action);
    m_toolbarActions[id] = action;
  }
  addToolBar(Qt::TopToolBarArea, m_toolBar);
  m_dock = new ToolbarDock(*this, *m_toolBar);
  connect(m_toolBar, &QToolBar::visibilityChanged, this, &CMainFrame::ScheduleUpdate);
}

void CMainFrame::BuildStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setAccessibleName(QStringLiteral("ステータス バー"));
  bar->setSizeGripEnabled(false);
  m_statusPane = new QLabel(QString::fromUtf8(texts::kIdleStatus), bar);
  m_statusPane->setObjectName(QStringLiteral("MessagePane"));
  m_statusPane->setAccessibleDescription(QStringLiteral("メッセージ"));
  // Long texts are cut at the edge rather than widening the window.
  m_statusPane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_statusPane->setMinimumWidth(1);
  bar->addWidget(m_statusPane, 1);
  // The view writes to the same label as the status tips, so whichever text comes last is the one
  // seen.
  connect(m_view, &CShelfyView::StatusTextChanged, m_statusPane, &QLabel::setText);
}

void CMainFrame::BuildMenuBar() {
  QMenuBar* bar = menuBar();
  // Menus exported to a desktop's global menu would be drawn by the desktop.
  bar->setNativeMenuBar(false);
  bar->setAccessibleName(QStringLiteral("メニュー バー"));
  bar->setStyle(m_menuStyle.get());
  bar->clear();
  for (QMenu* old : m_popups) {
    old->setStyle(nullptr);
    old->deleteLater();
  }
  m_popups.clear();
  m_menuActions.clear();
  bar->removeEventFilter(this);
  bar->installEventFilter(this);

  for (int p = 0; p < kPopupCount; ++p) {
    const MenuPopup& popup = Popups()[static_cast<std::size_t>(p)];
    auto* menu = new MnemonicMenu(p, QString::fromUtf8(popup.title), bar);
    menu->setStyle(m_menuStyle.get());
    for (const PopupItem& item : PopupItems(p)) {
      if (item.id == kSeparator) {
        menu->addSeparator();
      } else {
        AddMenuItem(menu, item.id, item.place);
      }
    }
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateActions);
    bar->addMenu(menu);
    m_popups.push_back(menu);
  }
  UpdateActions();
  ++m_menuBarBuilds;
  bar->update();
}

QAction* CMainFrame::AddMenuItem(QMenu* menu, int id, int place) {
  const Command* c = FindCommand(id);
  QAction* action = menu->addAction(QString::fromUtf8(c->text));
  // The place is stored with the item, so code that only has the action can find its position
  // again.
  action->setData(place);
  action->setIcon(MenuItemIcon(m_menuIcons, c->icon));
  action->setIconVisibleInMenu(true);
  action->setCheckable(c->checked != nullptr);
  if (const char* keys = ShortcutFor(id)) {
    // The item shows its key and takes it while its pop-up is open; with the
    // pop-up closed the frame's own shortcut runs the command.
    action->setShortcut(QKeySequence(QString::fromLatin1(keys), QKeySequence::PortableText));
    action->setShortcutContext(Qt::WidgetShortcut);
  }
  connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
  m_menuActions[id] = action;
  return action;
}

void CMainFrame::BuildShortcuts() {
  for (const CommandShortcut& s : CommandShortcuts()) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(s.keys), QKeySequence::PortableText), this);
    shortcut->setContext(Qt::WindowShortcut);
    // ExecuteCommand applies the command's enable rule.
    const int id = s.id;
    connect(shortcut, &QShortcut::activated, this, [this, id] { ExecuteCommand(id); });
    m_shortcuts.push_back(shortcut);
  }
}

QMenu* CMainFrame::Popup(int index) const {
  return index >= 0 && index < static_cast<int>(m_popups.size()) ? m_popups[static_cast<std::size_t>(index)] : nullptr;
}

QAction* CMainFrame::MenuAction(int id) const {
  const auto it = m_menuActions.find(id);
  return it == m_menuActions.end() ? nullptr : it->second;
}

QAction* CMainFrame::ToolbarAction(int id) const {
  const auto it = m_toolbarActions.find(id);
  return it == m_toolbarActions.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------
// Enable and check states

CommandState CMainFrame::StateNow() const { return ReadCommandState(*m_view, *m_toolBar, *statusBar(), *m_solvability); }

bool CMainFrame::CommandEnabled(int id) const {
  const Command* c = FindCommand(id);
  return c && IsEnabled(*c, StateNow());
}

void CMainFrame::UpdateActions() {
  ++m_updatePasses;
  const CommandState state = StateNow();
  for (const auto* actions : {&m_menuActions, &m_toolbarActions}) {
    for (const auto& [id, action] : *actions) {
      const Command& c = *FindCommand(id);
      action->setEnabled(IsEnabled(c, state));
      action->setChecked(IsChecked(c, state));
    }
  }
}

void CMainFrame::ScheduleUpdate() {
  // Many changes in one turn of the event loop make one pass after it.
  if (m_updateQueued) return;
  m_updateQueued = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        m_updateQueued = false;
        UpdateActions();
      },
      Qt::QueuedConnection);
}

// The one way in for menu, toolbar and shortcuts. The rule is tested again at this moment, because
// a button can lag behind the game and a shortcut has no enabled state of its own kept up to date.
void CMainFrame::ExecuteCommand(int id) {
  const Command* c = FindCommand(id);
  // A button may still show the state before the last change.
  if (c && CommandEnabled(id)) {
    // Looked up by handledAs, so a button that borrows a command also gets the handler set for
    // that command.
    const auto extra = m_extraHandlers.find(c->handledAs);
    if (extra != m_extraHandlers.end()) {
      extra->second();
    } else if (CommandHandler handler = HandlerFor(*c)) {
      (this->*handler)();
    }
  }
  // Queued even when the command was refused, so a button that showed an old state is corrected.
  ScheduleUpdate();
}

// ---------------------------------------------------------------------------
// Events

void CMainFrame::ShowStatusTip(const QString& tip) {
  // Qt sends an empty tip when the pointer leaves a button; the idle text then comes back.
  m_statusPane->setText(tip.isEmpty() ? QString::fromUtf8(texts::kIdleStatus) : tip);
}

bool CMainFrame::event(QEvent* event) {
  // Events come from the view's creation too, before the members below it
  // exist; the window is created only later.
  if (testAttribute(Qt::WA_WState_Created) && m_initialPlacement.kind != InitialPlacement::kNone) PlaceInFrame();
  if (event->type() == QEvent::StatusTip) {
    ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == menuBar() && event->type() == QEvent::StatusTip) {
    // Highlighting a menu item leaves the status pane alone.
    return true;
  }
  if (watched == m_toolBar && event->type() == QEvent::StatusTip) {
    // Also while the toolbar floats in a window of its own.
    ShowStatusTip(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The count keeps a palette change that arrives before the constructor has built the menu bar
  // from building it too early.
  if (event->type() == QEvent::PaletteChange && m_menuBarBuilds > 0) BuildMenuBar();
  if (event->type() == QEvent::WindowStateChange) UpdatePause();
}

void CMainFrame::setVisible(bool visible) {
  // Placed before the window exists, as near as can be known then.
  if (visible && !testAttribute(Qt::WA_WState_Created) && m_initialPlacement.kind != InitialPlacement::kNone) {
    // The size the window shows with, bars and all.
    ensurePolished();
    layout()->activate();
    if (PlaceOnScreen(*this, m_initialPlacement)) m_initialPlacement = {};
  }
  QMainWindow::setVisible(visible);
}

void CMainFrame::PlaceInFrame() {
  // The window manager's decoration is known after the window is framed,
  // with a move, an activation or a paint, whichever comes first: the
  // frame's corner is placed once more with its real size.
  const QWindow* handle = windowHandle();
  if (m_initialPlacement.kind == InitialPlacement::kNone || !handle || !handle->isExposed()) return;
  const QMargins margins = handle->frameMargins();
  if (margins.isNull()) return;
  // Qt moves a window placed before it was framed once it hears of the
  // decoration itself; until it has (or the window is active, when it has
  // no more to do), the window is left alone.
  const bool heard = geometry().topLeft() - frameGeometry().topLeft() == QPoint(margins.left(), margins.top());
  if (heard || isActiveWindow()) PlaceOnScreen(*this, std::exchange(m_initialPlacement, {}));
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  m_dock->FrameShown();
  UpdatePause();
  ScheduleUpdate();
}

void CMainFrame::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  UpdatePause();
}

void CMainFrame::UpdatePause() {
  // The single place that decides on the pause. Each of the three reasons is enough, and every
  // event that may change one of them calls this again.
  m_view->Clock().SetPaused(m_closing || isHidden() || isMinimized());
}

void CMainFrame::StoreWindowState() {
  SettingsStore store;
  SavePlacement(*this, store);
  std::optional<FloatingBar> floating;
  if (m_dock->Floating()) floating = FloatingBar{m_dock->Window().pos(), !m_toolBar->isHidden()};
  SaveBarState(*this, floating, store);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  StoreWindowState();
  m_closing = true;
  UpdatePause();
  QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Command handlers

void CMainFrame::OnNewGame() { m_view->Engine().StartGame(StartQuestion::kAsk, StartLayout::kGenerate); }

// Goes through closeEvent, so position and bars are saved just as with the window's close button.
void CMainFrame::OnExit() { close(); }

void CMainFrame::OnUndo() { m_view->Engine().UndoCommand(); }

// Visible becomes what hidden was, which flips the bar. Its visibilityChanged signal then queues
// an update pass.
void CMainFrame::OnToolbar() { m_toolBar->setVisible(m_toolBar->isHidden()); }

void CMainFrame::OnStatusBar() { statusBar()->setVisible(statusBar()->isHidden()); }

void CMainFrame::OnEditProblem() { m_view->Editor().ToggleEditMode(true); }

void CMainFrame::OnChangeDesign() { m_view->OnChangeDesign(); }

void CMainFrame::OnResetDesign() { m_view->ResetDesign(); }

void CMainFrame::OnToPillar() { m_view->Engine().ChangeToPillar(); }

void CMainFrame::OnToBooks() { m_view->Engine().ChangeToBooks(); }

void CMainFrame::OnGoal() { m_view->ToggleGoal(); }

void CMainFrame::OnHidePillars() { m_view->Engine().TogglePillarsShown(); }

void CMainFrame::OnViewpoint() { m_view->SetRotated(!m_view->Rotated()); }

void CMainFrame::OnHint() { m_view->Engine().ToggleHint(); }

void CMainFrame::OnMusic() { m_view->ToggleMusic(); }

void CMainFrame::OnEffects() { m_view->ToggleEffects(); }

void CMainFrame::OnBeginnerMode() { SwitchMode(true); }

void CMainFrame::OnNormalMode() { SwitchMode(false); }

void CMainFrame::SwitchMode(bool beginner) {
  CShelfyView& v = *m_view;
  Game& game = v.Engine();
  if (game.BeginnerMode() == beginner) return;
  if (!v.State().InPlay()) {
    // A collapse runs or no game is under way: the next game uses it.
    v.SetBeginnerMode(beginner);
    return;
  }
  const char* question = v.State().m_editMode ? texts::kModeSwitchEditing : texts::kModeSwitchPlaying;
  if (!m_asker->AskYesNo(QString::fromUtf8(question))) return;
  v.SetBeginnerMode(beginner);
  game.StartGame(StartQuestion::kDontAsk, StartLayout::kGenerate);
}

void CMainFrame::OnHelp() {
  const QString index = DataFolder() + QStringLiteral("/help/index.html");
  // The desktop's browser, or our own window where none takes the page.
  if (QFileInfo(index).isFile()) m_help->Open(index);
  else m_asker->Notify(QString::fromUtf8(texts::kHelpFailed));
}

void CMainFrame::OnWebPage() { m_openUrl(QUrl(QString::fromUtf8(WebPageAddress()))); }

void CMainFrame::OnAbout() {
  CAboutDlg about(this);
  about.exec();
}

void CMainFrame::OnNextMove() { ShowNextMove(*m_view, m_nextMoveBudget); }

void CMainFrame::OnCheckSolvable() {
  // EditingAndSettled admits this only in the editor, on a settled board and with no check
  // running. The Finished signal then queues an update pass.
  m_solvability->Start(m_view->State().m_heights, m_view->Generator(), m_view->Questions());
}

}  // namespace shelfy
