#include "app/store/engine/keystore.h"

#include <QMetaObject>

namespace kesto {

void ChangeNotifier::notify(const Frame& frame, const KestoValue& deletedValue) {
  if (m_closed) return;
  BoxEvent e{frame.key, frame.deleted ? deletedValue : frame.value, frame.deleted};
  QMetaObject::invokeMethod(this, [this, e] { Q_EMIT event(e); }, Qt::QueuedConnection);
}

void ChangeNotifier::close() {
  if (m_closed) return;
  m_closed = true;
  QMetaObject::invokeMethod(this, [this] { Q_EMIT done(); }, Qt::QueuedConnection);
}

Keystore::Keystore() : m_notifier(std::make_unique<ChangeNotifier>()) {}

Keystore::~Keystore() = default;

FramePtr Keystore::insert(const FramePtr& frame, bool notify) {
  FramePtr displaced = frame->deleted ? m_index.remove(frame->key) : m_index.insert(frame->key, frame);
  if (displaced) ++m_deletedEntries;
  if (notify && !(frame->deleted && !displaced))
    m_notifier->notify(*frame, displaced ? displaced->value : KestoValue());
  return displaced;
}

bool Keystore::beginTransaction(const QList<FramePtr>& frames) {
  KeyTransaction t;
  if (!frames.isEmpty()) t.first = frames.first();
  for (const FramePtr& frame : frames) {
    if (!frame->deleted) t.added.append(frame->key);
    const bool pendingElsewhere = frame->deleted && !containsKey(frame->key) && deletionMatters(frame->key);
    FramePtr displaced = insert(frame, true);
    if (displaced || pendingElsewhere) t.deleted.insert(frame->key, displaced);
  }
  if (t.added.isEmpty() && t.deleted.isEmpty()) return false;
  m_transactions.push_back(std::move(t));
  return true;
}

bool Keystore::deletionMatters(const KestoKey& key) const {
  if (containsKey(key)) return true;
  for (const KeyTransaction& t : m_transactions)
    if (t.deleted.contains(key) || t.added.contains(key)) return true;
  return false;
}

void Keystore::commitTransaction() {
  if (!m_transactions.empty()) m_transactions.pop_front();
}

void Keystore::cancelTransaction() {
  if (m_transactions.empty()) return;
  KeyTransaction t = std::move(m_transactions.front());
  m_transactions.pop_front();
  auto laterWith = [this](const KestoKey& key) -> KeyTransaction* {
    for (KeyTransaction& later : m_transactions)
      if (later.deleted.contains(key) || later.added.contains(key)) return &later;
    return nullptr;
  };
  for (auto it = t.deleted.constBegin(); it != t.deleted.constEnd(); ++it) {
    if (!it.value()) continue;  // displaced nothing: nothing comes back
    if (KeyTransaction* later = laterWith(it.key())) {
      later->deleted.insert(it.key(), it.value());
    } else {
      m_index.insert(it.key(), it.value());
      m_notifier->notify(*it.value(), KestoValue());
    }
  }
  for (const KestoKey& key : t.added) {
    const bool replaced = t.deleted.contains(key);
    KeyTransaction* later = laterWith(key);
    if (later && later->deleted.contains(key) && !replaced) {
      later->deleted.remove(key);
    } else if (!later && !replaced) {
      if (FramePtr removed = m_index.remove(key)) {
        Frame gone = Frame::deletion(key);
        m_notifier->notify(gone, removed->value);
      }
    }
  }
}

void Keystore::close() { m_notifier->close(); }

}  // namespace kesto
