#include "store_test_util.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using storetest::awaitTask;
using storetest::taskError;
using storetest::readFile;
using storetest::writeFile;
using storetest::NoticeCatcher;
using kesto::KestoImpl;
using kesto::KestoValue;

namespace {
const QString kSpTool = QStringLiteral(ZANTRO_STORE_BOX_TOOL);

int spFlock(const QString& lockPath) {
  return QProcess::execute(QStringLiteral("flock"), {QStringLiteral("-n"), lockPath, QStringLiteral("true")});
}

// Runs the tool to its end; its exit code and first output line.
QPair<int, QString> spRunTool(const QStringList& args) {
  QProcess p;
  p.start(kSpTool, args);
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return {-1, QStringLiteral("timeout")};
  }
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).section(u'\n', 0, 0)};
}

bool spWaitForLine(QProcess& p, QByteArray& buffer, const QByteArray& line, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!buffer.contains(line + '\n')) {
    if (t.elapsed() > timeoutMs) return false;
    p.waitForReadyRead(50);
    buffer += p.readAllStandardOutput();
  }
  return true;
}

// Mirrors the writer tool's value for a sequence number.
QString spValue(qint64 sequence, int key) {
  const int length = int((sequence * 7919) % 2900) + 20;
  return QStringLiteral("%1|%2|").arg(key).arg(sequence) + QString(length, QChar(u'a' + int(sequence % 26)));
}
}  // namespace

class StoreProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void lockKeepsOtherProcessesOut() {
    QTemporaryDir dir;
    const QString lock = dir.filePath("shared.lock");
    auto store = std::make_unique<KestoImpl>();
    store->init(dir.path());
    kesto::Box<> box = awaitTask(store->openBox<>("Shared"));
    awaitTask(box.put(1, "mine"));
    const QByteArray before = readFile(dir.filePath("shared.kesto"));

    QCOMPARE(spFlock(lock), 1);
    const auto [code, line] = spRunTool({"open", dir.path(), "shared"});
    QCOMPARE(code, 3);
    QVERIFY2(line.contains("Cannot lock file, the box is open in another process"), qPrintable(line));

    // A second store in this process is refused too and leaves the lock alone.
    KestoImpl second;
    second.init(dir.path());
    const QString error = taskError(second.openBox<>("shared"));
    QVERIFY2(error.startsWith("FileError: Cannot lock file, the box is open in another process"), qPrintable(error));
    QVERIFY(QFile::exists(lock));
    QCOMPARE(spFlock(lock), 1);
    QCOMPARE(readFile(dir.filePath("shared.kesto")), before);
    awaitTask(box.put(2, "still mine"));

    awaitTask(box.close());
    QVERIFY(!QFile::exists(lock));
    QCOMPARE(spFlock(lock), 0);
    QCOMPARE(spRunTool({"open", dir.path(), "shared"}).first, 0);
    kesto::Box<> again = awaitTask(second.openBox<>("shared"));
    QCOMPARE(again.get(2), KestoValue("still mine"));
    awaitTask(again.close());
  }

  void boxHeldByAnotherProcessIsRefused() {
    QTemporaryDir dir;
    QProcess holder;
    holder.start(kSpTool, {"hold", dir.path(), "held"});
    QByteArray out;
    QVERIFY(spWaitForLine(holder, out, "ready", 30000));
    QCOMPARE(spFlock(dir.filePath("held.lock")), 1);
    // A leftover compaction file belongs to the holder while it holds the box.
    writeFile(dir.filePath("held.kestoc"), "partial");
    KestoImpl store;
    store.init(dir.path());
    QVERIFY(taskError(store.openBox<>("held")).contains("Cannot lock file"));
    QVERIFY(QFile::exists(dir.filePath("held.kestoc")));
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    kesto::Box<> box = awaitTask(store.openBox<>("held"));
    QVERIFY(!QFile::exists(dir.filePath("held.kestoc")));
    awaitTask(box.close());
  }

  void killedWriterLosesNothing() {
    // A writer process is killed at random moments; each time the box is
    // reopened and every put the writer reported complete must be there or
    // superseded by a later one, and every value must be whole.
    const int kills = 200;
    const int keys = 24;
    QTemporaryDir dir;
    std::mt19937 rng(20261215);
    QHash<int, qint64> confirmed;
    int confirmations = 0;
    int recoveries = 0;
    int leftoverCompactions = 0;
    qint64 largestFile = 0;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < kills; ++round) {
      const qint64 base = qint64(round) * 10000000;
      QProcess writer;
      writer.start(kSpTool, {"write", dir.path(), "crash", QString::number(base), QString::number(keys),
                             QString::number(rng())});
      QByteArray out;
      QVERIFY2(spWaitForLine(writer, out, "ready", 30000), qPrintable(QString::number(round)));
      QElapsedTimer t;
      t.start();
      const int delay = int(rng() % 40);
      while (t.elapsed() < delay) {
        writer.waitForReadyRead(2);
        out += writer.readAllStandardOutput();
      }
      writer.kill();
      writer.waitForFinished(30000);
      out += writer.readAllStandardOutput();
      for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3 || parts[0] != "ok") continue;
        const qint64 seq = parts[1].toLongLong();
        const int key = parts[2].toInt();
        confirmed[key] = std::max(confirmed.value(key), seq);
        ++confirmations;
      }
      if (QFile::exists(dir.filePath("crash.kestoc"))) ++leftoverCompactions;
      largestFile = std::max(largestFile, QFileInfo(dir.filePath("crash.kesto")).size());

      NoticeCatcher notices;
      KestoImpl store;
      store.init(dir.path());
      kesto::Box<> box = awaitTask(store.openBox<>("crash"));
      recoveries += notices.count("Recovering corrupted box.");
      for (auto it = confirmed.constBegin(); it != confirmed.constEnd(); ++it) {
        const KestoValue v = box.get(it.key());
        QVERIFY2(v.isString(), qPrintable(QStringLiteral("round %1 key %2 lost").arg(round).arg(it.key())));
        const qint64 stored = v.text().section(u'|', 1, 1).toLongLong();
        QVERIFY2(stored >= it.value(), qPrintable(QStringLiteral("round %1 key %2: %3 < %4")
                                                      .arg(round).arg(it.key()).arg(stored).arg(it.value())));
      }
      for (const KestoValue& v : box.values()) {
        const int key = v.text().section(u'|', 0, 0).toInt();
        const qint64 stored = v.text().section(u'|', 1, 1).toLongLong();
        QVERIFY(stored < base + 10000000);
        QCOMPARE(v.text(), spValue(stored, key));
      }
      awaitTask(box.close());
    }
    QVERIFY(confirmations > kills);
    qInfo("kills %d, puts reported complete %d, recoveries of a cut tail %d, leftover compaction files %d, "
          "largest box file %lld bytes, %lld ms",
          kills, confirmations, recoveries, leftoverCompactions, largestFile, qint64(clock.elapsed()));
  }
};

ZANTRO_TEST(StoreProcessTest)
#include "test_store_processes.moc"
