// The screen gallery's rows for the editor's spreadsheet chain (the file
// picker, the import grid of a chosen file, the bind dialog with that file's
// columns) and the print panel (its printer list, the panel with its
// preview after a printer is picked from that list, and the progress box
// of a print that is running).
#include "app/controls/button_widget.h"
#include "app/controls/public_dialog.h"
#include "app/controls/qz_button.h"
#include "app/core/file_tool.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/excel/excel_bind_data.h"
#include "app/pages/edit/excel/excel_file_pick.h"
#include "app/pages/edit/excel/excel_import.h"
#include "app/pages/print/code_warnings.h"
#include "app/pages/print/print_panel.h"
#include "app/pages/print/print_pipeline.h"
#include "app/pages/print/printer_models.h"
#include "edit_state/edit_state_fixture.h"
#include "screen/gallery_stage.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace screengallery {

namespace {

// A sheet of two columns and three rows under a header, in `folder` (the
// one the picker keeps its files in when not given).
QString gallerySheetFile(QString folder = {}) {
  if (folder.isEmpty()) folder = fileTool().excelDirPath();
  const QString path = folder + QStringLiteral("/shelf.csv");
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("Code,Name\nA1,Tea\nB2,Milk\nC3,Rice\n");
  return path;
}

void galleryPickerEnv(GalleryStage& s) {
  excelPickerEnv() = {};
  excelPickerEnv().boxes = &s.parts.boxes.kesto();
  excelPickerEnv().openFile = [](QWidget*, const QStringList&) { return std::optional<QString>(); };
  s.undo.push_back([] { excelPickerEnv() = {}; });
}

// The import grid of the chosen file, its sheet shown; `onOk` gets its
// binding when its OK is pressed.
ExcelDataImportWidget* galleryImport(GalleryStage& s, std::function<void(ExcelRibbonModel)> onOk) {
  const QString path = gallerySheetFile();
  if (path.isEmpty()) return nullptr;
  ExcelDataImportWidget* body = ztest::runTask(excelDataImportWidgetDialog(std::move(onOk), path, [] {}));
  const QPointer<ExcelDataImportWidget> guard(body);
  if (!QTest::qWaitFor([&] { return guard && guard->sheetAreaState() == QLatin1String("sheet"); }, 20000) ||
      !s.settled())
    return nullptr;
  return body;
}

QWidget* galleryFrameOf(QWidget* body) {
  QWidget* frame = body;
  while (frame && !qobject_cast<PublicDialogWidget*>(frame)) frame = frame->parentWidget();
  return frame;
}

// Two queues of the print server, as its list of printers gives them.
std::shared_ptr<print::PrinterList> galleryPrinters(GalleryStage& s) {
  auto printers =
      std::make_shared<print::PrinterList>(s.parts.boxes.kesto(), [](const std::atomic_bool&) -> print::QueueList {
        QList<platform::PrinterEntry> out;
        for (const char* name : {"shelf-printer", "desk-printer"}) {
          platform::PrinterEntry e;
          e.name = QString::fromLatin1(name);
          e.url = QStringLiteral("file:/dev/null");
          out << e;
        }
        return out;
      });
  ztest::runTask(printers->build());
  s.keep.push_back(printers);
  return printers;
}

// A print queue that takes the first page and holds it until the run is
// cancelled: the progress box stays while the row looks at it.
class GalleryHeldSink : public print::JobSink {
 public:
  platform::PrintJobResult submit(const QByteArray&, const QSizeF&) override {
    while (!released_.load()) QThread::msleep(5);
    platform::PrintJobFailure canceled;
    canceled.kind = platform::PrintServiceFailure::canceled;
    return canceled;
  }
  void cancel() override { released_.store(true); }

 private:
  std::atomic_bool released_{false};
};

// The print panel of a 50 x 30 label with a text on it (or `elements`).
print::PrintTemplateDialog* galleryPrintPanel(GalleryStage& s, print::PrinterList** printers = nullptr,
                                              std::shared_ptr<print::JobSink> sink = {},
                                              std::optional<QList<EditRibbonBaseModel>> elements = std::nullopt) {
  print::PrintPanelServices services;
  if (sink) services.sinkFor = [sink](const QString&) { return sink; };
  services.printers = galleryPrinters(s);
  if (printers) *printers = services.printers.get();
  services.models = &s.parts.models;
  services.maxPrintNum = [] { return 99.0; };
  services.renderWorkers = 2;
  TemplateModel t = estest::labelTemplate(
      elements.value_or(QList<EditRibbonBaseModel>{estest::textAt(4, 8, 40, 12, 0, QStringLiteral("Shelf 7"))}), 50,
      30);
  const QString tag = print::showPrintTemplateDialog(t, std::nullopt, false, services);
  QWidget* frame = s.layer->openContent(tag);
  if (!frame || !s.settled()) return nullptr;
  return frame->findChild<print::PrintTemplateDialog*>();
}

// Taps the panel's printer choice; the list that opens.
QWidget* galleryPrinterList(GalleryStage& s, print::PrintTemplateDialog* panel) {
  if (!panel || !s.tapOn(panel->findChild<QWidget*>(QStringLiteral("printerChoice")))) return nullptr;
  return s.newest(LayerEntryKind::attach);
}

}  // namespace

