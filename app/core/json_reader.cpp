#include "app/core/json_reader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using JsonMembers = std::vector<std::pair<const std::string, Json>>;

// Small objects are searched directly; past this many keys an object gets a
// hash index for the rest of its parse.
constexpr size_t kJsonIndexFrom = 16;

// The index of a large object while it is read: open addressing over the
// positions of its members, each slot with part of its key's hash, so that
// no key is copied, a probe rarely compares texts and growing never hashes a
// key again. Slots are small since a wide object's index outgrows the caches.
class JsonKeyIndex {
 public:
  explicit JsonKeyIndex(const JsonMembers& members) {
    slots_.resize(kJsonIndexFrom * 8);
    for (size_t i = 0; i < members.size(); ++i) insertNew(tagOf(members[i].first), i);
  }

  // The position of the key, or, when the object does not hold it yet, npos
  // after noting it at position `next`.
  size_t findOrAdd(const JsonMembers& members, const std::string& key, size_t next) {
    const uint32_t tag = tagOf(key);
    const size_t mask = slots_.size() - 1;
    for (size_t at = tag & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (!slot.pos) break;
      if (slot.tag == tag && members[slot.pos - 1].first == key) return slot.pos - 1;
    }
    // An object this wide would not fit in memory.
    if (next >= UINT32_MAX) throw std::length_error("JSON object has too many keys");
    insertNew(tag, next);
    return std::string::npos;
  }

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t pos = 0;  // position + 1; 0 is a free slot
  };

  static uint32_t tagOf(std::string_view key) {
    const uint64_t h = std::hash<std::string_view>{}(key);
    return uint32_t(h ^ (h >> 32));
  }

  void insertNew(uint32_t tag, size_t position) {
    // Kept at most half full, so that probes stay short.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t at = tag & mask;
    while (slots_[at].pos) at = (at + 1) & mask;
    slots_[at] = Slot{tag, uint32_t(position + 1)};
    ++used_;
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.pos) continue;
      size_t at = slot.tag & mask;
      while (slots_[at].pos) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
};

class JsonOrderedBuilder {
 public:
  JsonOrderedBuilder(Json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const std::string&) { return put(Json(v)); }
  bool string(std::string& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t& v) { return put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& k) {
    open_.back().key = std::move(k);
    return true;
  }
  // Both end the parse: sax_parse then answers false.
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    failure_ = platform::failure(JsonFailure::notJson, {QString::fromUtf8(e.what())});
    return false;
  }

  // Why the parse stopped; only asked after it did.
  const platform::Failure<JsonFailure>& failure() const { return failure_; }

 private:
  struct Open {
    Json* value;
    std::string key;
    std::unique_ptr<JsonKeyIndex> index;
  };

  bool open(Json&& empty) {
    if (int(open_.size()) >= maxDepth_) {
      failure_ = platform::failure(JsonFailure::tooDeep, {QString::number(maxDepth_)});
      return false;
    }
    Json* slot = place(std::move(empty));
    open_.push_back(Open{slot, {}, nullptr});
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }

  // Stores a value where the parse stands; the slot stays valid while the
  // value is open, since only the innermost open container grows.
  Json* place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Open& top = open_.back();
    if (top.value->is_array()) {
      top.value->get_ref<Json::array_t&>().push_back(std::move(v));
      return &top.value->get_ref<Json::array_t&>().back();
    }
    JsonMembers& members = top.value->get_ref<Json::object_t&>();
    if (top.index) {
      const size_t at = top.index->findOrAdd(members, top.key, members.size());
      if (at != std::string::npos) {
        members[at].second = std::move(v);
        return &members[at].second;
      }
    } else {
      for (auto& member : members)
        if (member.first == top.key) {
          member.second = std::move(v);
          return &member.second;
        }
      if (members.size() == kJsonIndexFrom) {
        top.index = std::make_unique<JsonKeyIndex>(members);
        top.index->findOrAdd(members, top.key, members.size());
      }
    }
    members.emplace_back(std::move(top.key), std::move(v));
    return &members.back().second;
  }

  Json& root_;
  int maxDepth_;
  std::vector<Open> open_;
  platform::Failure<JsonFailure> failure_;
};

std::atomic<JsonReadWatch> jsonReadWatchSlot{nullptr};

}  // namespace

void setJsonReadWatch(JsonReadWatch watch) { jsonReadWatchSlot.store(watch); }

QString failureText(const platform::Failure<JsonFailure>& failure) {
  switch (failure.kind) {
    case JsonFailure::notJson: return failure.arg(0);
    case JsonFailure::tooDeep: return QStringLiteral("JSON text nested deeper than %1 levels").arg(failure.arg(0));
  }
  throw std::logic_error("unknown JSON failure");
}

JsonRead readJson(std::string_view text, int maxDepth) {
  if (const JsonReadWatch watch = jsonReadWatchSlot.load()) watch(text.size());
  Json root;
  JsonOrderedBuilder builder(root, maxDepth);
  if (!Json::sax_parse(text.begin(), text.end(), &builder)) return builder.failure();
  return root;
}

nlohmann::ordered_json readJsonOrDiscarded(std::string_view text, int maxDepth) {
  JsonRead read = readJson(text, maxDepth);
  return read ? std::move(read).value() : Json(Json::value_t::discarded);
}
