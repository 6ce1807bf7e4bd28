#include "app/core/file_tool_ex.h"

#include "platform/console/console.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

// Named rather than anonymous: coroutine frames hold these types, and GCC
// warns about frames with members of internal linkage.
namespace file_tool_ex_detail {

template <typename T>
struct FileToolExOutcome {
  T value{};
  std::optional<QString> error;
};

constexpr auto kFileToolExListFilter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;

bool fileToolExTaken(const QString& path) {
  const QFileInfo fi(path);
  return fi.exists() || fi.isSymLink();
}

std::optional<QString> fileToolExCopyOne(const QString& from, const QString& to) {
  QFile source(from);
  if (source.copy(to)) return std::nullopt;
  return QStringLiteral("Cannot copy file, path = '%1' (%2)").arg(from, source.errorString());
}

FileToolExOutcome<QString> fileToolExCopyFile(const QString& source, const QString& targetFolder) {
  const QString name = QFileInfo(source).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString ext = dot > 0 ? name.mid(dot) : QString();
  const QString base = dot > 0 ? name.left(dot) : name;
  QString candidate = targetFolder + QLatin1Char('/') + name;
  for (int n = 1;; ++n) {
    if (!fileToolExTaken(candidate)) {
      const auto err = fileToolExCopyOne(source, candidate);
      if (!err) return {candidate, std::nullopt};
      // Someone else took the name in the meantime: go on counting.
      if (!fileToolExTaken(candidate)) return {{}, err};
    }
    candidate = targetFolder + QLatin1Char('/') + base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') + ext;
  }
}

struct FileToolExTreeCopy {
  QString targetRoot;          // canonical, so that a target inside the source is not copied into itself
  QSet<QString> openFolders;   // canonical source folders on the current descent (links are followed)

  std::optional<QString> copy(const QString& source, const QString& target) {
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
      return QStringLiteral("Cannot create directory, path = '%1'").arg(target);
    if (targetRoot.isEmpty()) targetRoot = QFileInfo(target).canonicalFilePath();
    if (auto problem = file_tool_detail::listingProblem(source)) return problem;
    const QString canonical = QFileInfo(source).canonicalFilePath();
    if (openFolders.contains(canonical)) return std::nullopt;
    openFolders.insert(canonical);
    for (const QFileInfo& e : QDir(source).entryInfoList(kFileToolExListFilter, QDir::Name)) {
      const QString to = target + QLatin1Char('/') + e.fileName();
      if (e.isFile()) {
        if (fileToolExTaken(to) && !QFile::remove(to))
          return QStringLiteral("Cannot replace file, path = '%1'").arg(to);
        if (auto err = fileToolExCopyOne(e.filePath(), to)) return err;
      } else if (e.isDir()) {
        if (e.canonicalFilePath() == targetRoot) continue;
        if (auto err = copy(e.filePath(), to)) return err;
      }
    }
    openFolders.remove(canonical);
    return std::nullopt;
  }
};

void fileToolExDelete(const QString& path) {
  const QFileInfo fi(path);
  if (fi.isDir() && !fi.isSymLink()) QDir(path).removeRecursively();
  else if (fi.exists() || fi.isSymLink()) QFile::remove(path);
}

struct FileToolExSizer {
  qint64 total = 0;
  QSet<QString> openFolders;

  std::optional<QString> add(const QString& folder) {
    if (auto problem = file_tool_detail::listingProblem(folder)) return problem;
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (openFolders.contains(canonical)) return std::nullopt;
    openFolders.insert(canonical);
    for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter)) {
      if (e.isDir()) {
        if (auto err = add(e.filePath())) return err;
      } else if (e.isFile()) {
        total += e.size();
      }
    }
    openFolders.remove(canonical);
    return std::nullopt;
  }
};

FileToolExOutcome<QString> fileToolExDigest(const QString& path, QCryptographicHash::Algorithm algorithm) {
  if (!QFileInfo(path).isFile()) return {{}, QStringLiteral("文件不存在: ") + path};
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {{}, f.errorString() + QStringLiteral(", path = '") + path + '\''};
  QCryptographicHash hash(algorithm);
  if (!hash.addData(&f) || f.error() != QFileDevice::NoError)
    return {{}, f.errorString() + QStringLiteral(", path = '") + path + '\''};
  return {QString::fromLatin1(hash.result().toHex()), std::nullopt};
}

QString fileToolExDigestOrPrint(const QString& path, QCryptographicHash::Algorithm algorithm, const QString& prefix) {
  const auto r = fileToolExDigest(path, algorithm);
  if (r.error) platform::consolePrint(prefix + *r.error);
  return r.value;
}

const QString kFileToolExMd5Failed = QStringLiteral("计算 MD5 失败: ");
const QString kFileToolExSha256Failed = QStringLiteral("计算 SHA256 失败: ");

