#include "app/store/engine/indexable_skip_list.h"

#include <QHash>

namespace kesto {

struct IndexableSkipList::Node {
  Node(KestoKey k, FramePtr v, int height) : key(std::move(k)), value(std::move(v)), levels(height) {
    for (int i = 0; i < height; ++i) {
      next[i] = nullptr;
      span[i] = 0;
    }
  }
  KestoKey key;
  FramePtr value;
  int levels;
  // Only the first `levels` entries are used.
  Node* next[kMaxHeight];
  qint64 span[kMaxHeight];
};

IndexableSkipList::IndexableSkipList()
    : m_head(new Node(KestoKey(), nullptr, kMaxHeight)), m_random(std::random_device{}()) {}

IndexableSkipList::~IndexableSkipList() {
  Node* n = m_head;
  while (n) {
    Node* next = n->next[0];
    delete n;
    n = next;
  }
}

const FramePtr& IndexableSkipList::Iterator::operator*() const { return m_node->value; }

IndexableSkipList::Iterator& IndexableSkipList::Iterator::operator++() {
  m_node = m_node->next[0];
  return *this;
}

IndexableSkipList::Iterator IndexableSkipList::begin() const { return Iterator(m_head->next[0]); }

int IndexableSkipList::randomLevel() {
  int level = 0;
  while ((m_random() & 1u) == 0 && level < kMaxHeight - 1) ++level;
  return level;
}

IndexableSkipList::Node* IndexableSkipList::getNode(const KestoKey& key) const {
  Node* x = m_head;
  for (int l = m_height - 1; l >= 0; --l)
    while (x->next[l] && defaultKeyComparator(x->next[l]->key, key) < 0) x = x->next[l];
  Node* n = x->next[0];
  return n && defaultKeyComparator(n->key, key) == 0 ? n : nullptr;
}

FramePtr IndexableSkipList::get(const KestoKey& key) const {
  Node* n = getNode(key);
  return n ? n->value : nullptr;
}

FramePtr IndexableSkipList::insert(const KestoKey& key, FramePtr value) {
  Node* update[kMaxHeight];
  qint64 rank[kMaxHeight];
  Node* x = m_head;
  for (int l = m_height - 1; l >= 0; --l) {
    rank[l] = l == m_height - 1 ? 0 : rank[l + 1];
    while (x->next[l] && defaultKeyComparator(x->next[l]->key, key) < 0) {
      x = x->next[l];
      rank[l] += x->span[l];
    }
    update[l] = x;
  }
  Node* found = x->next[0];
  if (found && defaultKeyComparator(found->key, key) == 0) {
    FramePtr old = std::move(found->value);
    found->value = std::move(value);
    return old;
  }
  int top = randomLevel();
  if (top >= m_height) {
    top = m_height;
    update[m_height] = m_head;
    rank[m_height] = 0;
    ++m_height;
  }
  Node* node = new Node(key, std::move(value), top + 1);
  const qint64 position = rank[0] + 1;
  for (int l = 0; l < m_height; ++l) {
    Node* next = update[l]->next[l];
    if (l <= top) {
      node->span[l] = position - rank[l];
      node->next[l] = next;
      update[l]->next[l] = node;
      if (next) next->span[l] -= node->span[l] - 1;
    } else if (next) {
      next->span[l] += 1;
    }
  }
  ++m_length;
  return nullptr;
}

FramePtr IndexableSkipList::remove(const KestoKey& key) {
  Node* update[kMaxHeight];
  Node* x = m_head;
  for (int l = m_height - 1; l >= 0; --l) {
    while (x->next[l] && defaultKeyComparator(x->next[l]->key, key) < 0) x = x->next[l];
    update[l] = x;
  }
  Node* node = x->next[0];
  if (!node || defaultKeyComparator(node->key, key) != 0) return nullptr;
  for (int l = 0; l < m_height; ++l) {
    if (l < node->levels) {
      update[l]->next[l] = node->next[l];
      if (node->next[l]) node->next[l]->span[l] += node->span[l] - 1;
    } else if (Node* next = update[l]->next[l]) {
      next->span[l] -= 1;
    }
  }
  if (node->levels == m_height && m_height > 1 && !m_head->next[m_height - 1]) --m_height;
  --m_length;
  FramePtr value = std::move(node->value);
  delete node;
  return value;
}

FramePtr IndexableSkipList::valueAt(qint64 index) const {
  if (index < 0 || index >= m_length) return nullptr;
  const qint64 wanted = index + 1;
  qint64 pos = 0;
  Node* x = m_head;
  for (int l = m_height - 1; l >= 0; --l) {
    while (x->next[l] && pos + x->next[l]->span[l] <= wanted) {
      x = x->next[l];
      pos += x->span[l];
    }
    if (pos == wanted) return x->value;
  }
  return nullptr;
}

bool IndexableSkipList::spansAreConsistent() const {
  QHash<const Node*, qint64> position;
  qint64 p = 0;
  for (const Node* n = m_head->next[0]; n; n = n->next[0]) position.insert(n, ++p);
  if (p != m_length) return false;
  for (int l = 0; l < m_height; ++l) {
    qint64 previous = 0;
    for (const Node* n = m_head->next[l]; n; n = n->next[l]) {
      if (n->span[l] != position.value(n) - previous) return false;
      previous = position.value(n);
    }
  }
  for (int l = m_height; l < kMaxHeight; ++l)
    if (m_head->next[l]) return false;
  return true;
}

}  // namespace kesto
