#pragma once
// File operations shared by the pages: copying without overwriting, copying
// and deleting folder trees, listing with digests, folder sizes, digests.
// Operations with a result return file-system failures as a FileToolResult,
// except the digests and sizes, which print a line and give "" or the sum
// reached. Deletes can be awaited so that nothing re-creates or writes a
// path before its delete has finished; callers that only start one may drop
// the task.
#include "app/core/file_tool.h"
#include "platform/failure/result.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>

// Why a file operation failed; the arguments each kind takes.
enum class FileToolFailure {
  folderNotListed,  // the folder, the reason
  fileNotCopied,    // the file copied from, the system's words
  folderNotMade,    // the folder
  fileNotReplaced,  // the file in the way
  noSuchFile,       // the file
  fileNotRead,      // the file, the system's words
};
template <class T>
using FileToolResult = platform::Result<T, FileToolFailure>;
// In English, for the log.
QString failureText(const platform::Failure<FileToolFailure>& failure);

// One file of a listed folder; md5 is "" when no digest was computed.
struct FileInfoModel {
  QString path;
  QString md5;
  bool operator==(const FileInfoModel&) const = default;
};

namespace FileToolEX {

// Copies into the folder under the source's name, or under base(n).ext with
// the first free n = 1, 2, ...; never overwrites. Returns the new path as
// folder + "/" + name.
QCoro::Task<FileToolResult<QString>> copyFile(QString sourceFilePath, QString targetFolderPath);

// Mirrors the source tree into the target (created with its parents);
// existing files of the same names are replaced.
QCoro::Task<FileToolResult<void>> copyDirectory(QString sourceFolder, QString targetFolder);

// One level; the parent must exist. Failures are not reported.
void createDirectory(const QString& folderPath);

// The folder (or file) with everything below it; links are removed, not
// followed. Failures are not reported.
QCoro::Task<void> deleteDirectory(QString path);

// Everything inside the folder; the folder stays.
QCoro::Task<void> deleteAllFileInDirectory(QString folderPath);

// Empties the backup folder: deletes it, waits for that, creates it again.
QCoro::Task<void> deleteBackup(const FileTool& tool = fileTool());

// The folder's files (one level, links followed) with their MD5 digests.
QCoro::Task<FileToolResult<QList<FileInfoModel>>> getAllFilePath(QString folderPath);

// Bytes of every file below the folder (links followed).
QCoro::Task<qint64> getDirectorySize(QString folderPath);
QCoro::Task<qint64> getCacheDirectorySize(const FileTool& tool = fileTool());

// Lowercase hex digests of the file's content; "" after printing a line
// when the file is missing or unreadable.
QCoro::Task<QString> fileMD5(QString filePath);
QCoro::Task<QString> fileSHA256(QString filePath);

}  // namespace FileToolEX

namespace file_tool_detail {
// Success when the folder can be listed, else folderNotListed.
FileToolResult<void> listable(const QString& folderPath);
}  // namespace file_tool_detail

namespace FileToolExcel {
QCoro::Task<FileToolResult<QList<FileInfoModel>>> getExcelLocalFiles(const FileTool& tool = fileTool());
QCoro::Task<FileToolResult<QList<FileInfoModel>>> getExcelNetFiles(const FileTool& tool = fileTool());
// A listed spreadsheet's own name: its file name without the digest
// prefix ("<md5>-") the program's copies carry.
QString entryName(const FileInfoModel& entry);
// The spreadsheet a binding names: by digest first, then by name; "" when
// none of the files is it.
QString findIn(const QList<FileInfoModel>& files, const QString& fileName, const QString& md5);
}  // namespace FileToolExcel
