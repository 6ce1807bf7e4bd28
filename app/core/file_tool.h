#pragma once
// Where the application keeps its files. configDirectory names the data,
// temporary and cache folders once at start-up and creates the data folder's
// sub-folders; every other part takes its paths from here. Paths use "/".
// Until configDirectory has run the base paths are "" and each sub-folder
// getter gives its bare name.
#include <QString>

class FileTool {
 public:
  static FileTool& instance();

  // Returns false when the platform cannot name the data or cache folder;
  // folders that cannot be created are not reported.
  bool configDirectory();

  QString appDataSaveDirectoryPath() const { return dataDirectory_; }
  QString cacheDirectoryPath() const { return cacheDirectory_; }
  QString _tempDirectoryPath() const { return tempDirectory_; }

  QString templateDirPath() const;
  QString templateHistoryDirPath() const;
  QString fontFileDirPath() const;
  QString backupDirPath() const;
  QString excelDirPath() const;
  QString excelNetDirPath() const;
  QString imageHistoryDirPath() const;

  // Tests start from an unset tool.
  FileTool() = default;

 private:
  QString underData(const QString& name) const;
  void _saveAppDataSaveDirectory();
  void _requestTempDirectory();
  void _requestAppCacheDirectory();
  void _initFileDir();

  QString dataDirectory_;
  QString tempDirectory_;
  QString cacheDirectory_;
};

inline FileTool& fileTool() { return FileTool::instance(); }
