// The barcode and 2-D code panels with real clicks and keys on a virtual
// clock, over a real document.
#include "app/controls/button_widget.h"
#include "app/controls/input_num_widget.h"
#include "app/controls/qz_button.h"
#include "app/controls/segmented_control.h"
#include "app/controls/text_input_fields.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/codes/code_panels.h"
#include "app/pages/edit/elements/codes/code_view_models.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_bind_ribbon.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <ZXing/ReadBarcode.h>

#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

using namespace estest;

namespace {

EditRibbonBaseModel panelsBarcode(qint64 type, const QString& content) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = 2;
  m.y = 2;
  m.encodingType = type;
  m.content = content;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

EditRibbonBaseModel panelsQr(qint64 type, const QString& content, QSizeF dots = {80, 80}) {
  QrRibbonModel m = makeQrModel();
  m.encodingType = type;
  m.content = content;
  m.width = dots.width() / 8;  // eight board dots a millimetre
  m.height = dots.height() / 8;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 1;
  return w;
}

// Two columns of five rows, titles in row 0; row r holds "r<r>c<c>".
ExcelRibbonModel panelsSheet() {
  ExcelSheetModel sheet;
  sheet.name = QStringLiteral("Sheet1");
  for (int r = 0; r < 5; ++r) {
    ExcelSheetCellModel row;
    row.index = r;
    for (int c = 0; c < 2; ++c) {
      ExcelCellModel cell;
      cell.rowIndex = r;
      cell.columnIndex = c;
      cell.columnIndexLetter = QString(QChar('A' + c));
      cell.value = r == 0 ? QStringLiteral("T%1").arg(c) : QStringLiteral("r%1c%2").arg(r).arg(c);
      row.rowDataList << cell;
    }
    sheet.cells << row;
  }
  ExcelRibbonModel m;
  m.md5 = QStringLiteral("9e107d9d");
  m.fileName = QStringLiteral("9e107d9d-codes.xlsx");
  m.sheetName = sheet.name;
  m.firstRowSelected = true;
  m.selectedIndexes = {1, 2, 3, 4};
  m.sheetModelList = {sheet};
  return m;
}

// The label of the bench: the two codes, and the spreadsheet element (tag
// 2) when the board has a binding.
TemplateModel panelsLabel(EditRibbonBaseModel barcode, EditRibbonBaseModel qr,
                          const std::optional<ExcelRibbonModel>& sheet) {
  QList<EditRibbonBaseModel> wrappers{std::move(barcode), std::move(qr)};
  if (sheet) {
    EditRibbonBaseModel w =
        ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(*sheet), value(RibbonType::excel));
    w.position = 2;
    wrappers << w;
  }
  return labelTemplate(wrappers, 80, 60);
}

