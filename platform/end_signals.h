// The signals that ask a program to end (SIGTERM from the session or a
// kill, SIGHUP from a closed terminal, SIGINT from Ctrl+C), turned into a Qt
// signal on the user-interface thread, so the game ends the way closing its
// window does instead of dying with this run's window state unwritten.
#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace shelfy {

class EndSignals : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers; at most one object lives at a time. The default
  // handlers come back when it is destroyed.
  explicit EndSignals(QObject* parent = nullptr);
  ~EndSignals() override;
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // False when the handlers could not be installed (the signals then end the
  // process as they always do).
  bool Installed() const { return m_notifier != nullptr; }

 signals:
  void EndRequested(int signalNumber);

 private:
  void Drain();

  std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace shelfy
