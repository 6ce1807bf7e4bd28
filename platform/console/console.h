#pragma once
// Plain console output for start-up and diagnostic traces that release builds
// keep (the developer log in app/core/llog.h is silent there).
#include <QString>

namespace platform {
void consolePrint(const QString& line);
}  // namespace platform
