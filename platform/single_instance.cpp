#include "single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <functional>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace shelfy {

namespace {

constexpr char kGreeting[] = "shelfy-activate 1";
constexpr char kTokenKey[] = "token ";
constexpr char kStartupIdKey[] = "startup-id ";
constexpr char kAcknowledge[] = "ok\n";
constexpr qsizetype kMaxValue = 1024;
constexpr qsizetype kMaxMessage = 4096;
constexpr int kClientPatienceMs = 2000;

// Only printable ASCII passes; launchers' tokens are never anything else.
bool IsPlainValue(const QByteArray& value) {
  if (value.size() > kMaxValue) return false;
  for (char c : value) {
    if (c < 0x21 || c > 0x7e) return false;
  }
  return true;
}

// A folder that exists, is no link, belongs to this user and lets nobody
// else in.
bool IsPrivateFolder(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
  return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString PrivateFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) return runtime;
  const QString fallback = QDir::tempPath() + QStringLiteral("/shelfy-%1").arg(::geteuid());
  ::mkdir(QFile::encodeName(fallback).constData(), 0700);
  return IsPrivateFolder(fallback) ? fallback : QString();
}

// "wayland-0", ":0" and ":0.0" (the same X display), "host:10.0" ... as a
// file name part.
QString DisplayName() {
  QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
  if (display.isEmpty()) {
    display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.lastIndexOf(QLatin1Char('.'));
    if (colon >= 0 && dot > colon) display.truncate(dot);
  }
  if (display.isEmpty()) return QStringLiteral("nodisplay");
  QString name;
  for (QChar c : display) {
    const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                       (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('.');
    name += plain ? c : QLatin1Char('_');
  }
  // Socket paths are short; a long display name goes by its digest.
  if (name.size() > 32) {
    name = QString::fromLatin1(QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  }
  return name;
}

}  // namespace

std::optional<InstanceAddress> DefaultInstanceAddress() {
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return std::nullopt;
  const QString base = folder + QStringLiteral("/shelfy-") + DisplayName();
  return InstanceAddress{base + QStringLiteral(".lock"), base + QStringLiteral(".socket")};
}

ActivationRequest ActivationRequest::FromEnvironment() {
  ActivationRequest request;
  request.activationToken = qgetenv("XDG_ACTIVATION_TOKEN");
  request.startupId = qgetenv("DESKTOP_STARTUP_ID");
  if (!IsPlainValue(request.activationToken)) request.activationToken.clear();
  if (!IsPlainValue(request.startupId)) request.startupId.clear();
  return request;
}

QByteArray ActivationRequest::Encode() const {
  QByteArray bytes = QByteArray(kGreeting) + '\n';
  if (!activationToken.isEmpty() && IsPlainValue(activationToken)) bytes += kTokenKey + activationToken + '\n';
  if (!startupId.isEmpty() && IsPlainValue(startupId)) bytes += kStartupIdKey + startupId + '\n';
  return bytes + '\n';
}

std::optional<ActivationRequest> ActivationRequest::Decode(const QByteArray& bytes) {
  if (bytes.size() > kMaxMessage || !bytes.endsWith("\n\n")) return std::nullopt;
  const QList<QByteArray> lines = bytes.left(bytes.size() - 2).split('\n');
  if (lines.isEmpty() || lines.front() != kGreeting) return std::nullopt;
  ActivationRequest request;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray& line = lines.at(i);
    QByteArray* field = nullptr;
    QByteArray value;
    if (line.startsWith(kTokenKey)) {
      field = &request.activationToken;
      value = line.mid(qsizetype(sizeof kTokenKey) - 1);
    } else if (line.startsWith(kStartupIdKey)) {
      field = &request.startupId;
      value = line.mid(qsizetype(sizeof kStartupIdKey) - 1);
    } else {
      return std::nullopt;
    }
    if (value.isEmpty() || !IsPlainValue(value) || !field->isEmpty()) return std::nullopt;
    *field = value;
  }
  return request;
}

namespace {

// A unix-domain stream socket that no child process inherits.
int OpenSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool FillAddress(const QString& path, sockaddr_un* address) {
  const QByteArray bytes = QFile::encodeName(path);
  if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address->sun_path) return false;
  *address = {};
  address->sun_family = AF_UNIX;
  std::memcpy(address->sun_path, bytes.constData(), std::size_t(bytes.size()));
  return true;
}

