// The editor's Print command on a private print server: the panel and its
// jobs show the board as it stands when the command is given (unsaved
// edits, a label never saved), each job carries the template's name, and
// a second command while the panel is open opens nothing; a sheet bound
// since the board opened reaches the panel.
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "app/shell/print_services.h"
#include "chrome_fixture.h"
#include "program_window.h"
#include "support/edit_scope_test.h"
#include "support/pdf_oracle.h"
#include "support/private_cupsd.h"
#include "support/test_registry.h"

#include <ZXing/ReadBarcode.h>
#include <QSignalSpy>

using namespace estest;
using namespace chtest;

namespace editorprint {

// A Code 128 over most of a 50 x 30 label.
EditRibbonBaseModel code128(const QString& content, qint64 tag) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = 3;
  m.y = 4;
  m.width = 44;
  m.height = 20;
  m.content = content;
  m.encodingType = value(BarcodeEncodingType::code128);
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.tag = tag;
  return w;
}

QString decode(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<none>");
}

// The program's window with one board open on a label that was never saved,
// and the print panel as the layer holds it.
struct EditorWindow : areatest::ProgramWindow {
  using ProgramWindow::ProgramWindow;
  DialogLayer* layer() const { return view.dialogLayer(); }
  print::PrintTemplateDialog* panel() const {
    QWidget* content = layer()->openContent(QString::fromLatin1(print::kPrintPanelTag));
    return content ? content->findChild<print::PrintTemplateDialog*>() : nullptr;
  }
  void closeDialogs() const {
    while (!layer()->openTags(LayerEntryKind::dialog).isEmpty()) layer()->dismiss();
    flushDeletes();
  }
};

}  // namespace editorprint

using editorprint::EditorWindow;

class EditorPrintTest : public ztest::EditScopeTest {
  Q_OBJECT
  ztest::PrivateCupsd cupsd_;
  QTemporaryDir dir_;

 public:
  EditorPrintTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void initTestCase() {
    QVERIFY2(cupsd_.start(), qPrintable(cupsd_.error()));
    QVERIFY(cupsd_.addQueue("zlive"));
  }
  void cleanup() {
    flushDeletes();
    endScope();
  }

  // A label never saved gets its code after it was opened; printed, then
  // its content changed and the panel opened again: preview and job follow
  // each state of the board.
  void printsTheBoardAsItStands() {
    TempBoxes boxes;
    {
      TemplateModel t = labelTemplate({}, 50, 30);
      t.rotation = 90;
      t.name = QStringLiteral("Shelf\tlabel\n");
      EditorWindow w(t);
      installPrintServices(boxes.kesto(), &w.view);
      w.board().allRibbon()->addNewRibbon({editorprint::code128(QStringLiteral("HELLO123"), 1)});
      QVERIFY(!w.board().allRibbon()->getRibbonData().isEmpty());

      QCOMPARE(printOnce(w, 1), QStringLiteral("HELLO123"));
      if (QTest::currentTestFailed()) return;
      QCOMPARE(cupsd_.jobs("zlive").constLast().title, QStringLiteral("Shelflabel"));

      // The content as a property panel hands it over; nothing is saved.
      const RibbonElementPtr code = w.board().allRibbon()->getTapRibbon(1);
      QVERIFY(code);
      EditRibbonBaseModel changed = code->getRibbonModel();
      changed.data = ribbonTransformTool()
                         .getRibbonBaseModel([&] {
                           BarcodeRibbonModel m = barcodeRibbonModelFromJson(changed.data);
                           m.content = QStringLiteral("CHANGED");
                           return m;
                         }())
                         .data;
      code->updateContent(ElementEditKinds::instance().decodeOrInert(changed));
      QCOMPARE(printOnce(w, 2), QStringLiteral("CHANGED"));
    }
  }

