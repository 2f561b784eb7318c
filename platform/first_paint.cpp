/*
 * Delays a callback until a widget has received its first paint event. An event filter on the
 * widget notices the event and queues a zero timer, which runs the callback and then disposes of
 * the filter. StampFirstPaint uses this to record a clock reading and quit.
 */
#include "first_paint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <time.h>

namespace shelfy {

namespace {

class FirstPaintWatcher : public QObject {
 public:
  // As a child of the widget, the watcher dies with it; a widget destroyed unpainted never runs
  // the callback.
  FirstPaintWatcher(QWidget* painted, std::function<void()> then) : QObject(painted), m_then(std::move(then)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // More paints can arrive before the timer fires; the flag keeps them from queuing the callback
    // again.
    if (event->type() == QEvent::Paint && !m_seen) {
      m_seen = true;
      // The window's other widgets are painted and the backing store is
      // flushed in the same pass; a zero timer runs after all of it.
      QTimer::singleShot(0, this, [this] {
        m_then();
        deleteLater();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> m_then;
  bool m_seen = false;
};

}  // namespace

void AfterFirstPaint(QWidget* painted, std::function<void()> then) {
  if (!painted || !then) return;
  painted->installEventFilter(new FirstPaintWatcher(painted, std::move(then)));
}

void StampFirstPaint(QWidget* painted) {
  const QString path = qEnvironmentVariable(kFirstPaintStampVariable);
  if (path.isEmpty()) return;
  AfterFirstPaint(painted, [path] {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345 ns become 12000000345.
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(QByteArray::number(ns) + '\n');
    file.close();
    QCoreApplication::quit();
  });
}

}  // namespace shelfy
