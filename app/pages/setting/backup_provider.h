#pragma once
// Backup and restore of the local templates: every record of the template
// box with a copy of its folder packed into one password-protected ZIP
// file ("\jsonModels.txt" plus one folder per template), and the templates
// of such a file added to the local list as new templates.
#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>
#include <stdexcept>

class FileTool;
class KestoManager;

// Where the operations read and write; the run's own when left empty.
struct BackupSources {
  KestoManager* store = nullptr;
  const FileTool* files = nullptr;
  QString password;  // the backup password setting when empty
  // The fixed pauses between the steps (on the program's clock); the
  // benchmark measures the work alone.
  bool pauses = true;
};

class BackupRestoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the backup file to `zipPath` (no extension added). False, after
// the console line "Error writing to file: ...", when the box could not be
// read, the staging folder not written or the file not packed or written;
// a file is written whole or not at all, so the path never holds half a
// backup. A template folder that cannot be copied only leaves that folder
// out.
QCoro::Task<bool> backup(QString zipPath, BackupSources sources = {});

// What a restore did, for the user: how many templates it added, the
// entries of the file it left out (each "name: reason") and the restored
// templates whose spreadsheet binding did not come with them (their names
// as restored; the file is in none of the spreadsheet folders).
struct RestoreReport {
  bool restored = false;  // false: the file's jsonModels.txt is empty
  int templates = 0;
  QStringList skipped;
  QStringList lostBinding;
};

// The spreadsheets bound templates use travel in the backup under this
// folder of the file and go to the program's spreadsheet folder on restore.
inline constexpr const char* kBackupSpreadsheetFolder = "ExcelFile";

// As recove, with what the user is to be told.
QCoro::Task<RestoreReport> restoreBackup(QString zipPath, QString namePrefix, BackupSources sources = {});

// Adds the templates of the backup file as new templates named `namePrefix`
// + "_" + their name, each under a new folder: all of them or none. True
// when restored; false when its jsonModels.txt is empty. Entries with
// unsafe names are skipped and logged. Throws BackupRestoreError for a file
// that cannot be read as a backup (not a ZIP file under the password, a
// damaged entry, no jsonModels.txt, no object of template texts) or whose
// templates cannot be put in place; the box and the template folder are
// then as they were.
QCoro::Task<bool> recove(QString zipPath, QString namePrefix, BackupSources sources = {});

// The restore's temporary folder under the data folder.
QString backupRestoreFolder(const FileTool& files);

// A picture reference of a restored template: http and https addresses
// and paths relative to the template's folder stay; an absolute path to a
// file of the member's folder that the restore wrote (`written`, relative
// to that folder) leads into the new folder; anything else becomes "".
QString restoredPicturePath(const QString& stored, const QString& member, const QStringList& written,
                            const QString& newFolder);
