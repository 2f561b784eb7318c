#include "single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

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
// Connections taken per wake-up, so that a storm of them leaves the main
// loop its turn.
constexpr int kAcceptsPerWake = 32;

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

// Our own folders made beside a planted one, by name.
QStringList MadeFolders(const QString& temp, const QString& prefix) {
  QStringList found;
  const QStringList names = QDir(temp).entryList({prefix + QStringLiteral("-??????")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  for (const QString& name : names) {
    if (IsPrivateFolder(temp + QLatin1Char('/') + name)) found << temp + QLatin1Char('/') + name;
  }
  return found;
}

QString PrivateFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime)) return runtime;
  const QString temp = QDir::tempPath();
  const QString prefix = QStringLiteral("shelfy-%1").arg(::geteuid());
  const QString fallback = temp + QLatin1Char('/') + prefix;
  ::mkdir(QFile::encodeName(fallback).constData(), 0700);
  if (IsPrivateFolder(fallback)) return fallback;
  // Somebody else has the name. Nobody else can make a folder that is ours,
  // so one of ours found beside it is ours; the first by name is the one,
  // so that every start meets in the same.
  QStringList made = MadeFolders(temp, prefix);
  if (!made.isEmpty()) return made.front();
  QByteArray pattern = QFile::encodeName(fallback + QStringLiteral("-XXXXXX"));
  if (!::mkdtemp(pattern.data())) return {};
  const QString mine = QFile::decodeName(pattern);
  // Another start may have made one at the same moment.
  made = MadeFolders(temp, prefix);
  if (made.isEmpty()) return {};
  if (made.front() != mine) ::rmdir(pattern.constData());
  return made.front();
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

enum class Exchange { kAnswered, kNobodyListens, kClosed, kSilent };

// One attempt at handing over within `timeoutMs`.
Exchange TryHandOver(const QString& socketPath, const ActivationRequest& request, int timeoutMs) {
  sockaddr_un address{};
  if (!FillAddress(socketPath, &address)) return Exchange::kNobodyListens;
  const int fd = OpenSocket();
  if (fd < 0) return Exchange::kNobodyListens;
  const timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  Exchange result = Exchange::kNobodyListens;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    result = Exchange::kSilent;
    const QByteArray message = request.Encode();
    if (::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL) == message.size()) {
      QByteArray answer;
      char chunk[16];
      while (answer.size() < qsizetype(sizeof kAcknowledge) - 1 && WaitFor(fd, POLLIN, timeoutMs)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
          result = Exchange::kClosed;
          break;
        }
        answer.append(chunk, qsizetype(n));
      }
      if (answer == kAcknowledge) result = Exchange::kAnswered;
    } else if (errno == EPIPE || errno == ECONNRESET) {
      result = Exchange::kClosed;
    }
  }
  ::close(fd);
  return result;
}

}  // namespace

// A later start talking to us.
struct SingleInstance::Client {
  int fd = -1;
  QSocketNotifier* notifier = nullptr;
  QDeadlineTimer deadline;
  QByteArray buffer;
  ~Client() {
    // It may be the notifier whose signal is being handled.
    notifier->setEnabled(false);
    notifier->deleteLater();
    ::close(fd);
  }
};

