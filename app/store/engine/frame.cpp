/*
 * Renders frames as text, and hashes frames and box events in step with their operator==.
 */
#include "app/store/engine/frame.h"

namespace kesto {

QString Frame::toString() const {
  const QString len = length ? QString::number(*length) : QStringLiteral("null");
  if (deleted) return QStringLiteral("Frame.deleted(key: %1, length: %2)").arg(key.toString(), len);
  return QStringLiteral("Frame(key: %1, value: %2, length: %3, offset: %4)")
      .arg(key.toString(), value.toString(), len)
      .arg(offset);
}

// Leaves out offset because operator== ignores it, and equal frames must hash alike.
size_t qHash(const Frame& frame, size_t seed) {
  return qHashMulti(seed, frame.key, frame.value, frame.length.value_or(-1), frame.deleted);
}

// The deleted flag stays out, since events differing only in it compare equal.
size_t qHash(const BoxEvent& event, size_t seed) {
  return qHashMulti(seed, QStringLiteral("BoxEvent"), event.key, event.value);
}

}  // namespace kesto
