// How the view's records and problem editor are wired to the view.
#include <QMetaObject>

#include "resource_paths.h"
#include "shelfy_view.h"

namespace shelfy {

RecordsWiring CShelfyView::WireRecords() {
  return RecordsWiring{
      m_state,
      m_game,
      m_settings,
      [this]() -> RecordsAsker& { return *m_asker; },
      m_problemPath,
      m_problemTitle,
      m_startupProblemPath,
      [this] { return m_soundOn != 0; },
      [this] { PlayEffect(resources::kHighScoreEffect); },
      [this](const QString& caption) { window()->setWindowTitle(caption); },
      // Queued, so that the close comes after the flow's own dialogs.
      [this] { QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection); },
      [this] { update(); },
  };
}

EditorWiring CShelfyView::WireEditor() {
  return EditorWiring{
      m_state,
      m_game,
      *this,
      m_problemPath,
      m_problemTitle,
      m_goalShown,
      [this] { m_records.UpdateWindowTitle(); },
      [this] { m_sound.MusicEditorEntered(); },
      [this] { m_sound.MusicEditorLeft(); },
  };
}

}  // namespace shelfy
