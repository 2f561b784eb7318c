#include "shelfy_app.h"

#include <QFont>
#include <QIcon>

#include "identity.h"
#include "resource_paths.h"

#include "main_frame.h"

namespace shelfy {

CShelfyApp::CShelfyApp(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromLatin1(kApplicationName));
  setOrganizationName(QString::fromLatin1(kCompanyName));
  // Lets the desktop match the window to its menu entry and icon.
  setDesktopFileName(QStringLiteral("com.corvanel.Shelfy"));
  QIcon icon;
  for (int size : resources::kIconSizes) icon.addFile(QString::fromLatin1(resources::IconPath(size)), QSize(size, size));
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
  // The problem-file type is registered with the desktop here once it lands.
  m_mainFrame = std::make_unique<CMainFrame>(m_pictures, arguments());
  m_mainFrame->InitialUpdate();
  m_mainFrame->show();
  return true;
}

}  // namespace shelfy
