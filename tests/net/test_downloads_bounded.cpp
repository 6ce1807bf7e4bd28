// Downloads against a hostile server on loopback: a body of 2 GiB made on
// the fly (never held anywhere), a body dripped a byte at a time, a gzip
// that holds no font. Each download (picture, font, update) ends by its cap
// or its deadline, reports no success and leaves no file, temporary or not.
#include "app/core/app_settings.h"
#include "app/core/file_tool.h"
#include "app/net/font_requests.h"
#include "app/net/net_file_download.h"
#include "app/net/net_service.h"
#include "app/net/net_toast.h"
#include "app/pages/setting/version_down.h"
#include "platform/zip/gzip.h"
#include "support/cloud_double.h"
#include "support/hostile_body_server.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDir>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
constexpr qint64 kCap = 1024 * 1024;
using LazyBodyServer = ztest::HostileBodyServer;

// The task's end, or an error after a minute (a machine ten times slower
// still ends every download here in seconds).
template <class T>
T runWithin(QCoro::Task<T> task) {
  return ztest::runTask(std::move(task), [](QEventLoop& loop) {
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
  });
}

QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
}  // namespace

class BoundedDownloadsTest : public QObject {
  Q_OBJECT
  AppSettings saved;

 private slots:
  void init() {
    saved = AppSettings::instance();
    AppSettings settings = saved;
    settings.setValue(AppSettings::Key::pictureMaxBytes, QString::number(kCap));
    settings.setValue(AppSettings::Key::fontMaxBytes, QString::number(kCap));
    settings.setValue(AppSettings::Key::sheetMaxBytes, QString::number(kCap));
    settings.setValue(AppSettings::Key::updateMaxBytes, QString::number(kCap));
    settings.setValue(AppSettings::Key::downloadDeadlineMs, QStringLiteral("1500"));
    AppSettings::setInstance(settings);
  }
  void cleanup() { AppSettings::setInstance(saved); }

  void settingsHaveSaneDefaults() {
    const AppSettings defaults;
    QCOMPARE(defaults.pictureMaxBytes(), 64LL << 20);
    QCOMPARE(defaults.fontMaxBytes(), 128LL << 20);
    QCOMPARE(defaults.sheetMaxBytes(), 100LL << 20);
    QCOMPARE(defaults.updateMaxBytes(), 1LL << 30);
    QCOMPARE(defaults.downloadDeadlineMs(), 30LL * 60 * 1000);
    QVERIFY(defaults.updateMaxBytes() > defaults.fontMaxBytes());
    AppSettings odd;
    odd.setValue(AppSettings::Key::pictureMaxBytes, QStringLiteral("-5"));
    QCOMPARE(odd.pictureMaxBytes(), 64LL << 20);
  }

