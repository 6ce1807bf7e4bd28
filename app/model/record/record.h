#pragma once
// Value records of the label document model.
//
// Every record is a plain struct whose fields come from one field list (an
// X-macro). That single list yields the members with their defaults, the
// argument struct of copyWith, equality, the hash, the text form, the JSON
// writer and the strict JSON reader, so the five can never drift apart.
//
//   #define POINT_FIELDS(F) F(double, x, "x", 0.0, rec::kRequired) F(QString, ribbonUUID, "ribbonUUID", {},
//   rec::kLocal) struct Point { ZANTRO_RECORD(Point, POINT_FIELDS) };
//   // in point.cpp:
//   ZANTRO_RECORD_DEFINE(Point, POINT_FIELDS)
//   ZANTRO_RECORD_DEFINE_READER(Point, POINT_FIELDS)
//
// Field entry: F(type, name, "json key", default, flags). The default is the
// value of a new record and of a missing optional key. The text form and the
// box layout name a field by its key, so renaming a member changes neither. A kHidden field (a
// token, a key) is written to JSON as any other but never shown by
// toString(). A record kept in a box gives each stored field its number
// there: rec::boxField(32) among the flags; the box layout is built from
// the same list, in number order.
//
// copyWith takes designated initialisers: point.copyWith({.x = 3}). A field
// left out keeps its value. For a nullable field (std::optional, rec::Ptr or
// an untyped JSON value) an explicit null clears it; for every other field an
// empty std::optional counts as "not given".
#include <QList>
#include <QString>
#include <QStringList>
#include <concepts>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace rec {

using Json = nlohmann::ordered_json;

enum Flag : unsigned {
  kOptional = 0,
  kRequired = 1u << 0,     // the reader fails when the key is missing or null
  kLocal = 1u << 1,        // never written to JSON (the reader still reads it)
  kKept = 1u << 2,         // copyWith does not take it; every copy keeps it
  kHidden = 1u << 3,       // a secret: the text form shows kHiddenText instead
  kBoxRequired = 1u << 4,  // a box entry must hold it although JSON need not
};

// The field's number in a box entry, carried in the flags' upper bits.
constexpr unsigned kBoxFieldShift = 8;
constexpr unsigned boxField(unsigned number) {
  return number < 255 ? (number + 1u) << kBoxFieldShift : throw std::logic_error("box field numbers end at 254");
}
// The box number given in flags, or -1 for a field no box stores.
constexpr int boxFieldOf(unsigned flags) { return int((flags >> kBoxFieldShift) & 0xFFu) - 1; }

// What the text form shows for a hidden field, so no log line carries it.
inline constexpr const char* kHiddenText = "<hidden>";

// A nested record that may be null (records may nest their own kind).
template <class R>
using Ptr = std::shared_ptr<const R>;

template <class R>
Ptr<R> box(R record) {
  return std::make_shared<const R>(std::move(record));
}

// Every reader failure: text that is not JSON, a top level of the wrong
// kind, a missing required key, a value of the wrong kind.
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
struct IsNullable : std::false_type {};
template <class U>
struct IsNullable<std::optional<U>> : std::true_type {};
template <class U>
struct IsNullable<std::shared_ptr<U>> : std::true_type {};
template <>
struct IsNullable<Json> : std::true_type {};

// One copyWith argument: given or not given.
template <class T>
class Arg {
 public:
  Arg() = default;
  template <class V>
    requires(!std::same_as<std::remove_cvref_t<V>, Arg> && std::constructible_from<T, V&&>)
  Arg(V&& v) : value_(std::in_place, std::forward<V>(v)) {}
  Arg(const std::optional<T>& v) requires(!IsNullable<T>::value) : value_(v) {}

  void applyTo(T& field) const {
    if (value_) field = *value_;
  }

 private:
  std::optional<T> value_;
};

// The argument slot of a field that copyWith does not take.
struct Kept {};

template <class T, unsigned Flags>
using ArgFor = std::conditional_t<(Flags & kKept) != 0, Kept, Arg<T>>;

