#pragma once
// One entry of a box as the key store holds it, and one change of a key as
// watchers see it.
#include "app/store/engine/kesto_value.h"

#include <memory>
#include <optional>

namespace kesto {

class Frame {
 public:
  Frame(KestoKey k, KestoValue v) : key(std::move(k)), value(std::move(v)) {}
  static Frame deletion(KestoKey key) {
    Frame f(std::move(key), KestoValue());
    f.deleted = true;
    return f;
  }

  KestoKey key;
  KestoValue value;  // null in a deletion frame
  bool deleted = false;
  std::optional<qint64> length;  // the frame's size in the file, once written or read
  qint64 offset = -1;            // position in the box file; -1 while not in it

  // The offset is not compared: the same entry at another place is equal.
  bool operator==(const Frame& other) const {
    return key == other.key && value == other.value && length == other.length && deleted == other.deleted;
  }
  QString toString() const;
};

size_t qHash(const Frame& frame, size_t seed = 0);

using FramePtr = std::shared_ptr<Frame>;

struct BoxEvent {
  KestoKey key;
  KestoValue value;  // the new value, or for a deletion the removed one
  bool deleted = false;

  // The deleted flag is not compared.
  bool operator==(const BoxEvent& other) const { return key == other.key && value == other.value; }
};

size_t qHash(const BoxEvent& event, size_t seed = 0);

}  // namespace kesto
