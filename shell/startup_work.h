// Start-up work that needs no widget, done on threads of their own while
// the main thread connects to the display and builds the window.
#pragma once

#include <future>
#include <thread>

namespace shelfy {

class StartupWork {
 public:
  // Starts the built-in pictures and the board's surface, then the font
  // configuration.
  StartupWork();
  // Finishes as Finish does.
  ~StartupWork();
  StartupWork(const StartupWork&) = delete;
  StartupWork& operator=(const StartupWork&) = delete;

  // The application object exists: the font database and the image
  // plugins, which the window's first text and first icon wait for, are
  // loaded beside the window being built, and the session bus, which the
  // first button's text waits for, is connected.
  void ApplicationReady();
  // Waits for the threads; call it before the application object goes.
  void Finish();

 private:
  std::promise<bool> m_application;
  bool m_told = false;
  std::thread m_picturesAndFonts;
  std::thread m_imagesAndPainting;
  std::thread m_sessionBus;
};

}  // namespace shelfy
