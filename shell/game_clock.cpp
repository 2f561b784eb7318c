/*
 * Runs a timer whose period outlives a pause: m_period tells whether the clock is started,
 * m_paused whether it may tick, and the QTimer runs only when both allow it.
 */
#include "game_clock.h"

namespace shelfy {

GameClock::GameClock(QObject* parent) : QObject(parent) {
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &GameClock::Tick);
}

void GameClock::Start(int periodMs) {
  // Zero in m_period means stopped, so a period of zero or less becomes 1 ms.
  m_period = periodMs > 0 ? periodMs : 1;
  if (m_paused) {
    m_timer.stop();
  } else {
    m_timer.start(m_period);
  }
}

void GameClock::Stop() {
  m_period = 0;
  m_timer.stop();
}

void GameClock::SetPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  if (m_paused) {
    m_timer.stop();
  } else if (m_period > 0) {
    m_timer.start(m_period);
  }
}

}  // namespace shelfy
