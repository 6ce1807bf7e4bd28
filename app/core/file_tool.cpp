#include "app/core/file_tool.h"

#include "platform/console/console.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>

QString FolderFailure::systemAnswer() const {
  if (osError == 0) return QStringLiteral("no such folder is known on this system");
  return qt_error_string(osError);
}

bool makeFolderPath(const QString& folder, FolderFailure* failure) {
  const QString full = QDir::cleanPath(QDir(folder).absolutePath());
  QString path;
  for (const QString& part : full.split(u'/', Qt::SkipEmptyParts)) {
    path += u'/' + part;
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0755) == 0) continue;
    int error = errno;
    if (error == EEXIST) {
      struct stat st;
      if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      error = ENOTDIR;  // a file stands where the folder should be
    }
    if (failure) *failure = FolderFailure{path, error};
    return false;
  }
  return true;
}

FileTool& FileTool::instance() {
  static FileTool tool;
  return tool;
}

QString FileTool::underData(const QString& name) const {
  return dataDirectory_.isEmpty() ? name : dataDirectory_ + u'/' + name;
}

QString FileTool::templateDirPath() const { return underData(QStringLiteral("TemplateLocal")); }
QString FileTool::templateHistoryDirPath() const { return underData(QStringLiteral("TemplateHistory")); }
QString FileTool::fontFileDirPath() const { return underData(QStringLiteral("Font")); }
QString FileTool::backupDirPath() const { return underData(QStringLiteral("Backup")); }
QString FileTool::excelDirPath() const { return underData(QStringLiteral("ExcelFiles")); }
QString FileTool::excelNetDirPath() const { return underData(QStringLiteral("ExcelNetFiles")); }
QString FileTool::imageHistoryDirPath() const { return underData(QStringLiteral("ImageHistory")); }

bool FileTool::configDirectory() {
  platform::consolePrint(QStringLiteral("DirectoryTool  configDirectory"));
  failure_ = {};
  if (!_saveAppDataSaveDirectory()) return false;
  _requestTempDirectory();
  if (!_requestAppCacheDirectory()) return false;
  return _initFileDir();
}

// The per-user application data folder, created when missing.
bool FileTool::_saveAppDataSaveDirectory() {
  dataDirectory_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  platform::consolePrint(QStringLiteral("文件保存目录  appDataSaveDirectory  ") + dataDirectory_);
  if (dataDirectory_.isEmpty()) {
    failure_ = FolderFailure{QStringLiteral("(application data folder)"), 0};
    return false;
  }
  return makeFolderPath(dataDirectory_, &failure_);
}

void FileTool::_requestTempDirectory() {
  tempDirectory_ = QDir::tempPath();
  platform::consolePrint(QStringLiteral("getTemporaryDirectory: tempDirectory  ") + tempDirectory_);
}

// The per-user cache folder rather than one under the shared temporary
// folder, where another user could have planted it.
bool FileTool::_requestAppCacheDirectory() {
  cacheDirectory_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  platform::consolePrint(QStringLiteral("  缓存目录 appCacheDirectory  ") + cacheDirectory_);
  if (cacheDirectory_.isEmpty()) {
    failure_ = FolderFailure{QStringLiteral("(application cache folder)"), 0};
    return false;
  }
  return makeFolderPath(cacheDirectory_, &failure_);
}

bool FileTool::_initFileDir() {
  platform::consolePrint(QStringLiteral("本地模板目录 templateDirPath  ") + templateDirPath());
  platform::consolePrint(QStringLiteral("模板打印历史目录 templateHistoryDirPath  ") + templateHistoryDirPath());
  platform::consolePrint(QStringLiteral("文字目录 fontFileDirPath  ") + fontFileDirPath());
  // One level each; an existing folder (or a file in its place) stays.
  for (const QString& path : {templateDirPath(), templateHistoryDirPath(), fontFileDirPath(), backupDirPath(),
                              excelDirPath(), excelNetDirPath(), imageHistoryDirPath()}) {
    if (::mkdir(QFile::encodeName(path).constData(), 0755) == 0 || errno == EEXIST) continue;
    failure_ = FolderFailure{path, errno};
    return false;
  }
  return true;
}
