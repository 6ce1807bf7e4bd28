#pragma once
// The store's file layer: POSIX descriptors with positioned reads and
// writes, an exclusive non-blocking lock, and a hook through which tests
// make chosen operations fail.
#include "app/store/engine/kesto_error.h"

#include <QString>

#include <functional>
#include <memory>

namespace kesto {

enum class KestoFileOp { Open, Read, Write, Truncate, Sync, Lock, Rename, Remove };

struct KestoFileFaults {
  // Returns an errno for an operation that is to fail, 0 to let it run.
  // Called on worker threads.
  using Hook = std::function<int(KestoFileOp op, const QString& path)>;
  static void set(Hook hook);
  static int check(KestoFileOp op, const QString& path);
};

class KestoFile {
 public:
  enum Mode { ReadWrite, ReadWriteTruncate, WriteOnlyTruncate };
  // Creates the file when it is missing.
  static std::shared_ptr<KestoFile> open(const QString& path, Mode mode);
  ~KestoFile();
  KestoFile(const KestoFile&) = delete;
  KestoFile& operator=(const KestoFile&) = delete;

  const QString& path() const { return path_; }
  qint64 size() const;
  void writeAt(const char* data, qint64 count, qint64 offset);
  // Short only at the end of the file.
  qint64 readAt(char* data, qint64 count, qint64 offset) const;
  QByteArray readAll() const;
  void truncate(qint64 length);
  void sync();
  // An exclusive lock over the whole file that never waits; false when
  // another open file holds it.
  bool tryLock();
  // Whether the path still names this open file (it may have been replaced
  // or removed since it was opened).
  bool isStillAtPath() const;
  void close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  KestoFile(QString path, int fd) : path_(std::move(path)), fd_(fd) {}
  QString path_;
  int fd_;
};

bool kestoFileExists(const QString& path);
void kestoRename(const QString& from, const QString& to);
void kestoRemove(const QString& path);
void kestoMakePath(const QString& folder);

}  // namespace kesto
