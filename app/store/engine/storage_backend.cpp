#include "app/store/engine/storage_backend.h"

#include "app/core/app_timer.h"
#include "app/store/engine/binary_writer.h"
#include "app/store/engine/frame_helper.h"
#include "app/store/engine/kesto_logger.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kesto {

LockProps LockProps::fromJson(const QByteArray& text) {
  LockProps props;
  const auto json = nlohmann::json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
  if (json.is_object()) {
    auto it = json.find("isolated");
    if (it != json.end() && it->is_boolean()) props.isolated = it->get<bool>();
  }
  return props;
}

QByteArray LockProps::toJson() const {
  return isolated ? QByteArrayLiteral("{\"isolated\":true}") : QByteArrayLiteral("{\"isolated\":false}");
}

BufferedFileReader::BufferedFileReader(const KestoFile& file, qint64 bufferSize) : file_(file) {
  buffer_.resize(qsizetype(bufferSize));
}

qint64 BufferedFileReader::loadBytes(qint64 n) {
  qint64 available = valid_ - pos_;
  if (available < n) {
    if (available > 0 && pos_ > 0) std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(available));
    valid_ = available;
    pos_ = 0;
    if (buffer_.size() < n) buffer_.resize(qsizetype(n));
    const qint64 got = file_.readAt(buffer_.data() + valid_, buffer_.size() - valid_, total_);
    valid_ += got;
    total_ += got;
    available = valid_;
  }
  return std::min(available, n);
}

bool BufferedFileReader::skip(qint64 n) {
  const qint64 available = valid_ - pos_;
  if (n <= available) {
    pos_ += n;
    return true;
  }
  // Beyond the buffer: move the file position instead of reading the gap.
  total_ += n - available;
  valid_ = pos_ = 0;
  return true;
}

const char* BufferedFileReader::take(qint64 n) {
  if (loadBytes(n) < n) return nullptr;
  const char* p = buffer_.constData() + pos_;
  pos_ += n;
  return p;
}

void BufferedFileWriter::append(const char* data, qint64 count) {
  collected_.append(data, qsizetype(count));
  if (collected_.size() >= kThreshold) flush();
}

void BufferedFileWriter::flush() {
  if (collected_.isEmpty()) return;
  file_.writeAt(collected_.constData(), collected_.size(), written_);
  written_ += collected_.size();
  collected_.clear();
}

StorageBackendVm::StorageBackendVm(QString boxPath, QString lockPath, std::shared_ptr<KestoFile> boxFile,
                                   std::shared_ptr<KestoFile> lockFile)
    : boxPath_(std::move(boxPath)),
      lockPath_(std::move(lockPath)),
      boxFile_(std::move(boxFile)),
      lockFile_(std::move(lockFile)) {}

// Clean-up on a path that is failing already: its own failure changes
// nothing about what is reported.
template <class Step>
void sbQuietly(Step&& step) noexcept {
  try {
    step();
  } catch (...) {
  }
}

