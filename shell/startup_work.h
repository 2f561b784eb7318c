// Start-up work that needs no widget, done on threads of their own while
// the main thread connects to the display and builds the window.
#pragma once

#include <functional>
#include <future>
#include <thread>

namespace shelfy {

// The jobs, each run on the thread it is listed under.
struct StartupJobs {
  // Font thread: the font configuration (needs no application object),
  // then Qt's font database (needs it).
  std::function<void()> fontConfiguration;
  std::function<void()> fontDatabase;
  // Picture thread: the built-in pictures and the board's surface.
  std::function<void()> pictures;
  // Once the application object exists: the image plugins and the
  // painter's threads on one thread, the session bus on another.
  std::function<void()> imagesAndPainting;
  std::function<void()> sessionBus;

  static StartupJobs ForTheGame();
};

// Whether the font configuration may be read while the application object
// is being made, rather than after it. Fontconfig reads its configuration
// once per process, and two first readings at the same moment corrupt it;
// while reading it, it reads the environment. So not beside a platform
// theme (the toolkit behind one reads the fonts on its own) nor beside a
// platform plugin that takes a startup token out of the environment.
// `variable` answers as getenv does.
bool FontConfigurationBesideApplication(const std::function<const char*(const char*)>& variable,
                                        bool themeAskedFor, bool themePluginInstalled);
// The same for this process and its command line.
bool FontConfigurationBesideApplication(bool themeAskedFor);

class StartupWork {
 public:
  // Starts the font configuration (when `fontsFirst`) and the pictures.
  StartupWork(StartupJobs jobs, bool fontsFirst);
  // Finishes as Finish does.
  ~StartupWork();
  StartupWork(const StartupWork&) = delete;
  StartupWork& operator=(const StartupWork&) = delete;

  // The application object exists: the font database, the image plugins
  // and the session bus, which the window's first text, first icon and
  // first button wait for, are loaded beside the window being built (the
  // font configuration first, unless it began already).
  void ApplicationReady();
  // Returns once the font configuration read on the font thread is in
  // place, at once when none is being read there. Call it before the main
  // thread's first text: it must not read the configuration a second time.
  void BeforeFirstText();
  // Waits for the threads; call it before the application object goes.
  void Finish();

 private:
  void StartFonts();

  StartupJobs m_jobs;
  std::promise<bool> m_application;
  std::shared_future<void> m_fontConfiguration;
  bool m_told = false;
  bool m_fontsTried = false;
  std::thread m_fonts;
  std::thread m_pictures;
  std::thread m_imagesAndPainting;
  std::thread m_sessionBus;
};

}  // namespace shelfy
