#pragma once
// Where the application keeps its files. configDirectory names the data,
// temporary and cache folders once at start-up and creates the data folder's
// sub-folders; every other part takes its paths from here. Paths use "/".
// Until configDirectory has run the base paths are "" and each sub-folder
// getter gives its bare name.
#include <QString>

// A folder that could not be made: the folder the system refused (the
// first one missing on the way down) and its errno (0: the platform names
// no folder at all).
struct FolderFailure {
  QString folder;
  int osError = 0;
  // The system's own words for osError, e.g. "Read-only file system".
  QString systemAnswer() const;
};

// Creates the folder and every missing parent. On failure returns false and
// fills *failure (when given) with the folder that could not be made and
// the system's answer.
bool makeFolderPath(const QString& folder, FolderFailure* failure = nullptr);

class FileTool {
 public:
  static FileTool& instance();

    // Returns false when the platform cannot name the data or cache folder
  // or one of the folders cannot be created; folderFailure() tells which.
  // A sub-folder that exists already (or a file in its place) is left.
  bool configDirectory();
  // Why the last configDirectory() returned false.
  const FolderFailure& folderFailure() const { return failure_; }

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
  bool _saveAppDataSaveDirectory();
  void _requestTempDirectory();
  bool _requestAppCacheDirectory();
  bool _initFileDir();

  QString dataDirectory_;
  QString tempDirectory_;
  QString cacheDirectory_;
  FolderFailure failure_;
};

inline FileTool& fileTool() { return FileTool::instance(); }
