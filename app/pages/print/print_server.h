#pragma once
// What every call of the print pages to the print server carries: the
// time limit of this run's settings, and the title a job is given.
#include "platform/printing/cups_printing.h"

#include <QString>
#include <atomic>

namespace print {

inline constexpr const char* kUntitledJob = "Label";

// The limits of a call: the setting "printServerTimeoutMs" (15 s when it
// is not set), ended early by `cancel` when given.
platform::ServerLimits printServerLimits(const std::atomic_bool* cancel = nullptr);

// A job's title from the template's name: control characters (line
// breaks among them) dropped, blanks at the ends trimmed, at most 255
// bytes of UTF-8 (the server's limit for a name); "Label" when nothing is
// left.
QString jobTitle(const QString& templateName);

}  // namespace print
