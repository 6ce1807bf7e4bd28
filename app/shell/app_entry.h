#pragma once
// The application's entry, called once by the host with the command-line
// arguments (program name excluded). Returns the root view for the host's
// window, or nullptr when the application cannot start. The host registers
// its platform services right after this returns, so work that needs them
// must run from the event loop, not inside the entry itself.
#include <QStringList>

class QWidget;

namespace zantro {
QWidget* appMain(const QStringList& arguments);
}  // namespace zantro
