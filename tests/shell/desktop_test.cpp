// The game under a real window manager (openbox on an Xvfb of the test's
// own), where the window is decorated, moved and focused as on a player's
// desktop: the frame's place across starts, the keyboard after a stray key
// in an open menu, and the toolbar dragged to every edge and out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <sys/types.h>

#include "command_table.h"
#include "identity.h"
#include "main_frame.h"
#include "shelfy_view.h"
#include "toolbar_dock.h"
#include "support/private_display.h"
#include "support/scripted_asker.h"
#include "support/test_app.h"
#include "support/view_fixture.h"

namespace shelfy {
namespace {

using namespace command;

// Checks the game's window behaviour on a private X server with openbox, started once and shared
// by the tests of the process. The desktop has to be up before the application object is made,
// because starting it sets the variables from which Qt picks its display. One fixture runs the
// game as a child process and reads its settings file between starts; the other builds the main
// frame in this process and looks at it directly. Input goes through xdotool, and the results come
// back from xprop, xwininfo and Qt. They arrive asynchronously, so the tests poll for them, mostly
// up to the limit below.
constexpr int kPatienceMs = 15000;

// One display server and window manager for the test process, started
// before the application connects to it.
struct Desktop {
  QProcess server;
  QProcess windowManager;
  QProcessEnvironment environment;
  // Stays empty if every tool was found; otherwise it names the first one missing, and nothing has
  // been started.
  QString missing;  // a tool that is not installed
  bool up = false;
};

// Runs a tool to its end and answers its trimmed standard output. A tool that does not start or
// overruns the limit gives an empty string, the same as one that prints nothing; the exit code is
// not looked at. The calling thread blocks without handling Qt events, so a frame in this process
// reacts only once the test waits through QTest.
QString RunTool(const QProcessEnvironment& env, const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  if (!process.waitForFinished(kPatienceMs)) return {};
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

Desktop& TheDesktop() {
  // Built on the first call and never deleted, so the QProcess destructors do not run during
  // static destruction. An early return leaves `up` false, and later tests get that same result
  // instead of a new attempt.
  static Desktop* desktop = [] {
    auto* d = new Desktop;
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"}) {
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
        d->missing = QString::fromLatin1(tool);
        return d;
      }
    }
    const QString display = test::StartPrivateDisplay(d->server);
    if (display.isEmpty()) return d;
    d->environment = test::OnDisplay(display);
    // The environment has to be set before the start, or openbox would look for the display this
    // process inherited.
    d->windowManager.setProcessEnvironment(d->environment);
    d->windowManager.start(QStringLiteral("openbox"), {});
    if (!d->windowManager.waitForStarted(kPatienceMs)) return d;
    // The window manager is there once it names itself on the root window.
    for (int i = 0; i < 300; ++i) {
      // Up to 300 rounds with pauses of 50 ms allow about 15 s, besides the time xprop itself
      // takes.
      if (RunTool(d->environment, QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
              .contains(QStringLiteral("window id"))) {
        d->up = true;
        break;
      }
      // Serves as the pause between two probes; it returns early if the window manager ends.
      d->windowManager.waitForFinished(50);
    }
    // The server and the window manager end with the test process.
    static const qint64 pids[] = {d->windowManager.processId(), d->server.processId()};
    // An atexit handler is a plain function and cannot capture, so the process ids are held in a
    // static array. The window manager is signalled before the server it is connected to.
    std::atexit([] {
      for (qint64 pid : pids) {
        // A process that was not running has id 0, and kill() with 0 would signal the whole
        // process group of the test.
        if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGTERM);
      }
    });
    // These change the test process itself, for the application object made later; the tools get
    // the display through `environment` instead.
    qputenv("DISPLAY", display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    return d;
  }();
  return *desktop;
}

class DesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This comes before test::App(), since Qt reads the display and platform variables when the
    // application object is constructed.
    Desktop& d = TheDesktop();
    // Skipping leaves only this function, so a derived SetUp has to check for it before going on.
    if (!d.missing.isEmpty()) GTEST_SKIP() << d.missing.toStdString() << " is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(d.up) << "Xvfb with openbox did not come up";
    test::App();
    // On another platform the windows would not be on the X server that the tools query, and the
    // window ids would mean nothing to them.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  }

