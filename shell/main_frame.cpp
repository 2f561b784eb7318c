#include "main_frame.h"

#include <QLayout>
#include <QStatusBar>

#include "identity.h"
#include "shelfy_view.h"

namespace shelfy {

CMainFrame::CMainFrame(PictureSets& pictures, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), m_view(new CShelfyView(pictures, arguments, this)) {
  setWindowTitle(QString::fromUtf8(kProgramTitle));

  setCentralWidget(m_view);
  // The toolbar, the menus and the stored placement come with the command table.
  QStatusBar* status = statusBar();
  status->setSizeGripEnabled(false);
  connect(m_view, &CShelfyView::StatusTextChanged, status, [status](const QString& text) { status->showMessage(text); });
  // The window is as large as the view's fixed client area and the bars.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  m_view->setFocus();
}

void CMainFrame::InitialUpdate() {
  m_view->OnInitialUpdate();
  m_view->setFocus();
}

}  // namespace shelfy