template <class T>
void applyChange(T& field, const Arg<T>& change) {
  change.applyTo(field);
}
template <class T>
void applyChange(T&, const Kept&) {}

template <class R>
concept Record = requires {
  R::kRecordName;
};

// ---- equality -------------------------------------------------------------
inline bool equal(qint64 a, qint64 b) { return a == b; }
inline bool equal(bool a, bool b) { return a == b; }
bool equal(double a, double b);
inline bool equal(const QString& a, const QString& b) { return a == b; }
bool equal(const Json& a, const Json& b);
template <Record R>
bool equal(const R& a, const R& b) {
  return a == b;
}
template <class T>
bool equal(const QList<T>& a, const QList<T>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!equal(a[i], b[i])) return false;
  return true;
}
inline bool equal(const QStringList& a, const QStringList& b) { return a == b; }
template <class T>
bool equal(const std::optional<T>& a, const std::optional<T>& b) {
  if (!a || !b) return !a && !b;
  return equal(*a, *b);
}
template <class T>
bool equal(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
  if (!a || !b) return !a && !b;
  return a == b || equal(*a, *b);
}

// ---- hash -----------------------------------------------------------------
inline void hashCombine(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
}
size_t hashValue(qint64 v);
inline size_t hashValue(bool v) { return v ? 1231 : 1237; }
size_t hashValue(double v);
size_t hashValue(const QString& v);
size_t hashValue(const Json& v);
size_t hashName(const char* name);
template <Record R>
size_t hashValue(const R& v) {
  return v.hashCode();
}
template <class T>
size_t hashValue(const QList<T>& list) {
  size_t h = 0x51ed27;
  for (const auto& item : list) hashCombine(h, hashValue(item));
  return h;
}
template <class T>
size_t hashValue(const std::optional<T>& v) {
  return v ? hashValue(*v) : 0x0b1e;
}
template <class T>
size_t hashValue(const std::shared_ptr<T>& v) {
  return v ? hashValue(*v) : 0x0b1e;
}

