// The table on a real board with real pointer and key events: a double
// click edits the tapped cell (or its merged area) in place, a handle drag
// spreads over the columns, and both end in one undo step.
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/render/board_geometry.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

using namespace tabletest;
using board::BoardCanvas;

namespace {

// The editor area with one template open, 1600 x 1000.
struct TableOpened {
  EditGlobalScope& global = EditGlobalScope::instance();
  std::unique_ptr<KeyboardListenerWidget> area;
  OpenBoardStack* stack = nullptr;

  explicit TableOpened(const TemplateModel& t) {
    global.homeSize().update(QSizeF(1600, 1000));
    area.reset(buildEditorArea(global));
    stack = area->findChild<OpenBoardStack*>();
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(t);
    global.homeSwitch().showHome(false);
    area->show();
    area->activateWindow();
    (void)QTest::qWaitForWindowActive(area.get(), ::ztest::kWaitMs);
  }
  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  EditAllRibbon& list() const { return *board().allRibbon(); }
  BoardCanvas* canvas() const { return stack->pageOf(&board())->canvas(); }
  RibbonElementPtr table() const { return list().state().front(); }
  std::shared_ptr<EditTableRibbonViewModel> vm() const { return tableViewModel(board().scope(), table()); }
  // A point of the table's unturned frame on the canvas widget.
  QPoint at(QPointF inTable) const {
    return canvas()->toWidget(table()->location().state().getRect().topLeft() + inTable).toPoint();
  }
  void press(QPoint p) const { QTest::mousePress(canvas(), Qt::LeftButton, {}, p); }
  void release(QPoint p) const { QTest::mouseRelease(canvas(), Qt::LeftButton, {}, p); }
  void move(QPoint p) const {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), canvas()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas(), &e);
  }
  void tap(QPoint p) const {
    press(p);
    release(p);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
  }
  void doubleTap(QPoint p) const {
    press(p);
    release(p);
    press(p);
    release(p);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QCoreApplication::processEvents();
  }
  int steps() const { return int(list().recordProvider().state().size()); }
  void settle(qint64 ms = 10) const {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

// Cell (column x, row y) of the table on the window; a merged area's
// anchor covers the whole area.
QRect tableCellOnWindow(const TableOpened& o, QPoint cell) {
  TableTool::spanMergedCells(o.vm()->cellGrid);
  QRectF r = o.vm()->getTableCellSize()[cell.y()][cell.x()];
  if (const EZITableCell c = o.vm()->cellAt(cell.y(), cell.x()); c && c->isJoined && c->joinModel)
    r.setSize(QSizeF(c->joinModel->width, c->joinModel->height));
  const QRectF onCanvas = o.canvas()->toWidget(r.translated(o.table()->location().state().getRect().topLeft()));
  return QRect(o.canvas()->mapTo(o.area.get(), onCanvas.topLeft().toPoint()), onCanvas.size().toSize());
}

InputTextField* openTableField(const TableOpened& o, qint64 tag) {
  auto* f = qobject_cast<board::TableCellInputField*>(o.canvas()->inPlaceEditor(tag));
  return f ? f->field() : nullptr;
}

TemplateModel tableTemplate(const TableRibbonModel& t) { return estest::labelTemplate({tableWrapper(t)}, 70, 50); }

}  // namespace

class TableBoardTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Double click into a merged area: the field shows the area's text;
  // typing changes nothing the board or undo see; a click outside publishes
  // it with one undo step and ends in-place editing.
  void editMergedAreaInPlace() {
    TableOpened o(tableTemplate(withMerge(gridTable(3, 3), 0, 1, 1, 2, "m")));
    const QPoint inArea = o.at(QPointF(300, 60));  // cell [1, 2], inside the area
    o.tap(inArea);                                 // selects the element
    o.doubleTap(inArea);
    QVERIFY(o.table()->doubleTap().state());
    QCOMPARE(o.vm()->getLastState().selectList, (QList<QList<qint64>>{{0, 1}}));
    auto* field = o.canvas()->findChild<InputTextField*>(QStringLiteral("tableCellField"));
    QVERIFY(field);
    QCOMPARE(field->input()->text(), QStringLiteral("m"));
    // Over the area's top-left corner.
    const QPoint corner = o.at(QPointF(123.2, 0));
    QVERIFY2(
        (field->pos() - corner).manhattanLength() <= 2,
        qPrintable(QStringLiteral("%1,%2 vs %3,%4").arg(field->x()).arg(field->y()).arg(corner.x()).arg(corner.y())));

    o.settle();
    const int before = o.steps();
    const QString savedBefore = o.table()->getRibbonModel().data;
    field->input()->setFocus(Qt::MouseFocusReason);
    field->input()->end(false);
    QTest::keyClicks(field->input(), QStringLiteral("xy"));
    o.settle(500);
    QCOMPARE(o.table()->getRibbonModel().data, savedBefore);
    QCOMPARE(o.steps(), before);
    QCOMPARE(o.vm()->cellGrid[0][1]->joinModel->text, QStringLiteral("mxy"));

    o.tap(o.canvas()->toWidget(o.table()->location().state().getRect().bottomRight() + QPointF(60, 60)).toPoint());
    o.settle();
    QCOMPARE(savedTable(o.table()).dataArray[0][1].mergeText->content, QStringLiteral("mxy"));
    QCOMPARE(o.steps(), before + 1);
    QVERIFY(!o.table()->doubleTap().state());
    QVERIFY(!o.canvas()->findChild<InputTextField*>(QStringLiteral("tableCellField")));
  }

  // A 3 x 4 table with a merged area, typed into cell after cell, each
  // opened by one click through the window while the previous one is still
  // open: the field covers exactly its cell (the merged area as one), the
  // click commits the open cell and opens the clicked one, and every text
  // lands in its own cell.
  void typeIntoEveryCellByClicking_data() {
    QTest::addColumn<double>("zoom");
    QTest::newRow("fitted") << 0.0;
    QTest::newRow("zoomed in") << 1.3;
  }
  void typeIntoEveryCellByClicking() {
    QFETCH(double, zoom);
    TableOpened o(tableTemplate(withMerge(gridTable(3, 4), 1, 1, 2, 2, "m")));
    if (zoom > 0) o.canvas()->zoomTemplate(zoom);
    o.settle();
    QWindow* window = o.area->windowHandle();
    QVERIFY(window);
    const qint64 tag = o.table()->tag();
    // The cells in reading order; the merged area once, by its anchor.
    QList<QPoint> cells;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        if (!(r >= 1 && r <= 2 && c >= 1 && c <= 2) || (r == 1 && c == 1)) cells << QPoint(c, r);
    const auto clickAt = [&](QPoint inWindow) {
      QTest::mouseClick(window, Qt::LeftButton, {}, inWindow);
      AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
      QCoreApplication::processEvents();
    };
    // Select the table, then open its first cell with a double click.
    const QPoint first = tableCellOnWindow(o, cells[0]).center();
    clickAt(first);
    QTest::mouseClick(window, Qt::LeftButton, {}, first);
    QTest::mouseClick(window, Qt::LeftButton, {}, first);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QCoreApplication::processEvents();
    const int before = o.steps();
    for (qsizetype i = 0; i < cells.size(); ++i) {
      if (i > 0) clickAt(tableCellOnWindow(o, cells[i]).center());
      o.settle();
      QTRY_VERIFY_WITH_TIMEOUT(openTableField(o, tag) && openTableField(o, tag)->isVisible(), 10000);
      InputTextField* field = openTableField(o, tag);
      const QRect want = tableCellOnWindow(o, cells[i]);
      const QRect got(field->mapTo(o.area.get(), QPoint(0, 0)), field->size());
      QVERIFY2((got.topLeft() - want.topLeft()).manhattanLength() <= 1 && std::abs(got.width() - want.width()) <= 1 &&
                   std::abs(got.height() - want.height()) <= 1,
               qPrintable(QStringLiteral("cell %1,%2: field %3,%4 %5x%6, cell %7,%8 %9x%10")
                              .arg(cells[i].y())
                              .arg(cells[i].x())
                              .arg(got.x())
                              .arg(got.y())
                              .arg(got.width())
                              .arg(got.height())
                              .arg(want.x())
                              .arg(want.y())
                              .arg(want.width())
                              .arg(want.height())));
      QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(field->input()), 10000);
      field->input()->selectAll();
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("T%1%2").arg(cells[i].y()).arg(cells[i].x()));
    }
    // A click beside the table commits the last one and ends editing.
    clickAt(o.canvas()->mapTo(
        o.area.get(),
        o.canvas()->toWidget(o.table()->location().state().getRect().bottomRight() + QPointF(30, 30)).toPoint()));
    o.settle();
    QVERIFY(!o.table()->doubleTap().state());
    QVERIFY(!openTableField(o, tag));
    const TableRibbonModel saved = savedTable(o.table());
    for (const QPoint c : cells) {
      const QString want = QStringLiteral("T%1%2").arg(c.y()).arg(c.x());
      const auto& cell = saved.dataArray[c.y()][c.x()];
      QCOMPARE(cell.mergeText ? cell.mergeText->content : cell.content, want);
    }
    QCOMPARE(o.steps(), before + int(cells.size()));
  }

  // A 20-dot drag of the right handle widens each of the two columns by 10
  // and is written back when the drag ends, with one undo step.
  void handleDragSpreads() {
    TableOpened o(tableTemplate(makeTableModel()));
    const QPoint middle = o.at(QPointF(60, 60));
    o.tap(middle);
    o.settle();
    const int before = o.steps();
    const double z = o.canvas()->zoom(), ps = kBoardPointsize();
    const QRectF frame = render::frameBox(o.table()->location().state().getRect(), z, ps);
    const QPoint from =
        o.canvas()->toWidget(render::handleRect(render::Handle::right, frame, z, ps).center()).toPoint();
    const int px = qRound(20 * z);
    // The handle follows from the first movement.
    const QPoint to = from + QPoint(px, 0);
    o.press(from);
    for (int i = 1; i <= 4; ++i) o.move(from + (to - from) * i / 4);
    o.release(to);
    o.settle();
    const double step = px / z / 2;  // what 20 dots are in whole pixels, per column
    const TableRibbonModel saved = savedTable(o.table());
    QVERIFY2(near(saved.dataArray[0][0].contentW, (120 + step) / 8, 1e-6),
             qPrintable(QString::number(saved.dataArray[0][0].contentW)));
    QVERIFY(near(saved.dataArray[0][1].contentW, (120 + step) / 8, 1e-6));
    QVERIFY(near(saved.dataArray[0][0].contentH, 5));
    QCOMPARE(o.steps(), before + 1);
  }
};

ZANTRO_TEST(TableBoardTest)
#include "test_table_board.moc"