  QString Tool(const QString& program, const QStringList& arguments) {
    return RunTool(TheDesktop().environment, program, arguments);
  }
  void Xdotool(const QStringList& arguments) { Tool(QStringLiteral("xdotool"), arguments); }

  // The frame around a client window: its corner and size on the root window.
  std::optional<QRect> FrameOf(const QString& window) {
    // xwininfo gives the client area without its decoration, and _NET_FRAME_EXTENTS gives the
    // widths of the borders around it; the frame is put together from both.
    const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const QString extents = Tool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    // The number may be negative, as a window can lie partly beyond the left or upper edge of the
    // screen.
    const auto number = [&](const QString& label) -> std::optional<int> {
      const QRegularExpressionMatch m = QRegularExpression(label + QStringLiteral(":\\s+(-?\\d+)")).match(info);
      return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
    };
    // The four extents come in the order left, right, top, bottom.
    const QRegularExpressionMatch e =
        QRegularExpression(QStringLiteral("=\\s*(\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)")).match(extents);
    const auto x = number(QStringLiteral("Absolute upper-left X"));
    const auto y = number(QStringLiteral("Absolute upper-left Y"));
    const auto w = number(QStringLiteral("Width"));
    const auto h = number(QStringLiteral("Height"));
    // Any missing part gives no frame at all, as when the window manager has not yet set the
    // extents, so callers ask again until there is an answer.
    if (!x || !y || !w || !h || !e.hasMatch()) return std::nullopt;
    const int left = e.captured(1).toInt(), right = e.captured(2).toInt();
    const int top = e.captured(3).toInt(), bottom = e.captured(4).toInt();
    // A client area at 101, 140 of 900 by 700 with extents 1, 1, 20, 5 gives a frame at 100, 120
    // of 902 by 725.
    return QRect(*x - left, *y - top, *w + left + right, *h + top + bottom);
  }
};

// ---------------------------------------------------------------------------
// The real program, started again and again

class RestartTest : public DesktopTest {
 protected:
  // Gives the game a home of its own in a temporary directory. The starts within one test share
  // its settings, while another test begins with none.
  void SetUp() override {
    DesktopTest::SetUp();
    // A skip or a failed assertion in the base SetUp only returns from that function, so it has to
    // be asked about here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(m_home.isValid());
    m_env = TheDesktop().environment;
    const QString config = m_home.filePath(QStringLiteral("config"));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // The XDG base directory rules want the runtime directory open to its owner alone.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_env.insert(QStringLiteral("HOME"), m_home.path());
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    m_env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // Company folder, then application name with .conf, is where QSettings keeps its native file
    // under the config directory; it has to match the place where the game writes.
    m_conf = config + QLatin1Char('/') + kCompanyName + QLatin1Char('/') + kApplicationName + QStringLiteral(".conf");
  }
  // A game is still running here if an assertion ended the test before Quit. Waiting after the
  // kill lets it end before its home directory is removed.
  void TearDown() override {
    if (m_game.state() != QProcess::NotRunning) {
      m_game.kill();
      m_game.waitForFinished(kPatienceMs);
    }
  }

  // Starts the game and answers its main window.
  QString Start() {
    m_game.setProcessEnvironment(m_env);
    m_game.start(QStringLiteral(SHELFY_EXECUTABLE), {});
    if (!m_game.waitForStarted(kPatienceMs)) return {};
    // --sync holds xdotool until a matching visible window appears; if none does, RunTool's limit
    // turns that into an empty string. Only the first line is kept, since the search can list
    // several windows.
    return Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--pid"), QString::number(m_game.processId()), QStringLiteral("--name"),
                                            QStringLiteral("^Shelfy for Windows$")})
        .section(QLatin1Char('\n'), 0, 0);
  }
  // Ends it with its own key, as a player does.
  bool Quit(const QString& window) {
    // The key below names no window and goes to the one with the focus, so the game has to be
    // active first.
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")});
    return m_game.waitForFinished(kPatienceMs) && m_game.exitCode() == 0;
  }
  QString Stored(const QString& name) {
    // A new QSettings object on each call picks up what the game has written since the last one.
    QSettings settings(m_conf, QSettings::IniFormat);
    return settings.value(QStringLiteral("Settings/") + name).toString();
  }
  void Store(const QString& name, const QString& value) {
    QDir().mkpath(QFileInfo(m_conf).path());
    // The value is written out when this object is destroyed at the end of the function, in time
    // for the next start.
    QSettings settings(m_conf, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Settings/") + name, value);
  }

  QTemporaryDir m_home;
  QProcessEnvironment m_env;
  QString m_conf;
  QProcess m_game;
};

