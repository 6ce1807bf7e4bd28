#include "platform/single_instance/single_instance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {
constexpr quint32 kSingleInstanceMagic = 0x5A4F4E45;  // "ZONE"
constexpr int kSingleInstanceHeaderBytes = 8;
constexpr int kSingleInstanceLockWaitMs = 10000;
constexpr int kSingleInstanceLockPollMs = 5;
constexpr int kSingleInstanceConnectMs = 3000;
constexpr int kSingleInstanceWriteMs = 3000;
// The running instance answers a whole message with this byte; a start that
// is dropped unanswered (the instance holds its connection limit) tries again.
constexpr char kSingleInstanceTaken = 'K';
constexpr int kSingleInstanceRetryPauseMs = 200;

// Bytes of a message still to come for one connection; -1 once it is known
// to be no message.
qint64 singleInstanceMissingBytes(const QByteArray& buffer) {
  if (buffer.size() < kSingleInstanceHeaderBytes) return kSingleInstanceHeaderBytes - buffer.size();
  const auto* p = reinterpret_cast<const uchar*>(buffer.constData());
  if (qFromBigEndian<quint32>(p) != kSingleInstanceMagic) return -1;
  const qint64 length = qFromBigEndian<quint32>(p + 4);
  if (length > SingleInstance::kMaxMessageBytes) return -1;
  return std::max<qint64>(0, kSingleInstanceHeaderBytes + length - buffer.size());
}

// The lock the decision is taken under: flock on a file beside the socket.
// The kernel lets go of it when its holder ends, however it ends, so no
// leftover file ever blocks a start, and nothing is written or flushed (on
// a disk-backed folder a flush costs a start milliseconds). The holder
// removes the file before it lets go; a start that meanwhile locked the
// removed file, not the one now at the path, locks again.
class SingleInstanceLock {
 public:
  enum class Taken { yes, heldElsewhere, noPermission, failed };
  explicit SingleInstanceLock(QString path) : path_(QFile::encodeName(path)) {}
  ~SingleInstanceLock() {
    if (fd_ < 0) return;
    ::unlink(path_.constData());
    ::close(fd_);
  }
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  Taken take(int waitMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      const int fd = ::open(path_.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
      if (fd < 0) return errno == EACCES || errno == EPERM ? Taken::noPermission : Taken::failed;
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        struct stat locked {
        }, atPath{};
        if (::fstat(fd, &locked) == 0 && ::stat(path_.constData(), &atPath) == 0 && locked.st_dev == atPath.st_dev &&
            locked.st_ino == atPath.st_ino) {
          fd_ = fd;
          return Taken::yes;
        }
        ::close(fd);
        continue;
      }
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK) return Taken::failed;
      if (clock.elapsed() >= waitMs) return Taken::heldElsewhere;
      QThread::msleep(kSingleInstanceLockPollMs);
    }
  }

 private:
  QByteArray path_;
  int fd_ = -1;
};
}  // namespace

SingleInstance::SingleInstance(QString id, QString directory, QObject* parent)
    : QObject(parent), id_(std::move(id)), directory_(std::move(directory)) {
  if (directory_.isEmpty()) directory_ = defaultDirectory(id_);
}

QString SingleInstance::defaultDirectory(const QString& id) {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) return runtime;
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  return cache + u'/' + id + QStringLiteral("-run");
}

QString SingleInstance::printable(const QStringList& arguments) {
  QString out;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    if (i > 0) out += QStringLiteral(", ");
    for (const QChar c : arguments[i]) {
      const char16_t u = c.unicode();
      if (u == u'\\')
        out += QStringLiteral("\\\\");
      else if (u == u'\n')
        out += QStringLiteral("\\n");
      else if (u == u'\r')
        out += QStringLiteral("\\r");
      else if (u == u'\t')
        out += QStringLiteral("\\t");
      else if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.category() == QChar::Other_Format)
        out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QChar(u'0'));
      else
        out += c;
    }
  }
  return out;
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath() const { return directory_ + u'/' + id_; }
QString SingleInstance::lockPath() const { return directory_ + u'/' + id_ + QStringLiteral(".lock"); }

// Payload: the number of texts, then each text as its UTF-8 byte count and
// bytes; all counts 32-bit big-endian. Read by hand so that no count from
// the socket decides an allocation before it is checked against the bytes.
QByteArray SingleInstance::encodeArguments(const QStringList& arguments) {
  QByteArray message(kSingleInstanceHeaderBytes + 4, '\0');
  qToBigEndian<quint32>(quint32(arguments.size()), reinterpret_cast<uchar*>(message.data()) + 8);
  for (const QString& argument : arguments) {
    const QByteArray utf8 = argument.toUtf8();
    char count[4];
    qToBigEndian<quint32>(quint32(utf8.size()), reinterpret_cast<uchar*>(count));
    message.append(count, 4).append(utf8);
  }
  auto* p = reinterpret_cast<uchar*>(message.data());
  qToBigEndian<quint32>(kSingleInstanceMagic, p);
  qToBigEndian<quint32>(quint32(message.size() - kSingleInstanceHeaderBytes), p + 4);
  return message;
}

