/*
 * Runs slow start-up jobs on threads of their own while the program goes on starting. The
 * constructor starts the pictures and, if asked, the fonts; ApplicationReady starts the rest and
 * lets the font thread go on from the configuration to the database. BeforeFirstText waits for the
 * font configuration alone, and Finish joins every thread. A job whose thread cannot be created is
 * dropped.
 */
#include "startup_work.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>

#include <cstdlib>
#include <system_error>

#include "desktop_integration.h"
#include "picture_sets.h"
#include "preload.h"
#include "projection.h"
#include "renderer.h"

namespace shelfy {

namespace {

// A missing folder lists no files and so counts as no plugins.
bool HasPlugins(const QString& folder) {
  return !QDir(folder + QStringLiteral("/platformthemes")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
}

}  // namespace

StartupJobs StartupJobs::ForTheGame() {
  StartupJobs jobs;
  jobs.fontConfiguration = LoadFontConfiguration;
  jobs.fontDatabase = LoadFontDatabase;
  // The view takes the pictures first, the board's surface a little later.
  jobs.pictures = [pictures = DesignPictures::PrebuildDefaultPictures(),
                   surface = BoardRenderer::PrepareOffscreenSurface(kClientWidth, kClientHeight)] {
    // The captures were evaluated when ForTheGame ran, on its caller's thread; only the callables
    // they returned run here.
    pictures();
    surface();
  };
  jobs.imagesAndPainting = [] {
    LoadImageFormats();
    StartPaintThreads();
  };
  jobs.sessionBus = ConnectSessionBus;
  return jobs;
}

bool FontConfigurationBesideApplication(const std::function<const char*(const char*)>& variable,
                                        bool themeAskedFor, bool themePluginInstalled) {
  // A variable set to the empty string counts as unset.
  const auto set = [&variable](const char* name) {
    const char* value = variable(name);
    return value && *value;
  };
  // Qt's platform plugins unset these as they connect.
  if (set("DESKTOP_STARTUP_ID") || set("XDG_ACTIVATION_TOKEN")) return false;
  // Any plugin folder may hold a theme.
  if (themeAskedFor || themePluginInstalled || set("QT_QPA_PLATFORMTHEME") || set("QT_PLUGIN_PATH")) return false;
  return true;
}

bool FontConfigurationBesideApplication(bool themeAskedFor) {
  bool plugins = HasPlugins(QLibraryInfo::path(QLibraryInfo::PluginsPath));
  const QByteArray executable = RunningExecutable();
  // An empty path leaves only the answer for Qt's own plugin folder.
  if (!executable.isEmpty()) plugins = plugins || HasPlugins(QFileInfo(QString::fromLocal8Bit(executable)).absolutePath());
  return FontConfigurationBesideApplication([](const char* name) { return std::getenv(name); }, themeAskedFor,
                                            plugins);
}

StartupWork::StartupWork(StartupJobs jobs, bool fontsFirst) : m_jobs(std::move(jobs)) {
  if (fontsFirst) StartFonts();
  try {
    if (m_jobs.pictures) m_pictures = std::thread(std::move(m_jobs.pictures));
  } catch (const std::system_error&) {
    // No thread: the job is dropped and the view makes everything itself.
  }
  // A moved-from std::function has an unspecified state; null makes it definitely empty.
  m_jobs.pictures = nullptr;
}

StartupWork::~StartupWork() { Finish(); }

void StartupWork::StartFonts() {
  // A future can be taken from m_application only once, so a second call must stop here, even
  // after a failed start.
  if (m_fontsTried || !m_jobs.fontConfiguration) return;
  m_fontsTried = true;
  std::promise<void> configured;
  std::shared_future<void> waited = configured.get_future().share();
  try {
    m_fonts = std::thread([configuration = std::move(m_jobs.fontConfiguration), database = std::move(m_jobs.fontDatabase),
                           configured = std::move(configured), application = m_application.get_future()]() mutable {
      configuration();
      // This comes before the wait for the application, so BeforeFirstText can return even if
      // ApplicationReady has not been called yet.
      configured.set_value();
      if (application.get() && database) database();
    });
  } catch (const std::system_error&) {
    // No thread: the first text reads them itself.
    return;
  }
  // Set only once the thread exists; otherwise the future stays invalid and BeforeFirstText does
  // not wait.
  m_fontConfiguration = std::move(waited);
}

void StartupWork::ApplicationReady() {
  // The promise takes one value, and a second set_value would throw. After Finish this call does
  // nothing.
  if (m_told) return;
  m_told = true;
  m_application.set_value(true);
  StartFonts();
  try {
    if (m_jobs.imagesAndPainting) m_imagesAndPainting = std::thread(std::move(m_jobs.imagesAndPainting));
  } catch (const std::system_error&) {
    // The first icon looks for them itself.
  }
  // A try block of its own lets this job start even when the one above got no thread.
  try {
    if (m_jobs.sessionBus) m_sessionBus = std::thread(std::move(m_jobs.sessionBus));
  } catch (const std::system_error&) {
    // The first button's text connects.
  }
}

void StartupWork::BeforeFirstText() {
  if (m_fontConfiguration.valid()) m_fontConfiguration.wait();
}

void StartupWork::Finish() {
  if (!m_told) {
    m_told = true;
    // The font thread may be blocked on this value, so it must be set before the join, which would
    // otherwise never return. False makes the thread skip the database.
    m_application.set_value(false);
  }
  // Threads never started or already joined are not joinable, so the destructor can call Finish
  // again after an explicit call.
  if (m_fonts.joinable()) m_fonts.join();
  if (m_pictures.joinable()) m_pictures.join();
  if (m_imagesAndPainting.joinable()) m_imagesAndPainting.join();
  if (m_sessionBus.joinable()) m_sessionBus.join();
}

}  // namespace shelfy
