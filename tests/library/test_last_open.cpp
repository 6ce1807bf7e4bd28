/*
 * Checks the recently opened list: the key an entry gets, the opener method it is routed to, how
 * repeated adds merge and count prints, and how the list is cut, deleted from and released. The
 * key and routing tests work on plain models, the latter with an opener that only logs its calls.
 * The other three create TempBoxes and then a TemplateLibraryScope, take the view model from
 * lastOpen() and compare its state with the rows in the box. Almost all entries there are keyed by
 * folder name, since their templates carry no id or share id.
 */
#include "library_fixture.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

using namespace libtest;

namespace {

// The folder decides the entry's key in these tests, so two templates with the same folder but
// different names count as one entry.
TemplateModel localTemplate(const QString& folder, const QString& name = QStringLiteral("L")) {
  TemplateModel t = makeTemplateModel(name);
  t.localDirectoryName = folder;
  return t;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList keysOf(const QList<LastOpenModel>& entries) {
  QStringList keys;
  for (const LastOpenModel& e : entries) keys << e.kestoID;
  return keys;
}

// Records what it was asked to open, and opens nothing.
class RecordingOpener final : public TemplateOpener {
 public:
  // One line per call, made of a prefix for the method and its argument, such as "cloud 7".
  // Comparing it with a one-element list proves which method ran and that no second one did.
  QStringList asked;
  QCoro::Task<bool> openTemplate(bool, TemplateModel model, bool) override {
    asked << "template " + model.name;
    co_return true;
  }
  // Leaves no line in asked, so a limit check made on the way does not disturb the routing
  // comparison.
  bool checkOpenTemplateMax(const std::optional<TemplateModel>&) override { return true; }
  bool openLocalTemplateWithID(const QString& folder) override {
    asked << "local " + folder;
    return true;
  }
  bool openLocalHistoryTemplateWithID(const QString& folder) override {
    asked << "history " + folder;
    return true;
  }
  QCoro::Task<bool> openCloudTemplateWithID(qint64 id) override {
    asked << "cloud " + QString::number(id);
    co_return true;
  }
  QCoro::Task<bool> openNetTemplateWithID(qint64 id) override {
    asked << "system " + QString::number(id);
    co_return true;
  }
};

}  // namespace

class LastOpenTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void entryKey_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("key");
    // The rows also fill the fields of lower rank, so each one shows precedence: id 77 beats both
    // "s" and "f", and with id 0 the share id still beats the folder.
    QTest::newRow("cloud or system id") << qint64(77) << "s" << "f" << "77";
    QTest::newRow("share id") << qint64(0) << "s" << "f" << "s";
    QTest::newRow("folder") << qint64(0) << "" << "f" << "f";
  }
  void entryKey() {
    QFETCH(qint64, id);
    QFETCH(QString, share);
    QFETCH(QString, folder);
    QFETCH(QString, key);
    TemplateModel t = localTemplate(folder);
    t.id = id;
    t.localShareID = share;
    QCOMPARE(LastOpenViewModel::entryKey(t), key);
  }

  // An entry opens where its template lives, through the opener it is given.
  void openLastTemplateRoutes_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<bool>("history");
    QTest::addColumn<QString>("asked");
    // With an id set, the user id separates the two remote cases: 3 goes to the cloud, 0 to the
    // system templates.
    QTest::newRow("the user's cloud template") << qint64(7) << qint64(3) << false << "cloud 7";
    QTest::newRow("a system template") << qint64(7) << qint64(0) << false << "system 7";
    QTest::newRow("an id wins over a print device") << qint64(7) << qint64(0) << true << "system 7";
    QTest::newRow("the template box") << qint64(0) << qint64(3) << false << "local f";
    QTest::newRow("the print history") << qint64(0) << qint64(0) << true << "history f";
  }
  void openLastTemplateRoutes() {
    QFETCH(qint64, id);
    QFETCH(qint64, userId);
    QFETCH(bool, history);
    QFETCH(QString, asked);
    LastOpenModel entry;
    entry.id = id;
    entry.userId = userId;
    // The field is optional, and merely having a value marks the entry as print history, so it
    // stays unset for the other rows.
    if (history) entry.localHistoryPrintDevice = QStringLiteral("P1");
    entry.localDirectoryName = QStringLiteral("f");
    RecordingOpener opener;
    QVERIFY(driveTask(LastOpenViewModel::openLastTemplate(entry, opener)));
    QCOMPARE(opener.asked, QStringList({asked}));
  }

  // Opening twice keeps one entry and moves it to the top; prints add
  // their copies, a print-history record's print sets them.
  void mergeAndPrintCount() {
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    auto vm = ref.lastOpen();
    vm->addTemplate(localTemplate("a", "first"));
    vm->addTemplate(localTemplate("b"));
    QCOMPARE(keysOf(vm->state()), QStringList({"b", "a"}));
    // last() is "a" here, the entry the next add moves; its time is copied first because that add
    // changes the state.
    const qint64 before = vm->state().last().openTimeMillis;
    vm->addTemplate(localTemplate("a", "renamed"));
    QCOMPARE(keysOf(vm->state()), QStringList({"a", "b"}));
    QCOMPARE(vm->state().front().name, QString("renamed"));
    // The comparison is strict, so two adds in quick succession must not end up with the same
    // time.
    QVERIFY(vm->state().front().openTimeMillis > before);
    QCOMPARE(boxes.kesto().getAllLastOpenModel().size(), 2);

    // Each add brings 3 copies: the count goes from 0 to 3 and then to 6.
    TemplateModel printed = localTemplate("a");
    printed.localHistoryPrintNum = 3;
    vm->addTemplate(printed);
    QCOMPARE(vm->state().front().printNum, 3);
    vm->addTemplate(printed);
    QCOMPARE(vm->state().front().printNum, 6);
    QCOMPARE(vm->state().front().localHistoryPrintNum, std::optional<qint64>(0));  // as first recorded

    // With a print device set, the 2 replaces the 6 instead of raising it to 8.
    TemplateModel history = printed;
    history.localHistoryPrintDevice = QStringLiteral("Q");
    history.localHistoryPrintNum = 2;
    vm->addTemplate(history);
    QCOMPARE(vm->state().front().printNum, 2);

    // A template with no key at all leaves no entry.
    vm->addTemplate(makeTemplateModel("nothing"));
    QCOMPARE(boxes.kesto().getAllLastOpenModel().size(), 2);
  }

  // The 20 newest of 25 show; deleting one brings the 21st; the key falls
  // back to id, local id, folder when the entry has none.
  void newestTwentyAndDelete() {
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    auto vm = ref.lastOpen();
    // Each add goes to the top, so t25 leads and the twentieth entry is t6; t1 to t5 stay in the
    // box but out of the state.
    for (int i = 1; i <= 25; ++i) vm->addTemplate(localTemplate(QStringLiteral("t%1").arg(i)));
    QCOMPARE(vm->state().size(), 20);
    QCOMPARE(vm->state().front().kestoID, QString("t25"));
    QCOMPARE(vm->state().last().kestoID, QString("t6"));
    // Index 3 is t22, after t25, t24 and t23. Its removal lets t5 move into the twentieth place.
    vm->deleteLastOpenModel(vm->state()[3]);
    QCOMPARE(vm->state().size(), 20);
    QCOMPARE(vm->state().last().kestoID, QString("t5"));
    QVERIFY(!keysOf(vm->state()).contains("t22"));

    // A copy, so clearing its fields leaves the list alone; only the folder name is left to find
    // the entry by.
    LastOpenModel keyless = vm->state().front();
    keyless.kestoID.clear();
    keyless.id = 0;
    keyless.localUUID.clear();
    vm->deleteLastOpenModel(keyless);  // by its folder "t25"
    QVERIFY(!boxes.kesto().checkHasLastOpenModel("t25"));
    // With t22 and t25 gone, the twenty shown are t24, t23 and t21 down to t4.
    QCOMPARE(vm->state().last().kestoID, QString("t4"));
  }

  // Built when first watched, dropped with the last watcher; a new one
  // reads the box again.
  void droppedWhenUnwatched() {
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    {
      // This handle is the watcher: while it lives, lastOpen() returns the same object, and the
      // end of the block lets it go.
      auto vm = ref.lastOpen();
      QVERIFY(ref.lastOpenAlive());
      QCOMPARE(ref.lastOpen().get(), vm.get());
    }
    QVERIFY(!ref.lastOpenAlive());
    // Written straight to the box while no view model exists, so it can only show up if the next
    // one reads the box again.
    LastOpenModel outside;
    outside.kestoID = QStringLiteral("x");
    outside.openTimeMillis = 5;
    boxes.kesto().addLastOpenModel(outside);
    QCOMPARE(keysOf(ref.lastOpen()->state()), QStringList({"x"}));
  }
};

ZANTRO_TEST(LastOpenTest)
#include "test_last_open.moc"
