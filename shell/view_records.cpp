// How the view's records and problem editor are wired to the view.
#include <QMetaObject>

#include "resource_paths.h"
#include "shelfy_view.h"

namespace shelfy {

RecordsWiring CShelfyView::WireRecords() {
  return RecordsWiring{
      m_game,
      m_settings,
      [this]() -> RecordsAsker& { return *m_asker; },
      [this] { return m_sound.EffectsOn(); },
      [this] { PlayEffect(resources::kHighScoreEffect); },
      // The caption follows every change of the open problem, and so do the
      // commands that depend on it.
      [this](const QString& caption) {
        window()->setWindowTitle(caption);
        emit CommandStatesMayHaveChanged();
      },
      // Queued, so that the close comes after the flow's own dialogs.
      [this] { QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection); },
  };
}

EditorWiring CShelfyView::WireEditor() {
  return EditorWiring{
      m_game,
      *this,
      m_records,
      [this] { m_sound.MusicEditorEntered(); },
      [this] { m_sound.MusicEditorLeft(); },
  };
}

}  // namespace shelfy