namespace sbdetail {
// The part of a box cut off at a damaged frame is not thrown away: it goes
// into a file beside the box, under a name that no box opening looks for
// ("<box>.kesto.cut-<UTC time>"), and only the latest few are kept. A part
// that cannot be written whole leaves no file behind.
QString sbKeepCutTail(const QString& boxPath, const char* data, qint64 size) {
  const QFileInfo box(boxPath);
  const QString prefix = box.fileName() + QStringLiteral(".cut-");
  const QString base = box.absolutePath() + u'/' + prefix +
                       QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz"));
  QString path = base;
  for (int n = 2; kestoFileExists(path); ++n) path = base + u'~' + QString::number(n);
  try {
    std::shared_ptr<KestoFile> out = KestoFile::open(path, KestoFile::WriteOnlyTruncate);
    out->writeAt(data, size, 0);
    out->sync();
    out->close();
  } catch (...) {
    sbQuietly([&] { kestoRemove(path); });
    throw;
  }
  QStringList kept = QDir(box.absolutePath()).entryList({prefix + u'*'}, QDir::Files, QDir::Name);
  while (kept.size() > kKeptCutTails) {
    sbQuietly([&] { kestoRemove(box.absolutePath() + u'/' + kept.takeFirst()); });
  }
  return path;
}

struct SbRepaired {
  std::shared_ptr<KestoFile> file;
  qint64 length = 0;
  QString keptIn;
};

// Keeps the damaged bytes, then takes them out of the box file: a damaged
// end is cut off; damage with good frames after it is cut out by writing
// the good stretches to a new file that replaces the box by rename.
// Throws, leaving the box file and the folder as they were, when either
// step fails.
SbRepaired sbRepairFile(std::shared_ptr<KestoFile> file, const QString& boxPath, const QByteArray& bytes,
                        const DecodeReport& report) {
  QByteArray damaged;
  for (const DamagedRange& r : report.damaged) damaged.append(bytes.constData() + r.start, qsizetype(r.size()));
  SbRepaired out;
  out.file = file;
  out.keptIn = sbKeepCutTail(boxPath, damaged.constData(), damaged.size());
  bool replaced = false;
  try {
    const DamagedRange& first = report.damaged.front();
    if (report.damaged.size() == 1 && first.end == bytes.size()) {
      file->truncate(first.start);
      out.length = first.start;
      return out;
    }
    const QString repairPath = boxPath.chopped(qsizetype(std::strlen(".kesto"))) + QStringLiteral(".kestoc");
    std::shared_ptr<KestoFile> target;
    try {
      target = KestoFile::open(repairPath, KestoFile::WriteOnlyTruncate);
      qint64 from = 0, written = 0;
      auto copy = [&](qint64 end) {
        target->writeAt(bytes.constData() + from, end - from, written);
        written += end - from;
      };
      for (const DamagedRange& r : report.damaged) {
        copy(r.start);
        from = r.end;
      }
      copy(bytes.size());
      target->sync();
      target->close();
      kestoRename(repairPath, boxPath);
      out.length = written;
    } catch (...) {
      if (target) sbQuietly([&] { target->close(); });
      sbQuietly([&] { kestoRemove(repairPath); });
      throw;
    }
    replaced = true;
    sbQuietly([&] { file->close(); });
    out.file = KestoFile::open(boxPath, KestoFile::ReadWrite);
  } catch (...) {
    if (replaced) {
      // The repaired file is in place but cannot be opened: the box takes
      // no writes, as after a failed compaction.
      out.file = nullptr;
      return out;
    }
    sbQuietly([&] { kestoRemove(out.keptIn); });
    throw;
  }
  return out;
}

struct SbDecoded {
  Keystore::Built index;  // made as the frames come, on the worker
  DecodeReport report;
  std::optional<SbRepaired> repaired;
  QString repairFailure;
};

struct SbCompacted {
  std::shared_ptr<KestoFile> file;
  qint64 length = 0;
  bool copied = false;
  bool renamed = false;
  std::exception_ptr error;
};

SbCompacted sbCompactFiles(std::shared_ptr<KestoFile> file, const QString& boxPath, qint64 writeOffset,
                           const QList<QPair<qint64, qint64>>& ranges) {
  SbCompacted out;
  out.file = file;
  out.length = writeOffset;
  const QString compactPath = boxPath.chopped(qsizetype(std::strlen(".kesto"))) + QStringLiteral(".kestoc");
  std::shared_ptr<KestoFile> target;
  try {
    target = KestoFile::open(compactPath, KestoFile::WriteOnlyTruncate);
    BufferedFileReader reader(*file);
    BufferedFileWriter writer(*target);
    for (const auto& [offset, length] : ranges) {
      const char* bytes = nullptr;
      if (offset >= reader.position() && reader.skip(offset - reader.position())) bytes = reader.take(length);
      if (!bytes) throw KestoError(QStringLiteral("Could not compact box: Unexpected EOF."));
      writer.append(bytes, length);
    }
    writer.flush();
    // The new file replaces the old one by rename: it must be on disk first.
    target->sync();
    target->close();
  } catch (...) {
    if (target) sbQuietly([&] { target->close(); });
    // A partial copy is of no use to anyone and takes the space that its
    // failure (a full disk, most often) was short of.
    sbQuietly([&] {
      if (kestoFileExists(compactPath)) kestoRemove(compactPath);
    });
    out.error = std::current_exception();
    return out;
  }
  out.copied = true;
  sbQuietly([&] { file->close(); });
  try {
    kestoRename(compactPath, boxPath);
    out.renamed = true;
  } catch (...) {
    // The rename's failure is the one reported; a copy that cannot be
    // removed either is written over by the next compaction, or removed
    // when the box is next opened.
    out.error = std::current_exception();
    sbQuietly([&] { kestoRemove(compactPath); });
  }
  try {
    out.file = KestoFile::open(boxPath, KestoFile::ReadWrite);
    out.length = out.file->size();
  } catch (...) {
    out.file = nullptr;
    if (!out.error) out.error = std::current_exception();
  }
  return out;
}
}  // namespace sbdetail

