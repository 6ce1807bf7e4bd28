// The update download from a loopback server that frames the body with a
// length, in chunks or compressed and can hold it midway; the dialog's
// states with real clicks on the program's clock; the install branches,
// and a child process in which a started installer ends the program.
#include "app/controls/dialog_layer.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_timer.h"
#include "app/core/file_tool.h"
#include "app/l10n/global_messages.h"
#include "app/model/template_model.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/setting/store_links.h"
#include "app/pages/setting/version_down.h"
#include "app/store/engine/kesto.h"
#include "app/store/kesto_manager.h"
#include "support/controls_fixture.h"
#include "support/dialog_shot.h"
#include "support/run_task.h"
#include "support/test_registry.h"
#include "support/url_catcher.h"

#include <zlib.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

// Data-driven rows carry download states: declared before the first row uses it.
Q_DECLARE_METATYPE(DownloadState)

namespace {

// The period of 251 is prime and fits a byte, so it doesn't line up with the power-of-two sizes
// used for pieces and buffers. A block lost or repeated shows up in the comparison: 65536 % 251 is
// 25, so data shifted by 64 KiB differs from what is expected.
char vdByte(qint64 offset) { return char(offset % 251); }

QByteArray vdPattern(qint64 from, qint64 size) {
  // The pattern repeats every 251 bytes: pieces are cut from one long run.
  static const QByteArray run = [] {
    QByteArray r(251 * 1100, Qt::Uninitialized);
    for (qsizetype i = 0; i < r.size(); ++i) r[i] = vdByte(i);
    return r;
  }();
  QByteArray out;
  out.reserve(size);
  for (qint64 at = from; at < from + size;) {
    // Leaving 251 bytes unused lets a piece begin at any phase: at % 251 is at most 250, and 250 +
    // 275849 stays below the run's 276100 bytes. A 256 KiB piece from pump() therefore needs one
    // append.
    const qint64 n = std::min<qint64>(from + size - at, run.size() - 251);
    out.append(run.constData() + at % 251, n);
    at += n;
  }
  return out;
}

QByteArray vdGzip(const QByteArray& plain) {
  z_stream z{};
  // Window bits of 31 are 15 for the largest window plus 16, which makes zlib write a gzip header
  // and trailer in place of its own. That is the format the server's Content-Encoding header
  // promises.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // compressBound() reckons with zlib's shorter wrapper, so 64 bytes are added for the gzip one.
  // With room for the whole result, a single deflate() call with Z_FINISH does the work, and
  // total_out gives the length to keep.
  QByteArray out(int(compressBound(uLong(plain.size())) + 64), Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  z.avail_in = uInt(plain.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(qsizetype(z.total_out));
  deflateEnd(&z);
  return out;
}

}  // namespace

// Named: the test class holds one.
namespace vdtest {

enum class Framing { length, chunked, gzip };

// Serves one body per request. The wire bytes after the head are written in
// pieces while the socket's queue is short, so a large body is never held
// whole on either side; `holdAt` stops the writing there until release().
class InstallerServer : public QTcpServer {
 public:
  // Any status but 200 is sent with the reason "Failed", and the body still follows it. The public
  // settings have to be in place before the request arrives, since start() builds the answer from
  // them.
  int status = 200;
  Framing framing = Framing::length;
  qint64 size = 0;
  // Counted in body bytes as they go over the wire, so chunk headers or compressed bytes count and
  // the response head does not. A negative value means no hold.
  qint64 holdAt = -1;
  bool dropAtHold = false;
  // Used by the length framing alone; its own length then replaces `size`.
  QByteArray fixedBody;  // served as it is in place of the pattern
  QList<QByteArray> heads;

  InstallerServer() {
    // No port is given, so the system picks a free one and url() has to ask serverPort() for it.
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) accept(s);
    });
  }
  QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path); }
  qint64 sent() const { return sent_; }
  void release() {
    released_ = true;
    pump();
  }

 private:
  void accept(QTcpSocket* s) {
    socket_ = s;
    // The request head can arrive in several reads, so it is gathered until the blank line that
    // ends it. started_ keeps later data from starting a second answer.
    connect(s, &QTcpSocket::readyRead, this, [this, s] {
      request_ += s->readAll();
      if (!started_ && request_.contains("\r\n\r\n")) start();
    });
    connect(s, &QTcpSocket::bytesWritten, this, [this] { pump(); });
  }
  void start() {
    started_ = true;
    heads << request_.left(request_.indexOf("\r\n\r\n"));
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Failed") + "\r\n";
    head += "Connection: close\r\nContent-Type: application/octet-stream\r\n";
    if (framing == Framing::gzip) {
      wire_ = vdGzip(vdPattern(0, size));
      // The length is that of the compressed bytes. A client that unpacks the body can't take it
      // as the total of the bytes it writes to its file.
      head += "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(wire_.size()) + "\r\n";
      wireSize_ = wire_.size();
    } else if (framing == Framing::chunked) {
      const QByteArray plain = vdPattern(0, size);
      for (qint64 at = 0; at < plain.size(); at += 65536) {
        const QByteArray piece = plain.mid(at, 65536);
        // Each chunk is its size in hexadecimal, a line end, the data and another line end. A full
        // piece of 65536 bytes is announced as "10000"; the chunk of size 0 after the loop ends
        // the body.
        wire_ += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
      }
      wire_ += "0\r\n\r\n";
      head += "Transfer-Encoding: chunked\r\n";
      wireSize_ = wire_.size();
    } else {
      wire_ = fixedBody;
      // For the pattern, wire_ stays empty and pump() makes each piece as it is needed. Only the
      // length has to be known here.
      wireSize_ = fixedBody.isEmpty() ? size : fixedBody.size();
      head += "Content-Length: " + QByteArray::number(wireSize_) + "\r\n";
    }
    socket_->write(head + "\r\n");
    pump();
  }
  // Called by start(), by release() and each time the socket reports written bytes, which is what
  // keeps a long body moving. sent_ carries the position between calls; at the hold it equals the
  // limit, so further calls write nothing until release() raises the limit to the whole body.
  void pump() {
    if (!socket_ || !started_) return;
    const qint64 limit = holdAt >= 0 && !released_ ? holdAt : wireSize_;
    // The queue is checked before each piece, so it may pass 1 MiB by at most one piece of 256
    // KiB. The limit also cuts the last piece: a hold at 1572864 is met exactly after six of them.
    while (sent_ < limit && socket_->bytesToWrite() < 1024 * 1024) {
      const qint64 n = std::min<qint64>(256 * 1024, limit - sent_);
      socket_->write(wire_.isEmpty() ? vdPattern(sent_, n) : wire_.mid(sent_, n));
      sent_ += n;
    }
    // Let go of the socket first: flushing it reports written bytes at once.
    QTcpSocket* s = socket_;
    // The head announced more bytes than were sent, so closing here leaves the client with a body
    // cut short. flush() comes before abort() because abort() throws away what is still queued.
    if (sent_ == limit && limit < wireSize_ && dropAtHold) {
      socket_ = nullptr;
      s->flush();
      s->abort();
    } else if (sent_ == wireSize_) {
      socket_ = nullptr;
      // disconnectFromHost() sends what is queued before it closes, so the tail of the body
      // written just above still arrives.
      s->disconnectFromHost();
    }
  }

  // The server owns its sockets and one may be deleted while bytes remain to be sent; the pointer
  // then turns null and pump() returns.
  QPointer<QTcpSocket> socket_;
  QByteArray request_, wire_;
  qint64 wireSize_ = 0, sent_ = 0;
  // Neither flag is reset, nor are sent_ and request_, so one server object answers one download.
  // A test that needs another makes a new server.
  bool started_ = false, released_ = false;
};

}  // namespace vdtest

