#pragma once
// A named box: its entries in memory, its file on disk. BoxBaseImpl is the
// untyped box; Box<E> is a typed handle over it.
#include "app/store/engine/kesto_list.h"
#include "app/store/engine/storage_backend.h"

#include <nlohmann/json.hpp>

#include <typeindex>

namespace kesto {

class KestoImpl;

// One frame as the inspector sees it: the value in the raw encoding.
struct InspectorFrame {
  KestoKey key;
  QByteArray value;
  bool lazy = false;
  bool deleted = false;
  nlohmann::ordered_json toJson() const;
};

using CompactionStrategy = std::function<bool(qint64 entries, qint64 deletedEntries)>;
// More than 60 obsolete frames and more than 15 % of the live ones.
bool defaultCompactionStrategy(qint64 entries, qint64 deletedEntries);

class BoxBaseImpl : public KestoListBox, public std::enable_shared_from_this<BoxBaseImpl> {
 public:
  BoxBaseImpl(QString name, std::type_index valueType, QString valueTypeName, KestoImpl* store,
              std::shared_ptr<StorageBackendVm> backend);
  ~BoxBaseImpl() override;

  const QString& name() const { return name_; }
  std::type_index valueType() const { return valueType_; }
  const QString& valueTypeName() const { return valueTypeName_; }
  const QString& path() const { return backend_->path(); }
  bool isOpen() const { return open_; }
  void checkOpen() const override;

  // Reads come from memory alone. Null for an absent key.
  KestoValue get(const KestoKey& key) const;
  bool containsKey(const KestoKey& key) const override;
  qint64 length() const;
  bool isNotEmpty() const { return length() > 0; }
  bool isEmpty() const { return length() == 0; }
  // The live frames in key order.
  const IndexableSkipList& frames() const;

  // Writes change memory at once and reach the file afterwards, per box in
  // the order asked for; the task completes when the file has them.
  QCoro::Task<void> put(KestoKey key, KestoValue value);
  QCoro::Task<void> putAll(QList<QPair<KestoKey, KestoValue>> entries);
  QCoro::Task<void> deleteKey(KestoKey key);
  QCoro::Task<void> deleteAll(QList<KestoKey> keys);
  QCoro::Task<void> compact();
  QCoro::Task<void> close();
  QCoro::Task<QList<InspectorFrame>> getFrames();

  ChangeNotifier* watch() { return keystore_.watch(); }
  Keystore& keystore() { return keystore_; }
  StorageBackendVm& backend() { return *backend_; }
  const StorageBackendVm& backend() const { return *backend_; }
  const TypeRegistry& registry() const;
  void setCompactionStrategy(CompactionStrategy strategy) { strategy_ = std::move(strategy); }
  // The store is going away: a handle kept beyond it sees a closed box, and
  // the files are let go when the last handle goes.
  void detachStore() {
    store_ = nullptr;
    open_ = false;
  }

  QCoro::Task<void> initialize();

 private:
  QCoro::Task<void> writeAndCommit(QList<FramePtr> frames);
  QCoro::Task<void> performCompactionIfNeeded();

  QString name_;
  std::type_index valueType_;
  QString valueTypeName_;
  KestoImpl* store_;
  CompactionStrategy strategy_ = defaultCompactionStrategy;
  std::shared_ptr<StorageBackendVm> backend_;
  Keystore keystore_;
  bool open_ = true;
};

// The values of a box in key order, read as E while iterating.
template <class E>
class BoxValues {
 public:
  explicit BoxValues(const IndexableSkipList* list) : list_(list) {}
  class Iterator {
   public:
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(IndexableSkipList::Iterator it) : it_(it) {}
    decltype(auto) operator*() const {
      if constexpr (std::is_same_v<E, KestoValue>)
        return static_cast<const KestoValue&>((*it_)->value);
      else
        return static_cast<const E&>((*it_)->value.template as<E>());
    }
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++it_;
      return copy;
    }
    bool operator==(const Iterator& other) const { return it_ == other.it_; }

   private:
    IndexableSkipList::Iterator it_;
  };
  Iterator begin() const { return Iterator(list_->begin()); }
  Iterator end() const { return Iterator(list_->end()); }
  QList<E> toList() const {
    QList<E> out;
    out.reserve(qsizetype(list_->length()));
    for (const auto& v : *this) out.append(v);
    return out;
  }

 private:
  const IndexableSkipList* list_;
};

template <class E = KestoValue>
class Box {
 public:
  // An untyped box answers values; a typed one an empty optional when absent.
  using Value = std::conditional_t<std::is_same_v<E, KestoValue>, KestoValue, std::optional<E>>;

  Box() = default;
  explicit Box(std::shared_ptr<BoxBaseImpl> impl) : impl_(std::move(impl)) {}

  bool isValid() const { return impl_ != nullptr; }
  const QString& name() const { return impl_->name(); }
  bool isOpen() const { return impl_->isOpen(); }
  const QString& path() const { return impl_->path(); }

  // A stored value of another type is a type error.
  Value get(const KestoKey& key) const {
    KestoValue v = impl_->get(key);
    if constexpr (std::is_same_v<E, KestoValue>) {
      return v;
    } else {
      if (v.isNull()) return std::nullopt;
      return v.template as<E>();
    }
  }
  bool containsKey(const KestoKey& key) const { return impl_->containsKey(key); }
  qint64 length() const { return impl_->length(); }
  bool isNotEmpty() const { return impl_->isNotEmpty(); }
  bool isEmpty() const { return impl_->isEmpty(); }
  BoxValues<E> values() const { return BoxValues<E>(&impl_->frames()); }

  QCoro::Task<void> put(const KestoKey& key, const E& value) { return impl_->put(key, KestoValue(value)); }
  QCoro::Task<void> putAll(const QList<QPair<KestoKey, E>>& entries) {
    QList<QPair<KestoKey, KestoValue>> values;
    values.reserve(entries.size());
    for (const auto& [k, v] : entries) values.append({k, KestoValue(v)});
    return impl_->putAll(std::move(values));
  }
  QCoro::Task<void> deleteKey(const KestoKey& key) { return impl_->deleteKey(key); }
  QCoro::Task<void> deleteAll(const QList<KestoKey>& keys) { return impl_->deleteAll(keys); }
  QCoro::Task<void> compact() { return impl_->compact(); }
  QCoro::Task<void> close() { return impl_->close(); }

  ChangeNotifier* watch() { return impl_->watch(); }
  BoxBaseImpl* impl() const { return impl_.get(); }
  bool operator==(const Box& other) const { return impl_ == other.impl_; }

 private:
  std::shared_ptr<BoxBaseImpl> impl_;
};

}  // namespace kesto
