/*
 * Keeps encoder results in one process-wide cache, so that a kind and content already held are not
 * encoded again. cachedLinear and cachedMatrix build a key and pass a function that encodes only
 * on a miss. The map finds entries and the list orders them by use; one mutex guards both, and
 * they must change together.
 */
#include "app/model/codes/code_cache.h"

#include <QHash>
#include <list>
#include <mutex>

namespace codes {

namespace {

// family keeps equal kind numbers of linear and matrix codes apart.
struct CodeCacheKey {
  int family;  // 0 linear, 1 matrix
  int kind;
  QByteArray data;
  bool operator==(const CodeCacheKey&) const = default;
};
size_t qHash(const CodeCacheKey& k, size_t seed = 0) { return qHashMulti(seed, k.family, k.kind, k.data); }

// Only the result matching the key's family is set. age points to the entry's own list node.
struct CodeCacheEntry {
  LinearResult linear;
  MatrixResult matrix;
  std::list<CodeCacheKey>::iterator age;
};

class CodeCache {
 public:
  template <class Make>
  CodeCacheEntry get(const CodeCacheKey& key, Make make) {
    {
      std::lock_guard lock(mutex_);
      auto it = entries_.find(key);
      if (it != entries_.end()) {
        // splice moves the node without invalidating the stored iterator.
        ages_.splice(ages_.begin(), ages_, it->age);
        return *it;
      }
    }
    // Encode outside the lock: other threads keep reading meanwhile.
    CodeCacheEntry fresh = make();
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    // Another thread may have stored the key meanwhile; a second list node for it would break
    // eviction.
    if (it != entries_.end()) return *it;
    ages_.push_front(key);
    fresh.age = ages_.begin();
    entries_.insert(key, fresh);
    while (entries_.size() > kCodeCacheCapacity) {
      // The map entry goes first, as its key is read from the list node.
      entries_.remove(ages_.back());
      ages_.pop_back();
    }
    return fresh;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    ages_.clear();
  }

 private:
  std::mutex mutex_;
  QHash<CodeCacheKey, CodeCacheEntry> entries_;
  std::list<CodeCacheKey> ages_;
};

CodeCache& codeCache() {
  static CodeCache cache;
  return cache;
}

}  // namespace

LinearResult cachedLinear(LinearKind kind, const QString& text) {
  // The raw UTF-16 units: texts that differ only in broken surrogates stay apart.
  const CodeCacheKey key{0, int(kind), QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)};
  return codeCache()
      .get(key,
           [&] {
             CodeCacheEntry e;
             e.linear = std::make_shared<const platform::codes::Encoded<LinearSymbol>>(
                 platform::codes::encodeLinear(kind, text));
             return e;
           })
      .linear;
}

MatrixResult cachedMatrix(MatrixKind kind, const QByteArray& bytes) {
  const CodeCacheKey key{1, int(kind), bytes};
  return codeCache()
      .get(key,
           [&] {
             CodeCacheEntry e;
             e.matrix = std::make_shared<const platform::codes::Encoded<MatrixSymbol>>(
                 platform::codes::encodeMatrix(kind, bytes));
             return e;
           })
      .matrix;
}

void clearCodeCache() { codeCache().clear(); }

}  // namespace codes
