#include "app/store/engine/crc32.h"
#include "app/store/engine/frame_helper.h"
#include "helpers/box_churn.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include "app/core/app_timer.h"

#include <QDateTime>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <random>

using kesto::Box;
using kesto::Frame;
using kesto::KestoImpl;
using kesto::KestoValue;
using storetest::awaitTask;
using storetest::DefaultRegistry;
using storetest::FaultInjector;
using storetest::NoticeCatcher;
using storetest::rawFrame;
using storetest::readFile;
using storetest::taskError;
using storetest::writeFile;

namespace {
QByteArray sbFrames(const QList<Frame>& frames) {
  DefaultRegistry reg;
  kesto::BinaryWriterImpl w(reg);
  for (const Frame& f : frames) w.writeFrame(f);
  return w.toBytes();
}

// The frames of a box file, in file order.
QList<kesto::FramePtr> sbDecode(const QByteArray& bytes, qint64* stop = nullptr) {
  DefaultRegistry reg;
  QList<kesto::FramePtr> out;
  const qint64 s = kesto::FrameHelper::decodeFrames(bytes.constData(), bytes.size(), reg,
                                                    [&out](kesto::FramePtr f) { out.append(f); });
  if (stop) *stop = s;
  return out;
}

// Awaits a write and notes, in completion order, its index and its error.
struct SbtOutcome {
  int index;
  QString error;
};
QCoro::Task<void> sbtNoteOutcome(QCoro::Task<void> write, int index, std::shared_ptr<QList<SbtOutcome>> outcomes) {
  QString error;
  try {
    co_await write;
  } catch (...) {
    error = kesto::describeKestoFailure(std::current_exception());
  }
  outcomes->append({index, error});
}

// What the box holds in memory, key by key.
QList<QPair<QString, QString>> sbtContents(Box<>& box) {
  QList<QPair<QString, QString>> out;
  for (const kesto::FramePtr& f : box.impl()->keystore().frames()) out.append({f->key.toString(), f->value.toString()});
  return out;
}

// The soak's shared record of what was asked: the value every key should
// hold, in call order, and the acknowledged operations.
struct SbtChurn {
  QHash<int, qint64> model;
  qint64 sequence = 0;
  qint64 ackedPuts = 0;
  qint64 ackedDeletes = 0;
  QStringList errors;
};

// One caller: puts, batches of puts and batches of deletes, one at a time.
QCoro::Task<void> sbtChurnCaller(Box<> box, std::shared_ptr<SbtChurn> churnState, unsigned seed, int operations,
                                 int keys) {
  std::mt19937 rng(seed);
  for (int op = 0; op < operations; ++op) {
    const unsigned pick = rng() % 10;
    const int count = pick < 4 ? 1 : int(rng() % 4) + 1;
    QList<int> chosen;
    while (chosen.size() < count) {
      const int key = int(rng() % unsigned(keys));
      if (!chosen.contains(key)) chosen.append(key);
    }
    const qint64 seq = ++churnState->sequence;
    const bool del = pick >= 7;
    QCoro::Task<void> write = [&]() -> QCoro::Task<void> {
      if (del) {
        QList<kesto::KestoKey> gone;
        for (int key : chosen) gone.append(key);
        return box.impl()->deleteAll(gone);
      }
      QList<QPair<kesto::KestoKey, KestoValue>> entries;
      for (int key : chosen) entries.append({key, churn::value(seq, key)});
      return box.impl()->putAll(entries);
    }();
    for (int key : chosen) del ? void(churnState->model.remove(key)) : void(churnState->model.insert(key, seq));
    try {
      co_await write;
      (del ? churnState->ackedDeletes : churnState->ackedPuts) += chosen.size();
    } catch (...) {
      churnState->errors << kesto::describeKestoFailure(std::current_exception());
    }
  }
}

// Compares a box with the model; counts keys missing or stale and keys that
// should be gone.
QStringList sbtCompareChurn(Box<>& box, const QHash<int, qint64>& model, int keys, qint64* lost, qint64* resurrected) {
  QStringList out;
  for (int k = 0; k < keys; ++k) {
    const KestoValue v = box.get(k);
    const qint64 now = v.isNull() ? -1 : churn::sequenceOf(v.text(), k);
    const qint64 want = model.value(k, -1);
    if (now == want) continue;
    if (want < 0)
      ++*resurrected;
    else
      ++*lost;
    out << QStringLiteral("key %1 holds %2, should hold %3").arg(k).arg(now).arg(want);
  }
  return out;
}
}  // namespace

class StorageBackendTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<KestoImpl> store;

  QString path(const QString& file) const { return dir->filePath(file); }
  Box<> open(const QString& name = QStringLiteral("box")) { return awaitTask(store->openBox<>(name)); }
  // Closes every box the test opened and starts a fresh store on the folder.
  void reopenStore(Box<>& box) {
    awaitTask(box.close());
    store = std::make_unique<KestoImpl>();
    store->init(dir->path());
  }

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<KestoImpl>();
    store->init(dir->path());
  }
  void cleanup() {
    store.reset();
    dir.reset();
  }

  void findingTheBoxFile_data() {
    QTest::addColumn<bool>("boxFile");
    QTest::addColumn<bool>("compactionFile");
    QTest::addColumn<QString>("expectedKey");
    QTest::addColumn<bool>("restored");
    QTest::newRow("only compaction file") << false << true << "fromCompaction" << true;
    QTest::newRow("both") << true << true << "fromBox" << false;
    QTest::newRow("neither") << false << false << "" << false;
    QTest::newRow("only box file") << true << false << "fromBox" << false;
  }
  void findingTheBoxFile() {
    QFETCH(bool, boxFile);
    QFETCH(bool, compactionFile);
    QFETCH(QString, expectedKey);
    QFETCH(bool, restored);
    if (boxFile) writeFile(path("box.kesto"), sbFrames({Frame("fromBox", 1)}));
    if (compactionFile) writeFile(path("box.kestoc"), sbFrames({Frame("fromCompaction", 2)}));
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(notices.count("Restoring compacted file."), restored ? 1 : 0);
    QCOMPARE(box.length(), expectedKey.isEmpty() ? qint64(0) : qint64(1));
    if (!expectedKey.isEmpty()) QVERIFY(box.containsKey(expectedKey));
    QVERIFY(QFile::exists(path("box.kesto")));
    QVERIFY(!QFile::exists(path("box.kestoc")));
  }

  void homeFolderForms() {
    const QString nested = dir->filePath("a/b/c");
    store->init(nested + "/");
    Box<> box = open("Nested");
    awaitTask(box.put(1, "x"));
    QVERIFY(QFile::exists(nested + "/nested.kesto"));
    QVERIFY(QFile::exists(nested + "/nested.lock"));
    reopenStore(box);
    store->init(nested);
    QCOMPARE(open("nested").get(1), KestoValue("x"));
  }

  void noHomeFolder() {
    KestoImpl bare;
    QCOMPARE(taskError(bare.openBox<>("x")),
             QStringLiteral("KestoError: You need to initialize Kesto or provide a path to store the box."));
  }

  void lockFileContent_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("notice");
    QTest::newRow("none") << QByteArray() << false;
    QTest::newRow("isolated true") << QByteArray("{\"isolated\":true}") << true;
    QTest::newRow("isolated false") << QByteArray("{\"isolated\": false}") << false;
    QTest::newRow("not json") << QByteArray("garbage") << false;
    QTest::newRow("not a boolean") << QByteArray("{\"isolated\":\"yes\"}") << false;
    QTest::newRow("not an object") << QByteArray("[true]") << false;
    QTest::newRow("as a previous run left it") << QByteArray("{\"isolated\":false}") << false;
  }
  void lockFileContent() {
    QFETCH(QByteArray, before);
    QFETCH(bool, notice);
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-3);
    if (!before.isEmpty()) {
      writeFile(path("box.lock"), before);
      QFile lock(path("box.lock"));
      QVERIFY(lock.open(QIODevice::ReadWrite));
      QVERIFY(lock.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(notices.count(kesto::kMultiIsolateNotice), notice ? 1 : 0);
    QCOMPARE(readFile(path("box.lock")), QByteArray("{\"isolated\":false}"));
    QCOMPARE(readFile(path("box.lock")).size(), 18);
    // Only other content is written over: the same bytes are left as they
    // are, so the flush finds nothing to write.
    const bool rewritten = QFileInfo(path("box.lock")).lastModified().toUTC() > longAgo.addSecs(60);
    QCOMPARE(rewritten, before.isEmpty() || before != QByteArray("{\"isolated\":false}"));
    awaitTask(box.close());
    QVERIFY(!QFile::exists(path("box.lock")));
  }

  void recovery_data() {
    const QByteArray a = sbFrames({Frame(1, "one")});
    const QByteArray b = sbFrames({Frame("two", QList<qint64>{2, 2})});
    const QByteArray c = sbFrames({Frame(3, 3.0)});
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("repaired");
    QTest::addColumn<QByteArray>("cut");
    QTest::addColumn<int>("kept");
    QTest::newRow("cut in the middle of a frame") << a + b + c.left(c.size() / 2) << a + b << c.left(c.size() / 2) << 2;
    QByteArray flipped = b;
    flipped[8] = char(flipped[8] ^ 0x10);
    // The frame after the damaged one passes its checks: it is read back.
    QTest::newRow("flipped byte, intact frame after it") << a + flipped + c << a + c << flipped << 2;
    const QByteArray shortLength = QByteArray::fromHex("0500000000000000");
    QTest::newRow("length below 8") << a + b + shortLength + c << a + b + c << shortLength << 3;
    QTest::newRow("trailing garbage") << a + b + c + QByteArray("\x01\x02\x03", 3) << a + b + c
                                      << QByteArray("\x01\x02\x03", 3) << 3;
  }
  void recovery() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, repaired);
    QFETCH(QByteArray, cut);
    QFETCH(int, kept);
    writeFile(path("box.kesto"), content);
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(notices.count("Recovering corrupted box."), 1);
    QCOMPARE(readFile(path("box.kesto")), repaired);
    QCOMPARE(box.length(), qint64(kept));
    // What was cut off is kept beside the box, and the notice says where.
    const QStringList cutFiles = QDir(dir->path()).entryList({"box.kesto.cut-*"}, QDir::Files);
    QCOMPARE(cutFiles.size(), qsizetype(1));
    QCOMPARE(readFile(path(cutFiles[0])), cut);
    const bool tail = content.endsWith(cut);
    const QString where = QDir::toNativeSeparators(path(cutFiles[0]));
    QCOMPARE(notices.lines.value(1),
             tail ? QStringLiteral("The cut-off part of the box (%1 bytes) was kept in %2").arg(cut.size()).arg(where)
                  : QStringLiteral("The damaged parts of the box (%1 bytes, about 1 entries) were cut out and "
                                   "kept in %2")
                        .arg(cut.size())
                        .arg(where));
    QCOMPARE(box.get(1), KestoValue("one"));
    const QByteArray b = sbFrames({Frame("two", QList<qint64>{2, 2})});
    const QByteArray c = sbFrames({Frame(3, 3.0)});
    QCOMPARE(box.get("two"), repaired.contains(b) ? KestoValue(QList<qint64>{2, 2}) : KestoValue());
    QCOMPARE(box.get(3), repaired.contains(c) ? KestoValue(3.0) : KestoValue());
    // The next write starts at the end of the repaired file.
    awaitTask(box.put("after", true));
    const QByteArray now = readFile(path("box.kesto"));
    QCOMPARE(now.left(repaired.size()), repaired);
    QCOMPARE(box.impl()->keystore().get("after")->offset, qint64(repaired.size()));
    reopenStore(box);
    NoticeCatcher again;
    Box<> reopened = open();
    QCOMPARE(again.count("Recovering corrupted box."), 0);
    QCOMPARE(reopened.length(), qint64(kept + 1));
  }

  // Each recovery keeps its own cut-off part; only the latest few stay, and
  // none of them is ever taken for a box.
  void onlyTheLatestCutTailsAreKept() {
    const QByteArray good = sbFrames({Frame(1, "one")});
    QStringList tails;
    for (int i = 0; i < kesto::kKeptCutTails + 2; ++i) {
      writeFile(path("box.kesto"), good + QByteArray(3 + i, char('a' + i)));
      Box<> box = open();
      QCOMPARE(box.length(), qint64(1));
      reopenStore(box);
    }
    const QStringList cut = QDir(dir->path()).entryList({"box.kesto.cut-*"}, QDir::Files, QDir::Name);
    QCOMPARE(cut.size(), qsizetype(kesto::kKeptCutTails));
    // The latest ones, oldest first.
    for (int i = 0; i < cut.size(); ++i) {
      const int round = kesto::kKeptCutTails + 2 - cut.size() + i;
      QCOMPARE(readFile(path(cut[i])), QByteArray(3 + round, char('a' + round)));
    }
    NoticeCatcher notices;
    Box<> box = open();
    QCOMPARE(notices.lines, QStringList());
    QCOMPARE(box.length(), qint64(1));
  }

  // A cut-off part that cannot be kept is not cut: the box opens as found,
  // no part of the cut file stays behind, and the first write once the disk
  // takes it again repairs the box.
  void cutTailThatCannotBeKeptOpensAsFound() {
    const QByteArray good = sbFrames({Frame(1, "one")});
    const QByteArray content = good + QByteArray("\x05\x00", 2);
    writeFile(path("box.kesto"), content);
    AppTimer::instance().setVirtualClock(true);
    const auto realClock = qScopeGuard([] { AppTimer::instance().setVirtualClock(false); });
    std::optional<FaultInjector> fault(std::in_place, [](kesto::KestoFileOp op, const QString& p) {
      return op == kesto::KestoFileOp::Write && p.contains(".kesto.cut-") ? ENOSPC : 0;
    });
    Box<> box = open();
    QCOMPARE(box.length(), qint64(1));
    QVERIFY(taskError(box.put(2, "two")).contains("No space left on device"));
    QCOMPARE(readFile(path("box.kesto")), content);
    QVERIFY(QDir(dir->path()).entryList({"box.kesto.cut-*"}).isEmpty());
    fault.reset();
    // The repair is tried again once its wait is over.
    AppTimer::instance().advance(kesto::StorageBackendVm::kRepairRetryMaxMs);
    awaitTask(box.put(2, "two"));
    QCOMPARE(box.impl()->keystore().get(2)->offset, qint64(good.size()));
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(reopened.length(), qint64(2));
  }

  // A box is decoded from its file piece by piece, on one thread or with
  // helpers decoding batches of frames; frames that straddle two pieces,
  // and one bigger than a piece, decode as from the whole file, and so does
  // damage anywhere: the same frames in the same order at the same offsets,
  // the same damaged stretches.
  void decodingInPiecesMatchesTheWholeFile_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("helpers");
    for (int helpers : {0, 1, 3})
      for (const char* d : {"none", "flipped byte across a piece's end", "flipped byte in the big frame",
                            "length past the end", "cut tail", "stray bytes", "length below a frame's least"})
        QTest::addRow("%s, %d helpers", d, helpers) << QString::fromLatin1(d) << helpers;
  }
  void decodingInPiecesMatchesTheWholeFile() {
    QFETCH(QString, damage);
    QFETCH(int, helpers);
    const qint64 piece = kesto::FrameHelper::kDecodeChunk;
    std::mt19937 rng(7);
    QList<Frame> frames;
    QList<qint64> starts;
    qint64 at = 0;
    qint64 bigStart = -1;
    for (int i = 0; at < 4 * piece; ++i) {
      const bool big = i == 150;
      const int size = big ? int(piece + piece / 2) : int(100 + rng() % 6000);
      frames.append(i % 7 == 6 ? Frame::deletion(QString::number(i - 3))
                               : Frame(QString::number(i), QString(size, QChar(u'a' + i % 26))));
      starts.append(at);
      if (big) bigStart = at;
      at += sbFrames({frames.last()}).size();
    }
    QByteArray bytes = sbFrames(frames);
    auto frameAround = [&](qint64 offset) {
      qsizetype i = 0;
      while (i + 1 < starts.size() && starts[i + 1] <= offset) ++i;
      return starts[i];
    };
    if (damage == "flipped byte across a piece's end") {
      QVERIFY(frameAround(piece) < piece);
      bytes[piece] = char(bytes[piece] ^ 0x20);
    } else if (damage == "flipped byte in the big frame") {
      bytes[bigStart + piece / 2] = char(bytes[bigStart + piece / 2] ^ 0x20);
    } else if (damage == "length past the end") {
      qToLittleEndian<quint32>(quint32(bytes.size()), bytes.data() + frameAround(2 * piece));
    } else if (damage == "cut tail") {
      bytes.chop(7);
    } else if (damage == "stray bytes") {
      bytes.append("\x03\x00", 2);
    } else if (damage == "length below a frame's least") {
      qToLittleEndian<quint32>(5, bytes.data() + frameAround(3 * piece));
    }
    writeFile(path("pieces.kesto"), bytes);

    struct Seen {
      QString text;
      QList<qint64> ranges;
      int after = 0;
      bool torn = false;
      qint64 length = 0;
    };
    auto describe = [](const QList<kesto::FramePtr>& got, const kesto::DecodeReport& report) {
      Seen seen;
      for (const kesto::FramePtr& f : got)
        seen.text += QStringLiteral("%1@%2+%3;").arg(f->toString()).arg(f->offset).arg(*f->length);
      for (const kesto::DamagedRange& r : report.damaged) seen.ranges << r.start << r.end << r.frames;
      seen.after = report.framesAfterDamage;
      seen.torn = report.tornTailOnly;
      seen.length = report.length;
      return seen;
    };
    DefaultRegistry reg;
    QList<kesto::FramePtr> fromWhole, fromPieces;
    const kesto::DecodeReport wholeReport = kesto::FrameHelper::decodeAll(
        bytes.constData(), bytes.size(), reg, [&](kesto::FramePtr f) { fromWhole.append(f); });
    QByteArray whole;
    const kesto::DecodeReport pieceReport = kesto::FrameHelper::decodeFile(
        *kesto::KestoFile::open(path("pieces.kesto"), kesto::KestoFile::ReadWrite), reg,
        [&](kesto::FramePtr f) { fromPieces.append(f); }, &whole, helpers);
    const Seen a = describe(fromWhole, wholeReport), b = describe(fromPieces, pieceReport);
    QCOMPARE(wholeReport.isClean(), damage == "none");
    QCOMPARE(fromPieces.size(), fromWhole.size());
    QVERIFY(a.text == b.text);
    QCOMPARE(b.ranges, a.ranges);
    QCOMPARE(b.after, a.after);
    QCOMPARE(b.torn, a.torn);
    QCOMPARE(b.length, a.length);
    // The whole file is read only for a repair, which needs it.
    QCOMPARE(whole, damage == "none" ? QByteArray() : bytes);
  }

  // A frame whose checks pass but whose value cannot be decoded fails the
  // decoding wherever it lies, whichever thread meets it, and only after
  // the frames before it were handed on.
  void undecodableFrameInALargeBoxIsThrown_data() {
    QTest::addColumn<int>("helpers");
    for (int helpers : {0, 1, 3}) QTest::addRow("%d helpers", helpers) << helpers;
  }
  void undecodableFrameInALargeBoxIsThrown() {
    QFETCH(int, helpers);
    QList<Frame> frames;
    for (int i = 0; i < 600; ++i) frames.append(Frame(QString::number(i), QString(2000, QChar(u'a' + i % 26))));
    const QByteArray good = sbFrames(frames);
    writeFile(path("large.kesto"), good + rawFrame(QByteArray::fromHex("0001000000 FE")) + good);
    QVERIFY(good.size() > kesto::FrameHelper::kParallelDecodeBytes);
    DefaultRegistry reg;
    int handedOn = 0;
    QByteArray whole;
    QString error;
    try {
      kesto::FrameHelper::decodeFile(
          *kesto::KestoFile::open(path("large.kesto"), kesto::KestoFile::ReadWrite), reg,
          [&](kesto::FramePtr) { ++handedOn; }, &whole, helpers);
    } catch (const kesto::KestoError& e) {
      error = e.message();
    }
    QVERIFY2(error.startsWith("Cannot read, unknown typeId: 254."), qPrintable(error));
    QCOMPARE(handedOn, 600);
  }

  void boxBeyondTheBoundIsRefused() {
    {
      QFile f(path("box.kesto"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      QVERIFY(f.resize(kesto::kMaxBoxBytes + 1));  // sparse: nothing is written
    }
    const QString error = taskError(store->openBox<>("box"));
    QVERIFY2(error.contains("is too large to open (512 MB; at most 512 MB)"), qPrintable(error));
    QCOMPARE(QFileInfo(path("box.kesto")).size(), kesto::kMaxBoxBytes + 1);
    QVERIFY(QDir(dir->path()).entryList({"box.kesto.cut-*"}).isEmpty());
  }

  void undecodableFrameFailsOpening() {
    // A frame whose CRC matches but whose type id is unknown is no recovery case.
    const QByteArray bad = rawFrame(QByteArray::fromHex("0001000000 FE"));
    writeFile(path("box.kesto"), sbFrames({Frame(1, 1)}) + bad);
    const QString error = taskError(store->openBox<>("box"));
    QVERIFY2(error.startsWith("KestoError: Cannot read, unknown typeId: 254."), qPrintable(error));
    QVERIFY(!store->isBoxOpen("box"));
    QCOMPARE(QFileInfo(path("box.kesto")).size(), qint64(sbFrames({Frame(1, 1)}).size() + bad.size()));
  }

  void compactionThreshold_data() {
    QTest::addColumn<int>("live");
    QTest::addColumn<int>("obsolete");
    QTest::addColumn<bool>("compacts");
    QTest::newRow("400 live, 61 obsolete") << 400 << 61 << true;
    QTest::newRow("407 live, 61 obsolete") << 407 << 61 << false;
    QTest::newRow("10 live, 60 obsolete") << 10 << 60 << false;
    QTest::newRow("0 live, 60 obsolete") << 0 << 60 << false;
    QTest::newRow("0 live, 61 obsolete") << 0 << 61 << true;
  }
// GCC 12 at -O3 takes a frame's temporary value variant for uninitialised
// once these loops are inlined (a false report; Debug and other compilers
// are silent).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
  void compactionThreshold() {
    QFETCH(int, live);
    QFETCH(int, obsolete);
    QFETCH(bool, compacts);
    // The state is read from a file: opening counts obsolete frames and
    // never compacts. The next write is a deletion or a new key.
    QList<Frame> frames;
    for (int i = 0; i < obsolete; ++i) frames << Frame(QStringLiteral("old"), i);
    // Each later frame for "old" and its deletion make one obsolete frame.
    frames << Frame::deletion(QStringLiteral("old"));
    for (int i = 0; i < live; ++i) frames << Frame(i, i);
    writeFile(path("box.kesto"), sbFrames(frames));
    Box<> box = open();
    QCOMPARE(box.impl()->keystore().deletedEntries(), qint64(obsolete));
    QCOMPARE(box.length(), qint64(live));
    const qint64 before = QFileInfo(path("box.kesto")).size();
    awaitTask(box.put(QStringLiteral("new"), 1));
    const qint64 after = QFileInfo(path("box.kesto")).size();
    QCOMPARE(after < before, compacts);
    QCOMPARE(box.impl()->keystore().deletedEntries(), compacts ? qint64(0) : qint64(obsolete));
    QVERIFY(!QFile::exists(path("box.kestoc")));
    if (compacts && live == 0) {
      awaitTask(box.deleteKey(QStringLiteral("new")));
      QCOMPARE(box.length(), qint64(0));
    }
  }
#pragma GCC diagnostic pop

  void allDeletedCompactsToEmptyFile() {
    Box<> box = open();
    for (int i = 0; i < 31; ++i) awaitTask(box.put(i, i));
    for (int i = 0; i < 30; ++i) awaitTask(box.deleteKey(i));
    QCOMPARE(box.impl()->keystore().deletedEntries(), qint64(30));
    for (int i = 0; i < 30; ++i) awaitTask(box.put(30, i));
    QCOMPARE(box.impl()->keystore().deletedEntries(), qint64(60));
    awaitTask(box.deleteKey(30));  // the 61st obsolete frame, no live key left
    QCOMPARE(box.length(), qint64(0));
    QCOMPARE(QFileInfo(path("box.kesto")).size(), qint64(0));
    QCOMPARE(box.impl()->backend().writeOffset(), qint64(0));
  }

  void compactedFileLayout() {
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    for (int round = 0; round < 3; ++round)
      for (int k = 0; k < 20; ++k) awaitTask(box.put(k, QStringLiteral("r%1k%2").arg(round).arg(k)));
    awaitTask(box.put("t", QByteArray(70000, 'z')));  // larger than the copy buffer
    for (int k = 0; k < 20; k += 2) awaitTask(box.put(k, QStringLiteral("last%1").arg(k)));
    // Live frames in the order they had in the old file.
    QList<kesto::FramePtr> live;
    for (const auto& f : box.impl()->keystore().frames()) live << f;
    std::sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->offset < b->offset; });
    QByteArray expected;
    const QByteArray old = readFile(path("box.kesto"));
    for (const auto& f : live) expected += old.mid(int(f->offset), int(*f->length));
    awaitTask(box.compact());
    const QByteArray now = readFile(path("box.kesto"));
    QCOMPARE(now.size(), expected.size());
    QVERIFY(now == expected);
    QVERIFY(!QFile::exists(path("box.kestoc")));
    QCOMPARE(box.impl()->backend().writeOffset(), qint64(now.size()));
    qint64 sum = 0;
    for (const auto& f : live) {
      QCOMPARE(f->offset, sum);
      sum += *f->length;
    }
    // The offsets are right: a second compaction copies the same bytes.
    awaitTask(box.put(1, "x"));
    awaitTask(box.compact());
    QCOMPARE(sbDecode(readFile(path("box.kesto"))).size(), qsizetype(live.size()));
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(reopened.get(0), KestoValue("last0"));
    QCOMPARE(reopened.get(1), KestoValue("x"));
    QCOMPARE(reopened.get(19), KestoValue("r2k19"));
    QCOMPARE(reopened.get("t"), KestoValue(QByteArray(70000, 'z')));
  }

  void writeQueuedBehindCompaction() {
    Box<> box = open();
    for (int i = 0; i < 5; ++i) awaitTask(box.put("k", i));
    auto compaction = box.compact();
    auto write = box.put("new", "late");
    QCOMPARE(box.get("new"), KestoValue("late"));
    QCOMPARE(box.impl()->keystore().get("new")->offset, qint64(-1));
    awaitTask(std::move(compaction));
    awaitTask(std::move(write));
    const qint64 kLength = *box.impl()->keystore().get("k")->length;
    QCOMPARE(box.impl()->keystore().get("k")->offset, qint64(0));
    QCOMPARE(box.impl()->keystore().get("new")->offset, kLength);
    QCOMPARE(sbDecode(readFile(path("box.kesto"))).size(), qsizetype(2));
  }

  void failedWriteLeavesFileAndMemoryAgreeing() {
    Box<> box = open();
    awaitTask(box.put("k", "v1"));
    const QByteArray before = readFile(path("box.kesto"));
    {
      FaultInjector fault([](kesto::KestoFileOp op, const QString& p) {
        return op == kesto::KestoFileOp::Write && p.endsWith(".kesto") ? ENOSPC : 0;
      });
      auto first = box.put("k", "v2");
      auto second = box.put("fresh", 1);
      QCOMPARE(box.get("k"), KestoValue("v2"));
      QVERIFY(taskError(std::move(first)).contains("No space left on device"));
      QVERIFY(taskError(std::move(second)).contains("No space left on device"));
    }
    QCOMPARE(box.get("k"), KestoValue("v1"));
    QVERIFY(!box.containsKey("fresh"));
    QCOMPARE(readFile(path("box.kesto")), before);
    awaitTask(box.put("k", "v3"));
    reopenStore(box);
    QCOMPARE(open().get("k"), KestoValue("v3"));
  }

  // A deletion of a key that an earlier deletion still on its way to the
  // file has already taken out of memory completes only after that one, and
  // when that one fails it deletes the key itself.
  void deletionBehindAnotherOfTheSameKey_data() {
    QTest::addColumn<bool>("firstFails");
    QTest::newRow("first written") << false;
    QTest::newRow("first fails") << true;
  }
  void deletionBehindAnotherOfTheSameKey() {
    QFETCH(bool, firstFails);
    Box<> box = open();
    awaitTask(box.put("k", "v1"));
    awaitTask(box.put("other", 1));
    std::atomic<int> writes{0};
    FaultInjector fault([&writes, firstFails](kesto::KestoFileOp op, const QString& p) {
      if (op != kesto::KestoFileOp::Write || !p.endsWith(".kesto")) return 0;
      return ++writes == 1 && firstFails ? ENOSPC : 0;
    });
    auto outcomes = std::make_shared<QList<SbtOutcome>>();
    auto first = sbtNoteOutcome(box.deleteKey("k"), 1, outcomes);
    auto second = sbtNoteOutcome(box.deleteKey("k"), 2, outcomes);
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    QCOMPARE(outcomes->size(), 2);
    QCOMPARE(outcomes->at(0).index, 1);
    QCOMPARE(outcomes->at(0).error.contains("No space left on device"), firstFails);
    QCOMPARE(outcomes->at(1).index, 2);
    QCOMPARE(outcomes->at(1).error, QString());
    QVERIFY(!box.containsKey("k"));
    reopenStore(box);
    Box<> reopened = open();
    QVERIFY(!reopened.containsKey("k"));
    QCOMPARE(reopened.get("other"), KestoValue(1));
  }

  void writeFailingBehindCompactionKeepsItsOldValue() {
    // The old frame that a waiting write displaced must survive the
    // compaction: if the write fails, that frame is the key's value again.
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    awaitTask(box.put("K", "v1"));
    for (int i = 0; i < 10; ++i) awaitTask(box.put("other", i));
    // A write in flight holds the compaction back until after the next put
    // has begun: that put's transaction is waiting when the compaction
    // takes its copy of the frames.
    std::atomic<int> failures{0};
    FaultInjector fault([&failures](kesto::KestoFileOp op, const QString& p) {
      if (op != kesto::KestoFileOp::Write || !p.endsWith(".kesto")) return 0;
      // The first append (the write in flight) goes through.
      return ++failures == 2 ? EIO : 0;
    });
    auto inFlight = box.put("other", 10);
    auto compaction = box.compact();
    auto write = box.put("K", "v2");
    awaitTask(std::move(inFlight));
    awaitTask(std::move(compaction));
    QVERIFY(taskError(std::move(write)).contains("Input/output error"));
    QCOMPARE(failures.load(), 2);
    kesto::KestoFileFaults::set({});
    QCOMPARE(box.get("K"), KestoValue("v1"));
    // The restored frame points at its bytes in the new file.
    const kesto::FramePtr k = box.impl()->keystore().get("K");
    const QByteArray file = readFile(path("box.kesto"));
    QVERIFY(k->offset >= 0 && k->offset + *k->length <= file.size());
    const QList<kesto::FramePtr> onDisk = sbDecode(file.mid(int(k->offset), int(*k->length)));
    QCOMPARE(onDisk.size(), qsizetype(1));
    QCOMPARE(onDisk[0]->value, KestoValue("v1"));
    // And stays right through later writes and compactions.
    awaitTask(box.put("other", "x"));
    awaitTask(box.compact());
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(reopened.get("K"), KestoValue("v1"));
    QCOMPARE(reopened.get("other"), KestoValue("x"));
  }

  void compactionCopyFailure() {
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    for (int i = 0; i < 5; ++i) awaitTask(box.put("k", i));
    const QByteArray before = readFile(path("box.kesto"));
    {
      FaultInjector fault([](kesto::KestoFileOp op, const QString& p) {
        return op == kesto::KestoFileOp::Write && p.endsWith(".kestoc") ? ENOSPC : 0;
      });
      QVERIFY(taskError(box.compact()).contains("No space left on device"));
    }
    QCOMPARE(readFile(path("box.kesto")), before);
    // The partial copy is gone at once, and the next try waits until the box
    // has grown: a full disk is not filled again after every write.
    QVERIFY(!QFile::exists(path("box.kestoc")));
    QVERIFY(!box.impl()->backend().isCompacting());
    QCOMPARE(box.impl()->keystore().deletedEntries(), qint64(4));
    awaitTask(box.put("k", 99));
    awaitTask(box.compact());
    QCOMPARE(sbDecode(readFile(path("box.kesto"))).size(), qsizetype(6));
    awaitTask(box.put("big", QString(int(kesto::StorageBackendVm::kCompactRetryGrowth), u'x')));
    awaitTask(box.compact());
    QCOMPARE(sbDecode(readFile(path("box.kesto"))).size(), qsizetype(2));
    reopenStore(box);
    Box<> reopened = open();
    QVERIFY(!QFile::exists(path("box.kestoc")));
    QCOMPARE(reopened.get("k"), KestoValue(99));
  }

  // A write whose frames reached the file has succeeded, even when the
  // compaction it starts fails; the failure is told in the log.
  void writeSucceedsWhenItsCompactionFails() {
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    for (int i = 0; i < 70; ++i) awaitTask(box.put("k", i));
    box.impl()->setCompactionStrategy(kesto::defaultCompactionStrategy);
    NoticeCatcher notices;
    {
      FaultInjector fault([](kesto::KestoFileOp op, const QString& p) {
        return op == kesto::KestoFileOp::Write && p.endsWith(".kestoc") ? ENOSPC : 0;
      });
      QCOMPARE(taskError(box.put("k", "last")), QString());
    }
    QCOMPARE(notices.lines.size(), qsizetype(1));
    QVERIFY2(notices.lines[0].startsWith("Could not compact box box: ") &&
                 notices.lines[0].contains("No space left on device"),
             qPrintable(notices.lines[0]));
    QVERIFY(!QFile::exists(path("box.kestoc")));
    // Deferred: the next writes neither compact nor fail.
    QCOMPARE(taskError(box.put("k", "later")), QString());
    QCOMPARE(notices.lines.size(), qsizetype(1));
    reopenStore(box);
    QCOMPARE(open().get("k"), KestoValue("later"));
  }

  void compactionRenameFailure_data() {
    QTest::addColumn<bool>("removeFails");
    QTest::newRow("copy removed") << false;
    QTest::newRow("copy cannot be removed") << true;
  }

  // The rename's failure is the one reported, whatever removing the copy
  // then does; a copy left behind is written over by the next compaction.
  void compactionRenameFailure() {
    QFETCH(bool, removeFails);
    Box<> box = open();
    for (int i = 0; i < 5; ++i) awaitTask(box.put("k", i));
    const QByteArray before = readFile(path("box.kesto"));
    {
      FaultInjector fault([removeFails](kesto::KestoFileOp op, const QString&) {
        if (op == kesto::KestoFileOp::Rename) return EACCES;
        return op == kesto::KestoFileOp::Remove && removeFails ? EIO : 0;
      });
      const QString error = taskError(box.compact());
      QVERIFY2(error.contains("Permission denied") && !error.contains("Input/output error"), qPrintable(error));
    }
    QCOMPARE(QFile::exists(path("box.kestoc")), removeFails);
    QVERIFY(!box.impl()->backend().isCompacting());
    QCOMPARE(readFile(path("box.kesto")), before);
    awaitTask(box.put("k", "after"));
    QCOMPARE(box.impl()->backend().writeOffset(), qint64(readFile(path("box.kesto")).size()));
    awaitTask(box.compact());
    QCOMPARE(sbDecode(readFile(path("box.kesto"))).size(), qsizetype(1));
    reopenStore(box);
    QCOMPARE(open().get("k"), KestoValue("after"));
  }

  void appendsKeepCallOrder() {
    Box<> box = open();
    std::vector<QCoro::Task<void>> writes;
    for (int i = 0; i < 200; ++i) writes.push_back(box.put(i % 7, i));
    for (auto& w : writes) awaitTask(std::move(w));
    const QList<kesto::FramePtr> frames = sbDecode(readFile(path("box.kesto")));
    QVERIFY(frames.size() >= 7);
    // Whatever compaction kept, the values are the last ones written.
    for (int k = 0; k < 7; ++k) {
      int last = k;
      while (last + 7 < 200) last += 7;
      QCOMPARE(box.get(k), KestoValue(last));
    }
    QList<KestoValue> values;
    for (int k = 0; k < 7; ++k) values << box.get(k);
    reopenStore(box);
    Box<> reopened = open();
    for (int k = 0; k < 7; ++k) QCOMPARE(reopened.get(k), values[k]);
  }
  // Appends asked for while one is in flight go to the file together, yet
  // each completes on its own, in call order, with the file in call order.
  void waitingAppendsShareOneWrite() {
    Box<> box = open();
    awaitTask(box.put("old", 0));
    std::atomic<int> writes{0};
    FaultInjector count([&writes](kesto::KestoFileOp op, const QString& p) {
      if (op == kesto::KestoFileOp::Write && p.endsWith(".kesto")) ++writes;
      return 0;
    });
    auto outcomes = std::make_shared<QList<SbtOutcome>>();
    std::vector<QCoro::Task<void>> notes;
    notes.push_back(sbtNoteOutcome(box.put("lead", -1), 0, outcomes));
    for (int i = 0; i < 5; ++i) notes.push_back(sbtNoteOutcome(box.put(i, i), i + 1, outcomes));
    notes.push_back(sbtNoteOutcome(box.deleteKey("old"), 6, outcomes));
    notes.push_back(sbtNoteOutcome(box.putAll({{0, 100}, {"pair", 7}}), 7, outcomes));
    for (auto& n : notes) awaitTask(std::move(n));
    QCOMPARE(outcomes->size(), qsizetype(8));
    for (int i = 0; i < 8; ++i) {
      QCOMPARE(outcomes->at(i).index, i);
      QCOMPARE(outcomes->at(i).error, QString());
    }
    // The lead one alone, then everything that waited for it.
    QCOMPARE(writes.load(), 2);
    const QList<kesto::FramePtr> file = sbDecode(readFile(path("box.kesto")));
    QStringList keys;
    for (const kesto::FramePtr& f : file) keys << f->key.toString() + (f->deleted ? "-" : "");
    QCOMPARE(keys, QStringList({"old", "lead", "0", "1", "2", "3", "4", "old-", "0", "pair"}));
    const kesto::FramePtr zero = box.impl()->keystore().get(0);
    QCOMPARE(zero->offset + *zero->length, box.impl()->keystore().get("pair")->offset);
    const auto memory = sbtContents(box);
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(sbtContents(reopened), memory);
    QCOMPARE(reopened.get(0), KestoValue(100));
    QVERIFY(!reopened.containsKey("old"));
  }

  // The appends that share one write finish together but hear of it one by
  // one; a compaction started by the first must not take the later ones for
  // writes still waiting and keep what they replaced or deleted.
  void compactionAfterSharedWriteKeepsItsDeletes_data() {
    QTest::addColumn<bool>("deleteIt");
    QTest::newRow("a joined delete") << true;
    QTest::newRow("a joined put") << false;
  }

  void compactionAfterSharedWriteKeepsItsDeletes() {
    QFETCH(bool, deleteIt);
    Box<> box = open();
    box.impl()->setCompactionStrategy([](qint64, qint64) { return false; });
    awaitTask(box.put("K", "old"));
    for (int i = 0; i < 10; ++i) awaitTask(box.put("filler", i));
    // Only the second write's end compacts: the shared write's lead.
    int calls = 0;
    box.impl()->setCompactionStrategy([&calls](qint64, qint64) { return ++calls == 2; });
    std::vector<QCoro::Task<void>> writes;
    writes.push_back(box.put("filler", "in flight"));
    writes.push_back(box.put("lead", 1));
    writes.push_back(deleteIt ? box.deleteKey("K") : box.put("K", "new"));
    for (auto& w : writes) awaitTask(std::move(w));
    QVERIFY(calls >= 2);
    QCOMPARE(box.impl()->backend().writeOffset(), qint64(readFile(path("box.kesto")).size()));
    const auto memory = sbtContents(box);
    QCOMPARE(box.containsKey("K"), !deleteIt);
    // Nothing obsolete was kept: the file holds the live frames only.
    QCOMPARE(qint64(sbDecode(readFile(path("box.kesto"))).size()), box.length());
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(sbtContents(reopened), memory);
  }

  void failureInSharedWrite_data() {
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("the write fails: every append in it fails") << true;
    QTest::newRow("one value cannot be encoded: only its append fails") << false;
  }

  void failureInSharedWrite() {
    QFETCH(bool, writeFails);
    struct SbtUnknown {
      bool operator==(const SbtUnknown&) const = default;
    };
    Box<> box = open();
    awaitTask(box.put("k", "v1"));
    awaitTask(box.put("old", 0));
    std::atomic<int> writes{0};
    FaultInjector fault([&writes, writeFails](kesto::KestoFileOp op, const QString& p) {
      if (op != kesto::KestoFileOp::Write || !p.endsWith(".kesto")) return 0;
      return ++writes == 2 && writeFails ? EIO : 0;
    });
    auto outcomes = std::make_shared<QList<SbtOutcome>>();
    std::vector<QCoro::Task<void>> notes;
    notes.push_back(sbtNoteOutcome(box.put("lead", 1), 0, outcomes));
    notes.push_back(sbtNoteOutcome(box.put("k", "v2"), 1, outcomes));
    notes.push_back(sbtNoteOutcome(box.put("u", SbtUnknown{}), 2, outcomes));
    notes.push_back(sbtNoteOutcome(box.deleteKey("old"), 3, outcomes));
    notes.push_back(sbtNoteOutcome(box.put("fresh", 2), 4, outcomes));
    notes.push_back(sbtNoteOutcome(box.put("k", "v3"), 5, outcomes));
    for (auto& n : notes) awaitTask(std::move(n));
    QCOMPARE(writes.load(), 2);
    QCOMPARE(outcomes->size(), qsizetype(6));
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(outcomes->at(i).index, i);
      const QString& error = outcomes->at(i).error;
      // The value that cannot be encoded fails on its own either way.
      if (i == 2)
        QVERIFY2(error.contains("Cannot write, unknown type"), qPrintable(error));
      else if (i > 0 && writeFails)
        QVERIFY2(error.contains("Input/output error"), qPrintable(error));
      else
        QCOMPARE(error, QString());
    }
    QVERIFY(!box.containsKey("u"));
    QCOMPARE(box.get("k"), writeFails ? KestoValue("v1") : KestoValue("v3"));
    QCOMPARE(box.containsKey("old"), writeFails);
    QCOMPARE(box.containsKey("fresh"), !writeFails);
    // Every frame in memory points at its own bytes in the file.
    const QByteArray file = readFile(path("box.kesto"));
    for (const kesto::FramePtr& f : box.impl()->keystore().frames()) {
      QVERIFY(f->offset >= 0 && f->offset + *f->length <= file.size());
      const QList<kesto::FramePtr> own = sbDecode(file.mid(qsizetype(f->offset), qsizetype(*f->length)));
      QCOMPARE(own.size(), qsizetype(1));
      QCOMPARE(own[0]->value, f->value);
    }
    const auto memory = sbtContents(box);
    reopenStore(box);
    Box<> reopened = open();
    QCOMPARE(sbtContents(reopened), memory);
  }

  // Several callers churn one box with large values, so that compactions run
  // between, behind and amid their writes; after every close and reopen the
  // box holds exactly what the writes, in call order, leave.
  void reopenAndCompareSoak() {
    const int rounds = 4 * churn::scale();
    const int keys = 40;
    auto churnState = std::make_shared<SbtChurn>();
    qint64 lost = 0;
    qint64 resurrected = 0;
    int compactions = 0;
    QStringList faults;
    for (int round = 0; round < rounds && faults.isEmpty(); ++round) {
      Box<> box = open(QStringLiteral("soak"));
      box.impl()->setCompactionStrategy([&compactions](qint64 entries, qint64 obsolete) {
        const bool yes = kesto::defaultCompactionStrategy(entries, obsolete);
        compactions += yes;
        return yes;
      });
      std::vector<QCoro::Task<void>> callers;
      for (int c = 0; c < 3; ++c)
        callers.push_back(sbtChurnCaller(box, churnState, unsigned(round * 10 + c), 60, keys));
      for (auto& c : callers) awaitTask(std::move(c), 120000);
      faults << churnState->errors;
      faults << sbtCompareChurn(box, churnState->model, keys, &lost, &resurrected);
      QCOMPARE(box.impl()->backend().writeOffset(), qint64(QFileInfo(path("soak.kesto")).size()));
      reopenStore(box);
      Box<> reopened = open(QStringLiteral("soak"));
      for (const QString& f : sbtCompareChurn(reopened, churnState->model, keys, &lost, &resurrected))
        faults << QStringLiteral("round %1 after reopening: ").arg(round) + f;
      reopenStore(reopened);
    }
    qInfo("soak rounds %d: acknowledged puts %lld, deletes %lld, compactions %d; lost %lld, resurrected %lld", rounds,
          churnState->ackedPuts, churnState->ackedDeletes, compactions, lost, resurrected);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 10).join(u'\n')));
    QVERIFY(compactions > rounds);
  }
};

ZANTRO_TEST(StorageBackendTest)
#include "test_storage_backend.moc"
