#include "shelfy_app.h"

#include <QFont>
#include <QIcon>

#include "resource_paths.h"

#include "main_frame.h"

namespace shelfy {

CShelfyApp::CShelfyApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Shelfy"));
  setOrganizationName(QStringLiteral("Corvanel"));
  // Lets the desktop match the window to its menu entry and icon.
  setDesktopFileName(QStringLiteral("com.corvanel.Shelfy"));
  QIcon icon;
  for (int size : resources::kIconSizes) icon.addFile(QStringLiteral(":/icons/shelfy-%1.png").arg(size), QSize(size, size));
  setWindowIcon(icon);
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
