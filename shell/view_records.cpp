// How the view's records are wired to the view.
#include <QMetaObject>

#include "shelfy_view.h"

namespace shelfy {

RecordsWiring CShelfyView::WireRecords() {
  return RecordsWiring{
      m_state,
      m_game,
      m_settings,
      [this]() -> Asker& { return *m_asker; },
      m_problemPath,
      m_problemTitle,
      m_startupProblemPath,
      [this] { return m_soundOn != 0; },
      [this] { return m_beginnerMode != 0; },
      [this] { return m_editMode != 0; },
      [this] { return m_editChangeLevel; },
      [this](int level) { m_editChangeLevel = level; },
      [this] { PlayEffect("fanfare.wav"); },
      [this](const QString& caption) { window()->setWindowTitle(caption); },
      // Queued, so that the close comes after the flow's own dialogs.
      [this] { QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection); },
      [this] { update(); },
  };
}

}  // namespace shelfy
