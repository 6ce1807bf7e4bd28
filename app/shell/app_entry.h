#pragma once
// The application's entry, called once by the host with the command-line
// arguments (program name excluded). Runs the start-up steps in order and
// returns the application view for the host's window, or nullptr when the
// program is not to show one; appExitCodeWithoutView() then gives the exit
// code. The host registers its platform services right after this returns;
// services asked for earlier (the window size) wait for that.
#include <QStringList>

class QWidget;

namespace zantro {
QWidget* appMain(const QStringList& arguments);

// 0 when a running instance took this start's arguments, 1 when a start-up
// step failed (the user has been told which).
int appExitCodeWithoutView();
}  // namespace zantro