using sbdetail::SbCompacted;
using sbdetail::sbCompactFiles;
using sbdetail::SbDecoded;
using sbdetail::sbKeepCutTail;
using sbdetail::SbRepaired;
using sbdetail::sbRepairFile;

namespace sbdetail {
void sbReportRepair(const BoxRepair& repair) {
  const DecodeReport& r = repair.report;
  if (repair.pending) {
    KestoLogger::info(QStringLiteral("The box could not be repaired now (%1); it is read as found and repaired "
                                     "before its next write.")
                          .arg(repair.pendingReason));
  } else if (r.damaged.size() == 1 && r.damaged[0].end == r.length) {
    KestoLogger::info(QStringLiteral("The cut-off part of the box (%1 bytes) was kept in %2")
                          .arg(r.damagedBytes())
                          .arg(QDir::toNativeSeparators(repair.keptIn)));
  } else {
    KestoLogger::info(QStringLiteral("The damaged parts of the box (%1 bytes, about %2 entries) were cut out and "
                                     "kept in %3")
                          .arg(r.damagedBytes())
                          .arg(r.damagedFrames())
                          .arg(QDir::toNativeSeparators(repair.keptIn)));
  }
  if (r.framesAfterDamage > 0)
    KestoLogger::info(QStringLiteral("%1 entries after the damage were read back.").arg(r.framesAfterDamage));
}
}  // namespace sbdetail

namespace sbdetail {
// The program's clock in ms: the virtual one while tests run it.
qint64 sbNowMs() {
  if (AppTimer::instance().isVirtualClock()) return AppTimer::instance().virtualNow();
  static QElapsedTimer started = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return started.elapsed();
}

void sbRepairFailed(BoxRepair& repair, const QString& reason) {
  repair.pendingReason = reason;
  repair.retryWait = repair.retryWait == 0 ? StorageBackendVm::kRepairRetryFirstMs
                                           : std::min(repair.retryWait * 2, StorageBackendVm::kRepairRetryMaxMs);
  repair.retryAt = sbNowMs() + repair.retryWait;
}
}  // namespace sbdetail

