#pragma once
// The in-memory view of one box: its live frames in key order, the writes
// still waiting for the file, the count of obsolete frames and the change
// events for watchers.
#include "app/store/engine/indexable_skip_list.h"

#include <QObject>

#include <deque>
#include <memory>

namespace kesto {

// Delivers every event after the current task, in publishing order.
class ChangeNotifier : public QObject {
  Q_OBJECT
 public:
  explicit ChangeNotifier(QObject* parent = nullptr) : QObject(parent) {}
  void notify(const Frame& frame, const KestoValue& deletedValue);
  void close();
  bool isClosed() const { return closed_; }

 Q_SIGNALS:
  void event(const kesto::BoxEvent& event);
  void done();

 private:
  bool closed_ = false;
};

struct KeyTransaction {
  QList<KestoKey> added;
  // The frame each key displaced; null for a key that a write still on its
  // way to the file had taken out already: this deletion is written as well,
  // so that the file ends in call order, and it takes over what that write
  // brings back if it fails.
  QHash<KestoKey, FramePtr> deleted;
  // The write's first frame: its offset is set once the write's frames are
  // in the file, which may be a while before the write's owner commits.
  FramePtr first;
  bool reachedFile() const { return first && first->offset != -1; }
};

class Keystore {
 public:
  Keystore();
  ~Keystore();

  // Returns the frame the change displaced, or null.
  FramePtr insert(const FramePtr& frame, bool notify = true);
  // A box's index made on a worker as its frames are decoded: each frame
  // applied in file order, as insert() applies it.
  struct Built {
    std::unique_ptr<IndexableSkipList> index = std::make_unique<IndexableSkipList>();
    qint64 obsolete = 0;
    void add(const FramePtr& frame);
  };
  // Takes a built index without events; only an empty store takes one
  // (a KestoError otherwise).
  void adopt(Built built);
  FramePtr get(const KestoKey& key) const { return index_.get(key); }
  bool containsKey(const KestoKey& key) const { return index_.contains(key); }
  // Whether a deletion of the key has something to do: the key is held, or
  // a write that has not completed yet changes it.
  bool deletionMatters(const KestoKey& key) const;
  qint64 length() const { return index_.length(); }
  const IndexableSkipList& frames() const { return index_; }

  qint64 deletedEntries() const { return deletedEntries_; }
  void resetDeletedEntries() { deletedEntries_ = 0; }
  void setDeletedEntries(qint64 count) { deletedEntries_ = count; }

  // False when the frames change nothing (only deletions of absent keys
  // that no pending write touches).
  bool beginTransaction(const QList<FramePtr>& frames);
  void commitTransaction();
  void cancelTransaction();
  const std::deque<KeyTransaction>& pendingTransactions() const { return transactions_; }

  ChangeNotifier* watch() { return notifier_.get(); }
  void close();

 private:
  std::unique_ptr<ChangeNotifier> notifier_;
  IndexableSkipList index_;
  std::deque<KeyTransaction> transactions_;
  qint64 deletedEntries_ = 0;
};

}  // namespace kesto

Q_DECLARE_METATYPE(kesto::BoxEvent)
