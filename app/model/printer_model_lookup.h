#pragma once
// Printer models by name, as the editing state, printing and export ask for
// them: the printing page's printer-model list implements the lookup; until
// one is handed in nothing is found.
#include "app/model/printer_info_model.h"

#include <QString>
#include <optional>

class PrinterModelLookup {
 public:
  virtual ~PrinterModelLookup() = default;
  virtual std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& deviceName) const = 0;
};

// The template's printer model (the first name of its `device` text) is a
// half-inch one. The board, printing, export and the spreadsheet preview all
// ask this, so a frame lays out alike on each.
[[nodiscard]] bool isHalfInchDevice(const PrinterModelLookup* models, const QString& device);
