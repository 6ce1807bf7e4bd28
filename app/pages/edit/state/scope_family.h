#pragma once
// View-model families: a family plus a key gives one view model. A kept
// family holds its view model until the key is released; a dropped family
// holds it only while someone holds the returned pointer, and the next
// request after that builds a new one from the key.
//
// A kept family builds its view model with the view model's own constructor
// from the key, where get() is called: the family's owner then needs only
// the view model's name, not its header.
#include <functional>
#include <memory>
#include <unordered_map>

template <class Key, class VM, class Hash = std::hash<Key>>
class KeptFamily {
 public:
  std::shared_ptr<VM> get(const Key& key) {
    auto it = entries_.find(key);
    if (it == entries_.end()) it = entries_.emplace(key, std::make_shared<VM>(key)).first;
    return it->second;
  }
  std::shared_ptr<VM> find(const Key& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }
  // Puts a view model made elsewhere under the key (replacing any).
  void put(const Key& key, std::shared_ptr<VM> vm) { entries_[key] = std::move(vm); }
  void release(const Key& key) { entries_.erase(key); }
  std::size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<Key, std::shared_ptr<VM>, Hash> entries_;
};

template <class Key, class VM, class Hash = std::hash<Key>>
class DroppedFamily {
 public:
  using Maker = std::function<std::shared_ptr<VM>(const Key&)>;
  explicit DroppedFamily(Maker maker) : maker_(std::move(maker)) {}

  std::shared_ptr<VM> watch(const Key& key) {
    if (std::shared_ptr<VM> alive = find(key)) return alive;
    std::shared_ptr<VM> vm = maker_(key);
    if (++sinceSweep_ > 256) sweep();
    entries_[key] = vm;
    return vm;
  }
  // The live view model of the key, or null; never builds one.
  std::shared_ptr<VM> find(const Key& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.lock();
  }
  std::size_t aliveCount() const {
    std::size_t n = 0;
    for (const auto& [k, w] : entries_) n += w.expired() ? 0 : 1;
    return n;
  }

 private:
  void sweep() {
    sinceSweep_ = 0;
    std::erase_if(entries_, [](const auto& e) { return e.second.expired(); });
  }
  Maker maker_;
  std::unordered_map<Key, std::weak_ptr<VM>, Hash> entries_;
  int sinceSweep_ = 0;
};
