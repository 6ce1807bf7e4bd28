#pragma once
// The ordered index of a box: a skip list of at most 12 levels whose links
// carry span counts, so that positions can be found without walking level 0.
#include "app/store/engine/frame.h"

#include <random>

namespace kesto {

class IndexableSkipList {
 public:
  static constexpr int kMaxHeight = 12;

  IndexableSkipList();
  ~IndexableSkipList();
  IndexableSkipList(const IndexableSkipList&) = delete;
  IndexableSkipList& operator=(const IndexableSkipList&) = delete;

  // Replaces the value of a present key and returns the old one; else adds
  // the key and returns null.
  FramePtr insert(const KestoKey& key, FramePtr value);
  FramePtr remove(const KestoKey& key);
  void swap(IndexableSkipList& other) noexcept;
  FramePtr get(const KestoKey& key) const;
  bool contains(const KestoKey& key) const { return getNode(key) != nullptr; }
  // The value at a 0-based position in key order, or null.
  FramePtr valueAt(qint64 index) const;
  qint64 length() const { return length_; }
  int height() const { return height_; }

 private:
  struct Node;

 public:
  // Walks level 0 in key order; a live view of the list.
  class Iterator {
   public:
    using value_type = FramePtr;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    explicit Iterator(const Node* node) : node_(node) {}
    const FramePtr& operator*() const;
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator copy = *this;
      ++*this;
      return copy;
    }
    bool operator==(const Iterator& other) const { return node_ == other.node_; }

   private:
    const Node* node_ = nullptr;
  };
  Iterator begin() const;
  Iterator end() const { return Iterator(nullptr); }

  // Checks every span count against the level-0 positions (for tests).
  bool spansAreConsistent() const;

 private:
  Node* getNode(const KestoKey& key) const;
  int randomLevel();

  Node* head_;
  int height_ = 1;
  qint64 length_ = 0;
  std::mt19937 random_;
};

}  // namespace kesto
