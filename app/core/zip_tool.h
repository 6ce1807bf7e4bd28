#pragma once
// Password-protected ZIP files of the backup: every file of a folder tree
// deflated and encrypted (WinZip AES, AE-1, 256-bit keys), names relative to
// the packed folder with a leading backslash and backslash separators; and
// unpacking such a file into a folder, checking every entry name first.
#include "app/core/app_settings.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <QStringList>

// Why a pack or an unpack failed; the arguments each kind takes.
enum class ZipToolFailure {
  folderNotListed,        // the folder, the reason
  fileNotOpened,          // the file, the system's words
  fileNotRead,            // the file, the system's words
  fileNotWritten,         // the file, the system's words
  folderNotMade,          // the folder
  tooManyEntries,         // the ZIP file, its number of entries
  wrongPassword,          // none: no password, or not the one the file was packed with
  authenticationDiffers,  // none: an encrypted entry was changed after packing
  archive,                // the archive's own failure, in its words (platform/zip)
};
template <class T>
using ZipToolResult = platform::Result<T, ZipToolFailure>;
// In English, for the log and the restore's report.
QString failureText(const platform::Failure<ZipToolFailure>& failure);

// Caps of one unpack; an archive over `maxEntries` is refused whole, entries
// over the byte caps are skipped and reported. A backup holds the program's
// own files (boxes of JSON text, pictures), which deflate by well under
// 200:1: an entry above 1 MB that expands more, or entries that together
// expand the archive more, are a bomb, not a backup.
struct UnzipLimits {
  qint64 maxEntries = 100000;
  qint64 maxEntryBytes = qint64(1) << 30;
  qint64 maxTotalBytes = qint64(2) << 30;
  qint64 maxRatio = 200;
};

struct UnzipRejectedEntry {
  enum class Reason {
    unsafeName,  // absolute, drive, "..", or a path that leaves the target
    tooLarge,    // over a byte cap
  };
  QString name;
  Reason reason;
};

struct UnzipReport {
  QStringList written;  // target paths of the files written, in entry order
  QList<UnzipRejectedEntry> rejected;
};

class ZipTool {
 public:
  // The password defaults to the backup password setting.
  //
  // Packs every file below `folderPath` into a new image and writes it to
  // `zipFilePath` in one go, replacing a file there. Fails on a listing,
  // read or write error; nothing is written before the image is complete.
  static QCoro::Task<ZipToolResult<void>> zipFiles(QString zipFilePath, QString folderPath,
                                                   QString password = AppSettings::instance().backupPassword());

  // Unpacks into `targetFolderPath`: each entry lands at the target joined
  // with its name less the first character. Entry names and declared sizes
  // are checked before anything is written; rejected entries (unsafe names,
  // a file named like a folder other entries need, sizes over the caps) are
  // skipped and reported, the others written (existing files replaced).
  // Fails on an unreadable or damaged file, a wrong password or a write
  // error; files written before such an entry stay, so a caller that needs
  // all or nothing unpacks into a fresh folder.
  static ZipToolResult<UnzipReport> unZipFile(const QString& targetFolderPath, const QString& zipFilePath,
                                              const QString& password = AppSettings::instance().backupPassword(),
                                              const UnzipLimits& limits = {});
};