  // A sheet of three rows bound to the board's text after the board opened
  // (the document opened without one): the panel gets the binding, so its
  // range and page bar show and its pages are the rows.
  void sheetBoundSinceOpening() {
    TempBoxes boxes;
    {
      EditorWindow w(labelTemplate({textAt(2, 2, 30, 8, 0, QStringLiteral("t"))}, 50, 30));
      installPrintServices(boxes.kesto(), &w.view);
      QVERIFY(!w.board().scope().excelRibbonModel());
      ExcelRibbonModel b;
      b.fileName = QStringLiteral("t.csv");
      b.sheetName = QStringLiteral("Sheet1");
      b.firstRowSelected = true;
      b.selectedIndexes = {1, 2, 3};
      ExcelSheetModel sheet;
      sheet.name = QStringLiteral("Sheet1");
      const QStringList rows{"Name", "Tea", "Milk", "Rice"};
      for (int r = 0; r < rows.size(); ++r) {
        ExcelSheetCellModel row;
        row.index = r;
        ExcelCellModel cell;
        cell.rowIndex = r;
        cell.columnIndexLetter = QStringLiteral("A");
        cell.value = rows[r];
        row.rowDataList << cell;
        sheet.cells << row;
      }
      b.sheetModelList = {sheet};
      EditAllRibbon& list = *w.board().allRibbon();
      EditRibbonBaseModel element =
          ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(b), value(RibbonType::excel), 9);
      list.addNewRibbon({element.copyWith({.useOriginalTag = true, .ribbonModelx = excelRibbonModelRunTimeJson(b)})},
                        {.recordAction = false});
      EditAllRibbonExcel::bindExcelToRibbon(list, {0, RibbonType::text, -1, -1}, 0, false, 0);
      w.board().view()->printTemplate();
      QTRY_VERIFY(w.panel());
      QVERIFY(w.panel()->pages().hasExcelRows());
      QVERIFY(w.panel()->rangeSectionShown());
      QVERIFY(w.panel()->pageBarShown());
      w.closeDialogs();
    }
  }

  // The Print command while its panel is open: the notice, no second panel.
  void secondCommandOpensNoPanel() {
    TempBoxes boxes;
    {
      EditorWindow w(labelTemplate({editorprint::code128(QStringLiteral("7"), 1)}, 50, 30));
      installPrintServices(boxes.kesto(), &w.view);
      w.board().view()->printTemplate();
      QTRY_VERIFY(w.panel());
      w.board().view()->printTemplate();
      QCoreApplication::processEvents();
      QCOMPARE(w.layer()->openTags(LayerEntryKind::dialog), QStringList{QString::fromLatin1(print::kPrintPanelTag)});
      QCOMPARE(w.view.findChildren<print::PrintTemplateDialog*>().size(), 1);
      bool notice = false;
      for (QWidget* toast : w.layer()->openContents(LayerEntryKind::toast))
        if (auto* box = qobject_cast<ToastTextBox*>(toast))
          notice = notice || box->textView()->text() == QStringLiteral("printFailedRetry");
      QVERIFY(notice);
      w.closeDialogs();
    }
  }

 private:
  // Opens the panel from the editor, reads its preview, prints one copy
  // to "zlive" and reads the job back; "<mismatch>" when the preview and
  // the job differ.
  QString printOnce(EditorWindow& w, int jobs) {
    w.board().view()->printTemplate();
    [&] { QTRY_VERIFY(w.panel()); }();
    print::PrintTemplateDialog* panel = w.panel();
    if (!panel) return {};
    const QString shown =
        editorprint::decode(panel->preview()->shownPicture().scaled(panel->preview()->shownPicture().size() * 2));
    auto* printers = panel->printers();
    [&] { QTRY_COMPARE_WITH_TIMEOUT(printers->status(), print::LoadStatus::data, 10000); }();
    if (!printers->updateCurrentPrint(QStringLiteral("zlive"))) return QStringLiteral("<no queue>");
    QSignalSpy done(panel, &print::PrintTemplateDialog::runFinished);
    QWidget* button = panel->findChild<QWidget*>(QStringLiteral("printButton"));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    AppTimer::instance().advance(300);
    if (!done.wait(60000) || !done.at(0).at(0).value<print::RunOutcome>().ok) return QStringLiteral("<not printed>");
    if (!cupsd_.waitForJobs(QStringLiteral("zlive"), jobs)) return QStringLiteral("<no job>");
    const ztest::CapturedJob job = cupsd_.jobs(QStringLiteral("zlive")).constLast();
    const QString file = ztest::writeBytes(dir_.path(), QStringLiteral("live%1.pdf").arg(jobs), job.document);
    const QString printed = editorprint::decode(ztest::pdfPage(file, 1, 300));
    TempBoxes::settle();
    w.closeDialogs();
    return printed == shown ? printed : QStringLiteral("<mismatch: preview %1, job %2>").arg(shown, printed);
  }
};

ZANTRO_TEST(EditorPrintTest)
#include "test_print_from_editor.moc"
