/*
 * Runs blocking file work on workPool() and hands the outcome back through coroutines. The
 * functions in file_tool_ex_detail do the work synchronously, and the FileToolEX tasks start them
 * there and await the result. Copying, listing and measuring a folder first pass through
 * listable(), so a folder that cannot be read becomes a failure instead of looking empty. Failures
 * travel up as values until a caller gets them or failureText turns them into a printed line. The
 * FileToolExcel part looks up spreadsheets in the lists this produces, by digest and by name.
 */
#include "app/core/file_tool_ex.h"

#include "app/core/work_pool.h"
#include "platform/console/console.h"

#include <qcoro/qcorofuture.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

// Named rather than anonymous: coroutine frames hold these types, and GCC
// warns about frames with members of internal linkage.
namespace file_tool_ex_detail {

using platform::failure;
using F = FileToolFailure;

// Hidden and system entries are included so that copies, sizes and deletes do not skip them.
// Leaving out "." and ".." keeps the recursive walks from re-entering a folder or climbing to its
// parent.
constexpr auto kFileToolExListFilter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

// exists() follows links and is false for a dangling one, yet such a link still occupies its name,
// so isSymLink() is asked too.
bool fileToolExTaken(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() || fi.isSymLink();
}

FileToolResult<void> fileToolExCopyOne(const QString& from, const QString& to) {
  // A QFile object, not the static QFile::copy, so that errorString() can tell why the copy
  // failed.
  QFile source(from);
  if (source.copy(to)) return {};
  return failure(F::fileNotCopied, {from, source.errorString()});
}

// Tries names until one is free: with "a.tar.gz" and "a.tar(1).gz" present, the copy becomes
// "a.tar(2).gz". The free check alone could be outrun by another writer, but QFile::copy refuses
// an existing target, so nothing is overwritten.
FileToolResult<QString> fileToolExCopyFile(const QString& source, const QString& targetFolder) {
  const QString name = QFileInfo(source).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the part after the last dot counts as extension. A leading dot does not start one, so
  // ".config" becomes ".config(1)".
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  const QString base = dot > 0 ? name.left(dot) : name;
  QString candidate = targetFolder + QLatin1Char('/') + name;
  for (int n = 1;; ++n) {
    if (!fileToolExTaken(candidate)) {
      const FileToolResult<void> copied = fileToolExCopyOne(source, candidate);
      if (copied) return candidate;
      // Someone else took the name in the meantime: go on counting.
      if (!fileToolExTaken(candidate)) return copied.failure();
    }
    candidate = targetFolder + QLatin1Char('/') + base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
  }
}

// State of one recursive copy. Use a fresh object for each run: targetRoot stays set after the
// first call, and a failure returns with folders still in openFolders.
struct FileToolExTreeCopy {
  QString targetRoot;         // canonical, so that a target inside the source is not copied into itself
  QSet<QString> openFolders;  // canonical source folders on the current descent (links are followed)

  FileToolResult<void> copy(const QString& source, const QString& target) {
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) return failure(F::folderNotMade, {target});
    // Set by the outermost call alone, and only after mkpath, because canonicalFilePath() is empty
    // for a path that does not exist.
    if (targetRoot.isEmpty()) targetRoot = QFileInfo(target).canonicalFilePath();
    if (auto listing = file_tool_detail::listable(source); !listing) return listing;
    const QString canonical = QFileInfo(source).canonicalFilePath();
    // A link leading back to a folder still being copied would recurse without end, so it is
    // passed over as a success.
    if (openFolders.contains(canonical)) return {};
    openFolders.insert(canonical);
    for (const QFileInfo& e : QDir(source).entryInfoList(kFileToolExListFilter, QDir::Name)) {
      const QString to = target + QLatin1Char('/') + e.fileName();
      // isFile() and isDir() look through links, so the content of a linked file is copied. A
      // dangling link is neither and is left out.
      if (e.isFile()) {
        // QFile::copy does not replace an existing file, so the old one has to go first. A folder
        // in the way cannot be removed here and ends the copy with fileNotReplaced.
        if (fileToolExTaken(to) && !QFile::remove(to)) return failure(F::fileNotReplaced, {to});
        if (auto copied = fileToolExCopyOne(e.filePath(), to); !copied) return copied;
      } else if (e.isDir()) {
        // Copying "a" into "a/b" makes "a/b" before "a" is listed, so the target turns up among
        // its own source entries and must be skipped.
        if (e.canonicalFilePath() == targetRoot) continue;
        if (auto copied = copy(e.filePath(), to); !copied) return copied;
      }
    }
    // Closed again on the way up, so a second link to the same folder elsewhere in the tree is
    // still copied; only loops are cut.
    openFolders.remove(canonical);
    return {};
  }
};

