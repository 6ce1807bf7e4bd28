/*
 * Checks how the library narrows and orders its templates, and how its selection and deletion
 * behave. The filter view model keeps a chosen and a remembered filter; inputs() gathers what
 * filterModel needs, and the local list applies the same rules to stored records. Tests that need
 * records create TempBoxes before the TemplateLibraryScope, and call reloadData() when records
 * changed behind the list's back. Size matching, size texts and sort orders are also checked on
 * their own, without any view model.
 */
#include "app/controls/text_editing_controller.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "support/test_registry.h"

using namespace libtest;

namespace {

// The creation time is cleared so that a template has only the times a test gives it. The default
// device P1 matches the printer chosen in the tests that filter by model.
TemplateModel sized(const QString& name, double w, double h, const QString& device = QStringLiteral("P1")) {
  TemplateModel t = makeTemplateModel(name);
  t.width = w;
  t.height = h;
  t.device = device;
  t.createTime.clear();
  return t;
}

QStringList namesOf(const QList<TemplateModel>& list) {
  QStringList names;
  for (const TemplateModel& t : list) names << t.name;
  return names;
}

}  // namespace

class TemplateFilterTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // The three tests together, read from the view models as the lists do:
  // the remembered sizes (not the chosen ones), the search field's text,
  // the chosen printer model.
  void filterThroughTheViewModels() {
    TempBoxes boxes;
    // Declared before the scope, which keeps a pointer to it, so that it is destroyed after the
    // scope.
    print::SelectPrinterViewModel printer(boxes.kesto(), [](const QString&) {});
    PrinterInfoModel p1;
    p1.deviceName = QStringLiteral("P1");
    printer.update(p1, false);
    TemplateLibraryScope ref({.printer = &printer});
    TemplateFilterViewModel& filter = ref.filter();
    filter.selectSize(QStringLiteral("40.0x30.0"));
    // Copies the chosen filter to the remembered one. The 40.0x30.5 chosen next stays out of it,
    // so "abc2" must be dropped below.
    filter.updateLast();
    filter.selectSize(QStringLiteral("40.0x30.5"));  // chosen, not remembered
    // Case is ignored, and a match counts in both directions: "xxABCxx" contains the text, while
    // "ab" is contained in it. "zzz" does neither.
    filter.searchField()->setText(QStringLiteral("ABC"));

    // For printer P1, "abc4" is dropped because a single model is compared whole, and P12 is not
    // P1. "abc3" lists two models and passes although P1 is not one of them.
    const QList<TemplateModel> all{
        sized("xxABCxx", 40, 30),        sized("ab", 40, 30),         sized("zzz", 40, 30), sized("abc2", 40, 30.5),
        sized("abc3", 40, 30, "P12,P3"), sized("abc4", 40, 30, "P12")};
    filter.setSort(2);
    QCOMPARE(namesOf(filterModel(all, ref.filter().inputs(ref.services().deviceName()))),
             QStringList({"ab", "abc3", "xxABCxx"}));
    QCOMPARE(filter.title(), QString("40.0x30.0"));

    // The local list filters its state the same way.
    for (TemplateModel t : all) {
      // The box is asked for records by localDirectoryName, so each one gets its own.
      t.localDirectoryName = t.name;
      boxes.kesto().addTemplateModel(t);
    }
    // The records went straight into the box, so the list has to read them again before its
    // filtered state is looked at.
    ref.local().reloadData();
    QCOMPARE(namesOf(ref.local().lastFilterState()), QStringList({"ab", "abc3", "xxABCxx"}));

    // No remembered sizes and no model: sizes pass, only device-less
    // single-model templates and multi-model ones remain.
    filter.cleanAllData();
    filter.searchField()->clear();
    printer.update(PrinterInfoModel(), false);
    // cleanAllData() has reset the sort order too, so it is set again to make the expected order
    // certain.
    filter.setSort(2);
    QCOMPARE(filter.title(), QString("home_allSize"));
    QCOMPARE(
        namesOf(filterModel(all + QList{sized("none", 1, 1, "")}, ref.filter().inputs(ref.services().deviceName()))),
        QStringList({"abc3", "none"}));
  }

  void sortOrders_data() {
    QTest::addColumn<qint64>("sort");
    QTest::addColumn<QStringList>("names");
    // Banana has updateTime; apple only createTime; cherry only a timestamp.
    QTest::newRow("newest first") << qint64(0) << QStringList({"Banana", "apple", "cherry"});
    QTest::newRow("oldest first") << qint64(1) << QStringList({"cherry", "apple", "Banana"});
    // Upper case comes before lower case: 'B' is 0x42, 'a' is 0x61 and 'c' is 0x63.
    QTest::newRow("A to Z by code unit") << qint64(2) << QStringList({"Banana", "apple", "cherry"});
    QTest::newRow("Z to A") << qint64(3) << QStringList({"cherry", "apple", "Banana"});
    QTest::newRow("unknown as oldest first") << qint64(9) << QStringList({"cherry", "apple", "Banana"});
  }
  void sortOrders() {
    QFETCH(qint64, sort);
    QFETCH(QStringList, names);
    TemplateModel banana = sized("Banana", 1, 1), apple = sized("apple", 1, 1), cherry = sized("cherry", 1, 1);
    // updateTime wins over createTime, and updateTimeStamp serves when both texts are empty. That
    // gives March 2024 for Banana, February 2024 for apple and 2001 for cherry; Banana's
    // createTime would have put it behind apple.
    banana.updateTime = QStringLiteral("2024-03-01 10:00:00");
    banana.createTime = QStringLiteral("2020-01-01 00:00:00");  // not used: updateTime is set
    apple.createTime = QStringLiteral("2024-02-01 10:00:00");
    cherry.updateTimeStamp = QDateTime(QDate(2001, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
    const TemplateFilterInputs in{.sort = sort, .deviceName = QStringLiteral("P1")};
    // The input order matches none of the expected ones, so a list returned unsorted fails in each
    // row.
    QCOMPARE(namesOf(filterModel({apple, cherry, banana}, in)), names);
  }

  void sizeComparison_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<bool>("match");
    QTest::newRow("exact") << "40.0x30.0" << QStringList({"40.0x30.0"}) << true;
    // The parts are compared as numbers, not as text: 40 equals 40.0.
    QTest::newRow("written otherwise") << "40x30" << QStringList({"40.0x30.0"}) << true;
    QTest::newRow("no tolerance") << "40.0x30.5" << QStringList({"40.0x30.0"}) << false;
    QTest::newRow("later entry") << "50.0x20.0" << QStringList({"40.0x30.0", "50.0x20.0"}) << true;
    // An entry that merely differs lets the scan go on, as in the row above. One that cannot be
    // split into two numbers ends it with false, even if a match follows.
    QTest::newRow("entry without x ends the scan") << "50.0x20.0" << QStringList({"40.0", "50.0x20.0"}) << false;
    QTest::newRow("not a number") << "40.0xabc" << QStringList({"40.0x30.0"}) << false;
    QTest::newRow("bad entry") << "40.0x30.0" << QStringList({"ax1", "40.0x30.0"}) << false;
    QTest::newRow("three parts") << "1x2x3" << QStringList({"1x2"}) << false;
  }
  void sizeComparison() {
    QFETCH(QString, size);
    QFETCH(QStringList, list);
    QFETCH(bool, match);
    QCOMPARE(compareSizeWithList(size, list), match);
  }

  // A whole number keeps one decimal and small ones are written out, 0.001 and not 1e-3. The
  // filter's size strings have this same form.
  void sizeTexts() {
    QCOMPARE(templateSizeText(40, 30), QString("40.0x30.0"));
    QCOMPARE(templateSizeText(62.5, 29), QString("62.5x29.0"));
    QCOMPARE(templateSizeText(0.1, 1e-3), QString("0.1x0.001"));
  }

  // The filter's own operations: sizes toggle or stay, OK remembers, the
  // mask puts the remembered filter back, a new printer model clears both.
  void filterOperations() {
    TemplateFilterViewModel f;
    f.selectName(QStringLiteral("AbC"));
    QCOMPARE(f.state().searchName, QString("abc"));
    f.selectSize("1.0x2.0");
    f.selectSize("3.0x4.0");
    // With false an already chosen size stays, once and in its place. The call without it further
    // down toggles the size off.
    f.selectSize("1.0x2.0", false);
    QCOMPARE(f.state().sizeList, QStringList({"1.0x2.0", "3.0x4.0"}));
    f.selectSize("1.0x2.0");
    QCOMPARE(f.state().sizeList, QStringList({"3.0x4.0"}));
    f.setSort(3);
    QCOMPARE(f.sortImgName(), QString("assets/icons/name_ztoa@3x.png"));
    f.updateLast();
    QCOMPARE(f.title(), QString("3.0x4.0"));
    // title() reads the remembered filter, so neither this nor the new sort order changes it;
    // useLast() then brings back both the size and sort 3.
    f.cleanSizeList();
    f.setSort(1);
    QCOMPARE(f.title(), QString("3.0x4.0"));
    f.useLast();
    QCOMPARE(f.state(), f.last());
    QCOMPARE(f.state().sort, 3);
    f.cleanAllData();
    QCOMPARE(f.state(), TemplateDataFilterModel());
    QCOMPARE(f.last(), TemplateDataFilterModel());
    QCOMPARE(f.sortImgName(), QString("assets/icons/time_down@3x.png"));
    QCOMPARE(sortImageOf(1), QString("assets/icons/time_up@3x.png"));
    QCOMPARE(sortImageOf(2), QString("assets/icons/name_atoz@3x.png"));
    // A value outside the known orders gets the same picture as the cleared filter.
    QCOMPARE(sortImageOf(-4), QString("assets/icons/time_down@3x.png"));

    // Same sizes in another order are another filter.
    QVERIFY(TemplateDataFilterModel().copyWith({.sizeList = QStringList{"a", "b"}}) !=
            TemplateDataFilterModel().copyWith({.sizeList = QStringList{"b", "a"}}));
  }

  // The batch-upload selection over the filtered list, and deleting.
  void selectionAndDelete() {
    TempBoxes boxes;
    TemplateLibraryScope ref({});
    QList<TemplateModel> stored;
    for (int i = 0; i < 3; ++i) {
      // The device is empty because this scope has no printer: without a model, a template for one
      // named model would be filtered out.
      TemplateModel t = sized(QStringLiteral("t%1").arg(i), 40, 30, "");
      // Pads the number with zeros to 40 digits, so i = 0 gives 39 zeros and a 1.
      t.localDirectoryName = QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0'));
      if (i == 2) t.ribbonData = ribbonDataText({excelElement("x.csv")});
      boxes.kesto().addTemplateModel(t);
      stored << t;
      QVERIFY(QDir().mkpath(QDir(ref.services().templateDir()).filePath(t.localDirectoryName)));
    }
    TemplateLocalDataViewModel& local = ref.local();
    QCOMPARE(local.state().size(), 3);
    TemplateSelectStream* stream = local.createStreamController();
    QList<QStringList> pushed;
    connect(stream, &TemplateSelectStream::selection, this, [&](const QStringList& ids) { pushed << ids; });

    local.addSelectId(stored[0].localDirectoryName);
    QCOMPARE(local.selectModels().size(), 1);
    local.selectAllId(true);  // the spreadsheet-bound one does not count
    QCOMPARE(local.selectedIds().size(), 2);
    // True leaves spreadsheet-bound templates out of the count, so 2 of 2 are selected. False
    // counts them too, and 2 of 3 is not all.
    QVERIFY(local.selectAll(true));
    QVERIFY(!local.selectAll(false));
    local.selectAllId(true);  // all selected: the selection empties
    QVERIFY(local.selectedIds().isEmpty());
    // One push for each change: one id after addSelectId, two after the first selectAllId, none
    // after the second.
    QCOMPARE(pushed.size(), 3);
    QCOMPARE(pushed[1].size(), 2);

    // Deleting: the program's folder goes with the record; a folder name
    // the program did not make is never touched.
    deleteLocalTemplate(ref.services(), stored[0]);
    QVERIFY(!QDir(QDir(ref.services().templateDir()).filePath(stored[0].localDirectoryName)).exists());
    QVERIFY(!boxes.kesto().checkHasTemplateModel(stored[0].localDirectoryName));
    QVERIFY(QDir(ref.services().templateDir()).mkpath("keep"));
    TemplateModel odd = sized("odd", 1, 1);
    odd.localDirectoryName = QStringLiteral("../keep");
    boxes.kesto().addTemplateModel(odd);
    deleteLocalTemplate(ref.services(), odd);
    QVERIFY(!boxes.kesto().checkHasTemplateModel(odd.localDirectoryName));
    QVERIFY(QDir(QDir(ref.services().templateDir()).filePath("keep")).exists());
    deleteLocalTemplate(ref.services(), sized("nameless", 1, 1));
    local.reloadData();
    // Three records less the deleted one. The odd record was added and removed again, and the
    // nameless template was never stored.
    QCOMPARE(local.state().size(), 2);
  }
};

ZANTRO_TEST(TemplateFilterTest)
#include "test_template_filter.moc"
