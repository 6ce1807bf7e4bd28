/*
 * Wraps POSIX file calls so that a failed operation throws a KestoFileError with the path and
 * errno, while the two yes-or-no queries about a path answer false instead. Operations that have a
 * KestoFileOp first ask the fault hook through kfFail, so an injected fault is thrown before the
 * system call and leaves the file untouched. Each KestoFile owns its descriptor and reads and
 * writes at explicit offsets, so no call depends on a file position left by an earlier one.
 */
#include "app/store/engine/kesto_file.h"

#include "app/core/file_tool.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace kesto {
namespace {
// A function-local static is built on first use, so the mutex exists even if another static
// initialiser opens a file.
QMutex& kfMutex() {
  static QMutex m;
  return m;
}
KestoFileFaults::Hook& kfHook() {
  static KestoFileFaults::Hook hook;
  return hook;
}
QByteArray kfName(const QString& path) { return QFile::encodeName(path); }

void kfFail(KestoFileOp op, const QString& path, const char* what) {
  if (int injected = KestoFileFaults::check(op, path)) throw KestoFileError(QString::fromLatin1(what), path, injected);
}
}  // namespace

void KestoFileFaults::set(Hook hook) {
  QMutexLocker lock(&kfMutex());
  kfHook() = std::move(hook);
}

int KestoFileFaults::check(KestoFileOp op, const QString& path) {
  // The hook is copied under the lock and run after it is released, so a hook may itself call
  // set() or do file work without deadlocking on the mutex.
  Hook hook;
  {
    QMutexLocker lock(&kfMutex());
    hook = kfHook();
  }
  return hook ? hook(op, path) : 0;
}

std::shared_ptr<KestoFile> KestoFile::open(const QString& path, Mode mode) {
  kfFail(KestoFileOp::Open, path, "Cannot open file");
  // O_CLOEXEC keeps a program started by this process from inheriting the descriptor, and with it
  // a lock taken by tryLock().
  int flags = O_CLOEXEC | O_CREAT;
  flags |= mode == WriteOnlyTruncate ? O_WRONLY | O_TRUNC : O_RDWR;
  if (mode == ReadWriteTruncate) flags |= O_TRUNC;
  int fd;
  do fd = ::open(kfName(path).constData(), flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) throw KestoFileError(QStringLiteral("Cannot open file"), path, errno);
  return std::shared_ptr<KestoFile>(new KestoFile(path, fd));
}

KestoFile::~KestoFile() {
  // A failure is ignored here, since throwing from a destructor would end the program. Call
  // close() first when the result matters.
  if (fd_ >= 0) ::close(fd_);
}

qint64 KestoFile::size() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) throw KestoFileError(QStringLiteral("Cannot read file size"), path_, errno);
  return st.st_size;
}

void KestoFile::writeAt(const char* data, qint64 count, qint64 offset) {
  kfFail(KestoFileOp::Write, path_, "Cannot write to file");
  // pwrite may take fewer bytes than asked: if 4 of 10 go through, the next round writes 6 from 4
  // further on. When a later round fails, the bytes already written stay in the file.
  while (count > 0) {
    const ssize_t n = ::pwrite(fd_, data, size_t(count), off_t(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw KestoFileError(QStringLiteral("Cannot write to file"), path_, errno);
    }
    data += n;
    count -= n;
    offset += n;
  }
}

qint64 KestoFile::readAt(char* data, qint64 count, qint64 offset) const {
  kfFail(KestoFileOp::Read, path_, "Cannot read file");
  qint64 total = 0;
  while (total < count) {
    const ssize_t n = ::pread(fd_, data + total, size_t(count - total), off_t(offset + total));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw KestoFileError(QStringLiteral("Cannot read file"), path_, errno);
    }
    // Zero means the end of the file; without this exit the loop would never finish.
    if (n == 0) break;
    total += n;
  }
  return total;
}

QByteArray KestoFile::readAll() const {
  // The buffer starts uninitialised at the size seen now, and the resize trims it if the file
  // shrank before the read. Bytes appended after size() are not picked up.
  QByteArray bytes(qsizetype(size()), Qt::Uninitialized);
  bytes.resize(qsizetype(readAt(bytes.data(), bytes.size(), 0)));
  return bytes;
}

void KestoFile::truncate(qint64 length) {
  kfFail(KestoFileOp::Truncate, path_, "Cannot truncate file");
  if (::ftruncate(fd_, off_t(length)) != 0) throw KestoFileError(QStringLiteral("Cannot truncate file"), path_, errno);
}

void KestoFile::sync() {
  kfFail(KestoFileOp::Sync, path_, "Cannot flush file");
  if (::fsync(fd_) != 0) throw KestoFileError(QStringLiteral("Cannot flush file"), path_, errno);
}

bool KestoFile::tryLock() {
  kfFail(KestoFileOp::Lock, path_, "Cannot lock file");
  int r;
  // LOCK_NB makes flock fail with EWOULDBLOCK instead of waiting. The lock belongs to this open
  // file, so a second open() of the same path conflicts even within one process.
  do r = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  throw KestoFileError(QStringLiteral("Cannot lock file"), path_, errno);
}

bool KestoFile::isStillAtPath() const {
  struct stat mine, named;
  // Device and inode together identify a file, so a new file renamed over the path gives false
  // although the name is the same. A path that cannot be examined also gives false.
  if (::fstat(fd_, &mine) != 0) return false;
  if (::stat(kfName(path_).constData(), &named) != 0) return false;
  return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

void KestoFile::close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  // Cleared before the result is known, so a failed close is not repeated by the destructor on a
  // number the system may have reused.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) throw KestoFileError(QStringLiteral("Cannot close file"), path_, errno);
}

bool kestoFileExists(const QString& path) {
  struct stat st;
  return ::stat(kfName(path).constData(), &st) == 0;
}

void kestoRename(const QString& from, const QString& to) {
  kfFail(KestoFileOp::Rename, from, "Cannot rename file");
  if (::rename(kfName(from).constData(), kfName(to).constData()) != 0)
    throw KestoFileError(QStringLiteral("Cannot rename file to '%1'").arg(to), from, errno);
}

void kestoRemove(const QString& path) {
  kfFail(KestoFileOp::Remove, path, "Cannot delete file");
  // A file that is already missing counts as removed, so repeating the call does no harm.
  if (::unlink(kfName(path).constData()) != 0 && errno != ENOENT)
    throw KestoFileError(QStringLiteral("Cannot delete file"), path, errno);
}

void kestoMakePath(const QString& folder) {
  if (const FolderResult made = makeFolderPath(folder); !made)
    throw KestoFileError(QStringLiteral("Cannot create directory"), made.failure().arg(0), folderErrno(made.failure()));
}

}  // namespace kesto
