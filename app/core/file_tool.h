#pragma once
// Where the application keeps its files. configDirectory names the data,
// temporary and cache folders once at start-up and creates the data folder's
// sub-folders; every other part takes its paths from here. Paths use "/".
// Until configDirectory has run the base paths are "" and each sub-folder
// getter gives its bare name.
#include "platform/failure/result.h"

#include <QString>

// Why a folder could not be made; the arguments each kind takes.
enum class FolderFailure {
  noneNamed,  // the platform names no such folder: which one ("data", "cache")
  notMade,    // the folder the system refused (the first one missing on the
              // way down), its errno in decimal
};
using FolderResult = platform::Result<void, FolderFailure>;
// In English, for the log.
QString failureText(const platform::Failure<FolderFailure>& failure);
// For notMade: the errno, and the system's own words for it (e.g.
// "Read-only file system").
int folderErrno(const platform::Failure<FolderFailure>& failure);
QString folderSystemAnswer(const platform::Failure<FolderFailure>& failure);

// Creates the folder and every missing parent; notMade names the folder
// that could not be made.
FolderResult makeFolderPath(const QString& folder);

class FileTool {
 public:
  static FileTool& instance();

  // Fails when the platform cannot name the data or cache folder or one of
  // the folders cannot be created. A sub-folder that exists already (or a
  // file in its place) is left.
  FolderResult configDirectory();

  QString appDataSaveDirectoryPath() const { return dataDirectory_; }
  QString cacheDirectoryPath() const { return cacheDirectory_; }
  QString tempDirectoryPath() const { return tempDirectory_; }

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
  FolderResult saveAppDataSaveDirectory();
  void requestTempDirectory();
  FolderResult requestAppCacheDirectory();
  FolderResult initFileDir();

  QString dataDirectory_;
  QString tempDirectory_;
  QString cacheDirectory_;
};

inline FileTool& fileTool() { return FileTool::instance(); }
