// The table's property panel with real clicks and keys on a virtual clock,
// over a real document: what each control stores and when it records.
#include "app/controls/input_num_widget.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/tool_buttons.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/chrome/panel_controls.h"
#include "app/pages/edit/elements/table/table_panel.h"
#include "app/pages/edit/elements/text/font_picker.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"
#include "table/table_fixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace tabletest;

namespace {

struct PanelBench {
  explicit PanelBench(const TableRibbonModel& t) : board(t) {
    context.allRibbon = board.doc.allRibbon();
    context.scope = &board.doc;
    context.global = &EditGlobalScope::instance();
    context.ribbon = board.element;
    panel = editTableToolWidget(context);
    panel->setParent(win.root.get());
    panel->setGeometry(20, 20, 420, 1400);
    elsewhere = new QLineEdit(win.root.get());
    elsewhere->setGeometry(700, 20, 200, 30);
    panel->show();
    elsewhere->show();
    win.root->activateWindow();
    (void)QTest::qWaitForWindowActive(win.root.get(), ::ztest::kWaitMs);
    settle();
  }
  int steps() { return int(board.doc.allRibbon()->recordProvider().state().size()); }
  TableRibbonModel saved() { return savedTable(board.element); }
  InputQty* number(const QString& name) {
    auto* w = panel->findChild<InputNumWidget*>(name);
    return w ? w->qty() : nullptr;
  }
  void enter(const QString& name, const QString& text) {
    QLineEdit* field = number(name)->field();
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  void click(const QString& name) {
    auto* w = panel->findChild<QWidget*>(name);
    QVERIFY2(w, qPrintable(name));
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
  }
  void settle(qint64 ms = 0) {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QPlainTextEdit* content() {
    auto* box = panel->findChild<QWidget*>(QStringLiteral("tableContent"));
    auto* input = box ? box->findChild<TextInputBox*>() : nullptr;
    return input && box->isVisible() ? input->editor() : nullptr;
  }
  FontSelectButton* fontButton() { return panel->findChild<FontSelectButton*>(); }
  KeyboardInEditorBoardFocus& keys() { return EditGlobalScope::instance().keyboardFocus(); }
  QString mergeTitle() {
    auto* b = panel->findChild<CaptionButton*>(QStringLiteral("mergeButton"));
    return b ? b->shownText() : QString();
  }

  ztest::LayerWindow win;
  TableBoard board;
  RibbonPanelContext context;
  QWidget* panel = nullptr;
  QLineEdit* elsewhere = nullptr;
};

// The stored value of the first cell that the named input changes.
double heldValue(const TableRibbonModel& t, const QString& input) {
  const TableDetailRibbonModel& c = t.dataArray[0][0];
  if (input == QLatin1String("columnWidth")) return c.contentW;
  if (input == QLatin1String("rowHeight")) return c.contentH;
  if (input == QLatin1String("fontSize")) return c.fontSize;
  return c.lineSpacing;
}

}  // namespace

class TablePanelTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  TablePanelTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Entered values and what is stored, and whether an undo step follows at
  // once: an unchanged value records nothing.
  void sizeInputs_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("boardW");
    QTest::addColumn<double>("contentW");
    QTest::addColumn<int>("newSteps");
    QTest::newRow("border 0.3 stores 0.4, one step") << "lineWidth" << "0.3" << 0.4 << 15.0 << 1;
    QTest::newRow("border 0.4 over 0.4: nothing") << "lineWidth" << "0.4" << 0.4 << 15.0 << 0;
    QTest::newRow("border 1.0") << "lineWidth" << "1.0" << 1.0 << 15.0 << 1;
    QTest::newRow("column 15 over 15.0: nothing") << "columnWidth" << "15" << 0.4 << 15.0 << 0;
    QTest::newRow("column 20") << "columnWidth" << "20" << 0.4 << 20.0 << 1;
  }
  void sizeInputs() {
    QFETCH(QString, input);
    QFETCH(QString, typed);
    QFETCH(double, boardW);
    QFETCH(double, contentW);
    QFETCH(int, newSteps);
    PanelBench b(makeTableModel());
    const int before = b.steps();
    b.enter(input, typed);
    b.settle();  // a step at once still comes in a later turn
    QCOMPARE(b.saved().boardW, boardW);
    QVERIFY(near(b.saved().dataArray[0][0].contentW, contentW));
    QCOMPARE(b.steps(), before + newSteps);
    // The element always has its grid's size.
    QVERIFY(near(b.board.geometry().width, b.board.vm->getTableSize(0).width()));
  }

