/*
 * Drives IndexPageVM2 with short scripts of text steps and compares its page count, current page,
 * range, print total and spreadsheet index with a table. sequences() builds a new object from the
 * row count of each table row, runs the steps through apply() in their written order and compares
 * once at the end, so no state passes between rows. Order counts within a script, because a step
 * works on what earlier ones left. A last test covers the range list and the change signal.
 */
#include "app/pages/print/index_page_vm.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

// The page range of a print panel: one table of operation sequences and
// what the state and the run's pages are after them.
class IndexPageVMTest : public QObject {
  Q_OBJECT

  // Steps: "copies N", "next", "pre", "first", "last", "min N", "max N",
  // "all", "once", "custom", "header off", "show N".
  static void apply(IndexPageVM2& vm, const QStringList& steps) {
    // A step is split at its space into a verb and an optional argument: "min 3" gives n = 3,
    // while "next" and "header off" give 0, which their branches ignore.
    for (const QString& step : steps) {
      const QStringList w = step.split(' ');
      const qint64 n = w.size() > 1 ? w[1].toLongLong() : 0;
      if (w[0] == "copies")
        vm.updateTotalPage(n);
      else if (w[0] == "next")
        vm.next();
      else if (w[0] == "pre")
        vm.pre();
      else if (w[0] == "first")
        vm.indexFirst();
      else if (w[0] == "last")
        vm.indexLast();
      else if (w[0] == "min")
        vm.updateMixRange(n);
      else if (w[0] == "max")
        vm.updateMaxRange(n);
      else if (w[0] == "all") {
        // This choice takes two calls, the type first and then the range. "once" and "custom" make
        // the type call alone, so their range comes from the page or the bounds already held.
        vm.updatePrintType(PrintRangeType::all);
        vm.updateAllRange();
      } else if (w[0] == "once")
        vm.updatePrintType(PrintRangeType::once);
      else if (w[0] == "custom")
        vm.updatePrintType(PrintRangeType::custom);
      else if (w[0] == "header")
        vm.setFirstRowSelected(w[1] != "off");
      else if (w[0] == "show")
        vm.updateIndex(n);
      else
        QFAIL(qPrintable("unknown step " + step));
    }
  }

 private slots:
  void sequences_data() {
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("docHasExcel");
    QTest::addColumn<qint64>("pagex");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<QList<qint64>>("range");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("excelIndex");
    using L = QList<qint64>;
    QTest::newRow("first state") << qint64(0) << QStringList{} << false << qint64(1) << qint64(1) << L{1} << qint64(1)
                                 << qint64(1);
    // With 0 rows the copies themselves are the pages, so 3 copies give pages 1 to 3 and a total
    // of 3.
    QTest::newRow("copies 3, no binding") << qint64(0) << QStringList{"copies 3"} << false << qint64(3) << qint64(1)
                                          << L{1, 2, 3} << qint64(3) << qint64(1);
    // With rows the pages are the rows and the copies multiply the total: 5 pages x 2 copies = 10.
    QTest::newRow("5 rows, 2 copies, all") << qint64(5) << QStringList{"copies 2"} << true << qint64(5) << qint64(1)
                                           << L{1, 2, 3, 4, 5} << qint64(10) << qint64(1);
    QTest::newRow("once on page 4, spreadsheet") << qint64(5) << QStringList{"copies 2", "show 4", "once"} << true
                                                 << qint64(5) << qint64(4) << L{4} << qint64(2) << qint64(4);
    // The total is 1 although 5 copies are set: without rows the copies are page numbers, and one
    // of them is picked.
    QTest::newRow("once on page 4, plain") << qint64(0) << QStringList{"copies 5", "show 4", "once"} << false
                                           << qint64(5) << qint64(4) << L{4} << qint64(1) << qint64(4);
    // Crossing bounds collapse to one page instead of an empty range: after max 2, min 3 is held
    // at 2. The next row mirrors it, with max 1 held at the lower bound 2.
    QTest::newRow("lower bound above upper") << qint64(5) << QStringList{"max 2", "min 3", "custom"} << true
                                             << qint64(5) << qint64(1) << L{2} << qint64(1) << qint64(1);
    QTest::newRow("upper bound below lower") << qint64(5) << QStringList{"min 2", "max 1", "custom"} << true
                                             << qint64(5) << qint64(1) << L{2} << qint64(1) << qint64(1);
    // Three pages x 2 copies = 6. The current page stays 1 although it lies outside the range 2 to
    // 4.
    QTest::newRow("custom 2 to 4 of 5 rows, 2 copies")
        << qint64(5) << QStringList{"copies 2", "custom", "min 2", "max 4"} << true << qint64(5) << qint64(1)
        << L{2, 3, 4} << qint64(6) << qint64(1);
    QTest::newRow("pre on page 1") << qint64(0) << QStringList{"copies 3", "pre"} << false << qint64(3) << qint64(1)
                                   << L{1, 2, 3} << qint64(3) << qint64(1);
    QTest::newRow("next on the last page") << qint64(0) << QStringList{"copies 3", "last", "next"} << false << qint64(3)
                                           << qint64(3) << L{1, 2, 3} << qint64(3) << qint64(3);
    QTest::newRow("no header row: page 1 is row 0") << qint64(4) << QStringList{"header off"} << true << qint64(4)
                                                    << qint64(1) << L{1, 2, 3, 4} << qint64(4) << qint64(0);
    // Before the last step the page is 2 and the bounds are 2 and 3; "copies 4" brings back page 1
    // and the full range 1 to 4.
    QTest::newRow("copies reset the page and bounds, keep the choice")
        << qint64(0) << QStringList{"copies 6", "custom", "min 2", "max 3", "next", "copies 4"} << false << qint64(4)
        << qint64(1) << L{1, 2, 3, 4} << qint64(4) << qint64(1);
    QTest::newRow("all reads the copies whatever the bounds")
        << qint64(0) << QStringList{"copies 4", "max 2", "all"} << false << qint64(4) << qint64(1) << L{1, 2, 3, 4}
        << qint64(4) << qint64(1);
  }
  void sequences() {
    QFETCH(qint64, rows);
    QFETCH(QStringList, steps);
    QFETCH(bool, docHasExcel);
    QFETCH(qint64, pagex);
    QFETCH(qint64, index);
    QFETCH(QList<qint64>, range);
    QFETCH(qint64, total);
    QFETCH(qint64, excelIndex);
    IndexPageVM2 vm(rows);
    apply(vm, steps);
    QCOMPARE(vm.pagex(), pagex);
    QCOMPARE(vm.getState().index, index);
    QCOMPARE(vm.getSerialIndex(), index);
    QCOMPARE(vm.getPrintRange(), range);
    QCOMPARE(vm.getPrintTotal(docHasExcel), total);
    QCOMPARE(vm.getExcelIndex(), excelIndex);
  }

  void rangeListAndNotices() {
    IndexPageVM2 vm(0);
    QCOMPARE(vm.updatePrintRangeIndexes(4, 3), QList<qint64>{});
    // Both ends are included. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    QCOMPARE(vm.updatePrintRangeIndexes(2, 4), (QList<qint64>{2, 3, 4}));
    QSignalSpy spy(&vm, &IndexPageVM2::changed);
    vm.updateIndex(1);  // equal state: still published
    vm.updateCurrentIdx(0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(vm.getState().currentIndex, 0);
    QCOMPARE(enumText(PrintRangeType::custom), QStringLiteral("PrintRangeType.custom"));
  }
};

ZANTRO_TEST(IndexPageVMTest)
#include "test_index_page_vm.moc"