SingleInstance::SingleInstance(InstanceAddress address, QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_lock(m_address.lockPath) {
  // Only a lock whose holder has ended is stale, however old it is. The
  // holder keeps a kernel lock on the file as well, so a live holder's file
  // is never taken away.
  m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  m_clients.clear();
  if (m_serverFd < 0) return;
  delete m_serverNotifier;
  ::close(m_serverFd);
  ::unlink(QFile::encodeName(m_address.socketPath).constData());
}

bool SingleInstance::TryBecomeFirst() { return m_lock.isLocked() || m_lock.tryLock(0); }

bool SingleInstance::HandOver(const ActivationRequest& request, int timeoutMs) {
  return TryHandOver(m_address.socketPath, request, timeoutMs) == Exchange::kAnswered;
}

HandOverOutcome SingleInstance::HandOverPatiently(const ActivationRequest& request, const HandOverPatience& patience) {
  QDeadlineTimer deadline(patience.answerMs);
  // The lock file is written when the first takes the lock.
  const QDateTime locked = QFileInfo(m_address.lockPath).lastModified();
  if (locked.isValid()) {
    const qint64 sinceLocked = locked.msecsTo(QDateTime::currentDateTime());
    if (sinceLocked >= 0 && sinceLocked < patience.startingMs) {
      deadline = std::max(deadline, QDeadlineTimer(patience.startingMs - sinceLocked));
    }
  }
  for (;;) {
    if (TryBecomeFirst()) return HandOverOutcome::kNowFirst;
    const qint64 left = deadline.remainingTime();
    if (left <= 0) return HandOverOutcome::kNoAnswer;
    switch (TryHandOver(m_address.socketPath, request, int(std::max<qint64>(1, left)))) {
      case Exchange::kAnswered: return HandOverOutcome::kAnswered;
      case Exchange::kSilent: return HandOverOutcome::kNoAnswer;
      // Not listening yet, or too busy: again in a moment.
      case Exchange::kNobodyListens:
      case Exchange::kClosed: break;
    }
    const qint64 pause = std::min<qint64>(patience.retryMs, std::max<qint64>(0, deadline.remainingTime()));
    ::usleep(useconds_t(pause * 1000));
  }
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
  if (!bound || ::listen(fd, kMaxClients) != 0) {
    ::close(fd);
    return false;
  }
  m_serverFd = fd;
  m_serverNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
  connect(m_serverNotifier, &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
  m_patienceTimer = new QTimer(this);
  m_patienceTimer->setSingleShot(true);
  connect(m_patienceTimer, &QTimer::timeout, this, &SingleInstance::DropLateClients);
  return true;
}

bool SingleInstance::Listening() const { return m_serverFd >= 0; }

void SingleInstance::OnNewConnection() {
  for (int i = 0; i < kAcceptsPerWake; ++i) {
    const int fd = ::accept4(m_serverFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    // Another user's process never gets an answer; beyond the cap nobody.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (m_clients.size() >= std::size_t(kMaxClients) || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
        peer.uid != ::geteuid()) {
      ::close(fd);
      continue;
    }
    auto client = std::make_unique<Client>();
    client->fd = fd;
    // A client that never finishes its request is dropped.
    client->deadline = QDeadlineTimer(kClientPatienceMs);
    client->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    Client* raw = client.get();
    connect(client->notifier, &QSocketNotifier::activated, this, [this, raw] { OnClientReadable(raw); });
    m_clients.push_back(std::move(client));
    if (!m_patienceTimer->isActive()) m_patienceTimer->start(int(std::max<qint64>(0, m_clients.front()->deadline.remainingTime())));
  }
}

void SingleInstance::OnClientReadable(Client* client) {
  char chunk[512];
  const ssize_t n = ::recv(client->fd, chunk, sizeof chunk, MSG_DONTWAIT);
  if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
  if (n <= 0) return DropClient(client);
  client->buffer.append(chunk, qsizetype(n));
  if (client->buffer.size() > kMaxMessage) return DropClient(client);
  if (!client->buffer.endsWith("\n\n")) return;
  const std::optional<ActivationRequest> request = ActivationRequest::Decode(client->buffer);
  if (request) ::send(client->fd, kAcknowledge, sizeof kAcknowledge - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  // Done with the client before the window is raised, which may run events.
  DropClient(client);
  if (request) emit ActivationRequested(*request);
}

void SingleInstance::DropClient(Client* client) {
  const auto found = std::find_if(m_clients.begin(), m_clients.end(), [client](const auto& c) { return c.get() == client; });
  if (found != m_clients.end()) m_clients.erase(found);
}

void SingleInstance::DropLateClients() {
  while (!m_clients.empty() && m_clients.front()->deadline.hasExpired()) m_clients.pop_front();
  if (!m_clients.empty()) m_patienceTimer->start(int(std::max<qint64>(0, m_clients.front()->deadline.remainingTime())));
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