std::optional<QString> fileToolExCopyTree(const QString& source, const QString& target) {
  FileToolExTreeCopy copier;
  return copier.copy(source, target);
}

void fileToolExDeleteInside(const QString& folder) {
  for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter)) fileToolExDelete(e.filePath());
}

FileToolExOutcome<QList<FileInfoModel>> fileToolExList(const QString& folder) {
  FileToolExOutcome<QList<FileInfoModel>> out;
  out.error = file_tool_detail::listingProblem(folder);
  if (out.error) return out;
  for (const QFileInfo& e : QDir(folder).entryInfoList(kFileToolExListFilter, QDir::Name))
    if (e.isFile())
      out.value.append({e.filePath(), fileToolExDigestOrPrint(e.filePath(), QCryptographicHash::Md5, kFileToolExMd5Failed)});
  return out;
}

FileToolExOutcome<qint64> fileToolExSize(const QString& folder) {
  FileToolExSizer sizer;
  const auto err = sizer.add(folder);
  return {sizer.total, err};
}

}  // namespace file_tool_ex_detail


std::optional<QString> file_tool_detail::listingProblem(const QString& folderPath) {
  const QFileInfo fi(folderPath);
  QString reason;
  if (!fi.exists()) reason = QStringLiteral("No such file or directory");
  else if (!fi.isDir()) reason = QStringLiteral("Not a directory");
  else if (!fi.isReadable() || !fi.isExecutable()) reason = QStringLiteral("Permission denied");
  else return std::nullopt;
  return QStringLiteral("Directory listing failed, path = '%1' (%2)").arg(folderPath, reason);
}

namespace FileToolEX {

QCoro::Task<QString> copyFile(QString sourceFilePath, QString targetFolderPath) {
  const auto r = co_await QtConcurrent::run(file_tool_ex_detail::fileToolExCopyFile, sourceFilePath, targetFolderPath);
  if (r.error) throw FileToolError(r.error->toStdString());
  co_return r.value;
}

QCoro::Task<void> copyDirectory(QString sourceFolder, QString targetFolder) {
  const std::optional<QString> error = co_await QtConcurrent::run(file_tool_ex_detail::fileToolExCopyTree, sourceFolder, targetFolder);
  if (error) throw FileToolError(error->toStdString());
}

void createDirectory(const QString& folderPath) { QDir().mkdir(folderPath); }

QCoro::Task<void> deleteDirectory(QString path) { co_await QtConcurrent::run(file_tool_ex_detail::fileToolExDelete, path); }

QCoro::Task<void> deleteAllFileInDirectory(QString folderPath) {
  co_await QtConcurrent::run(file_tool_ex_detail::fileToolExDeleteInside, folderPath);
}

QCoro::Task<void> deleteBackup(const FileTool& tool) {
  const QString backup = tool.backupDirPath();
  co_await deleteDirectory(backup);
  createDirectory(backup);
}

QCoro::Task<QList<FileInfoModel>> getAllFilePath(QString folderPath) {
  const auto r = co_await QtConcurrent::run(file_tool_ex_detail::fileToolExList, folderPath);
  if (r.error) throw FileToolError(r.error->toStdString());
  co_return r.value;
}

QCoro::Task<qint64> getDirectorySize(QString folderPath) {
  const auto r = co_await QtConcurrent::run(file_tool_ex_detail::fileToolExSize, folderPath);
  if (r.error) platform::consolePrint(QStringLiteral("Error occurred while calculating directory size: ") + *r.error);
  co_return r.value;
}

QCoro::Task<qint64> getCacheDirectorySize(const FileTool& tool) {
  co_return co_await getDirectorySize(tool.cacheDirectoryPath());
}

QCoro::Task<QString> fileMD5(QString filePath) {
  co_return co_await QtConcurrent::run(file_tool_ex_detail::fileToolExDigestOrPrint, filePath, QCryptographicHash::Md5,
                                       file_tool_ex_detail::kFileToolExMd5Failed);
}

QCoro::Task<QString> fileSHA256(QString filePath) {
  co_return co_await QtConcurrent::run(file_tool_ex_detail::fileToolExDigestOrPrint, filePath, QCryptographicHash::Sha256,
                                       file_tool_ex_detail::kFileToolExSha256Failed);
}

}  // namespace FileToolEX

namespace FileToolExcel {
QCoro::Task<QList<FileInfoModel>> getExcelLocalFiles(const FileTool& tool) {
  co_return co_await FileToolEX::getAllFilePath(tool.excelDirPath());
}
QCoro::Task<QList<FileInfoModel>> getExcelNetFiles(const FileTool& tool) {
  co_return co_await FileToolEX::getAllFilePath(tool.excelNetDirPath());
}
}  // namespace FileToolExcel
