/*
 * Keeps a box's entries in memory and sends each change on to its file. Writes build frames, apply
 * them to the keystore as a transaction and then await the backend; success commits the
 * transaction, failure cancels it and reaches the caller. A commit may lead on to a compaction,
 * which the strategy decides from the live and obsolete counts. Coroutines take a shared pointer
 * to the box before they suspend, so a box must be owned by a shared_ptr.
 */
#include "app/store/engine/box.h"

#include "app/store/engine/binary_writer.h"
#include "app/store/engine/kesto.h"
#include "app/store/engine/kesto_connect.h"
#include "app/store/engine/kesto_logger.h"

namespace kesto {

nlohmann::ordered_json InspectorFrame::toJson() const {
  nlohmann::ordered_json j;
  j["key"] = key.isInt() ? nlohmann::ordered_json(key.toInt()) : nlohmann::ordered_json(key.text().toStdString());
  auto bytes = nlohmann::ordered_json::array();
  // The cast keeps bytes from 0x80 up positive where char is signed: 0xFF becomes 255, not -1.
  for (char c : value) bytes.push_back(int(quint8(c)));
  j["value"] = std::move(bytes);
  j["lazy"] = lazy;
  j["deleted"] = deleted;
  return j;
}

// With 61 obsolete frames, 400 live entries give 0.1525 and a compaction, while 500 give 0.122 and
// none. At 60 or fewer the ratio is not looked at.
bool defaultCompactionStrategy(qint64 entries, qint64 deletedEntries) {
  if (deletedEntries <= 60) return false;
  return entries == 0 || double(deletedEntries) / double(entries) > 0.15;
}

BoxBaseImpl::BoxBaseImpl(QString name, std::type_index valueType, QString valueTypeName, KestoImpl* store,
                         std::shared_ptr<StorageBackendVm> backend)
    : name_(std::move(name)),
      valueType_(valueType),
      valueTypeName_(std::move(valueTypeName)),
      store_(store),
      backend_(std::move(backend)) {}

BoxBaseImpl::~BoxBaseImpl() = default;

const TypeRegistry& BoxBaseImpl::registry() const {
  if (!store_) throw KestoError(QStringLiteral("The store of this box is gone."));
  return *store_;
}

void BoxBaseImpl::checkOpen() const {
  if (!open_) throw KestoError(kBoxClosed);
}

KestoValue BoxBaseImpl::get(const KestoKey& key) const {
  checkOpen();
  FramePtr f = keystore_.get(key);
  return f ? f->value : KestoValue();
}

bool BoxBaseImpl::containsKey(const KestoKey& key) const {
  checkOpen();
  return keystore_.containsKey(key);
}

qint64 BoxBaseImpl::length() const {
  checkOpen();
  return keystore_.length();
}

const IndexableSkipList& BoxBaseImpl::frames() const {
  checkOpen();
  return keystore_.frames();
}

QCoro::Task<void> BoxBaseImpl::initialize() {
  auto self = shared_from_this();
  co_await backend_->initialize(registry(), keystore_);
}

QCoro::Task<void> BoxBaseImpl::put(KestoKey key, KestoValue value) {
  return putAll({{std::move(key), std::move(value)}});
}

// A bad key anywhere refuses the whole batch, because nothing is applied until all frames are
// built. Entries a=1, b=2, a=3 become the frames a=3, b=2.
QCoro::Task<void> BoxBaseImpl::putAll(QList<QPair<KestoKey, KestoValue>> entries) {
  auto self = shared_from_this();
  QList<FramePtr> frames;
  QHash<KestoKey, qsizetype> position;
  for (auto& [key, value] : entries) {
    BinaryWriterImpl::checkKey(key);
    auto frame = std::make_shared<Frame>(key, std::move(value));
    // A key given twice keeps its first place and its last value.
    auto it = position.constFind(key);
    if (it != position.constEnd()) {
      frames[*it] = std::move(frame);
    } else {
      position.insert(key, frames.size());
      frames.append(std::move(frame));
    }
  }
  checkOpen();
  if (!keystore_.beginTransaction(frames)) co_return;
  co_await writeAndCommit(std::move(frames));
}

QCoro::Task<void> BoxBaseImpl::deleteKey(KestoKey key) { return deleteAll({std::move(key)}); }

QCoro::Task<void> BoxBaseImpl::deleteAll(QList<KestoKey> keys) {
  auto self = shared_from_this();
  checkOpen();
  QList<FramePtr> frames;
  for (const KestoKey& key : keys)
    if (keystore_.deletionMatters(key)) frames.append(std::make_shared<Frame>(Frame::deletion(key)));
  if (!keystore_.beginTransaction(frames)) co_return;
  co_await writeAndCommit(std::move(frames));
}

// The transaction has already begun in the keystore, so a failed write must cancel it before the
// error goes on to the caller.
QCoro::Task<void> BoxBaseImpl::writeAndCommit(QList<FramePtr> frames) {
  auto self = shared_from_this();
  try {
    co_await backend_->writeFrames(frames);
  } catch (...) {
    keystore_.cancelTransaction();
    throw;
  }
  keystore_.commitTransaction();
  // The write is in the file: it has succeeded, whatever the compaction that
  // follows it does. A failed compaction is reported, retried later, and
  // leaves the box as it was.
  try {
    co_await performCompactionIfNeeded();
  } catch (...) {
    KestoLogger::info(QStringLiteral("Could not compact box ") + name_ + QStringLiteral(": ") +
                      describeKestoFailure(std::current_exception()));
  }
}

QCoro::Task<void> BoxBaseImpl::performCompactionIfNeeded() {
  if (strategy_(keystore_.length(), keystore_.deletedEntries())) co_await compact();
}

// A queued run corrects the count by what happened meanwhile: 100 obsolete frames now, 90 at the
// start and 3 displaced ones copied leave 10 + 3 = 13.
QCoro::Task<void> BoxBaseImpl::compact() {
  auto self = shared_from_this();
  checkOpen();
  if (keystore_.deletedEntries() == 0) co_return;
  const CompactionResult result = co_await backend_->compact(keystore_);
  // A deferred run leaves the count alone, so the strategy can ask for a compaction again after a
  // later write.
  if (result.deferred) co_return;
  if (!result.queued) {
    keystore_.resetDeletedEntries();
    co_return;
  }
  // Frames made obsolete while the compaction ran are still in the new
  // file, and so are the ones kept for writes that were waiting.
  keystore_.setDeletedEntries(std::max<qint64>(0, keystore_.deletedEntries() - result.obsoleteAtStart) +
                              result.displacedCopied);
}

// The open flag drops before the first suspension, so writes asked for during the close are
// refused. A second close returns at once, without waiting for the backend.
QCoro::Task<void> BoxBaseImpl::close() {
  auto self = shared_from_this();
  if (!open_) co_return;
  open_ = false;
  keystore_.close();
  if (store_) store_->unregisterBox(name_, this);
  KestoConnect::unregisterBox(*this);
  co_await backend_->close();
}

QCoro::Task<QList<InspectorFrame>> BoxBaseImpl::getFrames() {
  auto self = shared_from_this();
  QList<InspectorFrame> out;
  for (const FramePtr& f : keystore_.frames()) {
    // A new writer for each frame, so toBytes() holds that one value alone.
    RawObjectWriter writer(registry());
    writer.write(f->value);
    out.append(InspectorFrame{f->key, writer.toBytes(), false, f->deleted});
  }
  co_return out;
}

}  // namespace kesto