// ---- text form --------------------------------------------------------------
QString textOf(qint64 v);
inline QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString textOf(double v);
inline QString textOf(const QString& v) { return v; }
QString textOf(const Json& v);
template <Record R>
QString textOf(const R& v) {
  return v.toString();
}
template <class T>
QString textOf(const QList<T>& list) {
  QString out = QStringLiteral("[");
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i) out += QStringLiteral(", ");
    out += textOf(list[i]);
  }
  return out + QStringLiteral("]");
}
template <class T>
QString textOf(const std::optional<T>& v) {
  return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
QString textOf(const std::shared_ptr<T>& v) {
  return v ? textOf(*v) : QStringLiteral("null");
}
template <class T>
void appendField(QString& out, bool& first, const char* name, const T& value) {
  if (!first) out += QStringLiteral(", ");
  first = false;
  out += QLatin1String(name);
  out += QStringLiteral(": ");
  out += textOf(value);
}

// ---- writer -----------------------------------------------------------------
inline Json toJsonValue(qint64 v) { return Json(static_cast<std::int64_t>(v)); }
inline Json toJsonValue(bool v) { return Json(v); }
inline Json toJsonValue(double v) { return Json(v); }
inline Json toJsonValue(const QString& v) { return Json(v.toStdString()); }
inline Json toJsonValue(const Json& v) { return v; }
template <Record R>
Json toJsonValue(const R& v) {
  return v.toJson();
}
template <class T>
Json toJsonValue(const QList<T>& list) {
  Json out = Json::array();
  for (const auto& item : list) out.push_back(toJsonValue(item));
  return out;
}
inline Json toJsonValue(const QStringList& list) {
  Json out = Json::array();
  for (const auto& item : list) out.push_back(item.toStdString());
  return out;
}
template <class T>
Json toJsonValue(const std::optional<T>& v) {
  return v ? toJsonValue(*v) : Json(nullptr);
}
template <class T>
Json toJsonValue(const std::shared_ptr<T>& v) {
  return v ? toJsonValue(*v) : Json(nullptr);
}

// ---- reader -----------------------------------------------------------------
// Where a value is being read, for the error text.
struct ReadPlace {
  const char* record;
  const char* key;
};

[[noreturn]] void failKind(const ReadPlace& at, const char* expected, const Json& found);
[[noreturn]] void failMissing(const ReadPlace& at);
[[noreturn]] void failNotObject(const char* record, const Json& found);

void readValue(const Json& v, qint64& out, const ReadPlace& at);
void readValue(const Json& v, bool& out, const ReadPlace& at);
void readValue(const Json& v, double& out, const ReadPlace& at);
void readValue(const Json& v, QString& out, const ReadPlace& at);
void readValue(const Json& v, QStringList& out, const ReadPlace& at);
inline void readValue(const Json& v, Json& out, const ReadPlace&) { out = v; }
template <Record R>
void readValue(const Json& v, R& out, const ReadPlace& at) {
  if (!v.is_object()) failKind(at, "an object", v);
  out = R::fromJson(v);
}
template <class T>
void readValue(const Json& v, QList<T>& out, const ReadPlace& at) {
  if (!v.is_array()) failKind(at, "an array", v);
  QList<T> list;
  list.reserve(static_cast<qsizetype>(v.size()));
  for (const auto& item : v) {
    T value{};
    readValue(item, value, at);
    list.push_back(std::move(value));
  }
  out = std::move(list);
}
template <class T>
void readValue(const Json& v, std::optional<T>& out, const ReadPlace& at) {
  T value{};
  readValue(v, value, at);
  out = std::move(value);
}
template <Record R>
void readValue(const Json& v, std::shared_ptr<const R>& out, const ReadPlace& at) {
  R value{};
  readValue(v, value, at);
  out = box(std::move(value));
}

// Reads one field: a missing key or null keeps the default, unless the field
// is required. An untyped field takes the value as it is.
template <class T>
void readField(const Json& obj, const char* key, unsigned flags, T& out, const char* record) {
  const auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (flags & kRequired) failMissing({record, key});
    return;
  }
  readValue(*it, out, {record, key});
}

// Appends a key the object does not hold yet (writers know their keys are
// distinct, so the linear search of the ordered map is skipped).
inline void appendKey(Json& obj, const char* key, Json value) {
  obj.get_ref<Json::object_t&>().emplace_back(key, std::move(value));
}

inline void requireObject(const Json& json, const char* record) {
  if (!json.is_object()) failNotObject(record, json);
}

// Decodes a JSON text (UTF-8 of the QString) in time linear in its size,
// keeping key order; a later duplicate key replaces the earlier value in the
// earlier key's place. Texts nested deeper than kMaxJsonDepth are refused:
// records are shallow, and deep nesting from outside would only exhaust the
// stack of the recursive readers.
constexpr int kMaxJsonDepth = 256;
Json parseJson(const QString& text);
Json parseJson(const std::string& utf8);
// Decodes and requires a JSON object.
Json parseObject(const QString& text, const char* record);

// Compact JSON text of a record's map.
QString compactText(const Json& json);

}  // namespace rec

// ---- the record macros --------------------------------------------------------
#define ZREC_DECLARE_MEMBER(T, name, key, def, flags) T name = def;
#define ZREC_DECLARE_CHANGE(T, name, key, def, flags) ::rec::ArgFor<T, (flags)> name = {};

// A record that is never read back from JSON. The _AS forms give the record
// its own name for the text form and the error texts, so the C++ type can be
// renamed without changing what those show.
#define ZANTRO_RECORD_NO_READER(Type, FIELDS) ZANTRO_RECORD_NO_READER_AS(Type, #Type, FIELDS)
#define ZANTRO_RECORD_NO_READER_AS(Type, Name, FIELDS)       \
  FIELDS(ZREC_DECLARE_MEMBER)                                \
  struct Changes {                                           \
    FIELDS(ZREC_DECLARE_CHANGE)                              \
  };                                                         \
  static constexpr const char* kRecordName = Name;           \
  [[nodiscard]] Type copyWith() const { return *this; }      \
  [[nodiscard]] Type copyWith(const Changes& changes) const; \
  bool operator==(const Type& other) const;                  \
  [[nodiscard]] size_t hashCode() const;                     \
  [[nodiscard]] QString toString() const;                    \
  [[nodiscard]] ::rec::Json toJson() const;                  \
  friend size_t qHash(const Type& record, size_t seed = 0) noexcept { return record.hashCode() ^ seed; }

