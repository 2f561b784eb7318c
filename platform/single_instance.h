// One running game per user and display. The first process holds a lock
// file; once its window shows it listens on a local socket beside the lock,
// and a later start only asks it, through that socket, to come to the front.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <deque>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace shelfy {

struct InstanceAddress {
  QString lockPath;
  QString socketPath;
};

// In the user's runtime folder (or a private folder of the user under the
// temporary folder when there is none), one name per display. The folder
// there is shelfy-<uid>, or, when somebody else has put something of that
// name there, a folder of our own made beside it (shelfy-<uid>-XXXXXX),
// which later starts find again. Nothing when no folder can be had that
// only this user may enter: the game then runs without the rule rather
// than trust a folder others could plant files in.
std::optional<InstanceAddress> DefaultInstanceAddress();

// What a second start hands on: the launcher's tokens that let a window take
// the focus (Wayland's activation token, the X startup id). A problem file
// on the second command line is deliberately not handed on.
struct ActivationRequest {
  QByteArray activationToken;
  QByteArray startupId;

  static ActivationRequest FromEnvironment();
  QByteArray Encode() const;
  // Nothing for bytes that are no request.
  static std::optional<ActivationRequest> Decode(const QByteArray& bytes);
  friend bool operator==(const ActivationRequest&, const ActivationRequest&) = default;
};

// How long a later start waits for the first one's answer.
struct HandOverPatience {
  int answerMs = 2000;
  // Counted from when the first took the lock: a first that is still
  // starting answers once its window is up.
  int startingMs = 10000;
  int retryMs = 50;
};

enum class HandOverOutcome {
  kAnswered,  // the first comes to the front
  kNowFirst,  // the first ended meanwhile; this process holds the lock now
  kNoAnswer,  // a first holds the lock and does not answer
};

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // Later starts talking to us at one time; more are turned away.
  static constexpr int kMaxClients = 8;

  explicit SingleInstance(InstanceAddress address, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Works before any application object exists. True when this process is
  // the first; a lock left by a process that has ended is taken over.
  bool TryBecomeFirst();

  // A second process asks the first to come to the front; needs no
  // application object. False when nobody answers, as while the first is
  // still starting.
  bool HandOver(const ActivationRequest& request, int timeoutMs = 2000);
  // As a later start: hands over, waiting for a first that is still
  // starting, and takes the lock if the first ends meanwhile.
  HandOverOutcome HandOverPatiently(const ActivationRequest& request, const HandOverPatience& patience = {});

  // The first process, once its window is shown: from now on later starts
  // find it. A socket left behind by a crashed process is replaced. Needs
  // the application object.
  bool Listen();
  bool Listening() const;
  // Later starts being listened to now.
  int ClientCount() const { return int(m_clients.size()); }

 signals:
  void ActivationRequested(const shelfy::ActivationRequest& request);

 private:
  struct Client;
  void OnNewConnection();
  void OnClientReadable(Client* client);
  void DropClient(Client* client);
  void DropLateClients();

  InstanceAddress m_address;
  QLockFile m_lock;
  int m_serverFd = -1;
  QSocketNotifier* m_serverNotifier = nullptr;
  // In the order they came, so the first is the next to run out of time;
  // one timer serves them all.
  std::deque<std::unique_ptr<Client>> m_clients;
  QTimer* m_patienceTimer = nullptr;
};

// Restores `window` when minimised, brings it to the front and raises its
// open modal dialog, if any, above it; the request's token lets it take the
// focus on Wayland.
void BringToFront(QWidget* window, const ActivationRequest& request);

}  // namespace shelfy
