// One running game per user and display. The first process holds a lock
// file; once its window shows it listens on a local socket beside the lock,
// and a later start only asks it, through that socket, to come to the front.
#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QSocketNotifier;
class QWidget;

namespace shelfy {

struct InstanceAddress {
  QString lockPath;
  QString socketPath;
};

// In the user's runtime folder (or a private folder of the user under the
// temporary folder when there is none), one name per display. Nothing when
// no folder can be had that only this user may enter: the game then runs
// without the rule rather than trust a folder others could plant files in.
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

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(InstanceAddress address, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Works before any application object exists. True when this process is
  // the first; a lock left by a process that has ended is taken over.
  bool TryBecomeFirst();

  // A second process asks the first to come to the front; needs no
  // application object. False when nobody answers, as while the first is
  // still starting.
  bool HandOver(const ActivationRequest& request, int timeoutMs = 2000);

  // The first process, once its window is shown: from now on later starts
  // find it. A socket left behind by a crashed process is replaced. Needs
  // the application object.
  bool Listen();
  bool Listening() const;

 signals:
  void ActivationRequested(const shelfy::ActivationRequest& request);

 private:
  void OnNewConnection();

  InstanceAddress m_address;
  QLockFile m_lock;
  int m_serverFd = -1;
  QSocketNotifier* m_serverNotifier = nullptr;
};

// Restores `window` when minimised, brings it to the front and raises its
// open modal dialog, if any, above it; the request's token lets it take the
// focus on Wayland.
void BringToFront(QWidget* window, const ActivationRequest& request);

}  // namespace shelfy