QCoro::Task<void> StorageBackendVm::initialize(const TypeRegistry& registry, Keystore& keystore) {
  auto self = shared_from_this();
  if (registry_) throw KestoError(QStringLiteral("The backend has already been initialized."));
  registry_ = &registry;
  std::shared_ptr<KestoFile> file = boxFile_;
  const TypeRegistry* reg = registry_;
  const QString boxPath = boxPath_;
  std::function<SbDecoded()> job = [file, reg, boxPath] {
    SbDecoded d;
    const qint64 size = file->size();
    if (size > kMaxBoxBytes)
      throw KestoError(QStringLiteral("The box file %1 is too large to open (%2 MB; at most %3 MB).")
                           .arg(QDir::toNativeSeparators(boxPath))
                           .arg(size >> 20)
                           .arg(kMaxBoxBytes >> 20));
    QByteArray bytes;  // the whole file, read only where damage is found
    d.report = FrameHelper::decodeFile(
        *file, *reg, [&d](FramePtr f) { d.index.add(f); }, &bytes);
    if (d.report.isClean()) return d;
    try {
      d.repaired = sbRepairFile(file, boxPath, bytes, d.report);
      // Only the live frames' offsets count from now on.
      for (const FramePtr& f : *d.index.index) f->offset = d.report.offsetAfterRepair(f->offset);
    } catch (...) {
      d.repairFailure = describeKestoFailure(std::current_exception());
    }
    return d;
  };
  SbDecoded decoded = co_await onKestoWorker(std::move(job));
  keystore.adopt(std::move(decoded.index));
  writeOffset_ = decoded.report.length;
  if (decoded.report.isClean()) co_return;
  BoxRepair repair;
  repair.report = decoded.report;
  if (decoded.repaired) {
    boxFile_ = decoded.repaired->file;
    writeOffset_ = decoded.repaired->length;
    repair.keptIn = decoded.repaired->keptIn;
  } else {
    repair.pending = true;
    sbdetail::sbRepairFailed(repair, decoded.repairFailure);
    for (const FramePtr& f : keystore.frames()) framesToMove_.push_back(f);
  }
  KestoLogger::info(QStringLiteral("Recovering corrupted box."));
  sbdetail::sbReportRepair(repair);
  repair_ = std::move(repair);
}

QCoro::Task<void> StorageBackendVm::repairIfPending() {
  auto self = shared_from_this();
  if (!repair_ || !repair_->pending) co_return;
  if (!boxFile_) throw KestoError(QStringLiteral("The box file is not open."));
  if (sbdetail::sbNowMs() < repair_->retryAt)
    throw KestoError(
        QStringLiteral("The box waits for its repair (%1); it is tried again shortly.").arg(repair_->pendingReason));
  std::shared_ptr<KestoFile> file = boxFile_;
  const QString boxPath = boxPath_;
  const DecodeReport report = repair_->report;
  std::function<SbRepaired()> job = [file, boxPath, report] {
    const QByteArray bytes = file->readAll();
    if (bytes.size() != report.length)
      throw KestoError(QStringLiteral("The box file changed while its repair was waiting."));
    return sbRepairFile(file, boxPath, bytes, report);
  };
  std::optional<SbRepaired> done;
  try {
    done = co_await onKestoWorker(std::move(job));
  } catch (...) {
    if (repair_) sbdetail::sbRepairFailed(*repair_, describeKestoFailure(std::current_exception()));
    throw;
  }
  SbRepaired repaired = std::move(*done);
  boxFile_ = repaired.file;
  writeOffset_ = repaired.length;
  for (const FramePtr& f : framesToMove_)
    if (f->offset != -1) f->offset = report.offsetAfterRepair(f->offset);
  framesToMove_.clear();
  repair_->pending = false;
  repair_->keptIn = repaired.keptIn;
  sbdetail::sbReportRepair(*repair_);
}

QCoro::Task<void> StorageBackendVm::writeFrames(QList<FramePtr> frames) {
  auto self = shared_from_this();
  if (std::shared_ptr<FrameWriteBatch> batch = openBatch_) {
    const size_t index = batch->requests.size();
    batch->requests.push_back(std::move(frames));
    co_await KestoSignal::wait(batch->done, false);
    if (batch->errors[index]) std::rethrow_exception(batch->errors[index]);
    co_return;
  }
  auto batch = std::make_shared<FrameWriteBatch>();
  batch->requests.push_back(std::move(frames));
  openBatch_ = batch;
  std::function<QCoro::Task<void>()> task = [self, batch] { return self->writeBatchNow(batch); };
  co_await sync_.syncWrite<void>(std::move(task));
  if (batch->errors[0]) std::rethrow_exception(batch->errors[0]);
}

