#include "single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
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

SingleInstance::SingleInstance(InstanceAddress address, QObject* parent)
    : QObject(parent), m_address(std::move(address)), m_lock(m_address.lockPath) {
  // Only a lock whose holder has ended is stale, however old it is. The
  // holder keeps a kernel lock on the file as well, so a live holder's file
  // is never taken away.
  m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
  if (m_server) m_server->close();
}

bool SingleInstance::TryBecomeFirst() { return m_lock.isLocked() || m_lock.tryLock(0); }

bool SingleInstance::HandOver(const ActivationRequest& request, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(m_address.socketPath);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(request.Encode());
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  QByteArray answer;
  while (answer.size() < qsizetype(sizeof kAcknowledge) - 1) {
    if (!socket.waitForReadyRead(timeoutMs)) break;
    answer += socket.readAll();
  }
  socket.disconnectFromServer();
  return answer == kAcknowledge;
}

bool SingleInstance::Listen() {
  if (m_server) return m_server->isListening();
  if (!m_lock.isLocked()) return false;
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket file there is a crashed process's.
  QLocalServer::removeServer(m_address.socketPath);
  connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
  return m_server->listen(m_address.socketPath);
}

bool SingleInstance::Listening() const { return m_server && m_server->isListening(); }

void SingleInstance::OnNewConnection() {
  while (QLocalSocket* socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A client that never finishes its request is dropped.
    QTimer::singleShot(kClientPatienceMs, socket, [socket] { socket->abort(); });
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
      *buffer += socket->readAll();
      if (buffer->size() > kMaxMessage) {
        socket->abort();
        return;
      }
      if (!buffer->endsWith("\n\n")) return;
      const std::optional<ActivationRequest> request = ActivationRequest::Decode(*buffer);
      buffer->clear();
      if (!request) {
        socket->abort();
        return;
      }
      socket->write(kAcknowledge);
      socket->flush();
      emit ActivationRequested(*request);
    });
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
