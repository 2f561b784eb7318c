// The game timer, which waits while the window cannot be seen: a step that
// asks for a repaint must not run on unseen, so the game stops where it is
// and goes on when the window shows again.
//
// Told which of the coming ticks change nothing anyone could notice, it
// sleeps through them and runs them later, together: before any event of
// the program is handled, before the game is looked at, and when the first
// tick that may matter is due. The ticks thus all happen, in the same order
// against everything else, without waking the program ten times a second.
#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace shelfy {

class GameClock : public QObject {
  Q_OBJECT

 public:
  // How many of the next ticks, at most `limit`, may run late and together.
  using QuietTicks = std::function<int(int limit)>;

  explicit GameClock(QObject* parent = nullptr);

  void Start(int periodMs);
  void Stop();
  // While paused a started clock keeps its period but does not tick.
  void SetPaused(bool paused);

  bool IsPaused() const { return m_paused; }
  bool IsStarted() const { return m_period > 0; }
  bool IsTicking() const { return m_period > 0 && !m_paused; }
  int Period() const { return m_period; }

  // Without it every tick runs at its own time. With it the clock looks at
  // every event of the application first.
  void SetQuietTicks(QuietTicks quiet);
  // Runs the quiet ticks whose time has come.
  void CatchUp();
  // What the next ticks do may have changed: they run at their own times
  // again until the clock next asks.
  void Unsettle();
  // Times the clock's timer has gone off.
  int Wakes() const { return m_wakes; }

  // The longest the clock sleeps in one go, whatever the ticks.
  static constexpr std::chrono::milliseconds kLongestSleep{30000};

 signals:
  void Tick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using Clock = std::chrono::steady_clock;
  void OnTimer();
  // Runs the ticks due by `now`: the promised quiet ones, and with
  // `andNext` the first one after them.
  void RunDue(Clock::time_point now, bool andNext);
  // Asks how many ticks are quiet and sets the timer for the first after.
  void Schedule();
  void Aim(Clock::time_point at);

  QTimer m_timer;
  int m_period = 0;  // 0: stopped
  bool m_paused = false;
  QuietTicks m_quietTicks;
  bool m_filtering = false;
  Clock::time_point m_next;  // when the next tick is due
  int m_quiet = 0;           // ticks from m_next on that may run late
  bool m_inTick = false;
  unsigned m_epoch = 0;  // every start, stop and pause
  int m_wakes = 0;
};

}  // namespace shelfy