QList<GalleryRow> sheetAndPrintGalleryRows() {
  return {
      {"spreadsheet file picker",
       [](GalleryStage& s) -> QWidget* {
         galleryPickerEnv(s);
         ExcelFilePick* pick = excelFilePickDialog([](QString) {});
         if (!s.settled()) return nullptr;
         if (!ztest::runTask(pick->viewModel().addLocalFile(gallerySheetFile(QDir::homePath())))) return nullptr;
         return galleryFrameOf(pick);
       },
       "ExcelFilePick"},
      {"spreadsheet import grid of a chosen file", [](GalleryStage& s) { return galleryFrameOf(galleryImport(s, {})); },
       "ExcelSheetGrid", 0.01, true},
      {"spreadsheet bind dialog after a file is chosen",
       [](GalleryStage& s) -> QWidget* {
         // As the editor chains them: the import's OK, then the bind
         // dialog on the binding it hands over, once the import has gone.
         auto bind = std::make_shared<QPointer<ExcelBindDataWidget>>();
         ExcelDataImportWidget* import = galleryImport(s, [bind](ExcelRibbonModel binding) {
           QTimer::singleShot(400, [bind, binding] {
             *bind = excelBindDataDialog(estest::labelTemplate({}, 50, 30), true, binding, {});
           });
         });
         if (!import || !s.tapOn(import->okButton())) return nullptr;
         if (!QTest::qWaitFor([bind] { return !bind->isNull(); }, 10000) || !s.settled()) return nullptr;
         return galleryFrameOf(bind->data());
       },
       "excelColumnTable", 0.01, true},
      {"printer list of the print panel", [](GalleryStage& s) { return galleryPrinterList(s, galleryPrintPanel(s)); },
       "dropDownRows"},
      {"print panel after a printer is picked",
       [](GalleryStage& s) -> QWidget* {
         print::PrinterList* printers = nullptr;
         print::PrintTemplateDialog* panel = galleryPrintPanel(s, &printers);
         QWidget* list = galleryPrinterList(s, panel);
         QWidget* rows = list ? list->findChild<QWidget*>(QStringLiteral("dropDownRows")) : nullptr;
         const QWidgetList choices = rows ? rows->findChildren<QWidget*>(Qt::FindDirectChildrenOnly) : QWidgetList();
         if (choices.size() < 2 || !s.tapOn(choices[1])) return nullptr;
         if (!QTest::qWaitFor([&s] { return s.layer->openTags(LayerEntryKind::attach).isEmpty(); }, 10000))
           return nullptr;
         if (!panel || !printers->hasPrinter()) return nullptr;
         return galleryFrameOf(panel);
       },
       "printPreview", 0.01, true},
      {"print progress",
       [](GalleryStage& s) -> QWidget* {
         auto sink = std::make_shared<GalleryHeldSink>();
         s.undo.push_back([sink] { sink->cancel(); });
         print::PrinterList* printers = nullptr;
         print::PrintTemplateDialog* panel = galleryPrintPanel(s, &printers, sink);
         if (!panel || !printers->updateCurrentPrint(QStringLiteral("shelf-printer"))) return nullptr;
         if (!s.tapOn(panel->findChild<QWidget*>(QStringLiteral("printButton")))) return nullptr;
         const QString tag = QString::fromLatin1(print::kPrintProgressTag);
         if (!QTest::qWaitFor([&s, &tag] { return s.layer->openContent(tag) != nullptr; }, 10000)) return nullptr;
         return s.layer->openContent(tag);
       },
       "printProgressText", 0.01, true},
      {"warning before printing codes in error",
       [](GalleryStage& s) -> QWidget* {
         BarcodeRibbonModel ean = makeBarcodeModel();
         ean.x = 4, ean.y = 4, ean.width = 40, ean.height = 12, ean.encodingType = value(BarcodeEncodingType::ean13);
         ean.content = QStringLiteral("5901234123458");
         QrRibbonModel qr = makeQrModel();
         qr.x = 4, qr.y = 18, qr.width = 10, qr.height = 10, qr.content = QString();
         EditRibbonBaseModel first = ribbonTransformTool().getRibbonBaseModel(ean);
         EditRibbonBaseModel second = ribbonTransformTool().getRibbonBaseModel(qr);
         second.position = 1;
         print::PrinterList* printers = nullptr;
         print::PrintTemplateDialog* panel =
             galleryPrintPanel(s, &printers, std::make_shared<GalleryHeldSink>(), QList{first, second});
         if (!panel || !printers->updateCurrentPrint(QStringLiteral("shelf-printer"))) return nullptr;
         if (!s.tapOn(panel->findChild<QWidget*>(QStringLiteral("printButton")))) return nullptr;
         const QString tag = QString::fromLatin1(print::kCodeWarningTag);
         if (!QTest::qWaitFor([&s, &tag] { return s.layer->openContent(tag) != nullptr; }, 10000)) return nullptr;
         return galleryFrameOf(s.layer->openContent(tag));
       },
       "codeWarningText", 0.01, true},
  };
}

}  // namespace screengallery