QCoro::Task<void> StorageBackendVm::writeBatchNow(std::shared_ptr<FrameWriteBatch> batch) {
  // The joined appends resume after the first one, in the order asked for.
  KestoSignalGuard guard(batch->done);
  if (openBatch_ == batch) openBatch_.reset();
  const size_t count = batch->requests.size();
  batch->errors.assign(count, nullptr);
  if (!readOnlyReason_.isEmpty()) {
    batch->failRest(
        std::make_exception_ptr(KestoError(QStringLiteral("The box is open read-only (%1).").arg(readOnlyReason_))));
    co_return;
  }
  if (repair_ && repair_->pending) {
    try {
      co_await repairIfPending();
    } catch (...) {
      batch->failRest(std::current_exception());
      co_return;
    }
  }
  if (!boxFile_ || !registry_) {
    batch->failRest(
        std::make_exception_ptr(KestoError(!boxFile_ ? QStringLiteral("The box file is not open.")
                                                     : QStringLiteral("The backend has not been initialized."))));
    co_return;
  }
  // An append whose frames cannot be encoded fails alone; the others go on.
  BinaryWriterImpl writer(*registry_);
  for (size_t i = 0; i < count; ++i) {
    const qsizetype start = writer.size();
    try {
      for (const FramePtr& f : batch->requests[i]) f->length = writer.writeFrame(*f);
    } catch (...) {
      writer.truncate(start);
      batch->errors[i] = std::current_exception();
    }
  }
  if (writer.size() == 0) co_return;
  const QByteArray bytes = writer.toBytes();
  const qint64 offset = writeOffset_;
  std::shared_ptr<KestoFile> file = boxFile_;
  std::function<void()> job = [file, bytes, offset] {
    try {
      file->writeAt(bytes.constData(), bytes.size(), offset);
    } catch (...) {
      // Keep the file ending at the last whole frame, as the index does.
      sbQuietly([&] { file->truncate(offset); });
      throw;
    }
  };
  try {
    co_await onKestoWorker(std::move(job));
  } catch (...) {
    batch->failRest(std::current_exception());
    co_return;
  }
  qint64 position = offset;
  for (size_t i = 0; i < count; ++i) {
    if (batch->errors[i]) continue;
    for (const FramePtr& f : batch->requests[i]) {
      f->offset = position;
      position += *f->length;
    }
  }
  writeOffset_ = position;
}

QCoro::Task<CompactionResult> StorageBackendVm::compact(Keystore& keystore) {
  auto self = shared_from_this();
  if (compacting_) co_return CompactionResult{};
  if (writeOffset_ < compactRetryFrom_ || !readOnlyReason_.isEmpty()) {
    CompactionResult later;
    later.deferred = true;
    co_return later;
  }
  compacting_ = true;
  openBatch_.reset();
  Keystore* ks = &keystore;
  std::function<QCoro::Task<CompactionResult>()> task = [self, ks] { return self->compactNow(*ks); };
  co_return co_await sync_.syncReadWrite<CompactionResult>(std::move(task));
}

