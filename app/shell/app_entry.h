#pragma once
// The application's entry, called once by the host with the command-line
// arguments (program name excluded). Returns the root view for the host's
// window.
#include <QStringList>

class QWidget;

namespace zantro {
QWidget* appMain(const QStringList& arguments);
}  // namespace zantro
