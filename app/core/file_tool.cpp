/*
 * Finds the per-user data, cache and temporary folders and creates the data folder's sub-folders.
 * configDirectory runs the steps in order and stops at the first failure, which carries the folder
 * concerned and the system's errno. The paths found are kept in the FileTool object, and the path
 * getters build on the stored data folder.
 */
#include "app/core/file_tool.h"

#include "platform/console/console.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <cerrno>

QString failureText(const platform::Failure<FolderFailure>& failure) {
  switch (failure.kind) {
    case FolderFailure::noneNamed:
      return QStringLiteral("The system names no %1 folder for the program.").arg(failure.arg(0));
    case FolderFailure::notMade:
      return QStringLiteral("Cannot create directory, path = '%1' (%2)")
          .arg(failure.arg(0), folderSystemAnswer(failure));
  }
  // Reached only by a kind that has no case above.
  throw std::logic_error("unknown folder failure");
}

int folderErrno(const platform::Failure<FolderFailure>& failure) {
  // Only notMade carries a second argument, so 0 means that there is no system error to report.
  return failure.kind == FolderFailure::notMade ? failure.arg(1).toInt() : 0;
}

QString folderSystemAnswer(const platform::Failure<FolderFailure>& failure) {
  const int error = folderErrno(failure);
  if (error == 0) return QStringLiteral("no such folder is known on this system");
  return qt_error_string(error);
}

FolderResult makeFolderPath(const QString& folder) {
  // Makes a relative folder absolute against the current directory and resolves "." and ".." in
  // the text, so the loop below meets only real names.
  const QString full = QDir::cleanPath(QDir(folder).absolutePath());
  QString path;
  for (const QString& part : full.split(u'/', Qt::SkipEmptyParts)) {
    path += u'/' + part;
    const QByteArray name = QFile::encodeName(path);
    // Creating first and examining the error afterwards leaves no gap between a check and the
    // creation. The process's umask can narrow the 0755 mode.
    if (::mkdir(name.constData(), 0755) == 0) continue;
    // Saved at once because the stat call below can overwrite errno.
    int error = errno;
    if (error == EEXIST) {
      struct stat st;
      // stat follows symbolic links, so a link to a folder counts as a folder and the descent
      // continues through it.
      if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      error = ENOTDIR;  // a file stands where the folder should be
    }
    return platform::failure(FolderFailure::notMade, {path, QString::number(error)});
  }
  return {};
}

FileTool& FileTool::instance() {
  static FileTool tool;
  return tool;
}

QString FileTool::underData(const QString& name) const {
  // An empty base returns the bare name; joining it anyway would give "/Font", a path at the file
  // system's root.
  return dataDirectory_.isEmpty() ? name : dataDirectory_ + u'/' + name;
}

QString FileTool::templateDirPath() const { return underData(QStringLiteral("TemplateLocal")); }
QString FileTool::templateHistoryDirPath() const { return underData(QStringLiteral("TemplateHistory")); }
QString FileTool::fontFileDirPath() const { return underData(QStringLiteral("Font")); }
QString FileTool::backupDirPath() const { return underData(QStringLiteral("Backup")); }
QString FileTool::excelDirPath() const { return underData(QStringLiteral("ExcelFiles")); }
QString FileTool::excelNetDirPath() const { return underData(QStringLiteral("ExcelNetFiles")); }
QString FileTool::imageHistoryDirPath() const { return underData(QStringLiteral("ImageHistory")); }

FolderResult FileTool::configDirectory() {
  platform::consolePrint(QStringLiteral("DirectoryTool  configDirectory"));
  // The data folder comes first because initFileDir creates its sub-folders inside it.
  if (auto made = saveAppDataSaveDirectory(); !made) return made;
  requestTempDirectory();
  if (auto made = requestAppCacheDirectory(); !made) return made;
  return initFileDir();
}

// The per-user application data folder, created when missing.
FolderResult FileTool::saveAppDataSaveDirectory() {
  dataDirectory_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  platform::consolePrint(QStringLiteral("文件保存目录  appDataSaveDirectory  ") + dataDirectory_);
  // An empty location must stop here: makeFolderPath would resolve it to the current directory and
  // report success.
  if (dataDirectory_.isEmpty()) return platform::failure(FolderFailure::noneNamed, {QStringLiteral("data")});
  return makeFolderPath(dataDirectory_);
}

void FileTool::requestTempDirectory() {
  // The temporary folder is only recorded, not created, so this step has no failure to report.
  tempDirectory_ = QDir::tempPath();
  platform::consolePrint(QStringLiteral("getTemporaryDirectory: tempDirectory  ") + tempDirectory_);
}

// The per-user cache folder rather than one under the shared temporary
// folder, where another user could have planted it.
FolderResult FileTool::requestAppCacheDirectory() {
  cacheDirectory_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  platform::consolePrint(QStringLiteral("  缓存目录 appCacheDirectory  ") + cacheDirectory_);
  if (cacheDirectory_.isEmpty()) return platform::failure(FolderFailure::noneNamed, {QStringLiteral("cache")});
  return makeFolderPath(cacheDirectory_);
}

FolderResult FileTool::initFileDir() {
  platform::consolePrint(QStringLiteral("本地模板目录 templateDirPath  ") + templateDirPath());
  platform::consolePrint(QStringLiteral("模板打印历史目录 templateHistoryDirPath  ") + templateHistoryDirPath());
  platform::consolePrint(QStringLiteral("文字目录 fontFileDirPath  ") + fontFileDirPath());
  // One level each; an existing folder (or a file in its place) stays.
  for (const QString& path : {templateDirPath(), templateHistoryDirPath(), fontFileDirPath(), backupDirPath(),
                              excelDirPath(), excelNetDirPath(), imageHistoryDirPath()}) {
    // A single mkdir is enough, since saveAppDataSaveDirectory has already made the parent.
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0) continue;
    const int error = errno;
    if (error == EEXIST) continue;
    // Folders made earlier in the loop stay, and a later run passes over them through EEXIST.
    return platform::failure(FolderFailure::notMade, {path, QString::number(error)});
  }
  return {};
}
