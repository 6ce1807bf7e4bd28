#include "app/core/json_reader.h"

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using JsonMembers = std::vector<std::pair<const std::string, Json>>;

// Small objects are searched directly; past this many keys an object gets a
// hash index for the rest of its parse.
constexpr size_t kJsonIndexFrom = 16;

class JsonOrderedBuilder {
 public:
  JsonOrderedBuilder(Json& root, int maxDepth) : m_root(root), m_maxDepth(maxDepth) {}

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
    m_open.back().key = std::move(k);
    return true;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    throw e;
  }

 private:
  struct Open {
    Json* value;
    std::string key;
    std::unique_ptr<std::unordered_map<std::string, size_t>> index;
  };

  bool open(Json&& empty) {
    if (int(m_open.size()) >= m_maxDepth) throw JsonTooDeepError(m_maxDepth);
    Json* slot = place(std::move(empty));
    m_open.push_back(Open{slot, {}, nullptr});
    return true;
  }

  bool close() {
    m_open.pop_back();
    return true;
  }

  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }

  // Stores a value where the parse stands; the slot stays valid while the
  // value is open, since only the innermost open container grows.
  Json* place(Json&& v) {
    if (m_open.empty()) {
      m_root = std::move(v);
      return &m_root;
    }
    Open& top = m_open.back();
    if (top.value->is_array()) {
      top.value->get_ref<Json::array_t&>().push_back(std::move(v));
      return &top.value->get_ref<Json::array_t&>().back();
    }
    JsonMembers& members = top.value->get_ref<Json::object_t&>();
    if (top.index) {
      const auto [it, fresh] = top.index->try_emplace(top.key, members.size());
      if (!fresh) {
        members[it->second].second = std::move(v);
        return &members[it->second].second;
      }
    } else {
      for (auto& member : members)
        if (member.first == top.key) {
          member.second = std::move(v);
          return &member.second;
        }
      if (members.size() == kJsonIndexFrom) {
        top.index = std::make_unique<std::unordered_map<std::string, size_t>>();
        top.index->reserve(members.size() * 4);
        for (size_t i = 0; i < members.size(); ++i) top.index->emplace(members[i].first, i);
        top.index->emplace(top.key, members.size());
      }
    }
    members.emplace_back(std::move(top.key), std::move(v));
    return &members.back().second;
  }

  Json& m_root;
  int m_maxDepth;
  std::vector<Open> m_open;
};

std::atomic<JsonReadWatch> jsonReadWatchSlot{nullptr};

}  // namespace

void setJsonReadWatch(JsonReadWatch watch) { jsonReadWatchSlot.store(watch); }

JsonTooDeepError::JsonTooDeepError(int limit)
    : std::runtime_error("JSON text nested deeper than " + std::to_string(limit) + " levels") {}

nlohmann::ordered_json readJson(std::string_view text, int maxDepth) {
  if (const JsonReadWatch watch = jsonReadWatchSlot.load()) watch(text.size());
  Json root;
  JsonOrderedBuilder builder(root, maxDepth);
  Json::sax_parse(text.begin(), text.end(), &builder);
  return root;
}

nlohmann::ordered_json readJsonOrDiscarded(std::string_view text, int maxDepth) {
  try {
    return readJson(text, maxDepth);
  } catch (const nlohmann::json::exception&) {
  } catch (const JsonTooDeepError&) {
  }
  return Json(Json::value_t::discarded);
}