TEST_F(RestartTest, TheFramesCornerStaysWhereItWasPutStartAfterStart) {
  // A clean first start: the whole frame, decoration and all, in the middle.
  const QRect screen(0, 0, 1024, 768);
  QString window = Start();
  ASSERT_FALSE(window.isEmpty()) << m_game.readAllStandardError().toStdString();
  std::optional<QRect> frame;
  // The centre of the screen rectangle is 511, 383 in whole pixels; one pixel either way allows
  // for rounding with odd and even frame sizes.
  const auto centred = [&] {
    frame = FrameOf(window);
    return frame && std::abs(frame->center().x() - screen.center().x()) <= 1 &&
           std::abs(frame->center().y() - screen.center().y()) <= 1;
  };
  EXPECT_TRUE(QTest::qWaitFor(centred, kPatienceMs)) << (frame ? frame->y() : -1);
  ASSERT_TRUE(Quit(window));

  // The stored example value, then four more starts from what each stored.
  Store(QStringLiteral("Placement"), QStringLiteral("0:1:-1:-1:-1:-1:100:120:900:900"));
  // Start 0 reads the example value, and starts 1 to 4 read what the run before them stored. An
  // error of one decoration width in saving or restoring would therefore show up as a shifted
  // corner.
  for (int start = 0; start < 5; ++start) {
    window = Start();
    ASSERT_FALSE(window.isEmpty()) << "start " << start;
    // Polled because the window can be visible before openbox has decorated and placed it. `frame`
    // keeps the last reading for the message and the size below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (frame = FrameOf(window)) && frame->topLeft() == QPoint(100, 120); }, kPatienceMs))
        << "start " << start << ": the frame's corner is at " << (frame ? frame->x() : -1) << ", " << (frame ? frame->y() : -1);
    ASSERT_TRUE(frame);
    // Measured before quitting, as the window is gone afterwards.
    const QSize size = frame->size();
    ASSERT_TRUE(Quit(window)) << "start " << start;
    // The last four fields are left, top, right and bottom, the latter two being corner plus size:
    // a frame of 902 by 725 at 100, 120 is stored as 100:120:1002:845. The size comes from the
    // measured frame, so the test fixes the corner and not the window's size.
    EXPECT_EQ(Stored(QStringLiteral("Placement")).toStdString(),
              QStringLiteral("0:1:-1:-1:-1:-1:100:120:%1:%2").arg(100 + size.width()).arg(120 + size.height()).toStdString())
        << "start " << start;
  }
}

// ---------------------------------------------------------------------------
// The frame in this process, on that desktop

class DesktopFrameTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The tests share one process and its settings, so a bar left floating by one test would
    // otherwise come back in the next.
    test::ClearSettings();
    Create();
  }
  void TearDown() override {
    // A test that failed with a menu open leaves a popup that holds the keyboard, and it belongs
    // to the frame about to be destroyed.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    m_frame.reset();
  }
  // Also called by a test that has destroyed its first frame. It leaves the settings alone, so the
  // new frame starts from what the old one stored.
  void Create() {
    m_frame = std::make_unique<CMainFrame>(m_sets, QStringList{"shelfy"});
    m_frame->SetAsker(&m_asker);
    m_frame->InitialUpdate();
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
    ASSERT_TRUE(test::WaitSettled(m_frame->View()));
    Activate();
  }
  // Meant for top-level windows: winId() on a child widget would turn that child into a native
  // window.
  QString Id(const QWidget& widget) const { return QString::number(widget.winId()); }
  void Activate() {
    Xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), Id(*m_frame)});
    // xdotool waits for the X server only; Qt learns of the activation through its own events, so
    // that is awaited separately.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
  }
  // Keys through the X server, to whichever window has the focus.
  void Key(const QString& keys) { Xdotool({QStringLiteral("key"), keys}); }
  // A drag with the pointer through the X server, in steps as a hand moves.
  void Drag(QPoint from, QPoint to) {
    const auto at = [](QPoint p) { return QStringList{QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; };
    Xdotool(at(from));
    Xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // Four equal steps, the last exactly on the target: from 100, 100 to 300, 180 the pointer
    // passes 150, 120, then 200, 140 and 250, 160. No Qt events are handled between the steps, so
    // callers have to poll for the outcome after the drag.
    for (int step = 1; step <= 4; ++step) Xdotool(at(from + (to - from) * step / 4));
    Xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
  }
  // The X server has the window where Qt has it: a click aimed from Qt's
  // geometry lands there, not where the window was before the window
  // manager placed it.
  bool ServerAgrees(QWidget& window) {
    const QString info = Tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), Id(window)});
    const QRegularExpressionMatch x = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info);
    const QRegularExpressionMatch y = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info);
    return x.hasMatch() && y.hasMatch() &&
           QPoint(x.captured(1).toInt(), y.captured(1).toInt()) == window.mapToGlobal(QPoint(0, 0));
  }
  QToolBar& Bar() { return *m_frame->ToolBar(); }
  QWidget& Floater() { return m_frame->Dock().Window(); }
  BarCaption& Caption() { return *Floater().findChild<BarCaption*>(); }
  // Where a player takes the bar: the handle of a docked one, the caption
  // of a floating one.
  QPoint Handle() {
    // Worked out from the bar's present place on each call, so a point from before a drag must not
    // be used after it. A docked bar is taken 4 pixels from its left end, or from its upper end
    // when it is vertical.
    QToolBar& bar = Bar();
    if (m_frame->Dock().Floating()) return Caption().mapToGlobal(QPoint(BarCaption::kHeight * 2, BarCaption::kHeight / 2));
    return bar.mapToGlobal(bar.orientation() == Qt::Horizontal ? QPoint(4, bar.height() / 2) : QPoint(bar.width() / 2, 4));
  }
  QRect Inside() { return QRect(m_frame->mapToGlobal(QPoint(0, 0)), m_frame->size()); }
  // The points lie 4 pixels inside the client area, and the upper one is measured from below the
  // menu bar. With the area at 100, 120 of 600 by 500 and a menu bar of 22, the upper point is
  // 399, 146 and the right one has x 695.
  QPoint EdgePoint(Qt::ToolBarArea area) {
    const QRect r = Inside();
    const int top = r.top() + m_frame->menuBar()->height();
    switch (area) {
      case Qt::LeftToolBarArea:
        return QPoint(r.left() + 4, r.center().y());
      case Qt::RightToolBarArea:
        return QPoint(r.right() - 4, r.center().y());
      case Qt::BottomToolBarArea:
        return QPoint(r.center().x(), r.bottom() - 4);
      default:
        return QPoint(r.center().x(), top + 4);
    }
  }
  bool DockedOn(Qt::ToolBarArea area) {
    return !m_frame->Dock().Floating() && m_frame->toolBarArea(&Bar()) == area && Bar().isVisible();
  }
  // The view's client area keeps its size inside a window that fits it.
  bool ClientAreaHeld() {
    CShelfyView& view = m_frame->View();
    // The window has to grow or shrink with the bar while the view stays the same. Comparing with
    // the size hint finds a window that kept the room of a bar that has left, and the containment
    // finds a view that is cut off.
    return view.size() == QSize(kClientWidth, kClientHeight) && m_frame->size() == m_frame->sizeHint() &&
           m_frame->rect().contains(QRect(view.mapTo(m_frame.get(), QPoint(0, 0)), view.size()));
  }
  // The top-level windows from the bottom of the stack up.
  QList<qulonglong> Stacking() {
    const QString text = Tool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<qulonglong> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    // The property lists ids such as 0x1200007, read here as 18874375 so that they compare with
    // winId().
    for (auto it = hex.globalMatch(text); it.hasNext();) ids.push_back(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
  }

  // Answers null if no menu is the active popup by the end of the wait, so callers have to check
  // the result.
  QMenu* OpenPopup() {
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) && menu->isVisible(); },
                          kPatienceMs);
    return menu;
  }

  // The frame is given the two objects declared before it, so it is declared last and destroyed
  // first.
  PictureSets m_sets;
  test::ScriptedAsker m_asker;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(DesktopFrameTest, KeysWorkAgainAfterAStrayKeyInAnOpenMenu) {
  int newGames = 0;
  int exits = 0;
  // These handlers only count, so the test sees whether the shortcuts arrive.
  m_frame->SetCommandHandler(kNewGame, [&] { ++newGames; });
  m_frame->SetCommandHandler(kExit, [&] { ++exits; });
  struct Case {
    const char* stray;
    bool openDisabled;  // "O" is the mnemonic of a disabled item
  };
  for (const Case& c : {Case{"z", false}, Case{"o", true}}) {
    SCOPED_TRACE(c.stray);
    // Zero disables the item for opening a problem, which the assertion below confirms before the
    // stray key is sent.
    test::Position(m_frame->View()).m_newGameEnabled = c.openDisabled ? 0 : 1;
    Key(QStringLiteral("alt+g"));
    QMenu* menu = OpenPopup();
    ASSERT_EQ(menu, m_frame->Popup(0));
    ASSERT_EQ(m_frame->MenuAction(kOpenProblem)->isEnabled(), !c.openDisabled);
    Key(QString::fromLatin1(c.stray));
    // Either key has to close the menu, even the mnemonic of an item that cannot run. The wait
    // matters, because an open popup would take the keys sent next.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, kPatienceMs));
    // Set back so that both cases try the shortcuts from the same state.
    test::Position(m_frame->View()).m_newGameEnabled = 1;

    // The counters run on through both cases, so each compares with its own starting values.
    const int games = newGames, ends = exits;
    Key(QStringLiteral("ctrl+n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return newGames == games + 1; }, kPatienceMs));
    Key(QStringLiteral("ctrl+q"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return exits == ends + 1; }, kPatienceMs));
    // The arrows move the board's cursor: the view has the keyboard again.
    const BoardCursor before = m_frame->View().Keyboard().Cursor();
    Key(QStringLiteral("Right"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_frame->View().Keyboard().Cursor() != before; }, kPatienceMs));
    EXPECT_EQ(QApplication::focusWidget(), &m_frame->View());
  }
}

