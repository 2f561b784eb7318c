#include "shelfy_app.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QMessageBox>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "collection_copy.h"
#include "command_line.h"
#include "desktop_integration.h"
#include "end_signals.h"
#include "first_paint.h"
#include "identity.h"
#include "main_frame.h"
#include "language.h"
#include "preload.h"
#include "resource_paths.h"
#include "shelfy_view.h"
#include "single_instance.h"
#include "startup_work.h"
#include "ui_font.h"
#include "ui_text.h"

namespace shelfy {

namespace {

QByteArray ReadResourceFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

constexpr char kRunningGameSilent[] = QT_TRANSLATE_NOOP("Shelfy",
    "起動している Shelfy が応答しません。\n"
    "その Shelfy を終了してから、もう一度起動してください。");

// A game holds the lock and does not answer: the player hears of it rather
// than see nothing happen. Ending the other game is left to the player, who
// can see whether it is only busy.
int TellRunningGameIsSilent(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QString::fromLatin1(kApplicationName));
  app.setDesktopFileName(QString::fromLatin1(resources::kDesktopFileName));
  app.setFont(UiFont());
  ApplyLanguage(app, ResolveLanguage(StoredLanguageChoice(), LocaleVariables::FromEnvironment()));
  const QString text = Tr(kRunningGameSilent);
  std::fprintf(stderr, "shelfy: %s\n", text.toUtf8().constData());
  std::fflush(stderr);
  QMessageBox::warning(nullptr, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok);
  return 1;
}

}  // namespace

CShelfyApp::CShelfyApp(int& argc, char** argv, std::unique_ptr<SingleInstance> instance)
    : QApplication(argc, argv), m_instance(std::move(instance)) {
  // Qt has taken its own options out by now, as arguments() has.
  if (argc > 1) m_startupFile = QByteArray(argv[1]);
  setApplicationName(QString::fromLatin1(kApplicationName));
  // Lets the desktop match the window to its menu entry and icon.
  setDesktopFileName(QString::fromLatin1(resources::kDesktopFileName));
  setFont(UiFont());
  // The menus are our own drawing, never the desktop's global menu; asking
  // the session bus whether there is one would hold up the first window.
  setAttribute(Qt::AA_DontUseNativeMenuBar);
  // Before any window: our texts, Qt's buttons and its file choosers in one
  // language.
  ApplyLanguage(*this, ResolveLanguage(StoredLanguageChoice(), LocaleVariables::FromEnvironment()));
}

CShelfyApp::~CShelfyApp() {
  // The frame has stored its placement and bars on close, the view each
  // switch as it changed. Only then may a new start take the lock.
  m_endSignals.reset();
  m_mainFrame.reset();
  m_instance.reset();
}

bool CShelfyApp::InitInstance(const std::function<void()>& shown) {
  // The single-instance check ran before this object existed (RunShelfy).
  // The settings store is rooted at the company key.
  setOrganizationName(QString::fromLatin1(kCompanyName));

  // Frame and view: constructing the frame constructs the view, then the
  // frame builds its toolbar, status bar and menus and restores its placement.
  m_mainFrame = std::make_unique<CMainFrame>(m_pictures, arguments());
  if (!m_startupFile.isEmpty()) m_mainFrame->View().Records().SetStartupProblem(m_startupFile);
  // The view's first initial update: custom pictures, off-screen surface, the
  // problem file from the command line or a new game.
  m_mainFrame->InitialUpdate();
  m_endSignals = std::make_unique<EndSignals>();
  connect(m_endSignals.get(), &EndSignals::EndRequested, this, &CShelfyApp::EndCleanly);
  // The session may end without closing the window first.
  connect(this, &QGuiApplication::commitDataRequest, this, [this] { m_mainFrame->StoreWindowState(); });
  // What the first window need not wait for comes once it is on the screen.
  QWidget* view = &m_mainFrame->View();
  AfterFirstPaint(view, [this] { OnFirstWindowShown(); });
  StampFirstPaint(view);
  m_mainFrame->show();
  if (shown) shown();
  return true;
}

