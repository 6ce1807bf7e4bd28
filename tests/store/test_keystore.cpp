/*
 * Checks the in-memory index of a box, Keystore, and the skip list beneath it. The tests feed
 * frames made by ksPut and ksDel into a store, then compare the live keys, the count of obsolete
 * entries, the pending transactions and the change events with fixed values, a std::map or a
 * second store filled another way. Passing false to insert keeps it from raising an event. Events
 * are delivered later from the event loop, so a test that counts them has to let the loop run
 * first.
 */
#include "app/store/engine/kesto_error.h"
#include "app/store/engine/keystore.h"
#include "store_test_util.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

#include <map>
#include <random>

using kesto::Frame;
using kesto::FramePtr;
using kesto::KestoKey;
using kesto::KestoValue;
using kesto::Keystore;

namespace {
FramePtr ksPut(const KestoKey& key, const KestoValue& value) { return std::make_shared<Frame>(key, value); }
FramePtr ksDel(const KestoKey& key) { return std::make_shared<Frame>(Frame::deletion(key)); }

// Gives the live keys in index order as text. An integer 3 and a text "3" look the same here, so
// the list shows order and content but not the kind of a key.
QStringList ksKeys(const Keystore& ks) {
  QStringList out;
  for (const FramePtr& f : ks.frames()) out << f->key.toString();
  return out;
}
}  // namespace

class KeystoreTest : public QObject {
  Q_OBJECT

 private slots:
  void keyOrder_data() {
    QTest::addColumn<QList<KestoKey>>("keys");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("ints before texts") << QList<KestoKey>{10, 2, "b", "a", 7} << QStringList{"2", "7", "10", "a", "b"};
    // "B" is 0x42 and "a" is 0x61, so comparing code units puts "B" first, where a dictionary
    // order would not.
    QTest::newRow("code-unit order") << QList<KestoKey>{"a", "B"} << QStringList{"B", "a"};
    // 4294967295 is 2^32 - 1. Cut to a signed 32-bit number it would become -1 and sort before 0.
    QTest::newRow("big ints") << QList<KestoKey>{4294967295LL, 0} << QStringList{"0", "4294967295"};
  }
  void keyOrder() {
    QFETCH(QList<KestoKey>, keys);
    QFETCH(QStringList, order);
    Keystore ks;
    for (const KestoKey& k : keys) ks.insert(ksPut(k, 1), false);
    QCOMPARE(ksKeys(ks), order);
  }

  void skipListMatchesReference() {
    // Random inserts and deletes against std::map, checking every span.
    kesto::IndexableSkipList list;
    std::map<qint64, int> reference;
    std::mt19937 rng(7);
    for (int step = 0; step < 4000; ++step) {
      // Only 600 keys over 4000 steps, so keys come back often and both calls meet present as well
      // as absent ones.
      const qint64 k = rng() % 600;
      if (rng() % 3 == 0) {
        const bool had = reference.erase(k) > 0;
        QCOMPARE(list.remove(k) != nullptr, had);
      } else {
        // Taken before the next line, because operator[] creates the key and count would then be 1
        // each time.
        const bool had = reference.count(k) > 0;
        reference[k] = step;
        QCOMPARE(list.insert(k, ksPut(k, step)) != nullptr, had);
      }
      if (step % 97 == 0) QVERIFY(list.spansAreConsistent());
    }
    QVERIFY(list.spansAreConsistent());
    QCOMPARE(list.length(), qint64(reference.size()));
    qint64 i = 0;
    auto it = list.begin();
    for (const auto& [k, v] : reference) {
      QCOMPARE((*it)->key.toInt(), k);
      QCOMPARE(list.valueAt(i)->value, KestoValue(v));
      ++it;
      ++i;
    }
    QVERIFY(it == list.end());
    QVERIFY(!list.valueAt(i));
  }

