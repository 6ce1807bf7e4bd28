// A box damaged in the middle is read past the damage: every later frame
// that passes its checks comes back, only the damaged one is lost, and the
// repair is reported. On a full disk the box opens as found and is repaired
// by its first write once there is space, leaving no half-written files.
#include "app/store/engine/frame_helper.h"
#include "app/store/kesto_manager.h"
#include "store_test_util.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include "app/core/app_timer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <random>

using kesto::Box;
using kesto::KestoValue;
using storetest::awaitTask;
using storetest::FaultInjector;
using storetest::NoticeCatcher;
using storetest::readFile;
using storetest::writeFile;

namespace {
// One stored change: the key, its new value (none for a deletion) and where
// its frame lies in the file.
struct BrChange {
  QString key;
  std::optional<QString> value;
  qint64 start = 0;
  qint64 end = 0;
};

// What the changes leave, skipping the one at `lost`.
QMap<QString, QString> brReplay(const QList<BrChange>& changes, int lost) {
  QMap<QString, QString> state;
  for (int i = 0; i < changes.size(); ++i) {
    if (i == lost) continue;
    if (changes[i].value)
      state.insert(changes[i].key, *changes[i].value);
    else
      state.remove(changes[i].key);
  }
  return state;
}

int brChangeAt(const QList<BrChange>& changes, qint64 position) {
  for (int i = 0; i < changes.size(); ++i)
    if (position >= changes[i].start && position < changes[i].end) return i;
  return -1;
}

// How a frame is damaged: a flipped byte in its key or value, a length
// field past its end, or one that ends inside it.
enum BrDamageKind { kBrFlippedByte, kBrLengthTooLong, kBrLengthTooShort };

// Damages the frame of the change at `percent` of the file.
int brDamage(QByteArray& bytes, const QList<BrChange>& changes, int percent, int kind) {
  const int hit = brChangeAt(changes, bytes.size() * percent / 100);
  const BrChange& c = changes[hit];
  if (kind == kBrLengthTooLong) {
    qToLittleEndian<quint32>(quint32(c.end - c.start + 3), bytes.data() + c.start);
  } else if (kind == kBrLengthTooShort) {
    // The field names a frame that ends in the middle of this one.
    qToLittleEndian<quint32>(quint32((c.end - c.start) / 2), bytes.data() + c.start);
  } else {
    const qint64 at = std::clamp(bytes.size() * percent / 100, c.start + 4, c.end - 5);
    bytes[at] = char(bytes[at] ^ 0x5A);
  }
  return hit;
}

void brSettle() {
  for (int i = 0; i < 5; ++i) {
    kesto::kestoWorkerPool()->waitForDone();
    QCoreApplication::processEvents();
  }
}

qint64 brSize(const QString& path) { return QFileInfo(path).size(); }

QStringList brLeftovers(const QString& folder) {
  return QDir(folder).entryList({"*.cut-*", "*.kestoc"}, QDir::Files, QDir::Name);
}

// Fails every write but the lock file's, as a full disk does (the lock
// file's few bytes go over its own blocks).
int brFullDisk(kesto::KestoFileOp op, const QString& path) {
  const bool writes = op == kesto::KestoFileOp::Write || op == kesto::KestoFileOp::Sync;
  return writes && !path.endsWith(".lock") ? ENOSPC : 0;
}
}  // namespace

class BoxRepairTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<kesto::KestoImpl> store;

  void freshStore() {
    brSettle();
    store = std::make_unique<kesto::KestoImpl>();
    store->init(dir->path());
  }
  Box<> open() { return awaitTask(store->openBox<>("box")); }
  QString boxFile() const { return dir->filePath("box.kesto"); }

  // 237 keys of about 1 KB, some rewritten and some deleted, in single
  // writes: a box of about 230 KB with history.
  QList<BrChange> buildKeyValueBox() {
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    std::mt19937 rng(45);
    QList<BrChange> changes;
    QStringList live;
    for (int i = 0; brSize(boxFile()) < 230 * 1024; ++i) {
      BrChange c;
      const unsigned pick = rng() % 10;
      if (i < 237 || live.isEmpty() || pick < 6) {
        c.key = i < 237 ? QStringLiteral("key %1").arg(i) : live[int(rng() % unsigned(live.size()))];
        c.value = QStringLiteral("value %1 ").arg(i).repeated(100);
      } else {
        c.key = live[int(rng() % unsigned(live.size()))];
      }
      c.start = brSize(boxFile());
      awaitTask(c.value ? box.put(c.key, *c.value) : box.deleteKey(c.key));
      c.end = brSize(boxFile());
      if (c.value && !live.contains(c.key)) live << c.key;
      if (!c.value) live.removeAll(c.key);
      changes << c;
    }
    awaitTask(box.close());
    return changes;
  }

  static QMap<QString, QString> contents(Box<>& box) {
    QMap<QString, QString> out;
    for (const kesto::FramePtr& f : box.impl()->keystore().frames()) out.insert(f->key.text(), f->value.text());
    return out;
  }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    freshStore();
  }
  void cleanup() {
    store.reset();
    brSettle();
  }

  void keyValueBoxDamage_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("badLength");
    const char* names[] = {"flipped byte", "bad length", "short length"};
    for (int percent : {10, 50, 90})
      for (int kind : {kBrFlippedByte, kBrLengthTooLong, kBrLengthTooShort})
        QTest::addRow("%s at %d %%", names[kind], percent) << percent << kind;
  }
  void keyValueBoxDamage() {
    QFETCH(int, percent);
    QFETCH(int, badLength);
    const QList<BrChange> changes = buildKeyValueBox();
    QByteArray bytes = readFile(boxFile());
    const int lost = brDamage(bytes, changes, percent, badLength);
    writeFile(boxFile(), bytes);
    freshStore();
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(notices.count("Recovering corrupted box."), 1);
    // Only the damaged change is missing: everything after it is back.
    QCOMPARE(contents(box), brReplay(changes, lost));
    const std::optional<kesto::BoxRepair>& repair = box.impl()->backend().repair();
    QVERIFY(repair && !repair->pending);
    QCOMPARE(repair->report.damagedFrames(), 1);
    QCOMPARE(repair->report.framesAfterDamage, int(changes.size()) - lost - 1);
    QVERIFY(!repair->report.tornTailOnly);
    // The damaged frame, as found, is kept; the box no longer holds it.
    QCOMPARE(readFile(repair->keptIn), bytes.mid(changes[lost].start, changes[lost].end - changes[lost].start));
    QCOMPARE(brSize(boxFile()), bytes.size() - (changes[lost].end - changes[lost].start));
    // Offsets follow the repaired file: a write and a compaction keep it whole.
    awaitTask(box.put("after", "repair"));
    awaitTask(box.compact());
    QMap<QString, QString> want = brReplay(changes, lost);
    want.insert("after", "repair");
    awaitTask(box.close());
    freshStore();
    NoticeCatcher again;
    Box<> reopened = open();
    QCOMPARE(again.lines, QStringList());
    QCOMPARE(contents(reopened), want);
  }

  // The user box through the application's store: the signed-in user after
  // the damage is still signed in.
  void userBoxDamage_data() { keyValueBoxDamage_data(); }
  void userBoxDamage() {
    QFETCH(int, percent);
    QFETCH(int, badLength);
    const QString database = dir->filePath("Database");
    const QString file = database + "/usermodelbox.kesto";
    QList<BrChange> changes;
    {
      kesto::KestoImpl appStore;
      KestoManager manager(appStore);
      manager.setTokenKeyFile(dir->filePath("token.key"));
      QVERIFY(!ztest::runTask(manager.initDB(database)));
      // Under 61 rewrites, so the box is not compacted meanwhile.
      for (int i = 0; i < 60; ++i) {
        UserModel user = UserModel::empty();
        if (i % 7 != 6) {
          user.id = i + 1;
          user.nickname = QStringLiteral("user %1").arg(i);
          user.accessToken = QStringLiteral("token-%1").arg(i);
        }
        BrChange c{KestoManager::kUserModelKey, user.nickname, brSize(file), 0};
        QVERIFY(ztest::runTask(manager.updateUserModel(user).written()));
        c.end = brSize(file);
        changes << c;
      }
      brSettle();
    }
    QByteArray bytes = readFile(file);
    const int lost = brDamage(bytes, changes, percent, badLength);
    writeFile(file, bytes);
    kesto::KestoImpl appStore;
    KestoManager manager(appStore);
    manager.setTokenKeyFile(dir->filePath("token.key"));
    QVERIFY(!ztest::runTask(manager.initDB(database)));
    brSettle();
    const QString want = brReplay(changes, lost).value(KestoManager::kUserModelKey);
    QCOMPARE(manager.getUserModel().nickname, want);
    QVERIFY(manager.getUserModel().accessToken.isEmpty() == want.isEmpty());
    const QList<KestoBoxRepair> repairs = manager.boxRepairs();
    QCOMPARE(repairs.size(), qsizetype(1));
    QCOMPARE(repairs[0].boxName, QStringLiteral("userModelBox"));
    QCOMPARE(repairs[0].lostEntries, 1);
    QCOMPARE(repairs[0].readBack, int(changes.size()) - lost - 1);
    QVERIFY(!repairs[0].tornTailOnly && !repairs[0].pending);
  }

  // A torn end is the Part's crash case: cut off and kept, reported as such.
  void tornTailIsCutOff() {
    Box<> box = open();
    awaitTask(box.put("a", "one"));
    awaitTask(box.put("b", "two"));
    awaitTask(box.close());
    const QByteArray good = readFile(boxFile());
    const QByteArray torn = QByteArray::fromHex("40000000 01 01 63 04");
    writeFile(boxFile(), good + torn);
    freshStore();
    Box<> reopened = open();
    QCOMPARE(reopened.length(), qint64(2));
    const std::optional<kesto::BoxRepair>& repair = reopened.impl()->backend().repair();
    QVERIFY(repair && repair->report.tornTailOnly);
    QCOMPARE(readFile(boxFile()), good);
    QCOMPARE(readFile(repair->keptIn), torn);
  }

  // A full disk: the repair cannot be written. The box opens as found,
  // leaves no half-written file, refuses writes while the disk is full,
  // trying the repair again only after a wait that grows, and is repaired
  // by its first write once there is space. With no room even for the lock
  // file's bytes it opens read-only and says so, and writes again once it
  // is opened with room. An empty cut-off part, as a run killed while it
  // kept one leaves, goes at the opening; a kept part stays.
  void fullDisk_data() {
    QTest::addColumn<bool>("middle");
    QTest::addColumn<bool>("lockToo");
    QTest::addColumn<bool>("emptyCut");
    QTest::newRow("torn tail") << false << false << false;
    QTest::newRow("damage in the middle") << true << false << false;
    QTest::newRow("an empty cut part left by a kill") << true << false << true;
    QTest::newRow("no room for the lock file") << false << true << false;
    QTest::newRow("no room for the lock file, damage in the middle") << true << true << true;
  }
  void fullDisk() {
    QFETCH(bool, middle);
    QFETCH(bool, lockToo);
    QFETCH(bool, emptyCut);
    const QList<BrChange> changes = buildKeyValueBox();
    QByteArray bytes = readFile(boxFile());
    int lost = -1;
    if (middle)
      lost = brDamage(bytes, changes, 50, kBrFlippedByte);
    else
      bytes += QByteArray::fromHex("40000000 01 01 63");
    writeFile(boxFile(), bytes);
    const QString keptPart = boxFile() + ".cut-20260101T000000000";
    if (emptyCut) {
      writeFile(boxFile() + ".cut-20260101T000000001", QByteArray());
      writeFile(keptPart, "kept bytes");
    }
    const QMap<QString, QString> want = brReplay(changes, lost);
    freshStore();
    AppTimer::instance().setVirtualClock(true);
    const auto realClock = qScopeGuard([] { AppTimer::instance().setVirtualClock(false); });
    int fileOps = 0;
    std::optional<FaultInjector> full(std::in_place, [&](kesto::KestoFileOp op, const QString& path) {
      ++fileOps;
      const bool writes = op == kesto::KestoFileOp::Write || op == kesto::KestoFileOp::Sync;
      return lockToo && writes ? ENOSPC : brFullDisk(op, path);
    });
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(contents(box), want);
    QCOMPARE(box.impl()->backend().isReadOnly(), lockToo);
    const QString said = notices.lines.join('\n');
    QVERIFY2(said.contains("No space left on device"), qPrintable(said));
    QCOMPARE(said.contains("read-only"), lockToo);
    QStringList cutsThere = emptyCut ? QStringList{QFileInfo(keptPart).fileName()} : QStringList();
    const auto cuts = [&] { return QDir(dir->path()).entryList({"*.cut-*"}, QDir::Files, QDir::Name); };
    QCOMPARE(cuts(), cutsThere);
    // Writes while the repair waits fail without touching the disk; once the
    // wait is over one write tries again, and the next wait is longer. A
    // read-only box never tries.
    int tries = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
      const int before = fileOps;
      const QString error = storetest::taskError(box.put("new", "value"));
      QVERIFY2(error.contains("No space left on device"), qPrintable(error));
      QCOMPARE(error.contains("read-only"), lockToo);
      if (fileOps != before) ++tries;
      QCOMPARE(cuts(), cutsThere);
      QCOMPARE(brLeftovers(dir->path()), cutsThere);
      QCOMPARE(readFile(boxFile()), bytes);
      QVERIFY(!box.containsKey("new"));
      AppTimer::instance().advance(50);
    }
    // 2 s of writes every 50 ms: tries after 250, 500 and 1000 ms of waiting.
    QCOMPARE(tries, lockToo ? 0 : 3);
    full.reset();
    AppTimer::instance().advance(kesto::StorageBackendVm::kRepairRetryMaxMs);
    if (lockToo) {
      // Room again: the box stays read-only until it is opened again.
      QVERIFY(storetest::taskError(box.put("new", "value")).contains("read-only"));
      QCOMPARE(readFile(boxFile()), bytes);
      awaitTask(box.close());
      freshStore();
      box = open();
      QVERIFY(!box.impl()->backend().isReadOnly());
      QCOMPARE(contents(box), want);
    }
    awaitTask(box.put("new", "value"));
    QVERIFY(!box.impl()->backend().repair()->pending);
    QCOMPARE(brLeftovers(dir->path()).size(), qsizetype(1) + cutsThere.size());
    awaitTask(box.compact());
    awaitTask(box.close());
    freshStore();
    NoticeCatcher again;
    Box<> reopened = open();
    QCOMPARE(again.lines, QStringList());
    QMap<QString, QString> after = want;
    after.insert("new", "value");
    QCOMPARE(contents(reopened), after);
  }

  // A repair that fails half-way (the new file written, the rename refused)
  // leaves the box file as it was and nothing beside it.
  void repairFailingAtRenameLeavesNothing() {
    const QList<BrChange> changes = buildKeyValueBox();
    QByteArray bytes = readFile(boxFile());
    brDamage(bytes, changes, 10, kBrLengthTooLong);
    writeFile(boxFile(), bytes);
    freshStore();
    FaultInjector refuse(
        [](kesto::KestoFileOp op, const QString&) { return op == kesto::KestoFileOp::Rename ? EIO : 0; });
    Box<> box = open();
    QVERIFY(box.impl()->backend().repair()->pending);
    QCOMPARE(brLeftovers(dir->path()), QStringList());
    QCOMPARE(readFile(boxFile()), bytes);
  }
};

ZANTRO_TEST(BoxRepairTest)
#include "test_box_repair.moc"
