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

  const QString& name() const { return m_name; }
  std::type_index valueType() const { return m_valueType; }
  const QString& valueTypeName() const { return m_valueTypeName; }
  const QString& path() const { return m_backend->path(); }
  bool isOpen() const { return m_open; }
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

  ChangeNotifier* watch() { return m_keystore.watch(); }
  Keystore& keystore() { return m_keystore; }
  StorageBackendVm& backend() { return *m_backend; }
  const StorageBackendVm& backend() const { return *m_backend; }
  const TypeRegistry& registry() const;
  void setCompactionStrategy(CompactionStrategy strategy) { m_strategy = std::move(strategy); }
  // The store is going away: a handle kept beyond it sees a closed box, and
  // the files are let go when the last handle goes.
  void detachStore() {
    m_store = nullptr;
    m_open = false;
  }

  QCoro::Task<void> initialize();

 private:
  QCoro::Task<void> writeAndCommit(QList<FramePtr> frames);
  QCoro::Task<void> performCompactionIfNeeded();

  QString m_name;
  std::type_index m_valueType;
  QString m_valueTypeName;
  KestoImpl* m_store;
  CompactionStrategy m_strategy = defaultCompactionStrategy;
  std::shared_ptr<StorageBackendVm> m_backend;
  Keystore m_keystore;
  bool m_open = true;
};

// The values of a box in key order, read as E while iterating.
template <class E>
class BoxValues {
 public:
  explicit BoxValues(const IndexableSkipList* list) : m_list(list) {}
  class Iterator {
   public:
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(IndexableSkipList::Iterator it) : m_it(it) {}
    decltype(auto) operator*() const {
      if constexpr (std::is_same_v<E, KestoValue>)
        return static_cast<const KestoValue&>((*m_it)->value);
      else
        return static_cast<const E&>((*m_it)->value.template as<E>());
    }
    Iterator& operator++() {
      ++m_it;
      return *this;
    }
    Iterator operator++(int) {
      Iterator copy = *this;
      ++m_it;
      return copy;
    }
    bool operator==(const Iterator& other) const { return m_it == other.m_it; }

   private:
    IndexableSkipList::Iterator m_it;
  };
  Iterator begin() const { return Iterator(m_list->begin()); }
  Iterator end() const { return Iterator(m_list->end()); }
  QList<E> toList() const {
    QList<E> out;
    out.reserve(qsizetype(m_list->length()));
    for (const auto& v : *this) out.append(v);
    return out;
  }

 private:
  const IndexableSkipList* m_list;
};

template <class E = KestoValue>
class Box {
 public:
  // An untyped box answers values; a typed one an empty optional when absent.
  using Value = std::conditional_t<std::is_same_v<E, KestoValue>, KestoValue, std::optional<E>>;

  Box() = default;
  explicit Box(std::shared_ptr<BoxBaseImpl> impl) : m_impl(std::move(impl)) {}

  bool isValid() const { return m_impl != nullptr; }
  const QString& name() const { return m_impl->name(); }
  bool isOpen() const { return m_impl->isOpen(); }
  const QString& path() const { return m_impl->path(); }

  // A stored value of another type is a type error.
  Value get(const KestoKey& key) const {
    KestoValue v = m_impl->get(key);
    if constexpr (std::is_same_v<E, KestoValue>) {
      return v;
    } else {
      if (v.isNull()) return std::nullopt;
      return v.template as<E>();
    }
  }
  bool containsKey(const KestoKey& key) const { return m_impl->containsKey(key); }
  qint64 length() const { return m_impl->length(); }
  bool isNotEmpty() const { return m_impl->isNotEmpty(); }
  bool isEmpty() const { return m_impl->isEmpty(); }
  BoxValues<E> values() const { return BoxValues<E>(&m_impl->frames()); }

  QCoro::Task<void> put(const KestoKey& key, const E& value) { return m_impl->put(key, KestoValue(value)); }
  QCoro::Task<void> putAll(const QList<QPair<KestoKey, E>>& entries) {
    QList<QPair<KestoKey, KestoValue>> values;
    values.reserve(entries.size());
    for (const auto& [k, v] : entries) values.append({k, KestoValue(v)});
    return m_impl->putAll(std::move(values));
  }
  QCoro::Task<void> deleteKey(const KestoKey& key) { return m_impl->deleteKey(key); }
  QCoro::Task<void> deleteAll(const QList<KestoKey>& keys) { return m_impl->deleteAll(keys); }
  QCoro::Task<void> compact() { return m_impl->compact(); }
  QCoro::Task<void> close() { return m_impl->close(); }

  ChangeNotifier* watch() { return m_impl->watch(); }
  BoxBaseImpl* impl() const { return m_impl.get(); }
  bool operator==(const Box& other) const { return m_impl == other.m_impl; }

 private:
  std::shared_ptr<BoxBaseImpl> m_impl;
};

}  // namespace kesto
