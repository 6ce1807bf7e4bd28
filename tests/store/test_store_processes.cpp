#include "helpers/box_churn.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using kesto::KestoImpl;
using kesto::KestoValue;
using storetest::awaitTask;
using storetest::NoticeCatcher;
using storetest::readFile;
using storetest::taskError;
using storetest::writeFile;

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

// Waits until `part` occurs `count` times in the output.
bool spWaitForCount(QProcess& p, QByteArray& buffer, const QByteArray& part, int count, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (buffer.count(part) < count) {
    if (t.elapsed() > timeoutMs || p.state() == QProcess::NotRunning) return false;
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

// What one key went through in a round of the churn checks: the state it
// had before, the operations asked for and which of them completed.
struct SpKeyRound {
  qint64 before = -1;                // sequence of the value it held, -1 when absent
  QList<QPair<qint64, bool>> asked;  // sequence, true for a delete
  qint64 lastAcked = -1;
  bool lastAckedDelete = false;
};

// Tallies of a churn check.
struct SpTally {
  qint64 ackedPuts = 0;
  qint64 ackedDeletes = 0;
  qint64 lost = 0;
  qint64 resurrected = 0;
  qint64 other = 0;
};

// Checks the state a key has after reopening against what was asked and
// acknowledged; an empty text when it is one that could have come about.
QString spCheckKey(int key, const SpKeyRound& r, bool present, qint64 now, SpTally& tally) {
  auto askedPut = [&r](qint64 seq) {
    for (const auto& [s, del] : r.asked)
      if (s == seq && !del) return true;
    return false;
  };
  auto deleteFrom = [&r](qint64 from) {
    for (const auto& [s, del] : r.asked)
      if (del && s >= from) return true;
    return false;
  };
  if (r.lastAcked < 0) {
    if (present ? (now == r.before || askedPut(now)) : (r.before < 0 || deleteFrom(0))) return {};
    ++tally.other;
    return QStringLiteral("key %1 changed without being asked (%2)").arg(key).arg(now);
  }
  if (present && now >= r.lastAcked && askedPut(now)) return {};
  if (!present && deleteFrom(r.lastAcked)) return {};
  if (r.lastAckedDelete && present && now < r.lastAcked) {
    ++tally.resurrected;
    return QStringLiteral("key %1 deleted at %2 came back with %3").arg(key).arg(r.lastAcked).arg(now);
  }
  if (!r.lastAckedDelete) {
    ++tally.lost;
    return QStringLiteral("key %1 put at %2 lost (%3)").arg(key).arg(r.lastAcked).arg(present ? now : -1);
  }
  ++tally.other;
  return QStringLiteral("key %1: %2 after %3").arg(key).arg(now).arg(r.lastAcked);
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
    // 80 kills by default; ZANTRO_SOAK_SCALE multiplies for a longer hunt.
    const int kills = 80 * churn::scale();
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
      // Most rounds are cut only after the writer reported some puts: on a
      // loaded machine it may not run at all during the delay.
      const int reported = int(rng() % 4);
      QVERIFY2(spWaitForCount(writer, out, "\nok ", reported, 30000), qPrintable(QString::number(round)));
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
        QVERIFY2(stored >= it.value(),
                 qPrintable(
                     QStringLiteral("round %1 key %2: %3 < %4").arg(round).arg(it.key()).arg(stored).arg(it.value())));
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
    qInfo(
        "kills %d, puts reported complete %d, recoveries of a cut tail %d, leftover compaction files %d, "
        "largest box file %lld bytes, %lld ms",
        kills, confirmations, recoveries, leftoverCompactions, largestFile, qint64(clock.elapsed()));
  }

  void killedChurnLosesNothing() {
    // Several callers in a writer process put, put batches and delete
    // batches, with large values, until the process is killed. After each
    // kill every acknowledged put must be there (or replaced by a later
    // one), every acknowledged delete must hold (or be followed by a later
    // put), and every value must be whole.
    const int kills = 8 * churn::scale();
    const int keys = 40;
    QTemporaryDir dir;
    std::mt19937 rng(20261216);
    QVector<qint64> state(keys, -1);
    SpTally tally;
    int recoveries = 0;
    QStringList faults;
    QElapsedTimer clock;
    clock.start();
    for (int round = 0; round < kills && faults.isEmpty(); ++round) {
      const qint64 base = qint64(round) * 10000000;
      QProcess writer;
      writer.start(kSpTool, {"churn", dir.path(), "churn", QString::number(base), QString::number(keys),
                             QString::number(rng()), "3"});
      QByteArray out;
      QVERIFY2(spWaitForLine(writer, out, "ready", 30000), qPrintable(QString::number(round)));
      QElapsedTimer t;
      t.start();
      const int delay = 20 + int(rng() % 200);
      while (t.elapsed() < delay) {
        writer.waitForReadyRead(2);
        out += writer.readAllStandardOutput();
      }
      writer.kill();
      writer.waitForFinished(30000);
      out += writer.readAllStandardOutput();
      QVector<SpKeyRound> rounds(keys);
      for (int k = 0; k < keys; ++k) rounds[k].before = state[k];
      QHash<qint64, QList<QPair<int, bool>>> bySequence;
      for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 4 && parts[0] == "ask") {
          const bool del = parts[1] == "del";
          const qint64 seq = parts[2].toLongLong();
          const int key = parts[3].toInt();
          rounds[key].asked.append({seq, del});
          bySequence[seq].append({key, del});
        } else if (parts.size() == 2 && parts[0] == "ok") {
          const qint64 seq = parts[1].toLongLong();
          for (const auto& [key, del] : bySequence.value(seq)) {
            del ? ++tally.ackedDeletes : ++tally.ackedPuts;
            if (seq > rounds[key].lastAcked) {
              rounds[key].lastAcked = seq;
              rounds[key].lastAckedDelete = del;
            }
          }
        } else if (parts.value(0) == "fail") {
          faults << QString::fromUtf8(line);
        }
      }

      NoticeCatcher notices;
      KestoImpl store;
      store.init(dir.path());
      kesto::Box<> box = awaitTask(store.openBox<>("churn"));
      recoveries += notices.count("Recovering corrupted box.");
      for (int k = 0; k < keys; ++k) {
        const KestoValue v = box.get(k);
        const bool present = !v.isNull();
        const qint64 now = present ? churn::sequenceOf(v.text(), k) : -1;
        if (present && now < 0) {
          faults << QStringLiteral("round %1 key %2 holds a torn value").arg(round).arg(k);
          continue;
        }
        const QString fault = spCheckKey(k, rounds[k], present, now, tally);
        if (!fault.isEmpty()) faults << QStringLiteral("round %1: ").arg(round) + fault;
        state[k] = now;
      }
      QCOMPARE(box.length(), qint64(std::count_if(state.begin(), state.end(), [](qint64 s) { return s >= 0; })));
      awaitTask(box.close());
    }
    qInfo(
        "churn kills %d: acknowledged puts %lld, deletes %lld; lost %lld, resurrected %lld, other %lld; "
        "recoveries of a cut tail %d, %lld ms",
        kills, tally.ackedPuts, tally.ackedDeletes, tally.lost, tally.resurrected, tally.other, recoveries,
        qint64(clock.elapsed()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
    QVERIFY(tally.ackedPuts > kills && tally.ackedDeletes > 0);
  }
};

ZANTRO_TEST(StoreProcessTest)
#include "test_store_processes.moc"
