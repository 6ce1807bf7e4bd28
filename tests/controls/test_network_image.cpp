// The windows' picture fetcher against hostile servers on loopback (a 2 GiB
// body with or without a length, a dripped body) and its memory bound.
#include "app/controls/network_image.h"
#include "app/core/app_settings.h"
#include "support/cloud_double.h"
#include "support/hostile_body_server.h"
#include "support/program_sandbox.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {
constexpr qint64 kPictureCap = 1024 * 1024;

QByteArray pngOfSize(int side, const QColor& colour) {
  QImage img(side, side, QImage::Format_ARGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// What the disk cache holds, in bytes.
qint64 diskCacheBytes() {
  qint64 total = 0;
  QDirIterator it(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/network_images"),
                  QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) total += it.nextFileInfo().size();
  return total;
}
}  // namespace

class NetworkImageTest : public QObject {
  Q_OBJECT
  AppSettings saved_;
  qsizetype savedLimit_ = 0;

 private slots:
  void init() {
    saved_ = AppSettings::instance();
    AppSettings settings = saved_;
    settings.setValue(AppSettings::Key::pictureMaxBytes, QString::number(kPictureCap));
    settings.setValue(AppSettings::Key::downloadDeadlineMs, QStringLiteral("1500"));
    AppSettings::setInstance(settings);
    savedLimit_ = NetworkImageCache::instance().memoryLimit();
    NetworkImageCache::instance().clearMemory();
  }
  void cleanup() {
    AppSettings::setInstance(saved_);
    NetworkImageCache::instance().setMemoryLimit(savedLimit_);
    NetworkImageCache::instance().clearMemory();
  }

  // Each hostile body ends by the picture cap or the overall deadline (the
  // idle limit alone would wait for ever on the drip) with a null picture,
  // nothing kept in memory and nothing big left in the disk cache.
  void hostileBodies_data() {
    QTest::addColumn<int>("body");
    using B = ztest::HostileBodyServer::Body;
    QTest::newRow("2 GiB announced") << int(B::hugeAnnounced);
    QTest::newRow("2 GiB unannounced") << int(B::hugeUnannounced);
    QTest::newRow("dripped") << int(B::drip);
  }
  void hostileBodies() {
    QFETCH(int, body);
    ztest::HostileBodyServer server{ztest::HostileBodyServer::Body(body)};
    QVERIFY(server.isListening());
    const qint64 diskBefore = diskCacheBytes();
    int calls = 0;
    QImage shown(1, 1, QImage::Format_ARGB32);
    QObject context;
    NetworkImageCache::instance().load(server.url(QStringLiteral("/big.png")), &context, [&](const QImage& img) {
      ++calls;
      shown = img;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 60000);
    QVERIFY(shown.isNull());
    QCOMPARE(server.requests(), 1);
    QVERIFY2(server.sent() < kPictureCap + 32 * 1024 * 1024, qPrintable(QString::number(server.sent())));
    QCOMPARE(NetworkImageCache::instance().memoryBytes(), qsizetype(0));
    QVERIFY2(diskCacheBytes() - diskBefore < 2 * kPictureCap, qPrintable(QString::number(diskCacheBytes())));
  }

  // Pictures within the cap show; memory holds at most its bound (the least
  // recently used go), a picture over the bound shows but is not kept, and
  // one that is kept shows again without a download.
  void memoryIsBounded() {
    ztest::CloudDouble server;
    constexpr int kSide = 100;  // 40,000 bytes decoded
    for (int i = 0; i < 5; ++i)
      server.on("GET", QStringLiteral("/p%1.png").arg(i),
                ztest::CloudReply::raw(pngOfSize(kSide, Qt::blue), 200, "image/png"));
    server.on("GET", "/large.png", ztest::CloudReply::raw(pngOfSize(300, Qt::red), 200, "image/png"));
    NetworkImageCache& cache = NetworkImageCache::instance();
    cache.setMemoryLimit(3 * kSide * kSide * 4);
    QObject context;
    int shown = 0;
    const auto load = [&](const QString& path) {
      cache.load(server.baseUrl() + path, &context, [&](const QImage& img) { shown += img.isNull() ? 0 : 1; });
    };
    for (int i = 0; i < 5; ++i) {
      load(QStringLiteral("/p%1.png").arg(i));
      QTRY_COMPARE(shown, i + 1);
      QVERIFY(cache.memoryBytes() <= cache.memoryLimit());
    }
    QCOMPARE(cache.memoryBytes(), cache.memoryLimit());
    load(QStringLiteral("/large.png"));
    QTRY_COMPARE(shown, 6);
    QCOMPARE(cache.memoryBytes(), cache.memoryLimit());
    const int downloads = cache.downloads();
    load(QStringLiteral("/p4.png"));
    QTRY_COMPARE(shown, 7);
    QCOMPARE(cache.downloads(), downloads);
    load(QStringLiteral("/p0.png"));
    QTRY_COMPARE(shown, 8);
    QCOMPARE(cache.downloads(), downloads + 1);
  }

  // The picture cache and the cloud client live for the whole run; their
  // network managers' threads are gone before the application object is:
  // one still there may deliver an event (a connection closing) while the
  // application object goes, and the program crashes on its way out. A
  // download still in flight then ends and leaves nothing behind (the leak
  // checker sees to that where the build has one). Work still running on
  // the work pool is waited for while the application object exists.
  void networkThreadsEndBeforeTheApplication() {
    ztest::ProgramSandbox sandbox;
    sandbox.setVariable(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS"));
    QProcess tool;
    tool.setProcessEnvironment(sandbox.environment());
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(ZANTRO_EXIT_THREADS_TOOL),
               {QStringLiteral("http://127.0.0.1:%1").arg(ztest::CloudDouble::closedPort())});
    QVERIFY(tool.waitForFinished(120000));
    const QByteArray out = tool.readAll();
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY2(tool.exitCode() == 0, out.constData());
    QVERIFY2(out.contains("thread "), out.constData());
    QVERIFY2(!out.contains("thread QNetworkAccess"), out.constData());
    const qsizetype finished = out.indexOf("work finished");
    QVERIFY2(finished >= 0 && finished < out.indexOf("thread "), out.constData());
  }
};

ZANTRO_TEST(NetworkImageTest)
#include "test_network_image.moc"
