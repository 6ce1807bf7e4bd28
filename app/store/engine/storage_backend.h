#pragma once
// Owns the files of one box: the append-only box file and its lock file. It
// reads the box into the key store, cuts off a damaged tail, appends frames
// in call order and rewrites the file without obsolete frames.
#include "app/store/engine/frame_helper.h"
#include "app/store/engine/kesto_async.h"
#include "app/store/engine/kesto_file.h"
#include "app/store/engine/keystore.h"
#include "app/store/engine/type_registry.h"

namespace kesto {

// The lock file's content.
struct LockProps {
  bool isolated = false;
  // Anything unreadable counts as "isolated" false.
  static LockProps fromJson(const QByteArray& text);
  QByteArray toJson() const;
};

// Streams a file from its start through a buffer that grows only to what a
// single take needs.
class BufferedFileReader {
 public:
  static constexpr qint64 kDefaultBufferSize = 64000;
  explicit BufferedFileReader(const KestoFile& file, qint64 bufferSize = kDefaultBufferSize);
  // Makes up to n bytes available from the read position; fewer only at the
  // end of the file.
  qint64 loadBytes(qint64 n);
  // Moves the read position forward; false when the file ends first.
  bool skip(qint64 n);
  // The next n bytes, or null when the file ends first.
  const char* take(qint64 n);
  qint64 position() const { return total_ - (valid_ - pos_); }

 private:
  const KestoFile& file_;
  QByteArray buffer_;
  qint64 valid_ = 0;
  qint64 pos_ = 0;
  qint64 total_ = 0;
};

// Collects appended bytes and writes them in batches of at least 64000.
class BufferedFileWriter {
 public:
  static constexpr qint64 kThreshold = 64000;
  explicit BufferedFileWriter(KestoFile& file) : file_(file) {}
  void append(const char* data, qint64 count);
  void flush();

 private:
  KestoFile& file_;
  QByteArray collected_;
  qint64 written_ = 0;
};

// What a finished compaction reports to the box.
struct CompactionResult {
  bool queued = false;         // false when another one was already queued
  bool deferred = false;       // not tried: an earlier one failed too recently
  qint64 obsoleteAtStart = 0;  // the key store's count when it took its copy
  qint64 displacedCopied = 0;  // frames kept for writes still waiting
};

// Appends asked for while an earlier one is still under way, written to the
// file together once it is their turn. Each keeps its own outcome.
struct FrameWriteBatch {
  std::vector<QList<FramePtr>> requests;
  std::vector<std::exception_ptr> errors;
  std::shared_ptr<KestoSignal> done = std::make_shared<KestoSignal>();
  // Every append that has not failed yet fails with this error.
  void failRest(const std::exception_ptr& error) {
    for (std::exception_ptr& e : errors)
      if (!e) e = error;
  }
};

// What opening a damaged box did about it.
struct BoxRepair {
  DecodeReport report;
  // Where the damaged bytes were kept; empty while the repair is pending.
  QString keptIn;
  // The file could not be repaired yet (most often a full disk): the box is
  // read from memory, and a write first tries the repair again, though not
  // before `retryAt` (the program's clock, ms): the wait doubles after each
  // failed try, so a full disk is not hit by every write.
  bool pending = false;
  QString pendingReason;
  qint64 retryAt = 0;
  qint64 retryWait = 0;
};

// How many cut-off tails of one box are kept beside it: enough to look into
// a few recoveries in a row, not so many that a box damaged again and again
// fills the disk.
inline constexpr int kKeptCutTails = 3;

// A box is read whole when it opens. The program's largest boxes (templates
// with their pictures) stay in the tens of MB; a file far beyond that is
// refused rather than read into memory.
inline constexpr qint64 kMaxBoxBytes = qint64(512) << 20;

class StorageBackendVm : public std::enable_shared_from_this<StorageBackendVm> {
 public:
  StorageBackendVm(QString boxPath, QString lockPath, std::shared_ptr<KestoFile> boxFile,
                   std::shared_ptr<KestoFile> lockFile);