  // Each kind of hostile body through the picture, the font and the
  // update download.
  void hostileBodies_data() {
    QTest::addColumn<int>("body");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    using B = LazyBodyServer::Body;
    for (const char* kind : {"picture", "font", "update"}) {
      const bool picture = QByteArray(kind) == "picture";
      QTest::addRow("%s, 2 GiB announced", kind) << int(B::hugeAnnounced) << kind << (picture ? "larger than" : "");
      QTest::addRow("%s, 2 GiB unannounced", kind) << int(B::hugeUnannounced) << kind << (picture ? "larger than" : "");
      QTest::addRow("%s, 1 GiB chunked", kind) << int(B::hugeChunked) << kind << (picture ? "larger than" : "");
      QTest::addRow("%s, dripped", kind) << int(B::drip) << kind << (picture ? "in all" : "");
    }
  }
  void hostileBodies() {
    QFETCH(int, body);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    LazyBodyServer server{LazyBodyServer::Body(body)};
    QVERIFY(server.isListening());
    QTemporaryDir folder;
    QString folderPath = folder.path();
    if (kind == "font") {
      int fails = 0, oks = 0;
      QObject context;
      downloadTTF(server.url("/f.gz"), folder.filePath("f.gz"), folder.filePath("f.ttf"),
                  {.onFail = [&] { ++fails; }, .onSuccess = [&] { ++oks; }, .onProgress = {}}, &context);
      // A dripped body would take 100,000 x 200 ms; the cap and the deadline
      // end each far sooner.
      QTRY_COMPARE_WITH_TIMEOUT(fails + oks, 1, 60000);
      QCOMPARE(oks, 0);
    } else if (kind == "update") {
      QVERIFY(fileTool().configDirectory());
      folderPath = fileTool().appDataSaveDirectoryPath();
      VersionDownViewModel update;
      update.downloadFile(server.url("/Setup_9.9.9.exe"));
      QTRY_COMPARE_WITH_TIMEOUT(update.state(), DownloadState::error(), 60000);
      QCOMPARE(update.installerPath(), QDir(folderPath).filePath("install.exe"));
    } else {
      const CloudFileResult image = runWithin(NetService::downImage(folder.path(), server.url("/big.png")));
      QVERIFY(!image);
      const QString error = failureText(image.failure());
      QVERIFY2(error.contains(reason), qPrintable(error));
    }
    QCOMPARE(filesIn(folderPath).filter(QStringLiteral("install")), QStringList());
    if (kind != "update") QCOMPARE(filesIn(folderPath), QStringList());
    // The server could hand out little more than the cap and the socket
    // buffers between the two before the download stopped reading.
    QVERIFY2(server.sent() < kCap + 32 * 1024 * 1024, qPrintable(QString::number(server.sent())));
  }

