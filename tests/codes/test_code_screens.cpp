// The code elements in the program's window: a board with every kind, the
// barcode panel beside it with its type list open. With ZANTRO_GALLERY_DIR
// set, the screens are saved there.
#include <QPlainTextEdit>
#include "app/controls/button_widget.h"
#include "app/controls/text_input_fields.h"
#include "app/controls/text_localize.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_document.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/codes/code_view_models.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/render/code_painters.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QHelpEvent>
#include <QLayout>
#include <QTest>
#include <QToolTip>

using namespace estest;

namespace {

// Every linear barcode gets the same 34 x 13 mm box, so a caller only places it. The model is
// wrapped in the general element form, whose position is left for the caller to set.
EditRibbonBaseModel screensBarcode(qint64 type, const QString& content, double x, double y) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = x;
  m.y = y;
  m.width = 34;
  m.height = 13;
  m.encodingType = type;
  m.content = content;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

// Unlike screensBarcode this takes the size too, because a PDF417 (type 2) wants a wide box and
// the other kinds a square one.
EditRibbonBaseModel screensQr(qint64 type, const QString& content, double x, double y, double w, double h) {
  QrRibbonModel m = makeQrModel();
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.encodingType = type;
  m.content = content;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

// Nine symbologies in three rows, the four 2-D kinds below them.
TemplateModel screensLabel() {
  // The entries run through types 1 to 9 in order, so the entry at index i has type i + 1. Each
  // content must suit its symbology, or the element would show as one in error.
  const QList<QPair<qint64, QString>> linear{{1, "1234567890"},  {2, "CODE-39"}, {3, "Code93"},
                                             {4, "123-456"},     {5, "1234567"}, {6, "123456789012"},
                                             {7, "12345678901"}, {8, "123456"},  {9, "1234567890123456"}};
  QList<EditRibbonBaseModel> wrappers;
  // Columns are 39 mm apart and rows 17 mm, which leaves gaps of 5 mm and 4 mm between the 34 x 13
  // boxes. For i = 5 the column is 2 and the row 1, so the element stands at (81, 20).
  for (int i = 0; i < linear.size(); ++i)
    wrappers << screensBarcode(linear[i].first, linear[i].second, 3 + (i % 3) * 39, 3 + (i / 3) * 17);
  // These come after the nine barcodes and so get positions 9 to 12. The row starts at 56 mm,
  // below the last barcode row, which ends at 37 + 13 = 50.
  wrappers << screensQr(1, "1234567890", 4, 56, 22, 22) << screensQr(2, "1234567890", 30, 60, 38, 10)
           << screensQr(3, "1234567890", 74, 56, 22, 22) << screensQr(4, "1234567890", 100, 56, 22, 22);
  // Positions follow the list order, and the tests look elements up by these numbers: 0 is Code
  // 128, 9 the QR and 10 the PDF417. Inserting an element earlier in the list shifts them.
  for (int i = 0; i < wrappers.size(); ++i) wrappers[i].position = i;
  return labelTemplate(wrappers, 124, 82);
}

// The program's window with the label open on its board.
struct ScreensWindow {
  // Declared before the view, which takes its address: members are built in this order and
  // destroyed in reverse, so the scope outlives the window. The fixed locale keeps texts
  // independent of the machine.
  AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
  MyApp view{&scope};
  explicit ScreensWindow(const TemplateModel& label = screensLabel()) {
    view.resize(1600, 1000);
    view.show();
    (void)QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs);
    // The board is added only after the window has been shown, then the home screen is hidden and
    // the events are processed, so that page() and the canvas can be used as soon as the
    // constructor returns.
    editorBoards().addEditorModel(label);
    EditGlobalScope::instance().homeSwitch().showHome(false);
    QCoreApplication::processEvents();
  }
  // Dereferences the current board without a check, which relies on the constructor having opened
  // one.
  OpenBoard& doc() const { return *editorBoards().currentBoard(); }
  board::BoardPage* page() const { return view.editorArea()->findChild<OpenBoardStack*>()->pageOf(&doc()); }
};

// Without the variable this does nothing, so the tests need no output folder. QVERIFY returns from
// this helper only: a failed save marks the test as failed, but the calling test carries on.
void screensSave(const QImage& image, const QString& name) {
  if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
  QVERIFY(image.save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(name)));
}

}  // namespace

class CodeScreensTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  CodeScreensTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Objects handed to deleteLater are destroyed here first, while the scope they may still use
  // exists; only then is the scope ended.
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // The pointer resting on a code: one the symbology refuses (or an empty
  // one) tells its trouble, a good one and the bare board tell nothing.
  void codeInErrorTellsOnHover_data() {
    QTest::addColumn<bool>("twoD");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("trouble");
    QTest::newRow("Code 128") << false << qint64(1) << "1234567890" << false;
    // Twelve letters, as long as the twelve digits the board's EAN-13 holds, so it is the kind of
    // character that is refused and not the length.
    QTest::newRow("EAN-13 with letters") << false << qint64(6) << "ABCDEFGHIJKL" << true;
    QTest::newRow("Code 128, not ASCII") << false << qint64(1) << "中文" << true;
    QTest::newRow("QR") << true << qint64(1) << "1234567890" << false;
    QTest::newRow("QR, empty") << true << qint64(1) << "" << true;
  }
  void codeInErrorTellsOnHover() {
    QFETCH(bool, twoD);
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(bool, trouble);
    EditRibbonBaseModel code = twoD ? screensQr(type, content, 10, 10, 22, 22) : screensBarcode(type, content, 10, 10);
    code.position = 0;
    ScreensWindow w(labelTemplate({code}, 80, 50));
    board::BoardCanvas* canvas = w.page()->canvas();
    const QRectF box = w.doc().allRibbon()->state().front()->location().state().getRect();
    // Sends the tooltip event straight to the canvas, so the test need not wait for the hover
    // delay. The result tells whether the event was still accepted after the canvas handled it,
    // which stands for a tip being shown.
    const auto hover = [canvas](QPoint at) {
      QHelpEvent help(QEvent::ToolTip, at, canvas->mapToGlobal(at));
      QApplication::sendEvent(canvas, &help);
      return help.isAccepted();
    };
    // The element's box is in board coordinates, so toWidget must map its centre before it can
    // serve as a pointer position.
    const QPoint on = canvas->toWidget(box.center()).toPoint();
    const QString tip = trouble ? QString::fromUtf8(render::kCodeErrorTip) : QString();
    QCOMPARE(canvas->toolTipAt(on), tip);
    QCOMPARE(hover(on), trouble);
    // Checked only for the rows in trouble: QToolTip holds the text of the last tip shown, so it
    // says nothing about a hover that showed none.
    if (trouble) QCOMPARE(QToolTip::text(), tip);
    const QPoint beside = canvas->toWidget(box.bottomRight() + QPointF(40, 40)).toPoint();
    QCOMPARE(canvas->toolTipAt(beside), QString());
    QVERIFY(!hover(beside));
  }

  void boardAndBarcodePanel() {
    ScreensWindow w;
    MyApp& view = w.view;
    OpenBoard& doc = w.doc();
    // Nine barcodes and four 2-D codes.
    QCOMPARE(doc.allRibbon()->state().size(), 13);
    board::BoardPage* page = w.page();
    board::BoardCanvas* canvas = page->canvas();
    QCoreApplication::processEvents();
    screensSave(view.grab().toImage(), "board_thirteen_codes.png");

    // Selecting the Code 128 element shows its panel with its type.
    const QPoint at =
        canvas->toWidget(doc.allRibbon()->getTapRibbon(0)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    // The canvas decides what a press means after a delay. Moving the application timer by that
    // delay settles it without a real wait; without this step the panel would not be there yet.
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    // Widgets already given up are destroyed now, so the findChild calls below cannot return one
    // that is waiting for its deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto* host = page->findChild<RibbonToolHost*>();
    QVERIFY(host);
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    auto* type = host->findChild<ArrowListButton*>(QStringLiteral("barcodeType"));
    QVERIFY(type);
    QCOMPARE(type->titleView()->shownText().trimmed(), QStringLiteral("Code128"));

    QTest::mouseClick(type, Qt::LeftButton);
    DialogLayer* layer = DialogLayer::instance();
    QVERIFY(layer);
    // The list lives in the dialog layer and not under the button, so it is found through the tag
    // the button keeps for its open list.
    QWidget* list = layer->openContent(type->openedTag());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QWidget* rows = list->findChild<QWidget*>(QStringLiteral("dropDownRows"));
    int entries = 0;
    // Only layout items that hold a widget count as entries; spacers and nested layouts return
    // null here.
    for (int i = 0; i < rows->layout()->count(); ++i) entries += rows->layout()->itemAt(i)->widget() ? 1 : 0;
    QCOMPARE(entries, 9);
    QTest::qWait(400);  // the list's opening animation, real time
    screensSave(view.grab().toImage(), "barcode_panel_list_open.png");

    // The 2-D code's panel shows its kind.
    layer->dismiss(type->openedTag());
    // Lets the list's closing finish, so that the picture shows the panel alone.
    QTest::qWait(400);
    screensSave(view.grab().toImage(), "barcode_panel.png");
    QCoreApplication::processEvents();
    const QPoint qr =
        canvas->toWidget(doc.allRibbon()->getTapRibbon(9)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, qr);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, qr);
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Searched under the same host as before: selecting another element changes what the host
    // shows, not the host itself.
    auto* kind = host->findChild<ArrowListButton*>(QStringLiteral("qrType"));
    QVERIFY(kind);
    QCOMPARE(kind->titleView()->shownText().trimmed(), QStringLiteral("QR"));
    screensSave(view.grab().toImage(), "qr_panel.png");
  }

  // Typing on the board: the field stands over the element and every key
  // reaches the content; a PDF417 keeps its width there. A bound element
  // gets no field.
  void inPlaceTyping_data() {
    QTest::addColumn<qint64>("tag");
    QTest::addColumn<bool>("bound");
    QTest::newRow("Code 128") << qint64(0) << false;
    QTest::newRow("QR") << qint64(9) << false;
    QTest::newRow("PDF417 keeps its width") << qint64(10) << false;
    QTest::newRow("bound Code 128") << qint64(0) << true;
  }
  void inPlaceTyping() {
    QFETCH(qint64, tag);
    QFETCH(bool, bound);
    ScreensWindow w;
    board::BoardCanvas* canvas = w.page()->canvas();
    const RibbonElementPtr e = w.doc().allRibbon()->getTapRibbon(tag);
    // Naming a file and a column is what binds the element. It goes through the view model, so the
    // element itself holds the binding before the double tap.
    if (bound) {
      EditBarcodeRibbonViewModel vm(e);
      BarcodeRibbonModel m = vm.getLastState();
      m.excelFileName = QStringLiteral("sheet.xlsx");
      m.excelColumnName = QStringLiteral("A");
      vm.updateModel(m);
    }
    const double width = e->location().state().width;
    e->onDoubleTap(true);  // as the board's double tap does for an unbound element
    QCoreApplication::processEvents();
    // The cast gives null both when there is no editor and when it is of another class; the bound
    // row expects null.
    auto* field = qobject_cast<board::ElementInputField*>(canvas->inPlaceEditor(tag));
    if (bound) {
      QVERIFY(!field);
      return;
    }
    QVERIFY(field && field->box());
    QPlainTextEdit* editor = field->box()->editor();
    editor->setFocus();
    editor->selectAll();
    // Forty units would make three PDF417 rows, and a width fitted to them at 10 mm height would
    // be 10 x 38 / 12, about 31.7 mm. The element starts at 38 mm, so a refit while typing would
    // show in the width check below.
    const QString typed = QString(40, u'7');
    // The first key replaces the selected text, so the content must end up as exactly these forty
    // digits.
    QTest::keyClicks(editor, typed);
    const QString data = e->getRibbonModel().data;
    // Tags below 9 are linear barcodes, the rest 2-D codes, and the two kinds are saved in
    // different JSON models.
    QCOMPARE(tag < 9 ? barcodeRibbonModelFromJson(data).content : qrRibbonModelFromJson(data).content, typed);
    QCOMPARE(e->location().state().width, width);
  }
};

ZANTRO_TEST(CodeScreensTest)
#include "test_code_screens.moc"