QCoro::Task<CompactionResult> StorageBackendVm::compactNow(Keystore& keystore) {
  if (repair_ && repair_->pending) {
    std::exception_ptr failed;
    try {
      co_await repairIfPending();
    } catch (...) {
      failed = std::current_exception();
    }
    if (failed) {
      compacting_ = false;
      std::rethrow_exception(failed);
    }
  }
  // The live frames, and the frames that writes still waiting would bring
  // back if they failed: those must stay in the new file too. A write whose
  // frames are in the file already cannot fail any more, though its owner
  // may not have heard yet (the appends that share one file write resume
  // one after another): what it replaced or deleted is gone for good, and
  // keeping it would bring it back, its deletion frame being dropped here.
  std::vector<FramePtr> frames;
  QSet<const Frame*> seen;
  for (const FramePtr& f : keystore.frames()) {
    frames.push_back(f);
    seen.insert(f.get());
  }
  CompactionResult result;
  result.queued = true;
  for (const KeyTransaction& t : keystore.pendingTransactions()) {
    if (t.reachedFile()) continue;
    for (const FramePtr& f : t.deleted) {
      if (!f || f->offset == -1 || seen.contains(f.get())) continue;
      frames.push_back(f);
      seen.insert(f.get());
      ++result.displacedCopied;
    }
  }
  result.obsoleteAtStart = keystore.deletedEntries();
  std::stable_sort(frames.begin(), frames.end(),
                   [](const FramePtr& a, const FramePtr& b) { return a->offset < b->offset; });
  QList<QPair<qint64, qint64>> ranges;
  for (const FramePtr& f : frames)
    if (f->offset != -1) ranges.append({f->offset, *f->length});

  if (!boxFile_) {
    compacting_ = false;
    throw KestoError(QStringLiteral("The box file is not open."));
  }
  std::shared_ptr<KestoFile> file = boxFile_;
  const QString boxPath = boxPath_;
  const qint64 writeOffset = writeOffset_;
  std::function<SbCompacted()> job = [file, boxPath, writeOffset, ranges] {
    return sbCompactFiles(file, boxPath, writeOffset, ranges);
  };
  SbCompacted done = co_await onKestoWorker(std::move(job));
  boxFile_ = done.file;
  writeOffset_ = done.length;
  compacting_ = false;
  // After a failed copy the next try waits until the box has grown by a
  // quarter (64 KB at least): trying after every write would fill a full
  // disk again and again.
  compactRetryFrom_ = done.copied ? 0 : writeOffset_ + std::max<qint64>(kCompactRetryGrowth, writeOffset_ / 4);
  if (done.renamed) {
    qint64 sum = 0;
    for (const FramePtr& f : frames) {
      if (f->offset == -1) continue;
      f->offset = sum;
      sum += *f->length;
    }
  }
  if (done.error) std::rethrow_exception(done.error);
  co_return result;
}

QCoro::Task<void> StorageBackendVm::close() {
  auto self = shared_from_this();
  if (closed_) co_return;
  closed_ = true;
  openBatch_.reset();
  std::function<QCoro::Task<void>()> task = [self] { return self->closeNow(); };
  co_await sync_.syncReadWrite<void>(std::move(task));
}

QCoro::Task<void> StorageBackendVm::closeNow() {
  std::shared_ptr<KestoFile> box = boxFile_;
  std::shared_ptr<KestoFile> lock = lockFile_;
  const QString lockPath = lockPath_;
  std::function<void()> job = [box, lock, lockPath] {
    if (box) box->close();
    // Removed while still locked, so that nobody locks the old file after we
    // let go of it.
    if (lock && lock->isOpen()) {
      kestoRemove(lockPath);
      lock->close();
    }
  };
  co_await onKestoWorker(std::move(job));
}

QString BackendManager::findKestoFileAndCleanUp(const QString& name, const QString& folder, bool* restored) {
  const QString boxPath = folder + QStringLiteral("/") + name + QStringLiteral(".kesto");
  const QString compactPath = folder + QStringLiteral("/") + name + QStringLiteral(".kestoc");
  if (restored) *restored = false;
  // A cut-off part is never empty: an empty one is what a run killed while
  // it kept a part (most often on a full disk) left behind.
  const QDir here(folder);
  for (const QFileInfo& cut : here.entryInfoList({name + QStringLiteral(".kesto.cut-*")}, QDir::Files))
    if (cut.size() == 0) sbQuietly([&] { kestoRemove(cut.absoluteFilePath()); });
  if (kestoFileExists(boxPath)) {
    if (kestoFileExists(compactPath)) kestoRemove(compactPath);
  } else if (kestoFileExists(compactPath)) {
    if (restored) *restored = true;
    kestoRename(compactPath, boxPath);
  } else {
    KestoFile::open(boxPath, KestoFile::ReadWrite);
  }
  return boxPath;
}