  // The cloud client's three operations against a reply of 1 GiB in chunks
  // (no length to refuse up front): counted as it arrives and aborted at the
  // cap, having read little more than the cap.
  void clientStopsAChunkedReplyAtTheCap_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("get") << "get";
    QTest::newRow("post") << "post";
    QTest::newRow("post unchecked") << "post unchecked";
    QTest::newRow("put") << "put";
  }
  void clientStopsAChunkedReplyAtTheCap() {
    QFETCH(QString, operation);
    LazyBodyServer server(LazyBodyServer::Body::hugeChunked);
    NetTimeouts limits;
    limits.maxReplyBytes = kCap;
    NetService net(server.url(QString()), {}, limits);
    QStringList toasts;
    setNetToastHandler([&toasts](const QString& text) { toasts << text; });
    const auto restore = qScopeGuard([] { setNetToastHandler({}); });
    const QString path = QStringLiteral("/api/x");
    CloudOutcome<QString> text = CloudFailure{};
    if (operation == "get") text = runWithin(net.get(path));
    if (operation == "post") text = runWithin(net.post(path));
    if (operation == "post unchecked") text = runWithin(net.post(path, {}, {}, false));
    if (operation == "put") text = runWithin(net.put(path));
    QCOMPARE(text.kind(), CloudFailureKind::badReply);
    QCOMPARE(toasts, QStringList{QStringLiteral("net error badResponse")});
    QCOMPARE(server.requests(), 1);
    QVERIFY2(server.sent() < kCap + 32 * 1024 * 1024, qPrintable(QString::number(server.sent())));
  }

  // A font download that is refused reports no success and keeps nothing
  // of its own; a font that was there before stays as it was.
  void refusedFontKeepsNothing_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a gzip of text is no font") << platform::zip::gzip(QByteArray(5000, 'a'));
    // A small bomb: it unpacks beyond the cap.
    QTest::newRow("unpacks beyond the cap")
        << platform::zip::gzip(QByteArray("\x00\x01\x00\x00", 4) + QByteArray(4 * kCap, '\0'));
  }
  void refusedFontKeepsNothing() {
    QFETCH(QByteArray, body);
    QVERIFY(body.size() < kCap);
    ztest::CloudDouble server;
    server.on("GET", "/fonts/f.gz", ztest::CloudReply::raw(body, 200, "application/gzip"));
    QTemporaryDir folder;
    const QByteArray before("\x00\x01\x00\x00 an earlier font", 20);
    QFile earlier(folder.filePath("f.ttf"));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write(before);
    earlier.close();
    int fails = 0, oks = 0;
    QObject context;
    downloadTTF(server.baseUrl() + "/fonts/f.gz", folder.filePath("f.gz"), folder.filePath("f.ttf"),
                {.onFail = [&] { ++fails; }, .onSuccess = [&] { ++oks; }, .onProgress = {}}, &context);
    QTRY_COMPARE(fails + oks, 1);
    QCOMPARE(oks, 0);
    QCOMPARE(filesIn(folder.path()), QStringList{"f.ttf"});
    QFile kept(folder.filePath("f.ttf"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
  }

  // The shared download keeps at most the cap in memory and says why it
  // stopped; a body within the cap arrives whole.
  void inMemoryDownloadIsCapped() {
    LazyBodyServer server(LazyBodyServer::Body::hugeUnannounced);
    const NetDownloadResult got =
        runWithin(netDownloadBytes(QUrl(server.url("/x")), netDownloadLimits(NetDownloadKind::update)));
    QVERIFY(!got);
    // Our own count or the reply watch's cap, whichever sees it first.
    QVERIFY(got.kind() == NetDownloadFailureKind::tooLarge || got.kind() == NetDownloadFailureKind::stopped);
    QVERIFY2(failureText(got.failure()).contains("larger than"), qPrintable(failureText(got.failure())));
    QVERIFY(got.failure().bytes <= kCap + 256 * 1024);

    ztest::CloudDouble small;
    small.on("GET", "/s", ztest::CloudReply::raw(QByteArray(kCap, 'y'), 200, "application/octet-stream"));
    const NetDownloadResult whole =
        runWithin(netDownloadBytes(QUrl(small.baseUrl() + "/s"), netDownloadLimits(NetDownloadKind::picture)));
    QVERIFY2(whole, qPrintable(whole ? QString() : failureText(whole.failure())));
    QCOMPARE(whole->body, QByteArray(kCap, 'y'));
    QCOMPARE(whole->bytes, qint64(kCap));
    QCOMPARE(whole->status, 200);
  }

  // What a download that keeps nothing says, to a file and to memory.
  void failureKinds_data() {
    QTest::addColumn<QString>("path");  // on the double; an address of its own when it has a scheme
    QTest::addColumn<NetDownloadFailureKind>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << "/missing" << NetDownloadFailureKind::status << 404 << "status 404";
    QTest::newRow("not a web address") << "ftp://files.test/a.png" << NetDownloadFailureKind::notWebAddress << 0
                                       << "only http and https addresses are downloaded";
  }
  void failureKinds() {
    QFETCH(QString, path);
    QFETCH(NetDownloadFailureKind, kind);
    QFETCH(int, status);
    QFETCH(QString, reason);
    ztest::CloudDouble cloud;
    cloud.on("GET", "/missing", ztest::CloudReply::raw("gone", 404, "text/plain"));
    const QUrl url(path.contains(':') ? path : cloud.baseUrl() + path);
    QTemporaryDir folder;
    const QString target = folder.filePath("kept.png");
    const NetDownloadLimits limits = netDownloadLimits(NetDownloadKind::picture);
    for (const NetDownloadResult& got :
         {runWithin(netDownloadFile(url, target, limits)), runWithin(netDownloadBytes(url, limits))}) {
      QVERIFY(!got);
      QCOMPARE(got.kind(), kind);
      QCOMPARE(got.failure().status, status);
      QCOMPARE(failureText(got.failure()), reason);
    }
    QVERIFY(!QFile::exists(target));
  }
};

ZANTRO_TEST(BoundedDownloadsTest)
#include "test_downloads_bounded.moc"
