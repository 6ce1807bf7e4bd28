#pragma once
// Facts about a template's printer model, from the printer-model list the
// printing page installs into the editing state's scope.
#include <QString>

// True when the first model of that name has colour 1.
bool isColorPrinter(const QString& device);