// Waits until `fd` can be read or written; false on timeout or error.
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int n = ::poll(&entry, 1, timeoutMs);
    if (n < 0 && errno == EINTR) continue;
    return n == 1 && (entry.revents & events) != 0;
  }
}

// A later start talking to us: reads its request, answers, and goes.
class HandOverClient : public QObject {
 public:
  HandOverClient(int fd, SingleInstance* owner, std::function<void(const ActivationRequest&)> accepted)
      : QObject(owner), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this), m_accepted(std::move(accepted)) {
    connect(&m_notifier, &QSocketNotifier::activated, this, &HandOverClient::OnReadable);
    // A client that never finishes its request is dropped.
    QTimer::singleShot(kClientPatienceMs, this, &HandOverClient::Finish);
  }
  ~HandOverClient() override { Close(); }

 private:
  void OnReadable() {
    char chunk[512];
    const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (n <= 0) return Finish();
    m_buffer.append(chunk, qsizetype(n));
    if (m_buffer.size() > kMaxMessage) return Finish();
    if (!m_buffer.endsWith("\n\n")) return;
    const std::optional<ActivationRequest> request = ActivationRequest::Decode(m_buffer);
    if (request) ::send(m_fd, kAcknowledge, sizeof kAcknowledge - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    // Done with the client before the window is raised, which may run events.
    Finish();
    if (request) m_accepted(*request);
  }
  void Close() {
    if (m_fd < 0) return;
    m_notifier.setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
  }
  void Finish() {
    Close();
    deleteLater();
  }

  int m_fd;
  QSocketNotifier m_notifier;
  std::function<void(const ActivationRequest&)> m_accepted;
  QByteArray m_buffer;
};

}  // namespace

SingleInstance::SingleInstance(InstanceAddress address, QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_lock(m_address.lockPath) {
  // Only a lock whose holder has ended is stale, however old it is. The
  // holder keeps a kernel lock on the file as well, so a live holder's file
  // is never taken away.
  m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (m_serverFd < 0) return;
  delete m_serverNotifier;
  ::close(m_serverFd);
  ::unlink(QFile::encodeName(m_address.socketPath).constData());
}

bool SingleInstance::TryBecomeFirst() { return m_lock.isLocked() || m_lock.tryLock(0); }

bool SingleInstance::HandOver(const ActivationRequest& request, int timeoutMs) {
  sockaddr_un address{};
  if (!FillAddress(m_address.socketPath, &address)) return false;
  const int fd = OpenSocket();
  if (fd < 0) return false;
  const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  bool answered = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    const QByteArray message = request.Encode();
    if (::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size()) {
      QByteArray answer;
      char chunk[16];
      while (answer.size() < qsizetype(sizeof kAcknowledge) - 1 && WaitFor(fd, POLLIN, timeoutMs)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) break;
        answer.append(chunk, qsizetype(n));
      }
      answered = answer == kAcknowledge;
    }
  }
  ::close(fd);
  return answered;
}

bool SingleInstance::Listen() {
  if (m_serverFd >= 0) return true;
  if (!m_lock.isLocked()) return false;
  sockaddr_un address{};
  if (!FillAddress(m_address.socketPath, &address)) return false;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  // We hold the lock, so a socket file there is a crashed process's.
  ::unlink(address.sun_path);
  // Only this user may connect, whatever the folder allows.
  const mode_t previous = ::umask(077);
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::umask(previous);
  if (!bound || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  m_serverFd = fd;
  m_serverNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(m_serverNotifier, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
  return true;
}

bool SingleInstance::Listening() const { return m_serverFd >= 0; }

void SingleInstance::OnNewConnection() {
  for (;;) {
    const int client = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) return;
    // Another user's process never gets an answer.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::geteuid()) {
      ::close(client);
      continue;
    }
    new HandOverClient(client, this, [this](const ActivationRequest& request) { emit ActivationRequested(request); });
  }
}

void BringToFront(QWidget* window, const ActivationRequest& request) {
  if (!window) return;
  // Qt's Wayland plugin hands this token to the compositor with the next
  // activation; without it a compositor only marks the window as urgent.
  if (!request.activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", request.activationToken);
  if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  if (!window->isVisible()) window->show();
  window->raise();
  window->activateWindow();
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog && dialog != window) {
    dialog->raise();
    dialog->activateWindow();
  }
}

}  // namespace shelfy
