#include "app/pages/edit/state/printer_facts.h"

#include "app/pages/edit/state/document_scope.h"

bool isColorPrinter(const QString& device) {
  const PrinterModelLookup* printers = EditGlobalScope::instance().printerModels();
  if (!printers) return false;
  const std::optional<PrinterInfoModel> model = printers->getPrinterInfoModel(device);
  return model && model->color && *model->color == 1;
}
