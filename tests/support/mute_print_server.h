#pragma once
// Print servers that fail the way a broken one does, on a loopback port of
// their own: one takes each connection and then says nothing, one answers
// every request with bytes that are no HTTP, and one passes everything on
// to a real server but holds back each job's document once its first
// bytes arrive (the job stays in progress). Point a thread's libcups at
// one with `Scope` before the thread's first libcups call.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QLocalSocket;
class QTcpSocket;

namespace ztest {

class MutePrintServer : public QObject {
  Q_OBJECT
 public:
  enum class Mode { silent, garbage, holdDocuments };
  // `upstream`: the real server's socket (holdDocuments only).
  explicit MutePrintServer(Mode mode, QString upstream = {});
  ~MutePrintServer() override;

  [[nodiscard]] bool isListening() const { return server_.isListening(); }
  // "127.0.0.1:<port>", the form CUPS_SERVER takes.
  [[nodiscard]] QString address() const;
  // Bytes received from clients so far, over every connection.
  [[nodiscard]] qint64 bytesReceived() const { return received_; }
  // Documents held back so far.
  [[nodiscard]] int heldDocuments() const { return held_; }

  // CUPS_SERVER points at the server while the scope lives.
  class Scope {
   public:
    explicit Scope(const QString& address);
    ~Scope();

   private:
    QByteArray old_;
    bool had_ = false;
  };

 private:
  void take();

  Mode mode_;
  QString upstream_;
  QTcpServer server_;
  QList<QPointer<QTcpSocket>> clients_;
  qint64 received_ = 0;
  int held_ = 0;
};

}  // namespace ztest