std::optional<QStringList> SingleInstance::decodeArguments(const QByteArray& bytes) {
  if (singleInstanceMissingBytes(bytes) != 0) return std::nullopt;
  const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
  const qint64 end = bytes.size();
  if (end != kSingleInstanceHeaderBytes + qint64(qFromBigEndian<quint32>(p + 4))) return std::nullopt;
  qint64 at = kSingleInstanceHeaderBytes;
  auto readCount = [&](quint32* value) {
    if (end - at < 4) return false;
    *value = qFromBigEndian<quint32>(p + at);
    at += 4;
    return true;
  };
  quint32 count = 0;
  if (!readCount(&count) || count > quint32((end - at) / 4)) return std::nullopt;
  QStringList arguments;
  arguments.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    quint32 length = 0;
    if (!readCount(&length) || length > quint64(end - at)) return std::nullopt;
    arguments << QString::fromUtf8(bytes.constData() + at, qsizetype(length));
    at += length;
  }
  if (at != end) return std::nullopt;
  return arguments;
}

QString failureText(const Failure<InstanceFailure>& failure) {
  switch (failure.kind) {
    case InstanceFailure::noRuntimeFolder: return QStringLiteral("the user has no runtime folder");
    case InstanceFailure::folderNotMade: return QStringLiteral("cannot create the folder %1").arg(failure.arg(0));
    case InstanceFailure::folderOfOtherUser:
      return QStringLiteral("the folder %1 belongs to another user").arg(failure.arg(0));
    case InstanceFailure::folderOpenToOthers:
      return QStringLiteral("the folder %1 can be changed by other users").arg(failure.arg(0));
    case InstanceFailure::lockNotTaken:
      return QStringLiteral("cannot take the lock %1: %2").arg(failure.arg(0), failure.arg(1));
    case InstanceFailure::unreachable:
      return QStringLiteral("cannot reach the running instance: %1").arg(failure.arg(0));
    case InstanceFailure::notHandedOver:
      return QStringLiteral("cannot hand the arguments over: %1").arg(failure.arg(0));
    case InstanceFailure::noAnswer: return QStringLiteral("the running instance does not answer");
    case InstanceFailure::handOverTimedOut:
      return QStringLiteral(
                 "the running instance did not take the arguments within %1 s "
                 "(the running instance closed the connection unanswered)")
          .arg(failure.arg(0));
    case InstanceFailure::notListening:
      return QStringLiteral("cannot listen on %1: %2").arg(failure.arg(0), failure.arg(1));
  }
  throw std::logic_error("unknown single instance failure");
}