#define ZANTRO_RECORD(Type, FIELDS) ZANTRO_RECORD_AS(Type, #Type, FIELDS)
#define ZANTRO_RECORD_AS(Type, Name, FIELDS)     \
  ZANTRO_RECORD_NO_READER_AS(Type, Name, FIELDS) \
  static Type fromJson(const ::rec::Json& json);

#define ZREC_DEFINE_COPY(T, name, key, def, flags) ::rec::applyChange(copy.name, changes.name);
#define ZREC_DEFINE_EQ(T, name, key, def, flags) \
  if (!::rec::equal(name, other.name)) return false;
#define ZREC_DEFINE_HASH(T, name, key, def, flags) ::rec::hashCombine(h, ::rec::hashValue(name));
#define ZREC_DEFINE_TEXT(T, name, key, def, flags)                                 \
  if constexpr (((flags) & ::rec::kHidden) != 0)                                   \
    ::rec::appendField(text, first, key, QString::fromLatin1(::rec::kHiddenText)); \
  else                                                                             \
    ::rec::appendField(text, first, key, name);
#define ZREC_DEFINE_WRITE(T, name, key, def, flags) \
  if constexpr (((flags) & ::rec::kLocal) == 0) ::rec::appendKey(json, key, ::rec::toJsonValue(name));
#define ZREC_DEFINE_READ(T, name, key, def, flags) ::rec::readField(json, key, (flags), record.name, kRecordName);

// Everything but the reader (for records that are never read back).
#define ZANTRO_RECORD_DEFINE(Type, FIELDS)                        \
  Type Type::copyWith(const Changes& changes) const {             \
    Type copy = *this;                                            \
    FIELDS(ZREC_DEFINE_COPY)                                      \
    return copy;                                                  \
  }                                                               \
  bool Type::operator==(const Type& other) const {                \
    if (this == &other) return true;                              \
    FIELDS(ZREC_DEFINE_EQ)                                        \
    return true;                                                  \
  }                                                               \
  size_t Type::hashCode() const {                                 \
    size_t h = ::rec::hashName(kRecordName);                      \
    FIELDS(ZREC_DEFINE_HASH)                                      \
    return h;                                                     \
  }                                                               \
  QString Type::toString() const {                                \
    QString text = QLatin1String(kRecordName) + QLatin1Char('('); \
    bool first = true;                                            \
    FIELDS(ZREC_DEFINE_TEXT)                                      \
    (void)first;                                                  \
    return text + QLatin1Char(')');                               \
  }                                                               \
  ::rec::Json Type::toJson() const {                              \
    ::rec::Json json = ::rec::Json::object();                     \
    FIELDS(ZREC_DEFINE_WRITE)                                     \
    return json;                                                  \
  }

#define ZANTRO_RECORD_DEFINE_READER(Type, FIELDS) \
  Type Type::fromJson(const ::rec::Json& json) {  \
    ::rec::requireObject(json, kRecordName);      \
    Type record;                                  \
    FIELDS(ZREC_DEFINE_READ)                      \
    return record;                                \
  }

// The pair of text conversions of a record (compact text out, object in).
#define ZANTRO_RECORD_DEFINE_TEXT(Type, toJsonName, fromJsonName)                      \
  QString toJsonName(const Type& model) { return ::rec::compactText(model.toJson()); } \
  Type fromJsonName(const QString& text) { return Type::fromJson(::rec::parseObject(text, Type::kRecordName)); }
