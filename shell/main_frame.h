// The main window: the game view and a one-pane status bar, fixed in size.
#pragma once

#include <QMainWindow>
#include <QStringList>

namespace shelfy {

class CShelfyView;
struct PictureSets;

class CMainFrame : public QMainWindow {
  Q_OBJECT

 public:
  CMainFrame(PictureSets& pictures, const QStringList& arguments, QWidget* parent = nullptr);

  CShelfyView& View() { return *m_view; }
  // The view's first initial update, once frame and view exist.
  void InitialUpdate();

 private:
  CShelfyView* m_view;
};

}  // namespace shelfy