TEST_F(DesktopFrameTest, TheToolbarDocksOnEveryEdgeItIsDraggedToAndFloatsElsewhere) {
  ASSERT_TRUE(DockedOn(Qt::TopToolBarArea));
  // The bar starts at the top, so that edge comes last and every drag is a real change of place.
  for (Qt::ToolBarArea area : {Qt::LeftToolBarArea, Qt::BottomToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea}) {
    SCOPED_TRACE(area);
    // Both points are computed before the button goes down, from the layout the previous round
    // waited for.
    Drag(Handle(), EdgePoint(area));
    EXPECT_TRUE(QTest::qWaitFor([&] { return DockedOn(area); }, kPatienceMs)) << m_frame->toolBarArea(&Bar());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ClientAreaHeld(); }, kPatienceMs));
    EXPECT_EQ(Bar().orientation(),
              area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea ? Qt::Vertical : Qt::Horizontal);
  }

  // Let go over the middle of the board: it floats there, with its caption.
  const QPoint middle = m_frame->View().mapToGlobal(QPoint(kClientWidth / 2, kClientHeight / 2));
  Drag(Handle(), middle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->Dock().Floating() && Bar().isVisible(); }, kPatienceMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Floater(), kPatienceMs));
  // The clicks and drags below are aimed from Qt's geometry, so the server has to have the window
  // in the same place first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ServerAgrees(Floater()); }, kPatienceMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ClientAreaHeld(); }, kPatienceMs));
  EXPECT_EQ(Bar().orientation(), Qt::Horizontal);
  BarCaption* caption = &Caption();
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(Bar().window(), &Floater());
  // Asking about the bar's second pixel row makes this mean that the caption ends no lower than
  // the bar begins: a caption ending at 15 passes with a bar that starts at 15.
  EXPECT_LT(caption->mapTo(&Floater(), QPoint(0, caption->height())).y(), Bar().mapTo(&Floater(), QPoint(0, 1)).y());
  // The corner need not be at the drop point itself, since the bar is not held by its corner; the
  // horizontal and vertical distances together may reach four caption heights.
  EXPECT_LE((Floater().pos() - middle).manhattanLength(), 4 * BarCaption::kHeight);
  // Buttons still work from the floating bar.
  int hints = 0;
  m_frame->SetCommandHandler(kHint, [&] { ++hints; });
  m_frame->UpdateActions();
  QWidget* hint = Bar().widgetForAction(m_frame->ToolbarAction(kHint));
  ASSERT_NE(hint, nullptr);
  const QPoint button = hint->mapToGlobal(hint->rect().center());
  Xdotool({QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return hints == 1; }, kPatienceMs));

  // Dragged by its caption, it moves, and docks again on an edge.
  const QPoint before = Floater().pos();
  // Handle() is evaluated for both ends before the press, so the drag is exactly 40, 30, and the
  // window has to follow by the same amount.
  Drag(Handle(), Handle() + QPoint(40, 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Floater().pos() == before + QPoint(40, 30); }, kPatienceMs));
  EXPECT_TRUE(m_frame->Dock().Floating());
  Drag(Handle(), EdgePoint(Qt::LeftToolBarArea));
  EXPECT_TRUE(QTest::qWaitFor([&] { return DockedOn(Qt::LeftToolBarArea); }, kPatienceMs));
  // This pointer dates from the first float and is used again below, so the caption has to outlive
  // the docking.
  EXPECT_FALSE(caption->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return ClientAreaHeld(); }, kPatienceMs));

  // Its close button hides it, and the menu item loses its check.
  Drag(Handle(), middle);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->Dock().Floating() && caption->isVisible(); }, kPatienceMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Floater(), kPatienceMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ServerAgrees(Floater()); }, kPatienceMs));
  // The button's rectangle is in the caption's own coordinates.
  const QPoint close = caption->mapToGlobal(caption->CloseButton().center());
  Xdotool({QStringLiteral("mousemove"), QString::number(close.x()), QString::number(close.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  EXPECT_TRUE(QTest::qWaitFor([&] { return Bar().isHidden() && !Floater().isVisible(); }, kPatienceMs));
  // The check mark is read only after the actions have been brought up to date with the hidden
  // bar.
  m_frame->UpdateActions();
  EXPECT_FALSE(m_frame->MenuAction(kToolbar)->isChecked());
  // The command shows the bar again, and it has to come back floating, not docked.
  m_frame->ExecuteCommand(kToolbar);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Bar().isVisible() && m_frame->Dock().Floating(); }, kPatienceMs));
}