using vdtest::Framing;
using vdtest::InstallerServer;

namespace {

QByteArray vdRead(const QString& path) {
  QFile f(path);
  // The marker keeps a file that is absent apart from one that is empty; the tests compare with it
  // to show that nothing was left behind.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

void vdWrite(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

QString vdButtonText(VersionDownDialog* d) { return d->button()->titleView()->shownText(); }
double vdBar(VersionDownDialog* d) { return d->progressBar()->property("progress").toDouble(); }

void vdClick(QWidget* w) {
  // A widget that wasn't found is recorded as a failure and the click is left out. QVERIFY returns
  // from this helper alone, so the calling test carries on.
  QVERIFY(w);
  QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The highest resident size of the process since the last reset, in KiB.
qint64 vdPeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // The line looks like "VmHWM:   123456 kB": six characters are cut, the blanks trimmed and the
  // first word, 123456, is the result. If there is no such line, the result is -1.
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLongLong();
  return -1;
}
bool vdResetPeak() {
  QFile refs(QStringLiteral("/proc/self/clear_refs"));
  // Writing 5 to clear_refs makes Linux set the peak back to the present resident size. Without
  // that, a higher peak from start-up would hide what the download adds.
  return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace

// Drives the dialog inside a real window while the program's clock stands still until a test moves
// it. init() gives each test function and data row a new window and server, and the store and
// installer overrides are cleared before and after each.
class VersionDownTest : public QObject {
  Q_OBJECT

  QString appName_ = QCoreApplication::applicationName();
  std::unique_ptr<ztest::LayerWindow> window_;
  std::unique_ptr<InstallerServer> server_;

  QString dataFile(const QString& name) const { return QDir(fileTool().appDataSaveDirectoryPath()).filePath(name); }

  VersionDownDialog* openDialog(const QString& url) {
    auto* dialog = new VersionDownDialog(url);
    window_->layer->showDialog(dialog);
    // QVERIFY contains a bare return, which a function with a result can't hold, so it sits in a
    // lambda. A failure is recorded, but the dialog is still returned and the test goes on.
    [&] { QVERIFY(window_->waitSettled()); }();
    return dialog;
  }
  // The real clock's wait, the program's clock moving along with it.
  bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    return QTest::qWaitFor(
        [&] {
          // Each poll moves the program's clock by 10 ms, so the 500 ms before a transfer pass in
          // 50 polls. QTest::qWait() and a plain qWaitFor() leave that clock where it is.
          AppTimer::instance().advance(10);
          return done();
        },
        ms);
  }
  // A finished download of a small file by the dialog.
  VersionDownDialog* downloaded(const QString& path, qint64 size = 4096) {
    // Set before the dialog opens, because the server reads it when the request comes in.
    server_->size = size;
    VersionDownDialog* d = openDialog(server_->url(path));
    [&] { QVERIFY(waitFor([d] { return d->viewModel()->state().isCompleted; })); }();
    return d;
  }

 private slots:
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    // The name must change before the next line: the data path is derived from it, and the removal
    // would otherwise delete the directory belonging to the usual name.
    QCoreApplication::setApplicationName(QStringLiteral("zantro_version_down_test"));
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QVERIFY(fileTool().configDirectory());
  }
  void cleanupTestCase() { QCoreApplication::setApplicationName(appName_); }
  void init() {
    AppTimer::instance().setVirtualClock(true);
    QFile::remove(dataFile("install.exe"));
    QFile::remove(dataFile("install.sh"));
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1400, 900));
    server_ = std::make_unique<InstallerServer>();
    StoreFlags::overrideForTest({}, {}, {});
    InstallerSystem::overrideForTest(std::nullopt);
  }
  void cleanup() {
    // The window goes first and the event loop then runs for 20 ms with the server still there. In
    // the other order the server would take its sockets with it while a held transfer was still
    // open.
    window_.reset();
    QTest::qWait(20);
    server_.reset();
    AppTimer::instance().setVirtualClock(false);
    StoreFlags::overrideForTest({}, {}, {});
    InstallerSystem::overrideForTest(std::nullopt);
    EditGlobalScope::resetForTests();
  }