  // Rows and columns: appends and deletions record at once; a one-row
  // table's delete-row does nothing; the 21st row shows the toast.
  void structureButtons() {
    PanelBench b(gridTable(1, 2));
    int before = b.steps();
    b.click(QStringLiteral("deleteRow"));
    b.settle();
    QCOMPARE(b.steps(), before);
    QCOMPARE(b.saved().dataArray.size(), 1);
    b.click(QStringLiteral("addRow"));
    b.settle();
    QCOMPARE(b.steps(), before + 1);
    QCOMPARE(b.saved().dataArray.size(), 2);
    QVERIFY(near(b.board.geometry().height, 43.2 + 46.4));
    b.click(QStringLiteral("addColumn"));
    b.click(QStringLiteral("deleteColumn"));
    b.settle();
    QCOMPARE(b.steps(), before + 3);
    QCOMPARE(b.saved().dataArray.first().size(), 2);

    PanelBench full(gridTable(20, 1));
    before = full.steps();
    full.click(QStringLiteral("addRow"));
    full.settle();
    QCOMPARE(full.steps(), before);
    QCOMPARE(full.saved().dataArray.size(), 20);
    QCOMPARE(estest::toastKeys(full.win.layer), QStringList{QStringLiteral("Add20rows")});
  }

  // Style toggles record 100 ms later; sizes record at once.
  void undoTiming() {
    PanelBench b(makeTableModel());
    const int before = b.steps();
    b.click(QStringLiteral("style:bold"));
    b.settle(99);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    const TableRibbonModel kept = b.saved();
    for (const auto& row : kept.dataArray)
      for (const auto& c : row) QVERIFY(c.isBold);  // nothing selected: every cell
    b.enter(QStringLiteral("rowHeight"), QStringLiteral("8"));
    b.settle();
    QCOMPARE(b.steps(), before + 2);
    QVERIFY(near(b.saved().dataArray[2][1].contentH, 8));
  }

