#include "app/shell/print_services.h"

#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/editor_boards.h"
#include "app/pages/print/label_export.h"
#include "app/pages/print/print_panel.h"

#include <QObject>
#include <optional>

namespace {

class InstalledPrintServices : public QObject {
 public:
  InstalledPrintServices(KestoManager& kesto, print::PrinterList::Query query, QObject* owner)
      : QObject(owner), printers_(new print::PrinterList(kesto, std::move(query), this)) {
    building_.emplace(printers_->build());
    service_.setPrintOpener([this](EditorBoard& board) {
      print::PrintPanelServices services;
      services.printers = printers_;
      print::showPrintTemplateDialog4(board.getLastState(), board.scope().excelRibbonModel(), true, services,
                                      QString::fromLatin1(print::kPrintPanelTag));
    });
    editorServices().setPrintExport(&service_);
  }
  ~InstalledPrintServices() override {
    // A command that comes after the view is gone finds no service instead
    // of a freed one.
    if (editorServices().printExport() == &service_) editorServices().setPrintExport(nullptr);
  }

 private:
  print::PrinterList* printers_;
  print::PrintExportService service_;
  std::optional<QCoro::Task<void>> building_;
};

}  // namespace

void installPrintServices(KestoManager& kesto, QObject* owner, print::PrinterList::Query query) {
  new InstalledPrintServices(kesto, std::move(query), owner);
}
