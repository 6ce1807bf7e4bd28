/*
 * Keeps entries sorted by defaultKeyComparator in a linked list, with sparser lists above it that
 * let a search skip ahead. Lookups descend from the head node's top level to level 0; insert and
 * remove do the same but note the last node before the key on each level, since its links may
 * change. A span is stored in the node a link leads to, and counts the level-0 steps from the
 * predecessor on that level. valueAt adds these spans up, so every change must keep them exact.
 */
#include "app/store/engine/indexable_skip_list.h"

#include <QHash>

namespace kesto {

// A node is allocated with exactly as many links as it has levels (most
// have one or two): a box of many entries then takes less than half the
// memory it would with room for all twelve, and opens touching that many
// fewer fresh pages.
struct IndexableSkipList::Node {
  struct Link {
    Node* next = nullptr;
    qint64 span = 0;
  };
  // Node and links share one allocation, so the height is fixed for life and link[l] may be read
  // only for l below `levels`.
  static Node* make(KestoKey key, FramePtr value, int height) {
    static_assert(sizeof(Node) % alignof(Link) == 0, "the links follow the node unpadded");
    void* memory = ::operator new(sizeof(Node) + sizeof(Link) * size_t(height));
    Node* node = new (memory) Node(std::move(key), std::move(value), height);
    node->link = new (static_cast<char*>(memory) + sizeof(Node)) Link[size_t(height)];
    return node;
  }
  static void destroy(Node* node) {
    node->~Node();
    ::operator delete(node);
  }
  Node* next(int level) const { return link[level].next; }

  KestoKey key;
  FramePtr value;
  int levels;
  Link* link = nullptr;  // `levels` of them, right behind the node