SingleInstance::ClaimResult SingleInstance::claim(const QStringList& arguments) {
  using F = InstanceFailure;
  if (isPrimary()) return Claim::primary;
  if (directory_.isEmpty()) return platform::failure(F::noRuntimeFolder);
  if (!QDir().mkpath(directory_)) return platform::failure(F::folderNotMade, {directory_});
  // The socket and the lock decide who runs: only a folder that this user
  // owns and nobody else can write will do.
  const QFileInfo folder(directory_);
  if (folder.ownerId() != ::geteuid()) return platform::failure(F::folderOfOtherUser, {directory_});
  if (folder.permissions() & (QFile::WriteGroup | QFile::WriteOther)) {
    if (directory_ == defaultDirectory(id_) && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
      QFile::setPermissions(directory_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    if (QFileInfo(directory_).permissions() & (QFile::WriteGroup | QFile::WriteOther))
      return platform::failure(F::folderOpenToOthers, {directory_});
  }
  SingleInstanceLock lock(lockPath());
  if (const SingleInstanceLock::Taken taken = lock.take(kSingleInstanceLockWaitMs);
      taken != SingleInstanceLock::Taken::yes) {
    const QString reason = taken == SingleInstanceLock::Taken::heldElsewhere  ? QStringLiteral("another start holds it")
                           : taken == SingleInstanceLock::Taken::noPermission ? QStringLiteral("no permission")
                                                                              : QStringLiteral("unknown error");
    return platform::failure(F::lockNotTaken, {lockPath(), reason});
  }
  // Connect first: a live instance answers, whatever file sits there. One
  // that drops the message unanswered is busy: its held connections end
  // within its idle limit, so try again until the hand-over limit.
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    const Result<HandOver, InstanceFailure> outcome = handOver(arguments);
    if (!outcome) return outcome.failure();
    if (*outcome == HandOver::taken) return Claim::handedOver;
    if (*outcome == HandOver::nobody) break;
    if (clock.elapsed() + kSingleInstanceRetryPauseMs > handOverMs_)
      return platform::failure(F::handOverTimedOut, {QStringLiteral("%1").arg(handOverMs_ / 1000.0)});
    QThread::msleep(kSingleInstanceRetryPauseMs);
  }
  if (const Result<void, InstanceFailure> listening = listen(); !listening) return listening.failure();
  return Claim::primary;
}

// taken: the running instance answered that it has the arguments. nobody:
// nobody listens. dropped: one listens but closed without an answer (busy).
// A failure: the exchange failed otherwise.
Result<SingleInstance::HandOver, InstanceFailure> SingleInstance::handOver(const QStringList& arguments) {
  QLocalSocket socket;
  socket.connectToServer(socketPath());
  if (!socket.waitForConnected(kSingleInstanceConnectMs)) {
    const auto e = socket.error();
    if (e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError) return HandOver::nobody;
    return platform::failure(InstanceFailure::unreachable, {socket.errorString()});
  }
  socket.write(encodeArguments(arguments));
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kSingleInstanceWriteMs)) {
      if (socket.state() == QLocalSocket::UnconnectedState) break;  // dropped while sending
      return platform::failure(InstanceFailure::notHandedOver, {socket.errorString()});
    }
  }
  // The answer comes once the whole message is read; a drop comes as the end
  // of the connection.
  QByteArray answer;
  while (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState) {
    if (!socket.waitForReadyRead(idleMs_ + kSingleInstanceWriteMs)) break;
    answer += socket.read(1);
  }
  if (answer.isEmpty()) answer = socket.read(1);
  if (answer == QByteArray(1, kSingleInstanceTaken)) {
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kSingleInstanceWriteMs);
    return HandOver::taken;
  }
  if (socket.state() == QLocalSocket::ConnectedState) {
    // It may still read the message later: sending it again could deliver
    // it twice, so this start reports the failure instead.
    return platform::failure(InstanceFailure::noAnswer);
  }
  return HandOver::dropped;
}

Result<void, InstanceFailure> SingleInstance::listen() {
  auto server = std::make_unique<QLocalServer>();
  // The socket is the owner's alone. In a folder that nobody else may enter
  // (the runtime folder is one) it is made in place and then restricted;
  // elsewhere the toolkit makes it in a private folder of its own and moves
  // it into place, a round of file-system changes that a start can wait
  // milliseconds for.
  const QFile::Permissions others =
      QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  const bool privateFolder = !(QFileInfo(directory_).permissions() & others);
  if (!privateFolder) server->setSocketOptions(QLocalServer::UserAccessOption);
  // Nobody answered on the name: whatever file is left there is stale.
  QLocalServer::removeServer(socketPath());
  if (!server->listen(socketPath())) {
    return platform::failure(InstanceFailure::notListening, {socketPath(), server->errorString()});
  }
  if (privateFolder && !QFile::setPermissions(socketPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    return platform::failure(InstanceFailure::notListening,
                             {socketPath(), QStringLiteral("the socket cannot be kept to its owner")});
  server_ = server.release();
  server_->setParent(this);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptPending);
  return {};
}

void SingleInstance::acceptPending() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (connections_ >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++connections_;
    connect(socket, &QObject::destroyed, this, [this] { --connections_; });
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start(idleMs_);
    auto buffer = std::make_shared<QByteArray>();
    auto readMore = [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qint64 missing = singleInstanceMissingBytes(*buffer);
      if (missing < 0 || buffer->size() > kSingleInstanceHeaderBytes + kMaxMessageBytes) {
        socket->abort();
        return;
      }
      if (missing > 0) return;
      const std::optional<QStringList> arguments = decodeArguments(*buffer);
      buffer->clear();
      // The answer goes out before the close (which sends what is pending).
      if (arguments) socket->write(QByteArray(1, kSingleInstanceTaken));
      socket->disconnectFromServer();
      if (arguments) Q_EMIT argumentsReceived(*arguments);
    };
    connect(socket, &QLocalSocket::readyRead, this, readMore);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Everything may have arrived (and the sender gone) before we looked.
    if (socket->bytesAvailable() > 0) readMore();
  }
}

void bringWindowToFront(QWidget* window) {
  if (!window || !window->isVisible()) return;
  if (window->isMinimized()) window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->raise();
  window->activateWindow();
}

}  // namespace platform
