#include "shelfy_app.h"

#include <QFont>

#include "main_frame.h"

namespace shelfy {

CShelfyApp::CShelfyApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Shelfy"));
  setOrganizationName(QStringLiteral("Corvanel"));
  QFont ui(QStringLiteral("IPAGothic"));
  ui.setStyleHint(QFont::SansSerif);
  setFont(ui);
}

CShelfyApp::~CShelfyApp() {
  // The view writes the game switches as it goes.
  m_mainFrame.reset();
}

bool CShelfyApp::InitInstance() {
  // The single-instance check goes first here once it lands.
  // The settings store is rooted at "Corvanel"/"Shelfy" (see SettingsStore).
  // The problem-file type is registered with the desktop here once it lands.
  m_mainFrame = std::make_unique<CMainFrame>(m_pictures, arguments());
  m_mainFrame->InitialUpdate();
  m_mainFrame->show();
  return true;
}

}  // namespace shelfy
