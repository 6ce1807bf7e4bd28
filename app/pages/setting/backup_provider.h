#pragma once
// Backup and restore of the local templates: every record of the template
// box with a copy of its folder packed into one password-protected ZIP
// file ("\jsonModels.txt" plus one folder per template), and the templates
// of such a file added to the local list as new templates.
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <QStringList>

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

// Why a backup or a restore did not happen; the arguments each kind takes.
enum class BackupFailure {
  folderNotMade,     // the folder
  fileNotWritten,    // the file, the system's words
  notPacked,         // the ZIP writer's text
  notUnpacked,       // the ZIP reader's text: no ZIP file under the password, or a damaged entry
  noTemplateList,    // none: the file holds no jsonModels.txt
  nothingToRestore,  // none: its jsonModels.txt is empty
  notTemplates,      // the decoder's text: jsonModels.txt is no object of template texts
  templateNotReady,  // the member, the reason
  notCopied,         // the copy's own text
  notMoved,          // the folder that did not move
  notStored,         // how many restored records stayed: the box refused them and would not take them back
};
template <class T>
using BackupResult = platform::Result<T, BackupFailure>;
// In English, for the log.
QString failureText(const platform::Failure<BackupFailure>& failure);

// Writes the backup file to `zipPath` (no extension added). Fails, after
// the console line "Error writing to file: ...", when the staging folder
// was not written or the file not packed or written; a file is written
// whole or not at all, so the path never holds half a backup. A template
// folder that cannot be copied only leaves that folder out.
QCoro::Task<BackupResult<void>> backup(QString zipPath, BackupSources sources = {});

// What a restore did, for the user: how many templates it added, the
// entries of the file it left out (each "name: reason") and the restored
// templates whose spreadsheet binding did not come with them (their names
// as restored; the file is in none of the spreadsheet folders).
struct RestoreReport {
  int templates = 0;
  QStringList skipped;
  QStringList lostBinding;
};

// The spreadsheets bound templates use travel in the backup under this
// folder of the file and go to the program's spreadsheet folder on restore.
inline constexpr const char* kBackupSpreadsheetFolder = "ExcelFile";

// As recove, with what the user is to be told.
QCoro::Task<BackupResult<RestoreReport>> restoreBackup(QString zipPath, QString namePrefix, BackupSources sources = {});

// Adds the templates of the backup file as new templates named `namePrefix`
// + "_" + their name, each under a new folder: all of them or none. Entries
// with unsafe names are skipped and logged. Fails for a file that cannot be
// read as a backup or holds no templates, or whose templates cannot be put
// in place; the box, the template folder and the spreadsheet folder are
// then as they were, but for records the box refused to take back (each
// kept whole with its folder; the failure gives their number).
QCoro::Task<BackupResult<void>> recove(QString zipPath, QString namePrefix, BackupSources sources = {});

// The restore's temporary folder under the data folder.
QString backupRestoreFolder(const FileTool& files);

// A picture reference of a restored template: http and https addresses
// and paths relative to the template's folder stay; an absolute path to a
// file of the member's folder that the restore wrote (`written`, relative
// to that folder) leads into the new folder; anything else becomes "".
QString restoredPicturePath(const QString& stored, const QString& member, const QStringList& written,
                            const QString& newFolder);
