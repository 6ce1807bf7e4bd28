/*
 * Exercises the store through its public handles: opening, writing, closing and reopening boxes,
 * object lists, change events and the inspector service. The fixture gives each test a fresh
 * directory and a store with the Label adapter registered, and calls that return a task are
 * finished with awaitTask() or, where a failure is expected, taskError(). Some tests deliberately
 * hold a task back to look at the state between a change in memory and its write to disk. Others
 * swap in file faults or a recording service, which have to be gone again before the next test.
 */
#include "store_test_util.h"
#include "support/test_registry.h"

#include "app/store/engine/frame_helper.h"
#include "app/store/engine/kesto_connect.h"

#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using kesto::Box;
using kesto::KestoImpl;
using kesto::KestoValue;
using storetest::awaitTask;
using storetest::FaultInjector;
using storetest::rawFrame;
using storetest::taskError;
using storetest::writeFile;

namespace boxapitest {
struct Label {
  qint64 id = 0;
  QString name;
  bool operator==(const Label&) const = default;
};

// Stores a Label as a field count followed by pairs of field number and value. The reader takes
// each value before it looks at the number, so an unknown field is consumed and dropped, and a
// missing one keeps its default.
std::shared_ptr<kesto::TypeAdapter<Label>> labelAdapter() {
  return kesto::makeTypeAdapter<Label>(
      0,
      [](kesto::BinaryReader& r) {
        Label l;
        const int fields = r.readByte();
        for (int i = 0; i < fields; ++i) {
          const int field = r.readByte();
          const KestoValue v = r.read();
          if (field == 0) l.id = v.toInt();
          if (field == 1) l.name = v.text();
        }
        return l;
      },
      [](kesto::BinaryWriter& w, const Label& l) {
        w.writeByte(2);
        w.writeByte(0);
        w.write(l.id);
        w.writeByte(1);
        w.write(l.name);
      });
}

class RecordingService : public kesto::KestoDebugService {
 public:
  QHash<QString, kesto::KestoServiceHandler> handlers;
  QList<QPair<QString, std::string>> events;
  void registerExtension(const QString& method, kesto::KestoServiceHandler handler) override {
    handlers.insert(method, std::move(handler));
  }
  void postEvent(const QString& kind, const nlohmann::ordered_json& data) override {
    events.append({kind, data.dump()});
  }
  // Folds success and failure into one string: a failed response gets the prefix "error: ".
  // Without args the handler receives an empty parameter map.
  QString call(const QString& method, const QString& args = {}) {
    QHash<QString, QString> params;
    if (!args.isEmpty()) params.insert("args", args);
    const kesto::KestoServiceResponse r = awaitTask(handlers.value(method)(params));
    return (r.ok ? QString() : QStringLiteral("error: ")) + r.text;
  }
};
}  // namespace boxapitest

using boxapitest::Label;
using boxapitest::labelAdapter;
using boxapitest::RecordingService;

class BoxApiTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<KestoImpl> store;

 private slots:
  // Runs before each test function, so no box or file carries over from one test to the next.
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<KestoImpl>();
    store->init(dir->path());
    store->registerAdapter<Label>(labelAdapter());
  }
  void cleanup() {
    // The service may be a local of the test that has just ended, so the pointer is cleared before
    // the store is destroyed. The directory goes last because the store's files lie in it.
    kesto::KestoConnect::setService(nullptr);
    store.reset();
    dir.reset();
  }

  void namesAreCaseBlind() {
    Box<> box = awaitTask(store->openBox<>("PrinterBox"));
    // The name is lower-cased for the handle, for both files on disk and for lookups, so any
    // spelling leads to the same box.
    QCOMPARE(box.name(), QStringLiteral("printerbox"));
    QVERIFY(QFile::exists(dir->filePath("printerbox.kesto")));
    QVERIFY(QFile::exists(dir->filePath("printerbox.lock")));
    for (const char* n : {"printerbox", "PRINTERBOX", "pRiNtErBoX"}) QVERIFY(store->isBoxOpen(n));
    QVERIFY(store->box<>("PRINTERBOX") == box);
    QVERIFY(awaitTask(store->openBox<>("printerBOX")) == box);
  }

  void typeMismatchAndMissingBox() {
    Box<> untyped = awaitTask(store->openBox<>("kv"));
    // A box keeps the type it was first opened with. Opening it again with another type fails
    // instead of returning a converted handle.
    QCOMPARE(taskError(store->openBox<Label>("KV")),
             QStringLiteral("KestoError: The box \"kv\" is already open and of type Box<dynamic>."));
    Box<Label> labels = awaitTask(store->openBox<Label>("labels"));
    try {
      store->box<>("labels");
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      // The message carries the qualified C++ name of the type, so moving Label to another
      // namespace changes this text.
      QCOMPARE(e.message(), QStringLiteral("The box \"labels\" is already open and of type Box<boxapitest::Label>."));
    }
    try {
      store->box<>("never");
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      QCOMPARE(e.message(), QStringLiteral("Box not found. Did you forget to call Kesto.openBox()?"));
    }
  }

  void concurrentOpensShareOneReading() {
    auto first = store->openBox<>("shared");
    // Started before the first opening has been awaited, so it can meet one that is still under
    // way.
    auto second = store->openBox<>("Shared");
    Box<> a = awaitTask(std::move(first));
    Box<> b = awaitTask(std::move(second));
    QVERIFY(a == b);
    // A failing opening fails every waiter the same way; a later one retries.
    writeFile(dir->filePath("bad.kesto"), rawFrame(QByteArray::fromHex("0001000000 FE")));
    auto x = store->openBox<>("bad");
    auto y = store->openBox<>("BAD");
    const QString ex = taskError(std::move(x));
    const QString ey = taskError(std::move(y));
    QVERIFY2(ex.startsWith("KestoError: Cannot read, unknown typeId: 254."), qPrintable(ex));
    QCOMPARE(ey, ex);
    QVERIFY(!store->isBoxOpen("bad"));
    // An empty file is a valid empty box. That the opening now succeeds shows that the earlier
    // failure was not remembered.
    writeFile(dir->filePath("bad.kesto"), QByteArray());
    QVERIFY(awaitTask(store->openBox<>("bad")).isOpen());
  }

  void readsSeeWritesAtOnce() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    auto write = box.put("k", 1);
    QCOMPARE(box.get("k"), KestoValue(1));
    // Offset -1 marks a frame that is in memory but not yet on disk; the finished write replaces
    // it with the real position.
    QCOMPARE(box.impl()->keystore().get("k")->offset, qint64(-1));
    awaitTask(std::move(write));
    QVERIFY(box.impl()->keystore().get("k")->offset >= 0);
    {
      // Returning an error number makes the file operation fail, and 0 lets it pass. The injector
      // lives only in this block, so the checks after it run without faults.
      FaultInjector fault(
          [](kesto::KestoFileOp op, const QString&) { return op == kesto::KestoFileOp::Write ? EIO : 0; });
      auto failing = box.put("k", 2);
      auto fresh = box.put("new", 3);
      QCOMPARE(box.get("k"), KestoValue(2));
      QVERIFY(!taskError(std::move(failing)).isEmpty());
      QVERIFY(!taskError(std::move(fresh)).isEmpty());
    }
    // A failed write is taken back in memory: "k" falls from 2 to its earlier value 1, and "new",
    // which had no earlier value, disappears.
    QCOMPARE(box.get("k"), KestoValue(1));
    QVERIFY(box.get("new").isNull());
  }

  void putAllIsOneWrite() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    std::atomic<int> writes{0};
    // Counts writes to the box file only and returns 0, so the operations still take place.
    FaultInjector count([&writes](kesto::KestoFileOp op, const QString& p) {
      if (op == kesto::KestoFileOp::Write && p.endsWith(".kesto")) ++writes;
      return 0;
    });
    awaitTask(box.impl()->putAll({{"a", 1}, {"b", 2}}));
    QCOMPARE(writes.load(), 1);
    // Both frames go out in the one write, in the order given, so "a" lies before "b" in the file.
    QVERIFY(box.impl()->keystore().get("a")->offset < box.impl()->keystore().get("b")->offset);
    // Deleting only absent keys writes nothing.
    awaitTask(box.deleteAll({"x", "y"}));
    QCOMPARE(writes.load(), 1);
    // The absent key "x" is left out and "a" still costs one write. Only "b" remains, hence the
    // length of 1.
    awaitTask(box.deleteAll({"a", "x"}));
    QCOMPARE(writes.load(), 2);
    QVERIFY(!box.containsKey("a"));
    QCOMPARE(box.length(), qint64(1));
  }

  void unstorableKeysAndValuesFailBeforeMemoryChanges() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    // Integer keys cannot be negative, and the 300 ASCII characters of the next key make 300
    // bytes, over the limit of 255.
    QVERIFY(taskError(box.put(-1, 1)).contains("Integer keys need to be in the range"));
    QVERIFY(taskError(box.put(QString(300, u'x'), 1)).contains("at most 255 UTF-8 bytes"));
    QCOMPARE(box.length(), qint64(0));
    struct Unknown {
      bool operator==(const Unknown&) const = default;
    };
    // No adapter is registered for this local type. Encoding fails before the key reaches the
    // keystore, so there is nothing to undo.
    QVERIFY(taskError(box.put("u", Unknown{})).contains("Cannot write, unknown type"));
    QVERIFY(!box.containsKey("u"));
    awaitTask(box.put("ok", 1));
    QCOMPARE(box.get("ok"), KestoValue(1));
  }

  void closedBoxRefusesEverything() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    awaitTask(box.put(1, 1));
    awaitTask(box.close());
    QVERIFY(!store->isBoxOpen("kv"));
    const QString closed = QStringLiteral("KestoError: Box has already been closed.");
    QCOMPARE(taskError(box.put(1, 2)), closed);
    QCOMPARE(taskError(box.deleteKey(1)), closed);
    QCOMPARE(taskError(box.compact()), closed);
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, box.get(1));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, box.containsKey(1));
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, box.length());
    QVERIFY_THROWS_EXCEPTION(kesto::KestoError, box.values());
    // Closing a closed box succeeds without doing anything, unlike the other calls above. The
    // frames can still be listed through impl().
    QCOMPARE(taskError(box.close()), QString());
    QCOMPARE(awaitTask(box.impl()->getFrames()).size(), qsizetype(1));
    // A later opening makes a new box that reads the file again.
    Box<> again = awaitTask(store->openBox<>("kv"));
    // Equality of handles means the same underlying box, not the same content, so the reopened box
    // differs from the closed one.
    QVERIFY(!(again == box));
    QCOMPARE(again.get(1), KestoValue(1));
  }

  void typedBox() {
    Box<Label> labels = awaitTask(store->openBox<Label>("labels"));
    awaitTask(labels.put("b", Label{2, "two"}));
    awaitTask(labels.putAll({{"a", Label{1, "one"}}, {"c", Label{3, "three"}}}));
    QCOMPARE(labels.get("a"), std::optional<Label>(Label{1, "one"}));
    QCOMPARE(labels.get("zz"), std::optional<Label>());
    QList<qint64> ids;
    for (const Label& l : labels.values()) ids << l.id;
    // The values come in key order a, b, c, although "b" was written first.
    QCOMPARE(ids, (QList<qint64>{1, 2, 3}));
    QCOMPARE(labels.values().toList().size(), qsizetype(3));
    awaitTask(labels.close());
    KestoImpl other;
    other.init(dir->path());
    other.registerAdapter<Label>(labelAdapter());
    Box<Label> reopened = awaitTask(other.openBox<Label>("labels"));
    QCOMPARE(reopened.get("c"), std::optional<Label>(Label{3, "three"}));
    awaitTask(reopened.close());
    // A stored value of another type is a type error when read.
    Box<> untyped = awaitTask(other.openBox<>("labels"));
    awaitTask(untyped.put("n", 5));
    awaitTask(untyped.close());
    Box<Label> mixed = awaitTask(other.openBox<Label>("labels"));
    // The type is checked when a value is read, not when the box is opened, so one foreign value
    // leaves the others readable.
    QVERIFY_THROWS_EXCEPTION(kesto::KestoTypeError, mixed.get("n"));
    QCOMPARE(mixed.get("a"), std::optional<Label>(Label{1, "one"}));
    awaitTask(mixed.close());
  }

  void handlesOutlivingTheStoreSeeAClosedBox() {
    auto gone = std::make_unique<KestoImpl>();
    gone->init(dir->filePath("gone"));
    Box<> box = awaitTask(gone->openBox<>("kv"));
    gone.reset();
    // Destroying the store closes its boxes. The handle can still be asked, and answers like a box
    // that was closed by hand.
    QVERIFY(!box.isOpen());
    QCOMPARE(taskError(box.put(1, 1)), QStringLiteral("KestoError: Box has already been closed."));
  }

  void framesFromFile() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    awaitTask(box.putAll({{1, "a"}, {2, "b"}}));
    kesto::Keystore ks;
    // The result -1 means that the file was read to its end; a damaged file would give the offset
    // where reading stopped.
    QCOMPARE(awaitTask(kesto::FrameIoHelper::framesFromFile(box.path(), ks, *store)), qint64(-1));
    QCOMPARE(ks.length(), qint64(2));
    QCOMPARE(ks.get(2)->value, KestoValue("b"));
  }

  void objectLists() {
    // The list holds just a box name and keys. The box is looked up on first use, so building the
    // list works while "people" is closed and length() is what fails.
    kesto::KestoListImpl list("people", {1, 2}, store.get());
    try {
      list.length();
      QFAIL("no error");
    } catch (const kesto::KestoError& e) {
      QCOMPARE(e.message(), QStringLiteral("To use this list, you have to open the box \"people\" first."));
    }
    Box<> people = awaitTask(store->openBox<>("people"));
    kesto::KestoListImpl fresh("people", {1, 2}, store.get());
    // The box has neither key 1 nor key 2, and keys without an entry do not count.
    QCOMPARE(fresh.length(), qsizetype(0));
    QVERIFY(fresh.isEmpty());
    // Adding nothing and setting the present length change nothing and are allowed, while adding a
    // plain integer is refused.
    fresh.addAll({});
    fresh.setLength(0);
    QVERIFY_THROWS_EXCEPTION(kesto::KestoUnsupportedError, fresh.add(1));
    // An object list read from a file is bound to the store that read it.
    Box<> kv = awaitTask(store->openBox<>("kv"));
    // This list is built without a store, yet length() works on the copy read back below. It gives
    // 0 because "people" has no key 7 yet.
    awaitTask(kv.put("list", kesto::KestoListImpl("people", {7})));
    awaitTask(kv.close());
    Box<> kv2 = awaitTask(store->openBox<>("kv"));
    QCOMPARE(kv2.get("list").as<kesto::KestoListImpl>().length(), qsizetype(0));
    awaitTask(people.put(7, "someone"));
    kesto::KestoListImpl holding("people", {7}, store.get());
    // Key 7 now exists but holds a text, which an object list cannot contain, so resolving the
    // keys fails.
    QVERIFY_THROWS_EXCEPTION(kesto::KestoTypeError, holding.length());
  }

  void changeEvents() {
    Box<> box = awaitTask(store->openBox<>("kv"));
    QList<kesto::BoxEvent> seen;
    QObject::connect(box.watch(), &kesto::ChangeNotifier::event, [&](const kesto::BoxEvent& e) { seen << e; });
    awaitTask(box.put("a", 1));
    awaitTask(box.deleteKey("a"));
    // The events may arrive through the event loop after the writes are done, so the test waits
    // for them.
    QTRY_COMPARE(seen.size(), 2);
    // Comparing events ignores the deleted flag, so the next check reads the flag itself.
    QCOMPARE(seen[0], (kesto::BoxEvent{"a", 1, false}));
    QVERIFY(seen[1].deleted);
  }

  void inspectorHooks() {
    RecordingService service;
    kesto::KestoConnect::setService(&service);
    Box<> box = awaitTask(store->openBox<>("Inspect"));
    QCOMPARE(service.handlers.size(), 3);
    QVERIFY(service.handlers.contains("ext.kesto_ce.listBoxes"));
    QCOMPARE(service.events.size(), 1);
    QCOMPARE(service.events[0].first, QStringLiteral("ext.kesto_ce.boxRegistered"));
    QCOMPARE(service.events[0].second, std::string(R"({"name":"inspect"})"));
    awaitTask(store->openBox<>("inspect"));
    QCOMPARE(service.events.size(), 1);  // not announced again

    awaitTask(box.put(5, true));
    QCOMPARE(service.call("ext.kesto_ce.listBoxes"), QStringLiteral(R"({"result":["inspect"]})"));
    // Values are shown as their stored bytes in decimal: 3 is the type byte for a boolean and 1
    // means true.
    QCOMPARE(service.call("ext.kesto_ce.getBoxFrames", R"({"name":"inspect"})"),
             QStringLiteral(R"({"result":[{"key":5,"value":[3,1],"lazy":false,"deleted":false}]})"));
    QCOMPARE(service.call("ext.kesto_ce.getBoxFrames", R"({"name":"nothing"})"), QStringLiteral(R"({"result":[]})"));
    QCOMPARE(service.call("ext.kesto_ce.loadValue", R"({"name":"inspect","key":5})"),
             QStringLiteral(R"({"result":[3,1]})"));
    // An unknown box gives a null result and, for frames, an empty list; only arguments that
    // cannot be parsed give an error.
    QCOMPARE(service.call("ext.kesto_ce.loadValue", R"({"name":"nothing","key":5})"),
             QStringLiteral(R"({"result":null})"));
    QVERIFY(service.call("ext.kesto_ce.loadValue", "not json").startsWith("error: "));

    awaitTask(box.put("s", "x"));
    QTRY_COMPARE(service.events.size(), 2);
    QCOMPARE(service.events[1].first, QStringLiteral("ext.kesto_ce.boxEvent"));
    QCOMPARE(
        service.events[1].second,
        std::string(R"({"box":"inspect","frame":{"key":"s","value":[4,1,0,0,0,120],"lazy":false,"deleted":false}})"));
    awaitTask(box.close());
    QCOMPARE(service.events.last().first, QStringLiteral("ext.kesto_ce.boxUnregistered"));
    QCOMPARE(kesto::toString(kesto::ConnectEvent::boxEvent), QStringLiteral("ConnectEvent.boxEvent"));
  }

  void initAppRegistersColourAndTimeOnce() {
    KestoImpl s;
    // Takes the count first, so the test does not depend on how many adapters a new store brings
    // along.
    const int before = s.registeredCount();
    s.initApp(dir->filePath("db"));
    QCOMPARE(s.homePath(), dir->filePath("db"));
    QCOMPARE(s.registeredCount(), before + 2);
    QVERIFY(s.isAdapterRegistered(200) && s.isAdapterRegistered(201));
    // The second call moves the home path, made absolute, but does not register adapters 200 and
    // 201 again.
    s.initApp("relative");
    QCOMPARE(s.registeredCount(), before + 2);
    QVERIFY(s.homePath().endsWith("/relative"));
    QVERIFY(QDir::isAbsolutePath(s.homePath()));
  }
};

ZANTRO_TEST(BoxApiTest)
#include "test_box_api.moc"