  // Holding + or - repeats the step every 80 ms once the press has lasted
  // 500 ms; every repeated step is applied and recorded like a tap, and the
  // release ends the repeat.
  void heldStepRepeats_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("plus");
    QTest::addColumn<double>("expected");
    QTest::addColumn<qint64>("recordMs");
    QTest::newRow("column width up") << "columnWidth" << true << 15.4 << qint64(0);
    QTest::newRow("row height down") << "rowHeight" << false << 4.6 << qint64(0);
    QTest::newRow("font size up, recorded 100 ms later") << "fontSize" << true << 3.4 << qint64(100);
    QTest::newRow("line spacing down, recorded 100 ms later") << "lineSpacing" << false << 0.6 << qint64(100);
  }
  void heldStepRepeats() {
    QFETCH(QString, input);
    QFETCH(bool, plus);
    QFETCH(double, expected);
    QFETCH(qint64, recordMs);
    PanelBench b(makeTableModel());
    const int before = b.steps();
    BuildBtn* button = plus ? b.number(input)->plusButton() : b.number(input)->minusButton();
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    b.settle(BuildBtn::kLongPressMs - 1);
    QCOMPARE(b.steps(), before);
    b.settle(1 + 3 * InputQty::kRepeatMs);  // the first step at 500 ms, three repeats after it
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    b.settle(recordMs);
    QVERIFY2(near(heldValue(b.saved(), input), expected, 1e-9),
             qPrintable(QString::number(heldValue(b.saved(), input))));
    QCOMPARE(b.steps(), before + 4);
    b.settle(1000);
    QVERIFY(near(heldValue(b.saved(), input), expected, 1e-9));
    QCOMPARE(b.steps(), before + 4);
  }

  // The content box with real keys: shown for exactly one selected cell;
  // while it has the focus the board's shortcuts are off and each key
  // reaches the cell without an undo step; leaving it records one step at
  // once and turns the shortcuts on again.
  void contentBoxTyping() {
    PanelBench b(makeTableModel());
    QVERIFY(!b.content());
    b.board.vm->updateSelect(QPointF(130, 50), 0);  // cell [1, 1]
    b.settle();
    QPlainTextEdit* e = b.content();
    QVERIFY(e);
    const int before = b.steps();
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(e->hasFocus());
    QVERIFY(!b.keys().isOn());
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("Tea"));
    b.settle(500);
    QCOMPARE(b.saved().dataArray[1][1].content, QStringLiteral("Tea"));
    QCOMPARE(b.steps(), before);
    QTest::keyClicks(e, QStringLiteral(" cup"));
    b.settle();
    QCOMPARE(b.saved().dataArray[1][1].content, QStringLiteral("Tea cup"));
    QCOMPARE(b.saved().dataArray[0][0].content, makeTableModel().dataArray[0][0].content);
    b.elsewhere->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(b.elsewhere->hasFocus());
    b.settle();
    QCOMPARE(b.steps(), before + 1);
    QVERIFY(b.keys().isOn());
    // Two cells: no box.
    b.board.vm->multiSelect(true);
    b.board.vm->updateSelect(QPointF(10, 10), 0);
    b.settle();
    QVERIFY(!b.content());
  }

  // The font row is the catalog picker: the cell's font by name, and the
  // system font from the list stores an empty name 100 ms later.
  void fontRow() {
    TableRibbonModel t = makeTableModel();
    for (auto& row : t.dataArray)
      for (auto& c : row) c.font = QStringLiteral("Plain Font");
    PanelBench b(t);
    FontSelectButton* font = b.fontButton();
    QVERIFY(font);
    QCOMPARE(font->shownName(), QStringLiteral("   Plain Font"));
    QTest::mouseClick(font, Qt::LeftButton, {}, font->rect().center());
    QWidget* list = b.win.layer->openContent(font->openedTag());
    QVERIFY(list);
    QWidget* system = nullptr;
    QTRY_VERIFY((system = list->findChild<QWidget*>(QStringLiteral("fontRow:0"))) != nullptr);
    if (qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) {
      QVERIFY(b.win.waitSettled());
      QVERIFY(b.win.shot().save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath("table_font_list.png")));
    }
    const int before = b.steps();
    QTest::mouseClick(system, Qt::LeftButton, {}, system->rect().center());
    b.settle(99);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    for (const auto& row : b.saved().dataArray)
      for (const auto& c : row) QCOMPARE(c.font, QString());
    QTRY_VERIFY(b.fontButton() && b.fontButton()->shownName() == QStringLiteral("   System Font"));
  }

  // The merge button: grey "Merge Cells" with fewer than two cells, black
  // with two; after merging it offers to split.
  void mergeButton() {
    TableRibbonModel t = makeTableModel();
    PanelBench b(t);
    QCOMPARE(b.mergeTitle(), QStringLiteral("Merge Cells"));
    b.board.vm->multiSelect(true);
    b.board.vm->updateSelect(QPointF(10, 10), 0);
    b.board.vm->updateSelect(QPointF(130, 50), 0);
    b.settle();
    const int before = b.steps();
    b.click(QStringLiteral("mergeButton"));
    b.settle();
    QCOMPARE(b.steps(), before + 1);
    QCOMPARE(b.saved().dataArray[0][0].joinModelPosition.size(), 4);
    QCOMPARE(b.mergeTitle(), QStringLiteral("Split Cells"));
    b.click(QStringLiteral("mergeButton"));
    b.settle();
    QVERIFY(b.saved().dataArray[0][0].joinModelPosition.isEmpty());
  }
};

ZANTRO_TEST(TablePanelTest)
#include "test_table_panel.moc"
