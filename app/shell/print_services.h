#pragma once
// The print panel behind the editor's Print command and the label exports
// behind Save As, installed into the editor's services for as long as their
// owner (the application view) lives; with them the run's printer models
// (the known ones and the one the user chose) and the first start's
// question for a model.
#include "app/pages/print/print_panel.h"
#include "app/pages/print/printer_models.h"
#include "app/shell/print_export_service.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <memory>

class OpenBoard;
class KestoManager;
class TemplateLibraryScope;
namespace print {
class PrintHistoryViewModel;
struct SheetFiles;
}  // namespace print

struct PrintServiceParts {
  // The print server's queues; the system's when not given. Asked each time
  // a print panel opens, never before.
  print::PrinterList::Query query = {};
  // The cloud's device list; none when not given.
  print::PrinterInfoViewModel::DeviceListFetch devices = {};
  // Puts the chosen model's name into the cloud requests.
  std::function<void(const QString& model)> setModelHeader = {};
};

class PrintServices : public QObject {
  Q_OBJECT
 public:
  PrintServices(KestoManager& kesto, PrintServiceParts parts, QObject* owner);
  ~PrintServices() override;

  print::PrinterInfoViewModel& printerInfo() { return *printerInfo_; }
  print::SelectPrinterViewModel& selectPrinter() { return *selectPrinter_; }
  PrintExportService& exports() { return *service_; }
  // The home page's first build: without a chosen model, the first-start
  // dialog 500 ms later.
  bool homeFirstBuilt();
  // The history page's print button: the record printed again.
  void reprint(const TemplateModel& record);
  // The run's print history: its filter and page last as long as the
  // services; every history record written reloads it.
  print::PrintHistoryViewModel& history() { return *history_; }
  // The home page's centre page for the print history: its rows open in
  // the editor (through the library) or print again.
  QWidget* historyPage(QSizeF size, QWidget* parent);
  // What a print panel of the program is given: its own queue list, the
  // models' dpi, the chosen model's copy limit, the history writer.
  print::PrintPanelServices panelServices();
  // The library whose last-opened list a finished print adds to; none:
  // prints leave that list alone. It may go before the services do.
  void setLibrary(TemplateLibraryScope* library);

 private:
  void openPanel(OpenBoard& board);

  KestoManager& kesto_;
  PrintServiceParts parts_;
  print::PrinterInfoViewModel* printerInfo_;
  print::SelectPrinterViewModel* selectPrinter_;
  print::PrintHistoryViewModel* history_;
  std::unique_ptr<PrintExportService> service_;
  QPointer<TemplateLibraryScope> library_;
};

// The spreadsheet binding's file tools as a reprint finds and reads a
// record's spreadsheet with them; the print services install them.
print::SheetFiles spreadsheetFiles();

PrintServices* installPrintServices(KestoManager& kesto, QObject* owner, PrintServiceParts parts = {});
// The same with only the queue list given.
PrintServices* installPrintServices(KestoManager& kesto, QObject* owner, print::PrinterList::Query query);