  // The name is "install" plus the extension of the last part of the URL's path. The rows fix that
  // a query is ignored, that the last dot counts, and that an extension which is too long, empty
  // or not made of letters is dropped. They don't fix the longest length allowed: three letters
  // pass and ten do not.
  void fileNames_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("installer") << "https://dl.example.com/win/Setup_1.3.0.exe"
                               << "install.exe";
    QTest::newRow("no dot") << "https://dl.example.com/win/setup"
                            << "install";
    QTest::newRow("query ignored") << "https://dl.example.com/Setup.msi?sig=a.b"
                                   << "install.msi";
    QTest::newRow("last dot") << "https://dl.example.com/pack.tar.gz"
                              << "install.gz";
    QTest::newRow("too long") << "https://dl.example.com/a.executable"
                              << "install";
    QTest::newRow("not letters") << "https://dl.example.com/a.e%20x"
                                 << "install";
    QTest::newRow("folder") << "https://dl.example.com/a.exe/"
                            << "install";
    QTest::newRow("dots only") << "https://dl.example.com/a.."
                               << "install";
  }
  void fileNames() {
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(installerFileName(QUrl(url)), name);
  }

  void sizeText_data() {
    QTest::addColumn<DownloadState>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("held") << DownloadState::inProgress(0.15, 1572864, 10485760) << "1.5 MB / 10.0 MB";
    // One MB is 1048576 bytes, shown rounded to one decimal. 52428 bytes are just under 0.05 MB
    // and give 0.0, while 104857 are just under 0.1 and still give 0.1, so cutting off the digits
    // instead of rounding would fail here.
    QTest::newRow("small") << DownloadState::inProgress(0.5, 52428, 104857) << "0.0 MB / 0.1 MB";
    QTest::newRow("waiting") << DownloadState::inProgress(0) << "";
    QTest::newRow("completed") << DownloadState::completed() << "";
    QTest::newRow("failed") << DownloadState::error() << "";
  }
  void sizeText() {
    QFETCH(DownloadState, state);
    QFETCH(QString, text);
    QCOMPARE(downloadSizeText(state), text);
  }

  // Waiting 500 ms, the size and bar while held at 1,572,864 bytes of
  // 10,485,760, then the finished file and the install button. The request
  // carries nothing of the cloud client.
  void heldMidBody() {
    server_->size = 10485760;
    server_->holdAt = 1572864;
    VersionDownDialog* d = openDialog(server_->url("/win/Setup_1.3.0.exe"));
    QCOMPARE(d->viewModel()->state(), DownloadState::inProgress(0));
    // One millisecond short of the 500 on the program's clock. The 50 ms of real time that follow
    // would let a request sent too early reach the server and appear in heads.
    AppTimer::instance().advance(499);
    QTest::qWait(50);
    QVERIFY(server_->heads.isEmpty());
    // Waits for the exact count at which the server holds, so the text and bar below are read from
    // a state that stays put: 1572864 / 10485760 is 0.15.
    QVERIFY(waitFor([&] { return d->viewModel()->state().received == 1572864; }));
    QCOMPARE(d->sizeText()->shownText(), QStringLiteral("1.5 MB / 10.0 MB"));
    QCOMPARE(vdBar(d), 0.15);
    QVERIFY(d->progressBar()->isVisible());
    QCOMPARE(vdButtonText(d), QStringLiteral("Cancel"));
    QCOMPARE(d->viewModel()->installerPath(), dataFile("install.exe"));
    ztest::topDialogShot(*window_, QStringLiteral("update-download"));
    QVERIFY(!d->savedAt());

    const QByteArray head = server_->heads.front();
    QVERIFY2(head.startsWith("GET /win/Setup_1.3.0.exe HTTP/1.1\r\n"), head.constData());
    // The first line is the request itself and is skipped. The other header names are compared in
    // lower case, since HTTP ignores their case. A header outside the list fails the test, so one
    // added to the download has to be added here too.
    for (const QByteArray& line : head.split('\n').mid(1)) {
      const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
      QVERIFY2(
          QList<QByteArray>({"host", "connection", "accept-encoding", "accept-language", "user-agent"}).contains(name),
          line.constData());
    }

    server_->release();
    QVERIFY(waitFor([&] { return d->viewModel()->state().isCompleted; }));
    QCOMPARE(d->viewModel()->state(), DownloadState::completed());
    QVERIFY(!d->progressBar()->isVisible());
    QCOMPARE(d->sizeText()->shownText(), QString());
    QCOMPARE(vdButtonText(d), QStringLiteral("Install Update"));
    // The heading keeps its words; a line says where the file went.
    QVERIFY(d->findChild<QWidget*>("downHeading")->isVisible());
    QVERIFY(d->savedAt() && d->savedAt()->isVisible());
    QVERIFY2(d->savedAt()->shownText().contains(dataFile("install.exe")), qPrintable(d->savedAt()->shownText()));
    const QByteArray file = vdRead(dataFile("install.exe"));
    QCOMPARE(file.size(), 10485760);
    QVERIFY(file == vdPattern(0, 10485760));
  }

  // Without a length, or compressed: no numbers until the end.
  void unknownTotal_data() {
    // The column holds an int because DownloadState is the type declared to the meta-type system
    // here, and Framing is not.
    QTest::addColumn<int>("framing");
    QTest::newRow("chunked") << int(Framing::chunked);
    QTest::newRow("gzip") << int(Framing::gzip);
  }
  void unknownTotal() {
    QFETCH(int, framing);
    server_->framing = Framing(framing);
    server_->size = 3 * 1024 * 1024;
    // The hold counts wire bytes. The repeating pattern shrinks far below 1 MiB under gzip, so a
    // hold at that point would not be reached; half of the compressed size is taken instead.
    // Compressing the same bytes again gives the server the same length.
    server_->holdAt = framing == int(Framing::gzip) ? vdGzip(vdPattern(0, server_->size)).size() / 2 : 1024 * 1024;
    VersionDownDialog* d = openDialog(server_->url("/Setup_1.3.0.exe"));
    // The server's count is watched because the dialog's state has nothing to show yet. The 200 ms
    // after it give the client time to take in the bytes, so that numbers shown by mistake would
    // be seen.
    QVERIFY(waitFor([&] { return server_->sent() == server_->holdAt; }));
    QTest::qWait(200);
    QCOMPARE(d->viewModel()->state(), DownloadState::inProgress(0));
    QCOMPARE(vdBar(d), 0.0);
    QCOMPARE(d->sizeText()->shownText(), QString());
    server_->release();
    QVERIFY(waitFor([&] { return d->viewModel()->state().isCompleted; }));
    QCOMPARE(vdButtonText(d), QStringLiteral("Install Update"));
    QVERIFY(vdRead(dataFile("install.exe")) == vdPattern(0, 3 * 1024 * 1024));
  }

  // Every failure ends alike: bar at zero, no text, "Cancel" that does
  // nothing; a file begun is removed, one from before a refused request stays.
  void failures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::newRow("404") << "404" << QByteArray("earlier installer");
    QTest::newRow("not http") << "ftp" << QByteArray("earlier installer");
    QTest::newRow("dropped midway") << "drop" << QByteArray("<none>");
    QTest::newRow("cancelled midway") << "cancel" << QByteArray("<none>");
  }
  void failures() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, fileAfter);
    // The earlier file tells the two kinds of failure apart: after a refusal its content must be
    // untouched, while a transfer that had begun has overwritten it and must leave no file at all.
    vdWrite(dataFile("install.exe"), "earlier installer");
    server_->size = 2 * 1024 * 1024;
    server_->holdAt = 512 * 1024;
    server_->status = kind == "404" ? 404 : 200;
    server_->dropAtHold = kind == "drop";
    const QString url = kind == "ftp" ? QStringLiteral("ftp://127.0.0.1/Setup.exe") : server_->url("/Setup.exe");
    VersionDownDialog* d = openDialog(url);
    if (kind == "cancel") {
      QVERIFY(waitFor([&] { return d->viewModel()->state().received == 512 * 1024; }));
      // Bytes reported as received are already on disk at this moment, not waiting in a buffer.
      // This also proves that the cancelled row had a partly written file to remove.
      QCOMPARE(vdRead(dataFile("install.exe")).size(), 512 * 1024);
      vdClick(d->button());
    }
    QVERIFY(waitFor([&] { return d->viewModel()->state() == DownloadState::error(); }));
    QCOMPARE(vdBar(d), 0.0);
    QCOMPARE(d->sizeText()->shownText(), QString());
    QCOMPARE(vdButtonText(d), QStringLiteral("Cancel"));
    // In the cancelled row this is the second click, in the others the first. The state stays at
    // error and the dialog stays open.
    vdClick(d->button());
    QTest::qWait(50);
    QCOMPARE(d->viewModel()->state(), DownloadState::error());
    QCOMPARE(vdRead(dataFile("install.exe")), fileAfter);
    QVERIFY(d->isVisible());
  }

  // "Cancel" in the first 500 ms: the transfer fails as it starts and
  // asks for nothing.
  void cancelWhileWaiting() {
    server_->size = 1000;
    VersionDownDialog* d = openDialog(server_->url("/Setup.exe"));
    AppTimer::instance().advance(100);
    vdClick(d->button());
    // The click alone doesn't change the state. The failure comes when the wait runs out, at 100 +
    // 400 = 500 ms.
    QCOMPARE(d->viewModel()->state(), DownloadState::inProgress(0));
    AppTimer::instance().advance(400);
    QCOMPARE(d->viewModel()->state(), DownloadState::error());
    QTest::qWait(100);
    QVERIFY(server_->heads.isEmpty());
    QCOMPARE(vdRead(dataFile("install.exe")), QByteArray("<none>"));
  }

  // A second download replaces the earlier file of the same name.
  void secondDownloadOverwrites() {
    downloaded("/a/Setup_1.3.0.exe", 9000);
    QCOMPARE(vdRead(dataFile("install.exe")).size(), 9000);
    // The first server has given its one answer, so a new one is needed.
    server_ = std::make_unique<InstallerServer>();
    // Both URLs give install.exe. The second body is much shorter, 100 bytes against 9000, so a
    // file that was written over without being cut would keep an old tail and fail the comparison.
    downloaded("/b/Setup_1.4.0.exe", 100);
    QVERIFY(vdRead(dataFile("install.exe")) == vdPattern(0, 100));
  }

  // The finished dialog's button by system and store build: store pages
  // off Windows and in the store build; else the install, whose shipped
  // check refuses every file here, so nothing starts.
  void installButton_data() {
    QTest::addColumn<bool>("windows");
    QTest::addColumn<bool>("winStore");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("mac");
    QTest::newRow("mac") << false << false << "macappstore://apps.apple.com/app/id1000000002" << true;
    QTest::newRow("linux") << false << false << "" << false;
    QTest::newRow("windows store") << true << true << "ms-windows-store://pdp/?productid=9ZANTRO00001" << false;
    QTest::newRow("windows") << true << false << "" << false;
  }
  void installButton() {
    QFETCH(bool, windows);
    QFETCH(bool, winStore);
    QFETCH(QString, opened);
    QFETCH(bool, mac);
    const bool linux = !windows && !mac;
    // Catches the two store schemes, so the test can read the address that was opened.
    ztest::UrlCatcher catcher({QStringLiteral("macappstore"), QStringLiteral("ms-windows-store")});
    QStringList started;
    InstallerSystem system = InstallerSystem::shipped();
    // Only the start is replaced and the shipped check stays. An entry in `started` would mean
    // that the check had let the pattern file through.
    system.start = [&](const QString& path) {
      started << path;
      return true;
    };
    InstallerSystem::overrideForTest(system);
    StoreFlags::overrideForTest(false, winStore, windows, mac);
    VersionDownDialog* d = downloaded("/Setup_1.3.0.exe");
    QVERIFY(!d->notice());
    vdClick(d->button());
    QTest::qWait(20);
    QCOMPARE(catcher.first(), opened);
    QVERIFY(started.isEmpty());
    // The check is reached only on Windows outside the store build, and its refusal turns the
    // state to error. In the other rows the finished state stays as it was.
    const bool verified = windows && !winStore;
    QCOMPARE(d->viewModel()->state(), verified ? DownloadState::error() : DownloadState::completed());
    // Where nothing installs it, the dialog says so and where the file is kept.
    QCOMPARE(d->notice() != nullptr, linux);
    if (linux) {
      QVERIFY(QFileInfo(d->viewModel()->installerPath()).isFile());
      QVERIFY2(d->notice()->shownText().contains(d->viewModel()->installerPath()),
               qPrintable(d->notice()->shownText()));
      QVERIFY(d->notice()->isVisible());
    }
  }

  // With a check that accepts: a board with unsaved changes asks first;
  // "Cancel" starts nothing; "Not saved" starts the file and the end comes
  // 2 s later with code 0; a file that cannot start leaves the program.
  void installAfterTheSaveQuestion_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("ends");
    QTest::newRow("cancel") << "button_cancel" << true << false << false;
    QTest::newRow("not saved") << "button_noSave" << true << true << true;
    QTest::newRow("start fails") << "button_noSave" << false << true << false;
  }
  void installAfterTheSaveQuestion() {
    QFETCH(QString, answer);
    QFETCH(bool, startWorks);
    QFETCH(bool, starts);
    QFETCH(bool, ends);
    EditGlobalScope::resetForTests();
    OpenBoardsViewModel& boards = editorBoards();
    boards.addEditorModel(makeTemplateModel(QStringLiteral("Jar")));
    boards.addEditorModel(makeTemplateModel(QStringLiteral("Unchanged")));
    // One unsaved board out of two is enough for the question to appear.
    boards.openBoards().front()->record()->setDirty(true);
    QStringList started;
    QList<int> ended;
    InstallerSystem system = InstallerSystem::shipped();
    system.verify = [](const QString& path) { return QFileInfo(path).fileName() == QLatin1String("install.exe"); };
    system.start = [&](const QString& path) {
      // The path is noted before the result is known, so the row with the failing start still
      // expects one entry in `started` but no end of the program.
      started << path;
      return startWorks;
    };
    // Stands in for the real end of the program, which would close the test run; it notes the exit
    // code and finishes at once.
    system.endProgram = [&](int code) -> QCoro::Task<void> {
      ended << code;
      co_return;
    };
    InstallerSystem::overrideForTest(system);
    StoreFlags::overrideForTest(false, false, true);
    VersionDownDialog* d = downloaded("/Setup_1.3.0.exe");
    vdClick(d->button());
    QVERIFY(window_->waitSettled());
    QWidget* question = window_->layer->openContent(QStringLiteral("checkNeedSave"));
    QVERIFY(question);
    QVERIFY(started.isEmpty());
    bool questionGone = false;
    connect(window_->layer, &DialogLayer::entryRemoved, this,
            [&](const QString& tag) { questionGone |= tag == QLatin1String("checkNeedSave"); });
    vdClick(question->findChild<QWidget*>(answer));
    // A plain qWaitFor(), not waitFor(): the latter moves the program's clock and would use up
    // part of the 2 s measured below.
    QVERIFY(QTest::qWaitFor([&] { return questionGone; }, 10000));
    QTest::qWait(20);
    QCOMPARE(started, starts ? QStringList{dataFile("install.exe")} : QStringList());
    // 1999 ms and then 1 more place the end at exactly 2000 ms. The 5000 ms after that show that
    // it isn't called a second time.
    AppTimer::instance().advance(1999);
    QVERIFY(ended.isEmpty());
    AppTimer::instance().advance(1);
    QCOMPARE(ended, ends ? QList<int>{0} : QList<int>());
    AppTimer::instance().advance(5000);
    QCOMPARE(ended.size(), ends ? 1 : 0);
    // The download falls back to error only when the start was tried and failed; cancelling the
    // question keeps it finished.
    const DownloadState after = !starts ? DownloadState::completed()
                                : ends  ? DownloadState::completed()
                                        : DownloadState::error();
    QCOMPARE(d->viewModel()->state(), after);
  }

  // The real parts in a child process: the shipped check refuses a script;
  // with a check that accepts, "Not saved" runs it without arguments and
  // the program's loop ends with 0 about 2 s later; a file that cannot be
  // started leaves it running.
  void childProcess_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("scriptOutput");
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("refused") << "refused" << QByteArray("<none>") << QByteArray("STILL RUNNING failed");
    QTest::newRow("runs") << "runs" << QByteArray("arguments 0\n") << QByteArray("ENDED 0 after ");
    QTest::newRow("not startable") << "unstartable" << QByteArray("<none>") << QByteArray("STILL RUNNING failed");
  }
  void childProcess() {
    QFETCH(QString, mode);
    QFETCH(QByteArray, scriptOutput);
    QFETCH(QByteArray, marker);
    QTemporaryDir dir;
    const QByteArray out = runChild(mode, dir.path());
    QVERIFY2(out.contains(marker), out.constData());
    if (mode == "runs") {
      // Reads the number between the marker and " ms": "ENDED 0 after 2013 ms" gives 2013. The
      // lower bound allows for a timer firing slightly early, and the upper one stays below the
      // child's own 6 s timeout.
      const qsizetype at = out.indexOf(marker) + marker.size();
      const int ms = out.mid(at, out.indexOf(" ms", at) - at).toInt();
      QVERIFY2(ms >= 1950 && ms < 5000, out.constData());
      // The script is a process of its own and may still be at work when the child has ended, so
      // its file is waited for.
      QVERIFY(QTest::qWaitFor([&] { return QFile::exists(dir.filePath("ran")); }, 5000));
    }
    QCOMPARE(vdRead(dir.filePath("ran")), scriptOutput);
  }

  // 200 MB through the download, in a child whose memory checker hands
  // freed blocks back at once: its peak size grows far less than that.
  void largeDownloadStaysFlat() {
    QTemporaryDir dir;
    // The address sanitizer normally keeps freed blocks in a quarantine, where the download's used
    // buffers would count towards the peak. A size of 0 turns that off.
    const QByteArray out = runChild(QStringLiteral("large"), dir.path(), QStringLiteral("quarantine_size_mb=0"));
    const QByteArray marker = "PEAK GREW ";
    QVERIFY2(out.contains(marker), out.constData());
    const qsizetype at = out.indexOf(marker) + marker.size();
    const qint64 kib = out.mid(at, out.indexOf(" KiB", at) - at).toLongLong();
    qInfo("200 MB download: peak grew by %lld KiB", kib);
    // 64 * 1024 KiB are 64 MiB, less than a third of the body, so a download that collected the
    // whole body in memory would go over it.
    QVERIFY2(kib >= 0 && kib < 64 * 1024, out.constData());
  }

 private:
  static QByteArray runChild(const QString& mode, const QString& dir, const QString& asanExtra = {}) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZANTRO_INSTALL_CHILD"), mode);
    env.insert(QStringLiteral("ZANTRO_INSTALL_CHILD_DIR"), dir);
    // Appended after a colon, the separator of this variable, so options already set for the run
    // stay in force.
    if (!asanExtra.isEmpty())
      env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + u':' + asanExtra);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Starts this same executable with the name of the class and of its slot, so a change to
    // either name has to be made here as well.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("VersionInstallChild"), QStringLiteral("run")});
    // Longer than the 200 s the large download may take, so the child can report its own timeout
    // before it is killed.
    if (!child.waitForFinished(240000)) child.kill();
    const QByteArray out = child.readAll();
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) return "child failed: " + out;
    return out;
  }
};

