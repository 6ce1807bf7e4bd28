// The table in the program's window: a table with a merged area, an
// inverse cell and two selected cells, its panel beside the board. With
// ZANTRO_GALLERY_DIR set, the screen is saved there.
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

#include <QDir>

using namespace tabletest;

namespace {

// Drives the whole application window through one pass: open a label holding a styled 3 x 3 table,
// tap the table so that its panel appears, pick two cells, then grab the window. The taps go
// through the canvas as real mouse events, while the press timing runs on the virtual clock, so
// each tap counts only after that clock is advanced.
TableRibbonModel screensTable() {
  TableRibbonModel t = withMerge(gridTable(3, 3), 0, 0, 0, 1, QStringLiteral("Merged"));
  t.x = 6;
  t.y = 6;
  t.dataArray[1][2] = t.dataArray[1][2].copyWith({.antiWhite = true});
  t.dataArray[1][2].content = QStringLiteral("Inverse");
  t.dataArray[2][0].isBold = true;
  t.dataArray[2][1].isUnderline = true;
  return t;
}

}  // namespace

class TableScreensTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  TableScreensTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Pending deferred deletes run first, so those objects are destroyed while the edit scope still
  // exists.
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  void boardAndPanel() {
    // Declared before the view, which keeps a pointer to it, so it is destroyed after the view.
    AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
    MyApp view{&scope};
    view.resize(1600, 1000);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs);
    editorBoards().addEditorModel(estest::labelTemplate({tableWrapper(screensTable())}, 60, 40));
    EditGlobalScope::instance().homeSwitch().showHome(false);
    // Lets the window react to the new board and the switch away from home before its page is
    // looked up.
    QCoreApplication::processEvents();
    OpenBoard& doc = *editorBoards().currentBoard();
    board::BoardPage* page = view.editorArea()->findChild<OpenBoardStack*>()->pageOf(&doc);
    board::BoardCanvas* canvas = page->canvas();
    const RibbonElementPtr table = doc.allRibbon()->state().front();

    const QPointF origin = table->location().state().getRect().topLeft();
    // Cell positions are dots from the table's top-left corner; toWidget turns them into canvas
    // pixels.
    const QPoint at = canvas->toWidget(origin + QPointF(60, 100)).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    // processEvents alone does not deliver these deferred deletes, so they are flushed explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto* host = page->findChild<RibbonToolHost*>();
    QVERIFY(host);
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    QVERIFY(host->findChild<QWidget*>(QStringLiteral("editTableToolWidget")));

    // Two cells picked in multi-select mode: [2, 0] and the inverse [1, 2].
    const auto vm = tableViewModel(doc.scope(), table);
    vm->multiSelect(true);
    // Columns start at 0, 123.2 and 246.4, rows at 0, 43.2 and 86.4: (60, 100) falls in column 0,
    // row 2, and (300, 60) in column 2, row 1.
    for (const QPointF p : {QPointF(60, 100), QPointF(300, 60)}) {
      const QPoint tap = canvas->toWidget(origin + p).toPoint();
      QTest::mousePress(canvas, Qt::LeftButton, {}, tap);
      QTest::mouseRelease(canvas, Qt::LeftButton, {}, tap);
      AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    }
    QCoreApplication::processEvents();
    QCOMPARE(vm->getLastState().selectList.size(), 2);
    // Real time, unlike the clock advances above.
    QTest::qWait(300);
    // Grabbed even when nothing is saved, so the window is painted on every run.
    const QImage shot = view.grab().toImage();
    if (qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR"))
      QVERIFY(shot.save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath("table_board_panel.png")));
  }
};

ZANTRO_TEST(TableScreensTest)
#include "test_table_screens.moc"
