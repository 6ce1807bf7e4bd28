#pragma once
// Where the program's file dialogs open. A dialog given no folder opens in
// the process's working directory, which for a desktop start is wherever
// the launcher happened to be; the user's own folders are what they expect.
#include <QString>

// The folder of the last file chosen in a file dialog this run, while it
// still exists; else the user's documents folder, or the home folder when
// there is no documents folder.
[[nodiscard]] QString fileDialogFolder();
// Remembers where a chosen file lies (a folder is remembered itself); an
// empty path (the dialog was cancelled) keeps what was remembered.
void rememberFileDialogChoice(const QString& chosenPath);
// Forgets the last choice, for a fresh start.
void forgetFileDialogChoice();
