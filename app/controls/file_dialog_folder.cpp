/*
 * Keeps one folder path in memory for the process and tests it against the disk on each read, so a
 * folder deleted meanwhile is passed over.
 */
#include "app/controls/file_dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& fileDialogLastFolder() {
  static QString folder;
  return folder;
}

}  // namespace

QString fileDialogFolder() {
  const QString& last = fileDialogLastFolder();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void rememberFileDialogChoice(const QString& chosenPath) {
  if (chosenPath.isEmpty()) return;
  const QFileInfo chosen(chosenPath);
  // Choosing /a/b.txt stores /a; a path not yet on disk is no directory either, so its parent is
  // stored.
  fileDialogLastFolder() = chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
}

void forgetFileDialogChoice() { fileDialogLastFolder().clear(); }
