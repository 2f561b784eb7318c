// The application object: lives for the process and holds the picture sets.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

#include "picture_sets.h"

namespace shelfy {

class CMainFrame;
class EndSignals;
class SingleInstance;

class CShelfyApp : public QApplication {
  Q_OBJECT

 public:
  // `instance` is the lock this process won before the application object
  // existed; null when the session offers no private place for one.
  CShelfyApp(int& argc, char** argv, std::unique_ptr<SingleInstance> instance = nullptr);
  ~CShelfyApp() override;

  // Creates frame, view and the first game and shows the window; once it is
  // on the screen, later starts find it and the file type is registered.
  // `shown` runs once, right after the window is shown and before any
  // event is handled. False ends the process.
  bool InitInstance(const std::function<void()>& shown = {});

  PictureSets& Pictures() { return m_pictures; }
  CMainFrame* MainFrame() { return m_mainFrame.get(); }

 private:
  void OnFirstWindowShown();
  void RegisterProblemFileType();
  // A signal or the end of the session: the window closes as the player
  // would close it, its state is stored, and the program ends.
  void EndCleanly();

  PictureSets m_pictures;
  // Declared before the frame: the lock outlives the settings the frame and
  // the view write at the end, so a new start never reads them half written.
  std::unique_ptr<SingleInstance> m_instance;
  std::unique_ptr<CMainFrame> m_mainFrame;
  std::unique_ptr<EndSignals> m_endSignals;
  // The problem file named on the command line, as the system's bytes: a name
  // that is no valid text still opens.
  QByteArray m_startupFile;
};

// The whole life of the process: the single-instance check before any
// window-system connection, then the application. Returns the exit status.
int RunShelfy(int argc, char** argv);

}  // namespace shelfy