  void ascendingInsertsStayShallow() {
    kesto::IndexableSkipList list;
    for (int i = 0; i < 10000; ++i) list.insert(i, ksPut(i, i));
    // Ascending keys must still build towers: a list that stayed flat would give right answers,
    // but by walking up to 10000 nodes.
    QVERIFY(list.height() <= 12);
    QVERIFY(list.height() >= 8);
    QVERIFY(list.spansAreConsistent());
    QCOMPARE(list.valueAt(9999)->key.toInt(), qint64(9999));
    // Drops 0, 2, 4 and so on, so position 0 moves from key 0 to key 1 and the spans have to
    // shrink with each removal.
    for (int i = 0; i < 10000; i += 2) list.remove(i);
    QVERIFY(list.spansAreConsistent());
    QCOMPARE(list.valueAt(0)->key.toInt(), qint64(1));
  }

  void obsoleteCount() {
    Keystore ks;
    FramePtr first = ksPut("k", 1);
    QVERIFY(!ks.insert(first));
    QCOMPARE(ks.deletedEntries(), qint64(0));
    QCOMPARE(ks.insert(ksPut("k", 2)), first);
    QCOMPARE(ks.length(), qint64(1));
    QCOMPARE(ks.deletedEntries(), qint64(1));
    // The removed frame comes back and the count goes from 1 to 2: a deletion adds one for the
    // entry it ends, while one for an absent key adds nothing.
    QVERIFY(ks.insert(ksDel("k")));
    QCOMPARE(ks.deletedEntries(), qint64(2));
    QVERIFY(!ks.insert(ksDel("k")));
    QCOMPARE(ks.deletedEntries(), qint64(2));
    QCOMPARE(ks.length(), qint64(0));
  }

