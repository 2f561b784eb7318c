// The game timer, which waits while the window cannot be seen: a step that
// asks for a repaint must not run on unseen, so the game stops where it is
// and goes on when the window shows again.
#pragma once

#include <QObject>
#include <QTimer>

namespace shelfy {

class GameClock : public QObject {
  Q_OBJECT

 public:
  explicit GameClock(QObject* parent = nullptr);

  void Start(int periodMs);
  void Stop();
  // While paused a started clock keeps its period but does not tick.
  void SetPaused(bool paused);

  bool IsPaused() const { return m_paused; }
  bool IsStarted() const { return m_period > 0; }
  bool IsTicking() const { return m_timer.isActive(); }
  int Period() const { return m_period; }

 signals:
  void Tick();

 private:
  QTimer m_timer;
  int m_period = 0;  // 0: stopped
  bool m_paused = false;
};

}  // namespace shelfy
