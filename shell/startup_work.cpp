#include "startup_work.h"

#include <functional>
#include <system_error>

#include "picture_sets.h"
#include "preload.h"
#include "projection.h"
#include "renderer.h"

namespace shelfy {

StartupWork::StartupWork() {
  std::function<void()> pictures = DesignPictures::PrebuildDefaultPictures();
  std::function<void()> surface = BoardRenderer::PrepareOffscreenSurface(kClientWidth, kClientHeight);
  // The pictures and the fonts each on a thread of their own: the status
  // bar's first text is measured while the view is still being made, and
  // behind the pictures the fonts came too late for it.
  try {
    m_fonts = std::thread([application = m_application.get_future()]() mutable {
      LoadFontConfiguration();
      if (application.get()) LoadFontDatabase();
    });
  } catch (const std::system_error&) {
    // The first text loads them itself.
  }
  try {
    m_pictures = std::thread([pictures = std::move(pictures), surface = std::move(surface)] {
      pictures();
      surface();
    });
  } catch (const std::system_error&) {
    // No thread: the jobs are dropped and the view makes everything itself.
  }
}

StartupWork::~StartupWork() { Finish(); }

void StartupWork::ApplicationReady() {
  if (m_told) return;
  m_told = true;
  m_application.set_value(true);
  try {
    m_imagesAndPainting = std::thread([] {
      LoadImageFormats();
      StartPaintThreads();
    });
  } catch (const std::system_error&) {
    // The first icon looks for them itself.
  }
  try {
    m_sessionBus = std::thread([] { ConnectSessionBus(); });
  } catch (const std::system_error&) {
    // The first button's text connects.
  }
}

void StartupWork::Finish() {
  if (!m_told) {
    m_told = true;
    m_application.set_value(false);
  }
  if (m_pictures.joinable()) m_pictures.join();
  if (m_fonts.joinable()) m_fonts.join();
  if (m_imagesAndPainting.joinable()) m_imagesAndPainting.join();
  if (m_sessionBus.joinable()) m_sessionBus.join();
}

}  // namespace shelfy
