#include "startup_work.h"

#include <functional>
#include <system_error>

#include "picture_sets.h"
#include "preload.h"
#include "projection.h"
#include "renderer.h"

namespace shelfy {

StartupWork::StartupWork() {
  // The view takes the pictures first; the first text comes a little later.
  std::function<void()> pictures = DesignPictures::PrebuildDefaultPictures();
  std::function<void()> surface = BoardRenderer::PrepareOffscreenSurface(kClientWidth, kClientHeight);
  try {
    m_picturesAndFonts = std::thread([pictures = std::move(pictures), surface = std::move(surface),
                              application = m_application.get_future()]() mutable {
      pictures();
      surface();
      LoadFontConfiguration();
      if (application.get()) LoadFontDatabase();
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
  if (m_picturesAndFonts.joinable()) m_picturesAndFonts.join();
  if (m_imagesAndPainting.joinable()) m_imagesAndPainting.join();
  if (m_sessionBus.joinable()) m_sessionBus.join();
}

}  // namespace shelfy
