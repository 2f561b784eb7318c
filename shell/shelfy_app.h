// The application object: lives for the process and holds the picture sets.
#pragma once

#include <QApplication>

#include <memory>

#include "picture_sets.h"

namespace shelfy {

class CMainFrame;

class CShelfyApp : public QApplication {
  Q_OBJECT

 public:
  CShelfyApp(int& argc, char** argv);
  ~CShelfyApp() override;

  // Creates frame, view and the first game and shows the window; false ends
  // the process.
  bool InitInstance();

  PictureSets& Pictures() { return m_pictures; }
  CMainFrame* MainFrame() { return m_mainFrame.get(); }

 private:
  PictureSets m_pictures;
  std::unique_ptr<CMainFrame> m_mainFrame;
};

}  // namespace shelfy