// Run by VersionDownTest::childProcess in a process of its own.
class VersionInstallChild : public QObject {
  Q_OBJECT

  // 200 MB streamed into the file; prints how much the peak size grew.
  void large(ztest::LayerWindow& window) {
    InstallerServer server;
    server.size = 200ll * 1024 * 1024;
    // Reset once the window exists, so that building it isn't counted as growth. The dialog is
    // made after the first reading.
    QVERIFY(vdResetPeak());
    const qint64 before = vdPeakKiB();
    auto* d = new VersionDownDialog(server.url("/Setup_2.0.0.exe"));
    window.layer->showDialog(d);
    QVERIFY(QTest::qWaitFor([d] { return d->viewModel()->state().isCompleted; }, 200000));
    // Only the size is checked: reading 200 MB back would raise the very peak that is printed
    // next.
    QCOMPARE(QFileInfo(d->viewModel()->installerPath()).size(), 200ll * 1024 * 1024);
    std::printf("PEAK GREW %lld KiB\n", vdPeakKiB() - before);
    std::fflush(stdout);
    QFile::remove(d->viewModel()->installerPath());
  }

 private slots:
  void run() {
    const QString mode = qEnvironmentVariable("ZANTRO_INSTALL_CHILD");
    // In an ordinary run the variable isn't set and the slot is skipped; runChild() sets it.
    if (mode.isEmpty()) QSKIP("run by VersionDownTest");
    const QString dir = qEnvironmentVariable("ZANTRO_INSTALL_CHILD_DIR");
    QVERIFY(initializeMessages(QStringLiteral("en")));
    // The mode is part of the name, so each child works in a data directory of its own. As in
    // initTestCase(), the name has to be set before the removal.
    QCoreApplication::setApplicationName(QStringLiteral("zantro_version_child_") + mode);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)).removeRecursively();
    QVERIFY(fileTool().configDirectory());
    ztest::LayerWindow window(QSize(1200, 800));
    if (mode == "large") return large(window);

    InstallerServer server;
    // $# is the number of arguments, so a start without any writes "arguments 0". The file goes
    // into the parent's temporary directory, where childProcess() looks for it.
    server.fixedBody = "#!/bin/sh\necho arguments $# > '" + dir.toUtf8() + "/ran'\n";
    StoreFlags::overrideForTest(false, false, true);
    InstallerSystem system = InstallerSystem::shipped();
    // The start and the end of the program stay the shipped ones in every mode; only the check is
    // replaced, and not for "refused".
    if (mode != "refused") system.verify = [](const QString&) { return true; };
    InstallerSystem::overrideForTest(system);
    auto* d = new VersionDownDialog(server.url("/update.sh"));
    window.layer->showDialog(d);
    QVERIFY(QTest::qWaitFor([d] { return d->viewModel()->state().isCompleted; }, 20000));
    QCOMPARE(vdRead(d->viewModel()->installerPath()), server.fixedBody);
    // A downloaded file is not executable here; the test makes it so.
    if (mode == "runs")
      QFile::setPermissions(d->viewModel()->installerPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    OpenBoardsViewModel& boards = editorBoards();
    boards.addEditorModel(makeTemplateModel(QStringLiteral("Jar")));
    boards.currentBoard()->record()->setDirty(true);

    QVERIFY(QTest::qWaitFor([&] { return ztest::layerSettled(*window.layer); }, 10000));
    vdClick(d->button());
    QElapsedTimer clock;
    // The clock starts just before the answer is clicked, so it measures from there to the end of
    // the loop. If no question opens, it stays invalid and no ENDED line is printed.
    if (QWidget* question = window.layer->openContent(QStringLiteral("checkNeedSave"))) {
      QVERIFY(QTest::qWaitFor([&] { return ztest::layerSettled(*window.layer); }, 10000));
      clock.start();
      vdClick(question->findChild<QWidget*>(QStringLiteral("button_noSave")));
    }
    // Ends a child whose program keeps running, well after the 2 s an accepted install takes. It
    // exits with 0 because staying open is the expected result for two of the modes; the printed
    // word carries the state to the parent.
    QTimer::singleShot(6000, d, [d] {
      std::printf("STILL RUNNING %s\n", d->viewModel()->state() == DownloadState::error() ? "failed" : "other");
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
    const int code = QCoreApplication::exec();
    // Both ways out of the loop give code 0, so the elapsed time is what separates the installer's
    // end from the timeout above.
    if (clock.isValid() && clock.elapsed() < 6000) std::printf("ENDED %d after %lld ms\n", code, clock.elapsed());
    std::fflush(stdout);
    QCOMPARE(code, 0);
  }
};

// Both classes are registered in this executable, which is what lets runChild() start the second
// one by name.
ZANTRO_TEST(VersionDownTest)
ZANTRO_TEST(VersionInstallChild)
#include "test_version_down.moc"
