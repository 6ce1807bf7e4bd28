/*
 * Holds a box's frames in memory ahead of the file, so that a write shows at once and can be
 * undone if it fails. beginTransaction applies the frames and queues what they displaced;
 * commitTransaction and cancelTransaction both take the oldest queued write, so writes must finish
 * in the order they began.
 */
#include "app/store/engine/keystore.h"

#include "app/store/engine/kesto_error.h"

#include <QMetaObject>

namespace kesto {

void ChangeNotifier::notify(const Frame& frame, const KestoValue& deletedValue) {
  if (closed_) return;
  BoxEvent e{frame.key, frame.deleted ? deletedValue : frame.value, frame.deleted};
  QMetaObject::invokeMethod(
      this, [this, e] { Q_EMIT event(e); }, Qt::QueuedConnection);
}

void ChangeNotifier::close() {
  if (closed_) return;
  // Events queued before this still arrive, and done follows them.
  closed_ = true;
  QMetaObject::invokeMethod(
      this, [this] { Q_EMIT done(); }, Qt::QueuedConnection);
}

Keystore::Keystore() : notifier_(std::make_unique<ChangeNotifier>()) {}

Keystore::~Keystore() = default;

namespace {
FramePtr ksApply(IndexableSkipList& index, const FramePtr& frame) {
  return frame->deleted ? index.remove(frame->key) : index.insert(frame->key, frame);
}
}  // namespace

void Keystore::Built::add(const FramePtr& frame) {
  // Putting a key twice and then deleting it counts 2: each later frame displaces one.
  if (ksApply(*index, frame)) ++obsolete;
}

void Keystore::adopt(Built built) {
  // Merging would also have to replay the deletions the built index applied.
  if (index_.length() != 0 || deletedEntries_ != 0)
    throw KestoError(QStringLiteral("A built index is taken only by an empty store."));
  index_.swap(*built.index);
  deletedEntries_ = built.obsolete;
}

FramePtr Keystore::insert(const FramePtr& frame, bool notify) {
  FramePtr displaced = ksApply(index_, frame);
  if (displaced) ++deletedEntries_;
  if (notify && !(frame->deleted && !displaced)) notifier_->notify(*frame, displaced ? displaced->value : KestoValue());
  return displaced;
}

bool Keystore::beginTransaction(const QList<FramePtr>& frames) {
  KeyTransaction t;
  if (!frames.isEmpty()) t.first = frames.first();
  for (const FramePtr& frame : frames) {
    if (!frame->deleted) t.added.append(frame->key);
    // Asked before insert() takes the frame in, and while this write is not queued yet, so only
    // earlier writes count.
    const bool pendingElsewhere = frame->deleted && !containsKey(frame->key) && deletionMatters(frame->key);
    FramePtr displaced = insert(frame, true);
    if (displaced || pendingElsewhere) t.deleted.insert(frame->key, displaced);
  }
  // Nothing is queued here, so a commit or cancel after false would take another write's entry.
  if (t.added.isEmpty() && t.deleted.isEmpty()) return false;
  transactions_.push_back(std::move(t));
  return true;
}

bool Keystore::deletionMatters(const KestoKey& key) const {
  if (containsKey(key)) return true;
  for (const KeyTransaction& t : transactions_)
    if (t.deleted.contains(key) || t.added.contains(key)) return true;
  return false;
}

void Keystore::commitTransaction() {
  if (!transactions_.empty()) transactions_.pop_front();
}

void Keystore::cancelTransaction() {
  if (transactions_.empty()) return;
  KeyTransaction t = std::move(transactions_.front());
  transactions_.pop_front();
  // The failed write has left the queue already, so this finds the nearest later write that
  // touches the key.
  auto laterWith = [this](const KestoKey& key) -> KeyTransaction* {
    for (KeyTransaction& later : transactions_)
      if (later.deleted.contains(key) || later.added.contains(key)) return &later;
    return nullptr;
  };
  for (auto it = t.deleted.constBegin(); it != t.deleted.constEnd(); ++it) {
    if (!it.value()) continue;  // displaced nothing: nothing comes back
    if (KeyTransaction* later = laterWith(it.key())) {
      // With a=1 stored, one write sets 2 and the next sets 3. If the first fails, the index keeps
      // 3 and the second now holds 1 to bring back.
      later->deleted.insert(it.key(), it.value());
    } else {
      index_.insert(it.key(), it.value());
      notifier_->notify(*it.value(), KestoValue());
    }
  }
  for (const KestoKey& key : t.added) {
    const bool replaced = t.deleted.contains(key);
    KeyTransaction* later = laterWith(key);
    // The key was absent before the failed write, so the later write must not bring back that
    // write's frame.
    if (later && later->deleted.contains(key) && !replaced) {
      later->deleted.remove(key);
    } else if (!later && !replaced) {
      if (FramePtr removed = index_.remove(key)) {
        Frame gone = Frame::deletion(key);
        notifier_->notify(gone, removed->value);
      }
    }
  }
}

void Keystore::close() { notifier_->close(); }

}  // namespace kesto
