#include "app/core/file_tool.h"

#include "platform/console/console.h"

#include <QDir>
#include <QStandardPaths>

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
  _saveAppDataSaveDirectory();
  _requestTempDirectory();
  _requestAppCacheDirectory();
  if (dataDirectory_.isEmpty() || cacheDirectory_.isEmpty()) return false;
  _initFileDir();
  return true;
}

// The per-user application data folder; the platform's folder service
// creates it.
void FileTool::_saveAppDataSaveDirectory() {
  dataDirectory_ = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
  if (!dataDirectory_.isEmpty()) QDir().mkpath(dataDirectory_);
  platform::consolePrint(QStringLiteral("文件保存目录  appDataSaveDirectory  ") + dataDirectory_);
}

void FileTool::_requestTempDirectory() {
  tempDirectory_ = QDir::tempPath();
  platform::consolePrint(QStringLiteral("getTemporaryDirectory: tempDirectory  ") + tempDirectory_);
}

// The per-user cache folder rather than one under the shared temporary
// folder, where another user could have planted it.
void FileTool::_requestAppCacheDirectory() {
  cacheDirectory_ = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (!cacheDirectory_.isEmpty()) QDir().mkpath(cacheDirectory_);
  platform::consolePrint(QStringLiteral("  缓存目录 appCacheDirectory  ") + cacheDirectory_);
}

void FileTool::_initFileDir() {
  platform::consolePrint(QStringLiteral("本地模板目录 templateDirPath  ") + templateDirPath());
  platform::consolePrint(QStringLiteral("模板打印历史目录 templateHistoryDirPath  ") + templateHistoryDirPath());
  platform::consolePrint(QStringLiteral("文字目录 fontFileDirPath  ") + fontFileDirPath());
  // One level each; an existing folder (or a file in its place) stays.
  for (const QString& path : {templateDirPath(), templateHistoryDirPath(), fontFileDirPath(), backupDirPath(),
                              excelDirPath(), excelNetDirPath(), imageHistoryDirPath()})
    QDir().mkdir(path);
}