  const QString& path() const { return boxPath_; }
  const QString& lockPath() const { return lockPath_; }
  qint64 writeOffset() const { return writeOffset_; }
  bool isCompacting() const { return compacting_; }
  qint64 compactionRetryFrom() const { return compactRetryFrom_; }
  static constexpr qint64 kCompactRetryGrowth = 64 * 1024;
  // The first wait before a failed repair is tried again, and the longest.
  static constexpr qint64 kRepairRetryFirstMs = 250;
  static constexpr qint64 kRepairRetryMaxMs = 30000;

  // Reads every frame into the key store; the registry is kept for writes.
  QCoro::Task<void> initialize(const TypeRegistry& registry, Keystore& keystore);
  QCoro::Task<void> writeFrames(QList<FramePtr> frames);
  // A box opened on a full disk is read, never written; writes fail with
  // the reason.
  void setReadOnly(const QString& reason) { readOnlyReason_ = reason; }
  bool isReadOnly() const { return !readOnlyReason_.isEmpty(); }
  // Set when the box file was damaged on opening.
  const std::optional<BoxRepair>& repair() const { return repair_; }
  // Nothing is queued while another compaction of this backend is.
  QCoro::Task<CompactionResult> compact(Keystore& keystore);
  QCoro::Task<void> close();

 private:
  QCoro::Task<void> writeBatchNow(std::shared_ptr<FrameWriteBatch> batch);
  QCoro::Task<CompactionResult> compactNow(Keystore& keystore);
  QCoro::Task<void> closeNow();
  // Repairs the file when an earlier try failed; throws when it fails again
  // or when the next try is not due yet.
  QCoro::Task<void> repairIfPending();

  QString boxPath_;
  QString lockPath_;
  std::shared_ptr<KestoFile> boxFile_;
  std::shared_ptr<KestoFile> lockFile_;
  ReadWriteSync sync_;
  // The batch queued last, while later appends may still join it: nothing
  // else has been queued behind it and it has not begun.
  std::shared_ptr<FrameWriteBatch> openBatch_;
  qint64 writeOffset_ = 0;
  const TypeRegistry* registry_ = nullptr;
  bool compacting_ = false;
  // Compaction is not tried again before the box file reaches this length.
  qint64 compactRetryFrom_ = 0;
  bool closed_ = false;
  std::optional<BoxRepair> repair_;
  QString readOnlyReason_;
  // Every frame read at opening, while a repair that moves them is pending.
  std::vector<FramePtr> framesToMove_;
};

class BackendManager {
 public:
  static BackendManager select() { return BackendManager(); }
  const QString& separator() const { return separator_; }

  // Takes the box's lock, then finds or restores its file and opens it.
  QCoro::Task<std::shared_ptr<StorageBackendVm>> open(QString name, QString folder) const;
  // The box file to use; runs on a worker. Sets restored when a leftover
  // compaction file became the box file.
  static QString findKestoFileAndCleanUp(const QString& name, const QString& folder, bool* restored);

 private:
  QString separator_ = QStringLiteral("/");
};

inline const QString kMultiIsolateNotice = QStringLiteral(
    "\u26A0\uFE0F WARNING: KESTO MULTI-ISOLATE RISK DETECTED \u26A0\uFE0F\n"
    "\n"
    "You are opening this box with Kesto, but this box was previously opened with\n"
    "IsolatedKesto. This can lead to DATA CORRUPTION as Kesto boxes are not designed\n"
    "for concurrent access across isolates. Each isolate would maintain its own box\n"
    "cache, potentially causing data inconsistency and corruption.\n"
    "\n"
    "RECOMMENDED ACTIONS:\n"
    "- ALWAYS use IsolatedKesto to perform box operations when working with multiple\n"
    "  isolates");

}  // namespace kesto
