// The paged grid over its paging list: which state shows, which pages are
// asked for and when, and that a page of a superseded request never lands.
#include "app/controls/paged_grid.h"
#include "app/core/app_timer.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <stdexcept>

namespace {

using Ints = PagingController<int>;

// A page of `count` entries numbered from `first`, after `delayMs` of the
// virtual clock; a count of -1 fails it instead, -2 throws (a loader's fault).
QCoro::Task<Ints::PageOutcome> delayedPage(qint64 delayMs, int first, int count, std::optional<qint64> next) {
  if (delayMs > 0) co_await appDelay(delayMs);
  if (count == -2) throw std::logic_error("a loader's fault");
  if (count < 0) co_return CloudFailure{CloudFailureKind::badReply, 200, 0, QStringLiteral("page failed")};
  Ints::Page page;
  for (int i = 0; i < count; ++i) page.items << first + i;
  page.nextKey = next;
  co_return page;
}

QWidget* numberCell(const Ints& list, int index, QWidget* parent) {
  auto* l = new QLabel(QString::number(list.items().at(index)), parent);
  l->setObjectName(QStringLiteral("cell"));
  return l;
}

}  // namespace

class PagedGridTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // What the grid shows for each outcome of the first page.
  void statesOfTheFirstPage_data() {
    QTest::addColumn<int>("count");  // -1: the page fails
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("shown");
    QTest::newRow("entries") << 5 << false << int(PagedGrid::Shown::cells);
    QTest::newRow("none") << 0 << false << int(PagedGrid::Shown::empty);
    QTest::newRow("none while busy") << 0 << true << int(PagedGrid::Shown::loading);
    QTest::newRow("failure") << -1 << false << int(PagedGrid::Shown::error);
    QTest::newRow("a loader that throws") << -2 << false << int(PagedGrid::Shown::error);
  }
  void statesOfTheFirstPage() {
    QFETCH(int, count);
    QFETCH(bool, busy);
    QFETCH(int, shown);
    Ints list;
    QList<qint64> asked;
    list.setLoader([&](qint64 key) {
      asked << key;
      return delayedPage(200, 1, count, std::nullopt);
    });
    PagedGridOptions o;
    o.busyWhenEmpty = [busy] { return busy; };
    PagedGrid grid(
        &list, [&](int i, QWidget* p) { return numberCell(list, i, p); }, o);
    QCOMPARE(grid.shown(), PagedGrid::Shown::loading);
    QVERIFY(asked.isEmpty());  // nothing until the grid shows
    grid.resize(600, 400);
    grid.show();
    QTRY_COMPARE(asked, QList<qint64>{1});
    QCOMPARE(grid.shown(), PagedGrid::Shown::loading);
    AppTimer::instance().advance(200);
    QTRY_COMPARE(int(grid.shown()), shown);
    QCOMPARE(grid.cellCount(), std::max(count, 0));
    QCOMPARE(asked, QList<qint64>{1});
    if (count < 0) {
      // The failure note asks for the page again on a tap.
      QVERIFY(grid.stateWidget());
      QWidget* note = grid.stateWidget()->findChild<QWidget*>();
      QVERIFY(note);
      QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
      QTRY_COMPARE(asked, (QList<qint64>{1, 1}));
      QCOMPARE(grid.shown(), PagedGrid::Shown::loading);
      AppTimer::instance().advance(200);
      QTRY_COMPARE(grid.shown(), PagedGrid::Shown::error);
    }
  }

  // Cells at most 120 wide with 10 between them fill the width.
  void cellsFillTheWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("cellWidth");
    QTest::newRow("960 wide") << 960 << 8 << 111;  // (960 - 70) / 8
    QTest::newRow("250 wide") << 250 << 2 << 120;
    QTest::newRow("narrower than a cell") << 60 << 1 << 60;
  }
  void cellsFillTheWidth() {
    QFETCH(int, width);
    QFETCH(int, columns);
    QFETCH(int, cellWidth);
    Ints list;
    list.setLoader([](qint64) { return delayedPage(0, 0, 12, std::nullopt); });
    PagedGrid grid(&list, [&](int i, QWidget* p) { return numberCell(list, i, p); });
    grid.resize(width, 1000);
    grid.show();
    QTRY_COMPARE(grid.cellCount(), 12);
    QCOMPARE(grid.columns(), columns);
    QCOMPARE(grid.cellSize(), QSize(cellWidth, cellWidth));
    QCOMPARE(grid.cell(columns)->geometry().topLeft(), QPoint(0, cellWidth + 10));
  }

  // In a right-to-left interface a row reads from the right: the first
  // cell is the rightmost, and a switch of direction moves the cells over.
  void rowsReadFromTheRightInRightToLeft() {
    Ints list;
    list.setLoader([](qint64) { return delayedPage(0, 0, 5, std::nullopt); });
    PagedGrid grid(&list, [&](int i, QWidget* p) { return numberCell(list, i, p); });
    grid.resize(250, 1000);  // two columns of 120 with 10 between
    grid.show();
    QTRY_COMPARE(grid.cellCount(), 5);
    QCOMPARE(grid.cell(0)->geometry(), QRect(0, 0, 120, 120));
    QCOMPARE(grid.cell(1)->geometry(), QRect(130, 0, 120, 120));
    grid.setLayoutDirection(Qt::RightToLeft);
    QCOMPARE(grid.cell(0)->geometry(), QRect(130, 0, 120, 120));
    QCOMPARE(grid.cell(1)->geometry(), QRect(0, 0, 120, 120));
    QCOMPARE(grid.cell(4)->geometry(), QRect(130, 260, 120, 120));
    grid.setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(grid.cell(4)->geometry(), QRect(0, 260, 120, 120));
  }

  // The next page is asked for when the grid is scrolled to its end, and
  // nothing after the last page.
  void nextPageWhenScrolledToTheEnd() {
    Ints list;
    QList<qint64> asked;
    list.setLoader([&](qint64 key) {
      asked << key;
      const bool last = key == 2;
      return delayedPage(0, int(key) * 100, 40, last ? std::nullopt : std::optional<qint64>(key + 1));
    });
    PagedGrid grid(&list, [&](int i, QWidget* p) { return numberCell(list, i, p); });
    grid.resize(400, 300);
    grid.show();
    QTRY_COMPARE(grid.cellCount(), 40);
    QTest::qWait(50);
    QCOMPARE(asked, QList<qint64>{1});  // the end is far below
    QScrollBar* bar = grid.scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    QTest::qWait(50);
    QCOMPARE(asked, QList<qint64>{1});
    bar->setValue(bar->maximum());
    QTRY_COMPARE(grid.cellCount(), 80);
    QCOMPARE(asked, (QList<qint64>{1, 2}));
    QCOMPARE(list.status(), PagingList::Status::ended);
    bar->setValue(bar->maximum());
    QTest::qWait(50);
    QCOMPARE(asked, (QList<qint64>{1, 2}));
    QCOMPARE(qobject_cast<QLabel*>(grid.cell(79))->text(), QString("239"));
  }

  // A restart while a page is on its way: the old page's entries never land,
  // whether it arrives before or after the new first page.
  void supersededPageNeverLands_data() {
    QTest::addColumn<int>("oldDelay");
    QTest::addColumn<int>("newDelay");
    QTest::newRow("old arrives first") << 100 << 300;
    QTest::newRow("old arrives last") << 500 << 100;
  }
  void supersededPageNeverLands() {
    QFETCH(int, oldDelay);
    QFETCH(int, newDelay);
    Ints list;
    int source = 1;  // what the list shows: the entries count from source * 1000
    list.setLoader(
        [&](qint64) { return delayedPage(source == 1 ? oldDelay : newDelay, source * 1000, 3, std::nullopt); });
    PagedGrid grid(&list, [&](int i, QWidget* p) { return numberCell(list, i, p); });
    grid.resize(400, 300);
    grid.show();
    QTRY_COMPARE(list.status(), PagingList::Status::loading);
    source = 2;
    list.refresh();
    QTRY_COMPARE(list.status(), PagingList::Status::loading);  // the grid asked the new first page
    AppTimer::instance().advance(600);
    QTRY_COMPARE(list.status(), PagingList::Status::ended);
    QTest::qWait(20);
    QCOMPARE(list.items(), (QList<int>{2000, 2001, 2002}));
    QCOMPARE(grid.cellCount(), 3);
    QCOMPARE(qobject_cast<QLabel*>(grid.cell(0))->text(), QString("2000"));
  }

  // Replacing the entries builds the cells again; extending keeps them.
  void replacedEntriesRebuildTheCells() {
    Ints list;
    list.setLoader([](qint64 key) {
      return delayedPage(0, int(key) * 10, 2, key < 2 ? std::optional<qint64>(key + 1) : std::nullopt);
    });
    int built = 0;
    PagedGrid grid(&list, [&](int i, QWidget* p) {
      ++built;
      return numberCell(list, i, p);
    });
    grid.resize(400, 300);
    grid.show();
    QTRY_COMPARE(grid.cellCount(), 4);  // both pages fit: the second is asked at once
    QCOMPARE(built, 4);
    list.setItems({10, 99});
    QCOMPARE(grid.cellCount(), 2);
    QCOMPARE(built, 6);
    QCOMPARE(qobject_cast<QLabel*>(grid.cell(1))->text(), QString("99"));
  }
};

ZANTRO_TEST(PagedGridTest)
#include "test_paged_grid.moc"