  // An index built on a worker as a box's frames come, then taken by the
  // store, leaves it as inserting the frames one by one does: the same live
  // frames in key order, obsolete count and spans; it then takes edits as
  // any other.
  void adoptedIndexMatchesOneByOne_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("keySpace");
    QTest::newRow("empty box") << 0 << 1;
    QTest::newRow("one key written again and again") << 300 << 1;
    QTest::newRow("many rewrites and deletions") << 5000 << 300;
  }
  void adoptedIndexMatchesOneByOne() {
    QFETCH(int, frames);
    QFETCH(int, keySpace);
    std::mt19937 rng(uint(frames * 31 + keySpace));
    Keystore oneByOne, adopting;
    Keystore::Built built;
    for (int i = 0; i < frames; ++i) {
      const int k = int(rng() % uint(keySpace));
      // Even numbers become integer keys and odd ones text keys, so both kinds share one index.
      // With a key space of 1 the key is 0 each time.
      const KestoKey key = k % 2 ? KestoKey(QString::number(k)) : KestoKey(qint64(k));
      const FramePtr f = rng() % 4 == 0 ? ksDel(key) : ksPut(key, i);
      oneByOne.insert(f, false);
      built.add(f);
    }
    QSignalSpy events(adopting.watch(), &kesto::ChangeNotifier::event);
    adopting.adopt(std::move(built));
    QCOMPARE(adopting.length(), oneByOne.length());
    QCOMPARE(adopting.deletedEntries(), oneByOne.deletedEntries());
    QVERIFY(adopting.frames().spansAreConsistent());
    QCOMPARE(ksKeys(adopting), ksKeys(oneByOne));
    for (int step = 0; step < 500; ++step) {
      // Reaches five numbers past the built key space, and odd numbers now come as integers, so
      // the edits also add keys the built index never held.
      const qint64 k = rng() % uint(keySpace + 5);
      const FramePtr f = step % 3 == 0 ? ksDel(k) : ksPut(k, step);
      QCOMPARE(adopting.insert(f, false) != nullptr, oneByOne.insert(f, false) != nullptr);
    }
    QVERIFY(adopting.frames().spansAreConsistent());
    QCOMPARE(ksKeys(adopting), ksKeys(oneByOne));
    QCOMPARE(adopting.deletedEntries(), oneByOne.deletedEntries());
    // A store that holds entries takes no built index, and stays as it was.
    Keystore::Built late;
    late.add(ksPut(qint64(keySpace + 100), 1));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, adopting.adopt(std::move(late)));
    QCOMPARE(ksKeys(adopting), ksKeys(oneByOne));
    // Events are posted, so a count of 0 means something only after the loop has run.
    QCoreApplication::processEvents();
    QCOMPARE(events.count(), 0);
  }

  void eventsAreAsynchronousAndSkipAbsentDeletes() {
    Keystore ks;
    QList<kesto::BoxEvent> seen;
    QObject::connect(ks.watch(), &kesto::ChangeNotifier::event, [&](const kesto::BoxEvent& e) { seen << e; });
    ks.insert(ksPut(1, "a"));
    ks.insert(ksDel(1));
    ks.insert(ksDel(2));
    QVERIFY(seen.isEmpty());  // never inside the operation
    QTRY_COMPARE(seen.size(), 2);
    QCOMPARE(seen[0].value, KestoValue("a"));
    QVERIFY(!seen[0].deleted);
    QCOMPARE(seen[1].value, KestoValue("a"));  // a deletion carries the removed value
    QVERIFY(seen[1].deleted);
    QSignalSpy done(ks.watch(), &kesto::ChangeNotifier::done);
    ks.close();
    QTRY_COMPARE(done.size(), 1);
  }

  void onlyAbsentDeletionsBeginNothing() {
    Keystore ks;
    // False means no transaction was opened, so there is nothing to commit or cancel afterwards.
    QVERIFY(!ks.beginTransaction({ksDel(1), ksDel("x")}));
    QVERIFY(ks.pendingTransactions().empty());
    QVERIFY(ks.beginTransaction({ksPut(1, 1)}));
    QCOMPARE(ks.pendingTransactions().size(), size_t(1));
    ks.commitTransaction();
    QVERIFY(ks.pendingTransactions().empty());
  }

  void cancelOfFirstOfTwoWritesKeepsSecond() {
    Keystore ks;
    ks.insert(ksPut("K", "before"), false);
    QVERIFY(ks.beginTransaction({ksPut("K", "one")}));
    QVERIFY(ks.beginTransaction({ksPut("K", "two")}));
    // Cancels the oldest pending transaction, not the newest. "two" has since replaced "one", so
    // the value stays, and the second cancel must go back to "before", as "one" was itself undone.
    ks.cancelTransaction();
    QCOMPARE(ks.get("K")->value, KestoValue("two"));
    ks.cancelTransaction();
    QCOMPARE(ks.get("K")->value, KestoValue("before"));
    const qint64 obsolete = ks.deletedEntries();
    QCOMPARE(obsolete, qint64(2));  // a cancellation does not lower it
  }

  void cancelOfNewKeyWithLaterDeletion() {
    Keystore ks;
    QVERIFY(ks.beginTransaction({ksPut("K", 1)}));
    QVERIFY(ks.beginTransaction({ksDel("K")}));
    QVERIFY(ks.pendingTransactions()[1].deleted.contains("K"));
    ks.cancelTransaction();
    QVERIFY(!ks.containsKey("K"));
    // The second transaction is now at index 0. Had it kept the frame it deleted, cancelling it
    // would bring back a key whose write was undone.
    QVERIFY(!ks.pendingTransactions()[0].deleted.contains("K"));
  }

  void cancelRestoresReplacedValueWithEvent() {
    Keystore ks;
    ks.insert(ksPut(5, "old"), false);
    ks.insert(ksPut(6, "keep"), false);
    QList<kesto::BoxEvent> seen;
    QObject::connect(ks.watch(), &kesto::ChangeNotifier::event, [&](const kesto::BoxEvent& e) { seen << e; });
    QVERIFY(ks.beginTransaction({ksPut(5, "new"), ksPut(7, "fresh"), ksDel(6)}));
    ks.cancelTransaction();
    QCOMPARE(ks.get(5)->value, KestoValue("old"));
    QCOMPARE(ks.get(6)->value, KestoValue("keep"));
    QVERIFY(!ks.containsKey(7));
    QTRY_COMPARE(seen.size(), 6);
    // The three changes, then the three undoings in any order.
    QList<kesto::BoxEvent> undo = seen.mid(3);
    QVERIFY(undo.contains(kesto::BoxEvent{5, "old", false}));
    QVERIFY(undo.contains(kesto::BoxEvent{6, "keep", false}));
    QVERIFY(undo.contains(kesto::BoxEvent{7, "fresh", true}));
  }
};

ZANTRO_TEST(KeystoreTest)
#include "test_keystore.moc"
