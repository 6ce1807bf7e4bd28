#pragma once
// Facts about a template's printer model, from the printer-model list the
// printing page installs into the editing state's scope.
#include <QString>

// True when the first model of that name has colour 1.
bool isColorPrinter(const QString& device);

// The resolution a print of a template for that device comes out at: the
// chosen print queue's model's (203 when no model has the queue's name,
// as the print run takes it); with no queue chosen, the template's own
// printer model's; 203 when neither is known.
double printerDotsPerInch(const QString& device);