namespace sbdetail {
struct SbOpened {
  QString boxPath;
  QString lockPath;
  std::shared_ptr<KestoFile> box;
  std::shared_ptr<KestoFile> lock;
  bool restored = false;
  bool isolated = false;
  QString readOnlyReason;  // why the box is not written, when it is not
};

std::shared_ptr<KestoFile> sbTakeLock(const QString& lockPath) {
  // A lock file can be removed by its owner's close between our open and our
  // lock; then the one now at the path is taken instead.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::shared_ptr<KestoFile> lock = KestoFile::open(lockPath, KestoFile::ReadWrite);
    if (!lock->tryLock())
      throw KestoFileError(QStringLiteral("Cannot lock file, the box is open in another process"), lockPath,
                           EWOULDBLOCK);
    if (lock->isStillAtPath()) return lock;
  }
  throw KestoFileError(QStringLiteral("Cannot lock file"), lockPath, EAGAIN);
}
}  // namespace sbdetail

QCoro::Task<std::shared_ptr<StorageBackendVm>> BackendManager::open(QString name, QString folder) const {
  if (folder.isEmpty())
    throw KestoError(QStringLiteral("You need to initialize Kesto or provide a path to store the box."));
  if (folder.endsWith(separator_)) folder.chop(separator_.size());
  const QString separator = separator_;
  std::function<sbdetail::SbOpened()> job = [name, folder, separator] {
    sbdetail::SbOpened o;
    kestoMakePath(folder);
    o.lockPath = folder + separator + name + QStringLiteral(".lock");
    // The lock comes first: nothing of a box that another process holds is
    // touched, its leftover compaction file included.
    o.lock = sbdetail::sbTakeLock(o.lockPath);
    try {
      const QByteArray held = o.lock->readAll();
      o.isolated = LockProps::fromJson(held).isolated;
      const QByteArray props = LockProps{}.toJson();
      // Written over the old content before the rest is cut: on a full disk
      // the blocks the file holds already take it. The file a previous run
      // left holds these very bytes: left alone, the flush below has
      // nothing to write and no file times to commit (a millisecond or two
      // a box at every start).
      try {
        if (held != props) {
          o.lock->writeAt(props.constData(), props.size(), 0);
          o.lock->truncate(props.size());
        }
        o.lock->sync();
      } catch (const KestoFileError& e) {
        // Not even the lock file's few bytes fit: the lock holds without
        // them, and the box is read but not written.
        if (e.osError() != ENOSPC && e.osError() != EDQUOT) throw;
        o.readOnlyReason = e.message();
      }
      o.boxPath = findKestoFileAndCleanUp(name, folder, &o.restored);
      o.box = KestoFile::open(o.boxPath, KestoFile::ReadWrite);
    } catch (...) {
      sbQuietly([&] { kestoRemove(o.lockPath); });
      throw;
    }
    return o;
  };
  sbdetail::SbOpened opened = co_await onKestoWorker(std::move(job));
  if (opened.isolated) KestoLogger::info(kMultiIsolateNotice);
  if (opened.restored) KestoLogger::info(QStringLiteral("Restoring compacted file."));
  auto backend = std::make_shared<StorageBackendVm>(opened.boxPath, opened.lockPath, opened.box, opened.lock);
  if (!opened.readOnlyReason.isEmpty()) {
    KestoLogger::info(QStringLiteral("The disk is full (%1): the box %2 is opened read-only until it is opened again.")
                          .arg(opened.readOnlyReason, QDir::toNativeSeparators(opened.boxPath)));
    backend->setReadOnly(opened.readOnlyReason);
  }
  co_return backend;
}

}  // namespace kesto