void fileToolExDelete(const QString& path) {
  const QFileInfo fi(path);
  // A link to a folder takes the second branch, which removes the link itself. removeRecursively()
  // on it would reach into the folder it points to.
  if (fi.isDir() && !fi.isSymLink())
    QDir(path).removeRecursively();
  else if (fi.exists() || fi.isSymLink())
    QFile::remove(path);
}

// Adds up file sizes with the same loop guard as the tree copy. total is a member so that the
// bytes counted before a failure remain available to the caller.
struct FileToolExSizer {
  qint64 total = 0;
  QSet<QString> openFolders;

  FileToolResult<void> add(const QString& folder) {
    if (auto listing = file_tool_detail::listable(folder); !listing) return listing;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (openFolders.contains(canonical)) return {};
    openFolders.insert(canonical);
    for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter)) {
      if (e.isDir()) {
        // The first folder that cannot be listed ends the whole walk, so its later siblings are
        // not counted.
        if (auto added = add(e.filePath()); !added) return added;
      } else if (e.isFile()) {
        total += e.size();
      }
    }
    openFolders.remove(canonical);
    return {};
  }
};

FileToolResult<QString> fileToolExDigest(const QString& path, QCryptographicHash::Algorithm algorithm) {
  if (!QFileInfo(path).isFile()) return failure(F::noSuchFile, {path});
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return failure(F::fileNotRead, {path, f.errorString()});
  QCryptographicHash hash(algorithm);
  // addData() reads the file through to its end. The error state is checked as well, so that a
  // read broken off midway does not pass for the digest of a shorter file.
  if (!hash.addData(&f) || f.error() != QFileDevice::NoError) return failure(F::fileNotRead, {path, f.errorString()});
  return QString::fromLatin1(hash.result().toHex());
}

// Turns a failure into a printed line and an empty text, for callers that have no failure to pass
// on.
QString fileToolExDigestOrPrint(const QString& path, QCryptographicHash::Algorithm algorithm, const QString& prefix) {
  const FileToolResult<QString> digest = fileToolExDigest(path, algorithm);
  if (!digest) {
    platform::consolePrint(prefix + failureText(digest.failure()));
    return {};
  }
  return *digest;
}

const QString kFileToolExMd5Failed = QStringLiteral("计算 MD5 失败: ");
const QString kFileToolExSha256Failed = QStringLiteral("计算 SHA256 失败: ");

FileToolResult<void> fileToolExCopyTree(const QString& source, const QString& target) {
  FileToolExTreeCopy copier;
  return copier.copy(source, target);
}

void fileToolExDeleteInside(const QString& folder) {
  for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter)) fileToolExDelete(e.filePath());
}

// A file whose digest fails stays in the list with an empty md5; only an unlistable folder fails
// the call. Sorting by name gives findIn a stable order when several files match.
FileToolResult<QList<FileInfoModel>> fileToolExList(const QString& folder) {
  if (auto listing = file_tool_detail::listable(folder); !listing) return listing.failure();
  QList<FileInfoModel> out;
  for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter, QDir::Name))
    if (e.isFile())
      out.append({e.filePath(), fileToolExDigestOrPrint(e.filePath(), QCryptographicHash::Md5, kFileToolExMd5Failed)});
  return out;
}

// The sum reached; a folder that cannot be listed prints a line.
qint64 fileToolExSize(const QString& folder) {
  FileToolExSizer sizer;
  if (const auto added = sizer.add(folder); !added)
    platform::consolePrint(QStringLiteral("Error occurred while calculating directory size: ") +
                           failureText(added.failure()));
  return sizer.total;
}

}  // namespace file_tool_ex_detail

