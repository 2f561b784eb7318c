#include "game_clock.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace shelfy {

GameClock::GameClock(QObject* parent) : QObject(parent) {
  m_timer.setTimerType(Qt::PreciseTimer);
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &GameClock::OnTimer);
}

void GameClock::SetQuietTicks(QuietTicks quiet) {
  m_quietTicks = std::move(quiet);
  if (m_quietTicks && !m_filtering && QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    m_filtering = true;
  }
  Unsettle();
}

void GameClock::Start(int periodMs) {
  ++m_epoch;
  m_period = periodMs > 0 ? periodMs : 1;
  m_quiet = 0;
  m_next = Clock::now() + std::chrono::milliseconds(m_period);
  if (m_paused) {
    m_timer.stop();
  } else {
    Aim(m_next);
  }
}

void GameClock::Stop() {
  ++m_epoch;
  m_period = 0;
  m_quiet = 0;
  m_timer.stop();
}

void GameClock::SetPaused(bool paused) {
  if (paused == m_paused) return;
  // What was owed before the pause still happens.
  if (paused) CatchUp();
  ++m_epoch;
  m_paused = paused;
  m_quiet = 0;
  if (m_paused) {
    m_timer.stop();
  } else if (m_period > 0) {
    m_next = Clock::now() + std::chrono::milliseconds(m_period);
    Aim(m_next);
  }
}

void GameClock::CatchUp() {
  if (m_inTick || m_quiet == 0 || !IsTicking()) return;
  RunDue(Clock::now(), false);
}

void GameClock::Unsettle() {
  // A tick's own doings are looked at when it is over.
  if (m_inTick || m_quiet == 0 || !IsTicking()) return;
  m_quiet = 0;
  Aim(m_next);
}

bool GameClock::eventFilter(QObject* watched, QEvent* event) {
  Q_UNUSED(event);
  if (watched != &m_timer) {
    CatchUp();
    Unsettle();
  }
  return false;
}

void GameClock::OnTimer() {
  ++m_wakes;
  RunDue(Clock::now(), true);
  Schedule();
}

void GameClock::RunDue(Clock::time_point now, bool andNext) {
  const std::chrono::milliseconds period(m_period);
  while (IsTicking() && m_next <= now && (m_quiet > 0 || andNext)) {
    const bool promised = m_quiet > 0;
    if (promised) --m_quiet;
    m_next += period;
    const unsigned epoch = m_epoch;
    m_inTick = true;
    emit Tick();
    m_inTick = false;
    // Started, stopped or paused by the tick: that set the times anew.
    if (epoch != m_epoch) return;
    if (!promised) {
      // A late timer skips what it missed, as a repeating one does.
      if (m_next < now) m_next = now + period;
      return;
    }
  }
}

void GameClock::Schedule() {
  if (!IsTicking()) return;
  m_quiet = 0;
  // Without a look at every event no tick may be left for later.
  if (m_quietTicks && m_filtering) {
    const int limit = static_cast<int>(kLongestSleep.count() / m_period);
    m_quiet = std::clamp(m_quietTicks(limit), 0, limit);
  }
  Aim(m_next + m_quiet * std::chrono::milliseconds(m_period));
}

void GameClock::Aim(Clock::time_point at) {
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now());
  m_timer.start(static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0)));
}

}  // namespace shelfy