 private:
  Node(KestoKey k, FramePtr v, int height) : key(std::move(k)), value(std::move(v)), levels(height) {}
};

// The head holds no entry and has all twelve levels, so insert can raise the list without
// replacing it.
IndexableSkipList::IndexableSkipList()
    : head_(Node::make(KestoKey(), nullptr, kMaxHeight)), random_(std::random_device{}()) {}

IndexableSkipList::~IndexableSkipList() {
  Node* n = head_;
  while (n) {
    Node* next = n->next(0);
    Node::destroy(n);
    n = next;
  }
}

const FramePtr& IndexableSkipList::Iterator::operator*() const { return node_->value; }

IndexableSkipList::Iterator& IndexableSkipList::Iterator::operator++() {
  node_ = node_->next(0);
  return *this;
}

IndexableSkipList::Iterator IndexableSkipList::begin() const { return Iterator(head_->next(0)); }

int IndexableSkipList::randomLevel() {
  // The result is a 0-based top level: half the draws stop at 0, a quarter at 1, and none goes
  // past 11.
  int level = 0;
  while ((random_() & 1u) == 0 && level < kMaxHeight - 1) ++level;
  return level;
}

IndexableSkipList::Node* IndexableSkipList::getNode(const KestoKey& key) const {
  Node* x = head_;
  for (int l = height_ - 1; l >= 0; --l)
    while (x->next(l) && defaultKeyComparator(x->next(l)->key, key) < 0) x = x->next(l);
  Node* n = x->next(0);
  return n && defaultKeyComparator(n->key, key) == 0 ? n : nullptr;
}

FramePtr IndexableSkipList::get(const KestoKey& key) const {
  Node* n = getNode(key);
  return n ? n->value : nullptr;
}

FramePtr IndexableSkipList::insert(const KestoKey& key, FramePtr value) {
  Node* update[kMaxHeight];
  qint64 rank[kMaxHeight];
  Node* x = head_;
  for (int l = height_ - 1; l >= 0; --l) {
    // rank[l] is the position of update[l], with the head at 0; each level carries on from where
    // the one above stopped.
    rank[l] = l == height_ - 1 ? 0 : rank[l + 1];
    while (x->next(l) && defaultKeyComparator(x->next(l)->key, key) < 0) {
      x = x->next(l);
      rank[l] += x->link[l].span;
    }
    update[l] = x;
  }
  Node* found = x->next(0);
  if (found && defaultKeyComparator(found->key, key) == 0) {
    FramePtr old = std::move(found->value);
    found->value = std::move(value);
    return old;
  }
  int top = randomLevel();
  // One insert raises the list by at most one level, whatever was drawn, and the head is the only
  // predecessor there.
  if (top >= height_) {
    top = height_;
    update[height_] = head_;
    rank[height_] = 0;
    ++height_;
  }
  Node* node = Node::make(key, std::move(value), top + 1);
  const qint64 position = rank[0] + 1;
  for (int l = 0; l < height_; ++l) {
    Node* next = update[l]->next(l);
    if (l <= top) {
      node->link[l].span = position - rank[l];
      node->link[l].next = next;
      update[l]->link[l].next = node;
      // If this link spanned 5 and the new node lands 2 past update[l], the new node gets 2 and
      // the next one 5 - (2 - 1) = 4: together 6, for one more entry.
      if (next) next->link[l].span -= node->link[l].span - 1;
    } else if (next) {
      next->link[l].span += 1;
    }
  }
  ++length_;
  return nullptr;
}

void IndexableSkipList::swap(IndexableSkipList& other) noexcept {
  std::swap(head_, other.head_);
  std::swap(height_, other.height_);
  std::swap(length_, other.length_);
  std::swap(random_, other.random_);
}

FramePtr IndexableSkipList::remove(const KestoKey& key) {
  Node* update[kMaxHeight];
  Node* x = head_;
  for (int l = height_ - 1; l >= 0; --l) {
    while (x->next(l) && defaultKeyComparator(x->next(l)->key, key) < 0) x = x->next(l);
    update[l] = x;
  }
  Node* node = x->next(0);
  if (!node || defaultKeyComparator(node->key, key) != 0) return nullptr;
  for (int l = 0; l < height_; ++l) {
    if (l < node->levels) {
      update[l]->link[l].next = node->next(l);
      // The two links merge and the removed node stops counting: spans 2 and 4 become 4 + 2 - 1 =
      // 5.
      if (node->next(l)) node->next(l)->link[l].span += node->link[l].span - 1;
    } else if (Node* next = update[l]->next(l)) {
      next->link[l].span -= 1;
    }
  }
  if (node->levels == height_ && height_ > 1 && !head_->next(height_ - 1)) --height_;
  --length_;
  FramePtr value = std::move(node->value);
  Node::destroy(node);
  return value;
}

FramePtr IndexableSkipList::valueAt(qint64 index) const {
  if (index < 0 || index >= length_) return nullptr;
  const qint64 wanted = index + 1;
  qint64 pos = 0;
  Node* x = head_;
  for (int l = height_ - 1; l >= 0; --l) {
    // For index 4, wanted is 5. With top-level spans 3 and 4, the first step reaches 3 and the
    // second would overshoot to 7, so the search drops a level at 3.
    while (x->next(l) && pos + x->next(l)->link[l].span <= wanted) {
      x = x->next(l);
      pos += x->link[l].span;
    }
    if (pos == wanted) return x->value;
  }
  return nullptr;
}

bool IndexableSkipList::spansAreConsistent() const {
  QHash<const Node*, qint64> position;
  qint64 p = 0;
  for (const Node* n = head_->next(0); n; n = n->next(0)) position.insert(n, ++p);
  if (p != length_) return false;
  for (int l = 0; l < height_; ++l) {
    qint64 previous = 0;
    for (const Node* n = head_->next(l); n; n = n->next(l)) {
      if (n->link[l].span != position.value(n) - previous) return false;
      previous = position.value(n);
    }
  }
  // insert takes the head's link on a newly opened level as it finds it, so the links above the
  // height must be null.
  for (int l = height_; l < kMaxHeight; ++l)
    if (head_->next(l)) return false;
  return true;
}

}  // namespace kesto
