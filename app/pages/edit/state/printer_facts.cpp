/*
 * Answers questions about a printer model by looking its name up in the model list held by the
 * global edit scope. That list may be absent, so both functions fall back to a plain answer, no
 * colour or 203, instead of failing.
 */
#include "app/pages/edit/state/printer_facts.h"

#include "app/pages/edit/state/document_scope.h"

bool isColorPrinter(const QString& device) {
  const PrinterModelLookup* printers = EditGlobalScope::instance().printerModels();
  if (!printers) return false;
  const std::optional<PrinterInfoModel> model = printers->getPrinterInfoModel(device);
  return model && model->color && *model->color == 1;
}

double printerDotsPerInch(const QString& device) {
  constexpr double kLabelDpi = 203;
  const EditGlobalScope& scope = EditGlobalScope::instance();
  const PrinterModelLookup* printers = scope.printerModels();
  auto dpiOf = [printers](const QString& name) -> std::optional<double> {
    if (!printers || name.isEmpty()) return std::nullopt;
    const std::optional<PrinterInfoModel> model = printers->getPrinterInfoModel(name);
    if (!model || model->dpi <= 0) return std::nullopt;
    return double(model->dpi);
  };
  // "PDF" stands for no queue in the print panel's list.
  const QString queue = scope.chosenPrinter();
  if (!queue.isEmpty() && queue != QLatin1String("PDF")) return dpiOf(queue).value_or(kLabelDpi);
  // The device may hold several comma-separated parts; only the first is looked up, so "A,B" asks
  // for "A".
  return dpiOf(device.section(QLatin1Char(','), 0, 0)).value_or(kLabelDpi);
}
