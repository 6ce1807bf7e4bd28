#pragma once
// Plain console output for start-up and diagnostic traces that release builds
// keep (the developer log in app/core/llog.h is silent there).
#include <QString>

namespace platform {
// Trace lines that carry a value (a whole template, a reply) are cut to this
// many characters: a record in full buries everything around it.
inline constexpr int kConsoleLineMax = 200;

// The line cut for a trace: at most kConsoleLineMax characters, a cut one
// ending in "…" and the number of characters left out. A surrogate pair is
// never split.
QString consoleLine(const QString& line);

// Prints the line whole (start-up failures and other messages a user reads).
void consolePrint(const QString& line);
}  // namespace platform
