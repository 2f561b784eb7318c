// The application object: lives for the process and holds the picture sets.
#pragma once

#include <QApplication>

#include <array>
#include <memory>

#include "picture_sets.h"

namespace shelfy {

class CMainFrame;

struct DesignSize {
  int width;
  int height;  // -1: any size
};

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

  static constexpr std::array<DesignSize, kDesignKinds> kExpectedDesignSize = {
      DesignSize{162, 54}, DesignSize{528, 48}, DesignSize{-1, -1}};

 private:
  PictureSets m_pictures;
  std::unique_ptr<CMainFrame> m_mainFrame;
};

}  // namespace shelfy