// A document with one barcode (tag 0) and one 2-D code (tag 1), the panel of
// one of them in a shown window with a dialog layer, and a field elsewhere
// to take the focus away.
struct PanelsBench {
  PanelsBench(EditRibbonBaseModel barcode, EditRibbonBaseModel qr, RibbonType shown,
              std::optional<ExcelRibbonModel> sheet = std::nullopt)
      : doc(panelsLabel(std::move(barcode), std::move(qr), sheet), EditGlobalScope::instance(), sheet) {
    context.allRibbon = doc.allRibbon();
    context.scope = &doc;
    context.global = &EditGlobalScope::instance();
    context.ribbon = doc.allRibbon()->getTapRibbon(shown == RibbonType::barcode ? 0 : 1);
    context.importExcel = [this] { ++imports; };
    panel = (shown == RibbonType::barcode ? editBarcodeToolWidget : editQrToolWidget)(context);
    panel->setParent(win.root.get());
    panel->setGeometry(20, 20, 420, 740);
    elsewhere = new QLineEdit(win.root.get());
    elsewhere->setGeometry(700, 20, 200, 30);
    panel->show();
    elsewhere->show();
    win.root->activateWindow();
    (void)QTest::qWaitForWindowActive(win.root.get(), ::ztest::kWaitMs);
  }
  EditAllRibbon& list() { return *doc.allRibbon(); }
  int steps() { return int(list().recordProvider().state().size()); }
  BarcodeRibbonModel barcode() { return barcodeRibbonModelFromJson(list().getTapRibbon(0)->getRibbonModel().data); }
  QrRibbonModel qr() { return qrRibbonModelFromJson(list().getTapRibbon(1)->getRibbonModel().data); }
  QString content(qint64 tag) { return tag == 0 ? barcode().content : qr().content; }
  QString column(qint64 tag) { return tag == 0 ? barcode().excelColumnCoordinate : qr().excelColumnCoordinate; }
  QPlainTextEdit* editor() {
    auto* box = panel->findChild<TextInputBox*>();
    return box ? box->editor() : nullptr;
  }
  QWidget* border() { return panel->findChild<QWidget*>(QStringLiteral("contentBorder")); }
  void focusContent() {
    QPlainTextEdit* e = editor();
    QVERIFY(e);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_VERIFY(e->hasFocus());
    e->selectAll();
  }
  void blur() {
    elsewhere->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    QCoreApplication::processEvents();
  }
  // Opens the named drop-down and clicks the entry with that title.
  void choose(const QString& dropDown, const QString& title) {
    auto* button = panel->findChild<ArrowListButton*>(dropDown);
    QVERIFY2(button, qPrintable(dropDown));
    chooseIn(button, title);
  }
  void chooseIn(ArrowListButton* button, const QString& title) {
    QTest::mouseClick(button, Qt::LeftButton);
    QWidget* list = win.layer->openContent(button->openedTag());
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());
    QWidget* rows = list->findChild<QWidget*>(QStringLiteral("dropDownRows"));
    for (int i = 0; rows && i < rows->layout()->count(); ++i) {
      QWidget* row = rows->layout()->itemAt(i)->widget();
      for (TextLocalize* t : row->findChildren<TextLocalize*>())
        if (t->shownText().trimmed() == title) {
          QTest::mouseClick(row, Qt::LeftButton);
          return;
        }
    }
    QFAIL(qPrintable("no entry " + title));
  }
  // The open column binding dialog, if any.
  ExcelBindRibbonDialog* columnDialog() const {
    for (QWidget* w : win.layer->openContents(LayerEntryKind::dialog))
      if (auto* d = w->findChild<ExcelBindRibbonDialog*>()) return d;
    return nullptr;
  }
  // What a scanner reads from the printed element `tag` alone.
  QString printedText(qint64 tag) {
    const QList<EditRibbonBaseModel> wrappers = list().getAllRibbonModel({tag});
    render::SceneSource source{labelTemplate(wrappers, 80, 60), wrappers, {}, {}, {}};
    const QImage printed = render::LabelRenderer::capture(render::sceneFromTemplate(source, render::RenderMode::print),
                                                          render::RenderMode::print, {std::nullopt, std::nullopt, 2});
    QImage flat(printed.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(0, 0, printed);
    const QImage grey = flat.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const ZXing::Result r = ZXing::ReadBarcode(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
    return r.isValid() ? QString::fromStdString(r.text()) : QString();
  }
  QString buttonTitle(const QString& dropDown) {
    auto* button = panel->findChild<ArrowListButton*>(dropDown);
    return button && button->titleView() ? button->titleView()->shownText().trimmed() : QString();
  }
  void settle(qint64 ms = 0) {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  ztest::LayerWindow win;
  DocumentScope doc;
  RibbonPanelContext context;
  QWidget* panel = nullptr;
  QLineEdit* elsewhere = nullptr;
  int imports = 0;
};

}  // namespace

class CodePanelsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  CodePanelsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Every keystroke reaches the element (the board draws it), the
  // shortcuts are off while typing, and one undo step comes at blur.
  void barcodeTyping() {
    PanelsBench b(panelsBarcode(1, "1234567890"), panelsQr(1, "q"), RibbonType::barcode);
    b.settle();
    const int before = b.steps();
    b.focusContent();
    QVERIFY(!EditGlobalScope::instance().keyboardFocus().isOn());
    QStringList seen;
    for (QChar key : QStringLiteral("AB-7")) {
      QTest::keyClick(b.editor(), key.toLatin1());
      seen << b.barcode().content;
    }
    QCOMPARE(seen, (QStringList{"A", "AB", "AB-", "AB-7"}));
    b.settle(1000);
    QCOMPARE(b.steps(), before);
    b.blur();
    b.settle();
    QCOMPARE(b.steps(), before + 1);
    QVERIFY(EditGlobalScope::instance().keyboardFocus().isOn());
  }

  // The red border follows the symbology's acceptance of the content; the
  // content is kept as typed, and a fitting type clears it.
  void barcodeBorder_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("fixedBy");  // a type that takes the content
    QTest::newRow("EAN-13 12a") << qint64(6) << "12a" << true << "Code128";
    QTest::newRow("Code 128 e acute") << qint64(1) << QStringLiteral("caf\u00e9") << true << "";
    QTest::newRow("Code 128 61 letters") << qint64(1) << QString(61, u'A') << true << "Code93";
    QTest::newRow("Code 39 lower case") << qint64(2) << "abc" << true << "Code128";
    QTest::newRow("ITF25 15 digits") << qint64(9) << "123456789012345" << true << "EAN-13";
    QTest::newRow("EAN-13 digits") << qint64(6) << "12" << false << "";
  }
  void barcodeBorder() {
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(bool, red);
    QFETCH(QString, fixedBy);
    PanelsBench b(panelsBarcode(type, content), panelsQr(1, "q"), RibbonType::barcode);
    QVERIFY(b.border());
    QCOMPARE(b.border()->property("error").toBool(), red);
    QCOMPARE(b.barcode().content, content);
    if (fixedBy.isEmpty()) return;
    b.choose(QStringLiteral("barcodeType"), fixedBy);
    QVERIFY(!b.border()->property("error").toBool());
    QCOMPARE(b.barcode().content, content);
  }

  // A type change is one undo step 100 ms later; the list shows the new type.
  void barcodeTypeStep() {
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    b.settle();
    const int before = b.steps();
    b.choose(QStringLiteral("barcodeType"), QStringLiteral("EAN-13"));
    QCOMPARE(b.barcode().encodingType, qint64(6));
    b.settle();
    QCOMPARE(b.buttonTitle(QStringLiteral("barcodeType")), QStringLiteral("EAN-13"));
    b.settle(99);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
  }

  // The segments are 2, 0, 1; a choice applies and records at once; the
  // thumb slides in 200 ms, halfway at 100.
  void textPosition_data() {
    QTest::addColumn<int>("segment");
    QTest::addColumn<qint64>("style");
    QTest::newRow("top") << 2 << qint64(1);
    QTest::newRow("none") << 1 << qint64(0);
  }
  void textPosition() {
    QFETCH(int, segment);
    QFETCH(qint64, style);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    b.settle();
    const int before = b.steps();
    auto* control = b.panel->findChild<SlidingSegmentedControl*>(QStringLiteral("textPosition"));
    QVERIFY(control);
    const QRectF start = control->thumbRect();
    QCOMPARE(start, control->segmentRect(0));  // style 2, the first segment
    QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(segment).center().toPoint());
    QCOMPARE(b.barcode().style, style);
    b.settle();
    QCOMPARE(b.steps(), before + 1);
    QVERIFY(control->isSliding());
    b.settle(100);
    const QRectF target = control->segmentRect(segment);
    QVERIFY(qAbs(control->thumbRect().left() - (start.left() + target.left()) / 2) < 1.0);
    b.settle(100);
    QVERIFY(!control->isSliding());
    QCOMPARE(control->thumbRect(), target);
    // The shown segment again is no choice.
    QTest::mouseClick(control, Qt::LeftButton, {}, target.center().toPoint());
    b.settle();
    QCOMPARE(b.steps(), before + 1);
  }

  // Sizes below 2.0 are not applied, typed or stepped to; others are, with
  // an undo step 100 ms later. Typing alone changes nothing.
  void fontSize_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("applied");
    QTest::newRow("1.5 ignored") << "1.5" << 2.4;
    QTest::newRow("3.5") << "3.5" << 3.5;
    QTest::newRow("above the maximum") << "80" << 50.0;
  }
  void fontSize() {
    QFETCH(QString, typed);
    QFETCH(double, applied);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    b.settle();
    const int before = b.steps();
    auto* size = b.panel->findChild<InputNumWidget*>(QStringLiteral("textSize"));
    QVERIFY(size);
    auto* field = size->findChild<QLineEdit*>();
    QVERIFY(field);
    field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(field->hasFocus());
    field->selectAll();
    QTest::keyClicks(field, typed);
    QCOMPARE(b.barcode().fontSize, 2.4);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(b.barcode().fontSize, applied);
    b.settle(100);
    QCOMPARE(b.steps(), before + (applied == 2.4 ? 0 : 1));
  }

  // The size field is 360 units at most; in the 340-unit panel it takes the
  // column's width, so its plus and minus stay inside the panel.
  void fontSizeFieldFits_data() {
    QTest::addColumn<double>("panelUnits");
    QTest::newRow("the editor's panel") << 340.0;
    QTest::newRow("wider than the field") << 460.0;
  }
  void fontSizeFieldFits() {
    QFETCH(double, panelUnits);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    b.panel->resize(qRound(uiRatio(panelUnits)), 740);
    b.settle();
    auto* size = b.panel->findChild<InputNumWidget*>(QStringLiteral("textSize"));
    QVERIFY(size);
    const int column = b.panel->width() - 2 * qRound(uiRatio(20));
    QCOMPARE(size->width(), std::min(column, qRound(uiRatio(360))));
    const QRect field(size->mapTo(b.panel, QPoint(0, 0)), size->size());
    QVERIFY(b.panel->rect().contains(field));
    for (QWidget* part : size->findChildren<QWidget*>()) {
      if (!part->isVisible()) continue;
      const QRect r(part->mapTo(size, QPoint(0, 0)), part->size());
      QVERIFY2(size->rect().contains(r), qPrintable(part->metaObject()->className()));
    }
  }

  // 2-D typing changes the element once, 400 ms after the last key; the
  // undo step comes only at blur; an empty content has the red border.
  void qrTyping() {
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "start"), RibbonType::qrcode);
    b.settle();
    const int before = b.steps();
    int changes = 0;
    QObject::connect(b.list().getTapRibbon(1).get(), &EditRibbonElement::contentChanged, [&] { ++changes; });
    b.focusContent();
    for (QChar key : QStringLiteral("xyz")) {
      QTest::keyClick(b.editor(), key.toLatin1());
      b.settle(300);
    }
    QCOMPARE(changes, 0);
    b.settle(99);
    QCOMPARE(changes, 0);
    QCOMPARE(b.qr().content, QStringLiteral("start"));
    b.settle(1);
    QCOMPARE(changes, 1);
    QCOMPARE(b.qr().content, QStringLiteral("xyz"));
    QCOMPARE(b.steps(), before);
    QVERIFY(!b.border()->property("error").toBool());
    b.editor()->selectAll();
    QTest::keyClick(b.editor(), Qt::Key_Delete);
    b.settle(400);
    QCOMPARE(b.qr().content, QString());
    QVERIFY(b.border()->property("error").toBool());
    b.blur();
    b.settle();
    QCOMPARE(b.steps(), before + 1);
  }

  // The 2-D border is red whenever the element shows its error state:
  // empty content, or one its encoder refuses; the content stays as it is.
  void qrBorder_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("red");
    QTest::newRow("QR digits") << qint64(1) << "1234567890" << false;
    QTest::newRow("QR empty") << qint64(1) << "" << true;
    QTest::newRow("QR past 2953 bytes") << qint64(1) << QString(2954, u'x') << true;
    QTest::newRow("PDF417 368 CJK, 1104 bytes") << qint64(2) << QString(368, QChar(0x4E2D)) << true;
    QTest::newRow("PDF417 367 CJK, 1101 bytes") << qint64(2) << QString(367, QChar(0x4E2D)) << false;
    QTest::newRow("Aztec mixed") << qint64(4) << QStringLiteral("\u4e2d\u6587 \u00e9t\u00e9") << false;
  }
  void qrBorder() {
    QFETCH(qint64, type);
    QFETCH(QString, content);
    QFETCH(bool, red);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(type, content), RibbonType::qrcode);
    QVERIFY(b.border());
    QCOMPARE(b.border()->property("error").toBool(), red);
    QCOMPARE(b.qr().content, content);
  }

  // Typing into a PDF417 element sets its width from the new content.
  void qrTypingPdf417() {
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(2, "1234567890"), RibbonType::qrcode);
    b.settle();
    b.focusContent();
    QTest::keyClicks(b.editor(), QString(17, u'7'));
    b.settle(400);
    QVERIFY(qAbs(b.qr().width - 10 * 3.8) < 1e-6);
    QCOMPARE(b.qr().height, 10.0);
  }

  // Choosing a kind: the square kinds take the smaller side, at most 150
  // dots, PDF417 its width from the rows; the kind the element has counts
  // too. One undo step 100 ms later, and the frame learns the kind.
  void qrKind_data() {
    QTest::addColumn<qint64>("from");
    QTest::addColumn<QSizeF>("dots");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("QR from a PDF417 40 x 190") << qint64(2) << QSizeF(190, 40) << "QR" << QSizeF(40, 40);
    QTest::newRow("QR from 200 x 300") << qint64(2) << QSizeF(200, 300) << "QR" << QSizeF(150, 150);
    QTest::newRow("Data Matrix from 120 x 90") << qint64(1) << QSizeF(120, 90) << "DATA_Matriz" << QSizeF(90, 90);
    QTest::newRow("QR again on QR 100 x 60") << qint64(1) << QSizeF(100, 60) << "QR" << QSizeF(60, 60);
    QTest::newRow("PDF417 on the new 10 x 10 mm") << qint64(1) << QSizeF(80, 80) << "PDF_417" << QSizeF(380, 80);
  }
  void qrKind() {
    QFETCH(qint64, from);
    QFETCH(QSizeF, dots);
    QFETCH(QString, chosen);
    QFETCH(QSizeF, expected);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(from, "1234567890", dots), RibbonType::qrcode);
    const RibbonElementPtr e = b.list().getTapRibbon(1);
    QCOMPARE(e->location().state().width, dots.width());
    b.settle();
    const int before = b.steps();
    b.choose(QStringLiteral("qrType"), chosen);
    const EditRibbonLocationModel g = e->location().state();
    QCOMPARE(QSizeF(g.width, g.height), expected);
    QCOMPARE(b.qr().encodingType, value(fromName<QrcodeEncodingType>(chosen)));
    QCOMPARE(e->combined().state().qr_type, std::optional<qint64>(b.qr().encodingType));
    b.settle(99);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    if (chosen == QLatin1String("PDF_417")) QCOMPARE(b.qr().width, 47.5);
  }

  // Without a spreadsheet on the board, binding opens the import; manual
  // input on an unbound element changes nothing.
  void dataSource() {
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    b.settle();
    const int before = b.steps();
    b.choose(QStringLiteral("dataSource"), QStringLiteral("Bind Excel Data"));
    QCOMPARE(b.imports, 1);
    b.choose(QStringLiteral("dataSource"), QStringLiteral("Manual input"));
    b.settle(200);
    QCOMPARE(b.steps(), before);
    QCOMPARE(b.barcode().content, QStringLiteral("12"));
  }

  // A chosen column binds the element in place: the current row's cell as
  // content, one undo step 150 ms later; the row then shows the file name
  // without its digest and the column, and no content box. Binding again
  // does nothing; manual input unbinds, and the board's binding goes with
  // the last bound element, the content staying as the row put it.
  void bindColumn_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("barcode") << int(RibbonType::barcode);
    QTest::newRow("2-D code") << int(RibbonType::qrcode);
  }
  void bindColumn() {
    QFETCH(int, kind);
    const auto type = RibbonType(kind);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), type, panelsSheet());
    const qint64 tag = type == RibbonType::barcode ? 0 : 1;
    b.settle();
    const int before = b.steps();
    QVERIFY(b.panel->findChild<QWidget*>(QStringLiteral("contentBorder")));
    bindSelectedExcelColumn(b.context, BindDataTypeModel{1, type, 1, tag});
    QCOMPARE(b.content(tag), QStringLiteral("r1c1"));
    QCOMPARE(b.column(tag), QStringLiteral("B"));
    b.settle(149);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    QCOMPARE(b.buttonTitle(QStringLiteral("dataSource")), QStringLiteral("Bind Excel Data"));
    QCOMPARE(b.buttonTitle(QStringLiteral("excelFile")), QStringLiteral("codes.xlsx"));
    QCOMPARE(b.buttonTitle(QStringLiteral("excelColumn")), QStringLiteral("T1"));
    QVERIFY(!b.panel->findChild<QWidget*>(QStringLiteral("contentBorder")));

    b.choose(QStringLiteral("dataSource"), QStringLiteral("Bind Excel Data"));
    b.settle(200);
    QCOMPARE(b.imports, 0);
    QCOMPARE(b.column(tag), QStringLiteral("B"));

    b.choose(QStringLiteral("dataSource"), QStringLiteral("Manual input"));
    b.settle();
    QCOMPARE(b.column(tag), QString());
    QCOMPARE(b.content(tag), QStringLiteral("r1c1"));
    QVERIFY(!EditAllRibbonExcel::getExcelModel(b.list()));
    QCOMPARE(b.buttonTitle(QStringLiteral("dataSource")), QStringLiteral("Manual input"));
    QVERIFY(b.panel->findChild<QWidget*>(QStringLiteral("contentBorder")));
  }

  // "Bind Excel Data" opens the column binding dialog 100 ms later; a column
  // picked in its list and OK bind the element to it, which then prints the
  // first output row's cell, with one undo step 150 ms later. The column
  // drop-down of the bound element opens the dialog on that column.
  void columnDialog_data() { bindColumn_data(); }
  void columnDialog() {
    QFETCH(int, kind);
    const auto type = RibbonType(kind);
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q", {160, 160}), type, panelsSheet());
    const qint64 tag = type == RibbonType::barcode ? 0 : 1;
    b.settle();
    const int before = b.steps();
    b.choose(QStringLiteral("dataSource"), QStringLiteral("Bind Excel Data"));
    b.settle(99);
    QVERIFY(!b.columnDialog());
    b.settle(1);
    ExcelBindRibbonDialog* d = b.columnDialog();
    QVERIFY(d);
    QCOMPARE(int(d->choice().type), kind);
    QTRY_VERIFY(d->columnButton()->isVisible());
    b.chooseIn(d->columnButton(), QStringLiteral("T1"));
    b.settle();
    QCOMPARE(d->choice().colIndex, qint64(1));
    QTest::mouseClick(d->okButton(), Qt::LeftButton);
    b.settle();
    QCOMPARE(b.column(tag), QStringLiteral("B"));
    QCOMPARE(b.content(tag), QStringLiteral("r1c1"));
    QCOMPARE(b.printedText(tag), QStringLiteral("r1c1"));
    b.settle(149);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    b.settle(500);
    QTRY_VERIFY(!b.columnDialog());

    QTest::mouseClick(b.panel->findChild<ArrowListButton*>(QStringLiteral("excelColumn")), Qt::LeftButton);
    b.settle(100);
    d = b.columnDialog();
    QVERIFY(d);
    QCOMPARE(d->choice().colIndex, qint64(1));
  }

  // The panels stand in the program's registry; another kind's element
  // gets an empty box.
  void registry() {
    QVERIFY(RibbonPanelRegistry::instance().find(RibbonType::barcode));
    QVERIFY(RibbonPanelRegistry::instance().find(RibbonType::qrcode));
    PanelsBench b(panelsBarcode(1, "12"), panelsQr(1, "q"), RibbonType::barcode);
    RibbonPanelContext wrong = b.context;
    wrong.ribbon = b.list().getTapRibbon(1);
    std::unique_ptr<QWidget> empty(editBarcodeToolWidget(wrong));
    QCOMPARE(empty->objectName(), QStringLiteral("emptyCodePanel"));
    QCOMPARE(b.panel->objectName(), b.list().getTapRibbon(0)->ribbonUUID());
  }
};

ZANTRO_TEST(CodePanelsTest)
#include "test_code_panels.moc"
