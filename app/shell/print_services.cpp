#include "app/shell/print_services.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/toast.h"
#include "app/core/llog.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/excel/edit_all_ribbon_excel.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_opener.h"
#include "app/pages/print/date_range_picker.h"
#include "app/pages/print/first_select_printer.h"
#include "app/pages/print/label_export.h"
#include "app/pages/print/print_history.h"
#include "app/pages/print/print_panel.h"
#include "app/store/kesto_manager.h"

#include <QBuffer>
#include <QPointer>

namespace {

QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG")) return {};
  return bytes;
}

// The arguments are copies kept in the frame: the panel may close while
// the record is written.
QCoro::Task<void> writePrintHistory(TemplateModel printed, QByteArray cover, qint64 copies, QString printer,
                                    QPointer<print::PrintHistoryViewModel> history) {
  EditTemplateViewModel record(printed);
  std::optional<QByteArray> preview;
  if (!cover.isEmpty()) preview = cover;
  // The task made before the await: GCC 12 frees a temporary argument of an
  // awaited call twice.
  auto writing = record.saveTemplateHistoryToDB(std::move(preview), copies, printer);
  if (const TemplateSaveResult<void> written = co_await std::move(writing); !written)
    llog().w(QStringLiteral("print history not written: %1").arg(failureText(written.failure())));
  if (history) history->reloadData();
}

}  // namespace

PrintServices::PrintServices(KestoManager& kesto, PrintServiceParts parts, QObject* owner)
    : QObject(owner), kesto_(kesto), parts_(std::move(parts)) {
  print::PrinterInfoViewModel::DeviceListFetch devices = parts_.devices;
  if (!devices)
    devices = []() -> QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> { co_return QList<PrinterInfoModel>{}; };
  printerInfo_ = new print::PrinterInfoViewModel(kesto_, std::move(devices), this);
  selectPrinter_ = new print::SelectPrinterViewModel(kesto_, parts_.setModelHeader, this);
  selectPrinter_->build();
  printerInfo_->setChosenModel([select = QPointer<print::SelectPrinterViewModel>(selectPrinter_)] {
    return select ? select->getState() : PrinterInfoModel{};
  });
  history_ = print::PrintHistoryViewModel::forBox(kesto_, this);
  print::setSheetFiles(spreadsheetFiles());
  service_ = std::make_unique<PrintExportService>();
  service_->setPrintOpener([this](OpenBoard& board) { openPanel(board); });
  editorServices().setPrintExport(service_.get());
  // The editor asks the same models and the queue last chosen, so the board
  // draws for the printer the next print goes to.
  EditGlobalScope& edit = EditGlobalScope::instance();
  edit.setPrinterModels(printerInfo_);
  // A model list that comes later may change a printer's dpi.
  connect(printerInfo_, &print::PrinterInfoViewModel::changed, &edit, &EditGlobalScope::printerChanged);
  const QString key = QString::fromLatin1(print::kLastPrinterKey);
  const kesto::KestoValue stored = kesto_.hasValue(key) ? kesto_.getValue(key) : kesto::KestoValue();
  edit.setChosenPrinter(stored.isString() ? stored.text() : QString());
}

print::SheetFiles spreadsheetFiles() { return {&ExcelTool::getExcelFilePath, &ExcelTool::inOpenExcel}; }

PrintServices::~PrintServices() {
  // A command that comes after the view is gone finds no service instead
  // of a freed one.
  if (editorServices().printExport() == service_.get()) editorServices().setPrintExport(nullptr);
  if (EditGlobalScope* edit = EditGlobalScope::ifMade(); edit && edit->printerModels() == printerInfo_) {
    edit->setPrinterModels(nullptr);
    edit->setChosenPrinter({});
  }
}

void PrintServices::setLibrary(TemplateLibraryScope* library) { library_ = library; }

bool PrintServices::homeFirstBuilt() { return print::checkFirstSelectPrinter(*printerInfo_, *selectPrinter_); }

print::PrintPanelServices PrintServices::panelServices() {
  // The models answer the panel's dpi once loaded; loading starts here at
  // the latest.
  printerInfo_->build();
  print::PrintPanelServices services;
  // The panel's own queue list, asked for when the panel opens and dropped
  // with it.
  services.printers = std::make_shared<print::PrinterList>(kesto_, parts_.query);
  // The queue a panel settles on is the one the boards draw for from then on.
  connect(services.printers.get(), &print::PrinterList::changed, this,
          [list = std::weak_ptr<print::PrinterList>(services.printers)] {
            if (const std::shared_ptr<print::PrinterList> l = list.lock(); l && l->status() == print::LoadStatus::data)
              EditGlobalScope::instance().setChosenPrinter(l->currentPrinter().name);
          });
  services.models = printerInfo_;
  services.maxPrintNum = [select = QPointer<print::SelectPrinterViewModel>(selectPrinter_)] {
    return select ? select->getState().maxPrintNum : 0.0;
  };
  services.writeHistory = [history = QPointer<print::PrintHistoryViewModel>(history_)](
                              const TemplateModel& printed, const QImage& cover, qint64 copies,
                              const QString& printer) {
    writePrintHistory(printed, pngOf(cover), copies, printer, history);
  };
  services.addLastOpen = [library = library_](const TemplateModel& printed) {
    if (library) library->lastOpen()->addTemplate(printed);
  };
  return services;
}

void PrintServices::openPanel(OpenBoard& board) {
  const QString tag = QString::fromLatin1(print::kPrintPanelTag);
  DialogLayer* layer = DialogLayer::instance();
  EditTemplateViewModel* state = board.templateViewModel();
  if (!state || board.isClosed() || (layer && layer->isOpen(tag))) {
    showToastLocalize(QStringLiteral("printFailedRetry"));
    return;
  }
  // The board as it stands now, unsaved edits included; the record keeps
  // the open document's localUUID.
  TemplateModel printed = state->getTemplateModel(board.allRibbon());
  printed.localUUID = state->getLastState().localUUID;
  // The sheet as the board holds it now: a binding made since the document
  // opened lives in the board's spreadsheet element, not in the scope.
  std::optional<ExcelRibbonModel> binding =
      board.allRibbon() ? EditAllRibbonExcel::getExcelModel(*board.allRibbon()) : std::nullopt;
  if (!binding) binding = board.scope().excelRibbonModel();
  print::showPrintTemplateDialog(std::move(printed), std::move(binding), true, panelServices(), tag);
}

void PrintServices::reprint(const TemplateModel& record) { print::reprintRecord(record, panelServices()); }

QWidget* PrintServices::historyPage(QSizeF size, QWidget* parent) {
  QPointer<PrintServices> self(this);
  print::PrintHistoryPage::Actions actions;
  actions.edit = [self](const TemplateModel& record) {
    // The record itself (its own localUUID), so a board showing it is reused.
    if (self && self->library_) self->library_->opener().openTemplate(false, record);
  };
  actions.reprint = [self](const TemplateModel& record) {
    if (self) self->reprint(record);
  };
  actions.pickDates = [] { return print::pickDateRange(); };
  return new print::PrintHistoryPage(*history_, std::move(actions), size, parent);
}

PrintServices* installPrintServices(KestoManager& kesto, QObject* owner, PrintServiceParts parts) {
  return new PrintServices(kesto, std::move(parts), owner);
}

PrintServices* installPrintServices(KestoManager& kesto, QObject* owner, print::PrinterList::Query query) {
  return installPrintServices(kesto, owner, PrintServiceParts{.query = std::move(query)});
}