// Both arguments go into one arg() call, which fills the places in a single pass, so a "%2" inside
// a path is not taken for a placeholder.
QString failureText(const platform::Failure<FileToolFailure>& failure) {
  switch (failure.kind) {
    case FileToolFailure::folderNotListed:
      return QStringLiteral("Directory listing failed, path = '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case FileToolFailure::fileNotCopied:
      return QStringLiteral("Cannot copy file, path = '%1' (%2)").arg(failure.arg(0), failure.arg(1));
    case FileToolFailure::folderNotMade:
      return QStringLiteral("Cannot create directory, path = '%1'").arg(failure.arg(0));
    case FileToolFailure::fileNotReplaced:
      return QStringLiteral("Cannot replace file, path = '%1'").arg(failure.arg(0));
    case FileToolFailure::noSuchFile: return QStringLiteral("文件不存在: ") + failure.arg(0);
    case FileToolFailure::fileNotRead: return failure.arg(1) + QStringLiteral(", path = '") + failure.arg(0) + u'\'';
  }
  // Reached only with a value outside the enumerators, since each of them returns above.
  throw std::logic_error("unknown file tool failure");
}

// QDir gives an empty list for a missing or unreadable folder, so the callers ask here first.
// Existence is tested before type and permissions, to name the most basic reason.
FileToolResult<void> file_tool_detail::listable(const QString& folderPath) {
  const QFileInfo fi(folderPath);
  QString reason;
  if (!fi.exists())
    reason = QStringLiteral("No such file or directory");
  else if (!fi.isDir())
    reason = QStringLiteral("Not a directory");
  else if (!fi.isReadable() || !fi.isExecutable())
    reason = QStringLiteral("Permission denied");
  else
    return {};
  return platform::failure(FileToolFailure::folderNotListed, {folderPath, reason});
}

namespace FileToolEX {

// The parameters are taken by value, here and in the other path tasks, because the coroutine may
// outlive the caller's strings while it waits for the pool.
QCoro::Task<FileToolResult<QString>> copyFile(QString sourceFilePath, QString targetFolderPath) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExCopyFile, sourceFilePath,
                                       targetFolderPath);
}

QCoro::Task<FileToolResult<void>> copyDirectory(QString sourceFolder, QString targetFolder) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExCopyTree, sourceFolder, targetFolder);
}

void createDirectory(const QString& folderPath) { QDir().mkdir(folderPath); }

QCoro::Task<void> deleteDirectory(QString path) {
  co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExDelete, path);
}

QCoro::Task<void> deleteAllFileInDirectory(QString folderPath) {
  co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExDeleteInside, folderPath);
}

QCoro::Task<void> deleteBackup(const FileTool& tool) {
  // Kept as a local copy, so tool is not used again after the wait.
  const QString backup = tool.backupDirPath();
  co_await deleteDirectory(backup);
  // Only after the awaited delete; started earlier, the folder could be swept away by the delete
  // still running.
  createDirectory(backup);
}

QCoro::Task<FileToolResult<QList<FileInfoModel>>> getAllFilePath(QString folderPath) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExList, folderPath);
}

QCoro::Task<qint64> getDirectorySize(QString folderPath) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExSize, folderPath);
}

QCoro::Task<qint64> getCacheDirectorySize(const FileTool& tool) {
  co_return co_await getDirectorySize(tool.cacheDirectoryPath());
}

QCoro::Task<QString> fileMD5(QString filePath) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExDigestOrPrint, filePath,
                                       QCryptographicHash::Md5, file_tool_ex_detail::kFileToolExMd5Failed);
}

QCoro::Task<QString> fileSHA256(QString filePath) {
  co_return co_await QtConcurrent::run(workPool(), file_tool_ex_detail::fileToolExDigestOrPrint, filePath,
                                       QCryptographicHash::Sha256, file_tool_ex_detail::kFileToolExSha256Failed);
}

}  // namespace FileToolEX

namespace FileToolExcel {
QCoro::Task<FileToolResult<QList<FileInfoModel>>> getExcelLocalFiles(const FileTool& tool) {
  co_return co_await FileToolEX::getAllFilePath(tool.excelDirPath());
}
QCoro::Task<FileToolResult<QList<FileInfoModel>>> getExcelNetFiles(const FileTool& tool) {
  co_return co_await FileToolEX::getAllFilePath(tool.excelNetDirPath());
}

// With md5 "ab12", "ab12-plan.xlsx" gives "plan.xlsx". A prefix that differs from the entry's md5
// is left in the name.
QString entryName(const FileInfoModel& entry) {
  QString name = QFileInfo(entry.path).fileName();
  if (!entry.md5.isEmpty() && name.startsWith(entry.md5 + QLatin1Char('-'))) name = name.mid(entry.md5.size() + 1);
  return name;
}

// The digest pass covers the whole list before names are tried, so a file with the right content
// wins over an earlier one that merely shares the name. An empty md5 is not searched for, since it
// would match files whose digest failed.
QString findIn(const QList<FileInfoModel>& files, const QString& fileName, const QString& md5) {
  if (!md5.isEmpty())
    for (const auto& f : files)
      if (f.md5 == md5) return f.path;
  if (!fileName.isEmpty())
    for (const auto& f : files)
      if (entryName(f) == fileName) return f.path;
  return {};
}
}  // namespace FileToolExcel
