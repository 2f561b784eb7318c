/*
 * Carries a termination signal from handler context to the Qt event loop through a socket pair.
 * The handler writes the signal's number as one byte, the notifier on the read end wakes Drain,
 * and Drain emits EndRequested. The descriptors are globals because a signal handler is given no
 * object pointer.
 */
#include "end_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace shelfy {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler may only write: the rest happens on the event loop.
int g_pipe[2] = {-1, -1};

extern "C" void OnEndSignal(int number) {
  // The interrupted code may be about to read errno, which write can overwrite.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a request; nothing is lost by dropping this one.
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = saved;
}

}  // namespace

EndSignals::EndSignals(QObject* parent) : QObject(parent) {
  if (g_pipe[0] >= 0) return;
  // Non-blocking, so the handler cannot stall on a full buffer and Drain's loop ends once the
  // socket is empty.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return;
  }
  m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  connect(m_notifier.get(), &QSocketNotifier::activated, this, &EndSignals::Drain);
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kEndSignals) sigaction(number, &action, nullptr);
}

EndSignals::~EndSignals() {
  if (!m_notifier) return;
  for (int number : kEndSignals) std::signal(number, SIG_DFL);
  m_notifier.reset();
  ::close(g_pipe[0]);
  ::close(g_pipe[1]);
  g_pipe[0] = g_pipe[1] = -1;
}

void EndSignals::Drain() {
  unsigned char byte = 0;
  int last = 0;
  while (::read(g_pipe[0], &byte, 1) == 1) last = byte;
  // Signals queued together give one emission: bytes 2 then 15 emit only 15.
  if (last != 0) emit EndRequested(last);
}

}  // namespace shelfy
