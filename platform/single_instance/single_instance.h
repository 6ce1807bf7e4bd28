#pragma once
// One running instance per user and id. The first start listens on a
// per-user local socket; a later start connects, hands over its arguments,
// waits for the answer that they were taken (trying again while the first is
// busy) and ends. The decision is taken under a lock file so that starts racing
// each other cannot both listen: with socket options set, a second listen()
// would silently take over a live name.
#include "platform/failure/result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QLocalServer;
class QWidget;

namespace platform {

// Why a start could neither run nor hand over; the arguments each kind takes.
enum class InstanceFailure {
  noRuntimeFolder,
  folderNotMade,       // the folder
  folderOfOtherUser,   // the folder
  folderOpenToOthers,  // the folder
  lockNotTaken,        // the lock file, the reason
  unreachable,         // the socket's reason
  notHandedOver,       // the socket's reason
  noAnswer,            // the running instance holds the message unanswered
  handOverTimedOut,    // the limit in seconds
  notListening,        // the socket's path, the server's reason
};
// In English, for the start-up report.
QString failureText(const Failure<InstanceFailure>& failure);

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Claim { primary, handedOver };
  using ClaimResult = Result<Claim, InstanceFailure>;

  // The socket and lock file live in `directory`; empty means the user's
  // runtime folder (XDG_RUNTIME_DIR, private to the user) or, without one, a
  // folder under the user's own cache folder: never a shared folder such as
  // /tmp, where another user could have made the folder first.
  explicit SingleInstance(QString id, QString directory = {}, QObject* parent = nullptr);
  ~SingleInstance() override;

  QString socketPath() const;
  QString lockPath() const;

  // Hands `arguments` to the instance that holds the id, or becomes that
  // instance, or says why it could do neither.
  ClaimResult claim(const QStringList& arguments);
  bool isPrimary() const { return server_ != nullptr; }

  // The wire form of an argument list: a magic word, the payload length and
  // the list. Reading gives nullopt for anything but one complete message.
  static QByteArray encodeArguments(const QStringList& arguments);
  static std::optional<QStringList> decodeArguments(const QByteArray& bytes);

  // Largest message a later start may send.
  static constexpr qint64 kMaxMessageBytes = 1 << 20;
  // A later start sends its message at once; a connection that has not
  // finished it by then is dropped.
  static constexpr int kIdleMs = 5000;
  // Connections served at once; more are dropped as they come. Real later
  // starts come one at a time, each with a few hundred bytes.
  static constexpr int kMaxConnections = 8;
  // The folder used when the caller names none (see the constructor).
  static QString defaultDirectory(const QString& id);
  // Connections open now, and a shorter idle limit (for tests).
  int openConnections() const { return connections_; }
  void setIdleMs(int ms) { idleMs_ = ms; }
  // How long a later start keeps trying while the running instance is busy
  // (it holds kMaxConnections); past it the claim fails. Longer than the
  // idle limit, so that held connections have ended by then.
  static constexpr int kHandOverMs = 15000;
  void setHandOverMs(int ms) { handOverMs_ = ms; }
  // Arguments as one printable line: control characters shown as escapes.
  static QString printable(const QStringList& arguments);

 signals:
  // In the primary: a later start's arguments, on the thread that claimed.
  void argumentsReceived(const QStringList& arguments);

 private:
  enum class HandOver { taken, nobody, dropped };
  Result<HandOver, InstanceFailure> handOver(const QStringList& arguments);
  Result<void, InstanceFailure> listen();
  void acceptPending();

  QString id_;
  QString directory_;
  QLocalServer* server_ = nullptr;
  int connections_ = 0;
  int idleMs_ = kIdleMs;
  int handOverMs_ = kHandOverMs;
};

// Shows the window in front of the others: restored when minimised, raised
// and activated. A window not yet shown is left for its owner to show.
void bringWindowToFront(QWidget* window);

}  // namespace platform
