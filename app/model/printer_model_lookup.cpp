/*
 * Answers whether a device's printer model is marked half-inch; without a lookup or a known model
 * the answer is false.
 */
#include "app/model/printer_model_lookup.h"

bool isHalfInchDevice(const PrinterModelLookup* models, const QString& device) {
  if (!models) return false;
  // Only the part before the first comma is looked up: "A,1" becomes "A", and a text without a
  // comma is used whole.
  const std::optional<PrinterInfoModel> model = models->getPrinterInfoModel(device.section(QLatin1Char(','), 0, 0));
  return model && model->isHalfInch == 1;
}