void CShelfyApp::OnFirstWindowShown() {
  // The marker: from here on a second start finds this window.
  if (m_instance) {
    connect(m_instance.get(), &SingleInstance::ActivationRequested, this,
            [this](const ActivationRequest& request) { BringToFront(m_mainFrame.get(), request); });
    m_instance->Listen();
  }
  // Decoding the icons costs more than the rest of the window's set-up; the
  // desktop takes the new icon when it comes.
  QIcon icon;
  for (int size : resources::kIconSizes) icon.addFile(QString::fromLatin1(resources::IconPath(size)), QSize(size, size));
  setWindowIcon(icon);
  // A problem file is only ever read at start, so the file type may be
  // registered now; it is read-and-compare unless something changed.
  RegisterProblemFileType();
  // The player's own copy of the collection, where its records are written.
  PrepareCollection();
}

void CShelfyApp::RegisterProblemFileType() {
  ProblemFileType type;
  type.mimeType = QString::fromLatin1(resources::kProblemMimeType);
  type.mimePackageName = QString::fromLatin1(resources::kMimePackageName);
  type.mimePackage = ReadResourceFile(QString::fromLatin1(resources::kMimePackage));
  type.installedEntryId = QString::fromLatin1(resources::kDesktopFileName) + QStringLiteral(".desktop");
  type.handlerEntryId = QString::fromLatin1(resources::kProblemHandlerEntry);
  type.iconName = QString::fromLatin1(resources::kIconName);
  for (int size : resources::kIconSizes) type.icons.emplace_back(size, ReadResourceFile(QString::fromLatin1(resources::IconPath(size))));
  type.executable = RunningExecutable();
  const std::optional<DesktopFolders> folders = DesktopFolders::FromEnvironment();
  if (type.mimePackage.isEmpty() || type.executable.isEmpty() || !folders) return;
  StartRefresh(shelfy::RegisterProblemFileType(type, *folders).refresh, *folders);
}

void CShelfyApp::EndCleanly() {
  // Nested loops (an open dialog) end with the main one.
  if (m_mainFrame) m_mainFrame->close();
  quit();
}

int RunShelfy(int argc, char** argv) {
  // --help and --version need no window system, and a mistyped option must
  // not start a game.
  CommandLine line = ParseCommandLine(argc, argv);
  if (const int status = AnswerCommandLine(line); status >= 0) return status;
  argc = int(line.arguments.size());
  line.arguments.push_back(nullptr);
  argv = line.arguments.data();
  // Qt, the game and the desktop tools it starts read the same folders.
  SettleDesktopEnvironment();
  NoSessionBusToStart();
  // Pixel art scales best by whole factors.
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
  // Read before any application object: Qt takes the startup id for its own
  // first window.
  const ActivationRequest activation = ActivationRequest::FromEnvironment();

  std::unique_ptr<SingleInstance> instance;
  if (const std::optional<InstanceAddress> address = DefaultInstanceAddress()) {
    instance = std::make_unique<SingleInstance>(*address);
    if (!instance->TryBecomeFirst()) {
      // A game runs already: bring it to the front and end, without ever
      // connecting to the window system. A problem file named on this command
      // line is not handed on.
      switch (instance->HandOverPatiently(activation)) {
        case HandOverOutcome::kAnswered: return 0;
        case HandOverOutcome::kNoAnswer: return TellRunningGameIsSilent(argc, argv);
        case HandOverOutcome::kNowFirst: break;  // it ended meanwhile
      }
    }
  }

  // Qt's own option names a platform theme.
  const bool themeAskedFor = std::any_of(line.arguments.begin(), line.arguments.end(), [](const char* argument) {
    return argument && (std::strcmp(argument, "-platformtheme") == 0 || std::strcmp(argument, "--platformtheme") == 0);
  });
  StartupWork work(StartupJobs::ForTheGame(), FontConfigurationBesideApplication(themeAskedFor));
  CShelfyApp app(argc, argv, std::move(instance));
  work.ApplicationReady();
  work.BeforeFirstText();
  // The start-up threads are done before the first event is handled: a
  // display lost from then on ends the process through exit(), and a thread
  // still inside Qt would find Qt's data destroyed under it. Waiting for them
  // after the window shows overlaps the wait with the window manager's.
  const int status = app.InitInstance([&work] { work.Finish(); }) ? app.exec() : 1;
  // Its threads use the application object.
  work.Finish();
  return status;
}

}  // namespace shelfy