TEST_F(DesktopFrameTest, ARestoredFloatingBarLiesAboveTheMainWindow) {
  Drag(Handle(), m_frame->View().mapToGlobal(QPoint(100, 200)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->Dock().Floating() && Bar().isVisible(); }, kPatienceMs));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Floater(), kPatienceMs));
  const QPoint corner = Floater().pos();
  // Closing first gives the frame its close event, as on an ordinary exit; destroying the widget
  // alone would not send one.
  m_frame->close();
  m_frame.reset();
  Create();
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_frame->Dock().Floating() && Bar().isVisible(); }, kPatienceMs));
  EXPECT_EQ(Floater().pos(), corner);
  EXPECT_TRUE(Caption().isVisible());
  m_frame->UpdateActions();
  EXPECT_TRUE(m_frame->MenuAction(kToolbar)->isChecked());
  // Both ids are taken from the second frame, as the windows of the first are gone.
  const qulonglong frame = m_frame->winId();
  const qulonglong bar = Floater().winId();
  QList<qulonglong> stack;
  // Each call reads the stack anew. Both windows have to be listed, because indexOf() gives -1 for
  // a missing frame and any bar would then seem to lie above it.
  const auto above = [&] {
    stack = Stacking();
    return stack.contains(frame) && stack.contains(bar) && stack.indexOf(bar) > stack.indexOf(frame);
  };
  EXPECT_TRUE(QTest::qWaitFor(above, kPatienceMs)) << stack.size();
  // Clicking the main window keeps it below its bar.
  const QPoint board = m_frame->View().mapToGlobal(QPoint(20, kClientHeight - 20));
  Xdotool({QStringLiteral("mousemove"), QString::number(board.x()), QString::number(board.y()), QStringLiteral("click"),
           QStringLiteral("1")});
  // The order is checked only after the click has taken effect, as activating the main window is
  // what could raise it over the bar.
  ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get(), kPatienceMs));
  EXPECT_TRUE(above());
}

}  // namespace
}  // namespace shelfy
