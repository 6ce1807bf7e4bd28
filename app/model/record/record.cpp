/*
 * Supplies the non-template pieces that the record macros call for each field: equality, hash,
 * text form and strict reading of numbers, strings and untyped JSON. Equality and hash form a
 * pair: values that equal accepts must hash alike, so a change to one needs the matching change in
 * the other. Reading starts at parseObject, which decodes the text and requires an object; the
 * record's fromJson then reaches a readValue overload for a field through readField. Failures
 * leave as ReadError.
 */
#include "app/model/record/record.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"

#include <QHash>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace rec {

namespace {

const char* recordKindName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "an unknown value";
  }
}

size_t recordDoubleBits(double v) {
  if (v == 0) return 0;  // 0.0 and -0.0 are equal and must hash alike
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // The shift brings upper bits down: 1.0 is 0x3ff0000000000000, with its low 32 bits all zero,
  // and the result has 0xff800000 there.
  return static_cast<size_t>(bits ^ (bits >> 29));
}

// Fractions are cut toward zero; values beyond the 64-bit range stop at its ends.
qint64 recordTruncate(double d) {
  // NaN would fail both range tests below and reach the cast, where its conversion to an integer
  // is undefined.
  if (std::isnan(d)) return 0;
  constexpr double kTop = 9223372036854775808.0;  // 2^63
  // The test is >= because 2^63 - 1 has no exact double, while -2^63 does fit qint64, so the lower
  // test is a strict <. -2.7 becomes -2.
  if (d >= kTop) return std::numeric_limits<qint64>::max();
  if (d < -kTop) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(std::trunc(d));
}

}  // namespace

bool equal(double a, double b) {
  if (a == b) return true;
  // Reached only when == fails: a NaN equals a NaN with the same bits, so a record holding one
  // still equals its copy. 0.0 and -0.0 differ in bits but have already passed above.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool equal(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    // One float makes this a comparison as doubles, so 1 equals 1.0; hashValue turns JSON numbers
    // into doubles to match.
    if (a.is_number_float() || b.is_number_float()) return equal(a.get<double>(), b.get<double>());
    if (a.is_number_unsigned() || b.is_number_unsigned()) {
      if (a.is_number_unsigned() && b.is_number_unsigned()) return a.get<std::uint64_t>() == b.get<std::uint64_t>();
      const Json& s = a.is_number_unsigned() ? b : a;
      const Json& u = a.is_number_unsigned() ? a : b;
      // The sign test comes first: cast to unsigned, -1 would become 18446744073709551615 and
      // equal that unsigned value.
      return s.get<std::int64_t>() >= 0 && static_cast<std::uint64_t>(s.get<std::int64_t>()) == u.get<std::uint64_t>();
    }
    return a.get<std::int64_t>() == b.get<std::int64_t>();
  }
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::array: {
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!equal(a[i], b[i])) return false;
      return true;
    }
    case Json::value_t::object: {
      // Maps compare by keys, whatever their order: in step while the keys
      // come in the same order (the usual case), else through an index, so
      // that a wide map never costs a search per key.
      if (a.size() != b.size()) return false;
      auto ia = a.begin();
      auto ib = b.begin();
      for (; ia != a.end() && ia.key() == ib.key(); ++ia, ++ib)
        if (!equal(*ia, *ib)) return false;
      if (ia == a.end()) return true;
      std::unordered_map<std::string_view, const Json*> index;
      index.reserve(b.size());
      for (auto it = b.begin(); it != b.end(); ++it) index.emplace(it.key(), &*it);
      // Goes on from the first differing key, as the entries before it have matched. With equal
      // sizes and distinct keys, finding each remaining key of a in b is enough: {a: 1, b: 2} and
      // {b: 2, a: 1} part at the first key and prove equal through the index.
      for (; ia != a.end(); ++ia) {
        const auto found = index.find(ia.key());
        if (found == index.end() || !equal(*ia, *found->second)) return false;
      }
      return true;
    }
    default: return a == b;
  }
}

size_t hashValue(qint64 v) { return static_cast<size_t>(v) * 0x9e3779b97f4a7c15ull; }

size_t hashValue(double v) { return recordDoubleBits(v); }

size_t hashValue(const QString& v) { return qHash(v); }

size_t hashValue(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return 0x0b1e;
    case Json::value_t::boolean: return hashValue(v.get<bool>());
    // Equal numbers of either kind hash alike (1 equals 1.0).
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return recordDoubleBits(v.get<double>());
    case Json::value_t::string: return qHash(QByteArrayView(v.get_ref<const std::string&>()));
    case Json::value_t::array: {
      size_t h = 0xa77a;
      for (const auto& item : v) hashCombine(h, hashValue(item));
      return h;
    }
    case Json::value_t::object: {
      size_t h = 0x0bec7;
      for (const auto& [key, value] : v.items()) {
        size_t entry = qHash(QByteArrayView(key));
        // Key and value are mixed into one entry hash before the sum, so the pairing counts: {a:
        // 1, b: 2} and {a: 2, b: 1} do not add up the same parts.
        hashCombine(entry, hashValue(value));
        h += entry;  // order of keys does not count
      }
      return h;
    }
    default: return 0;
  }
}

size_t hashName(const char* name) { return qHash(QLatin1String(name)); }

QString textOf(qint64 v) { return QString::number(v); }

QString textOf(double v) { return QString::fromStdString(jsonNumberText(v)); }

// Strings and keys come out without quotes or escapes, so {"a": "x"} gives {a: x}: a form to show,
// not one parseJson can read back.
QString textOf(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::boolean: return textOf(v.get<bool>());
    case Json::value_t::number_integer: return QString::number(v.get<std::int64_t>());
    case Json::value_t::number_unsigned: return QString::number(v.get<std::uint64_t>());
    case Json::value_t::number_float: return textOf(v.get<double>());
    case Json::value_t::string: return QString::fromStdString(v.get_ref<const std::string&>());
    case Json::value_t::array: {
      QString out = QStringLiteral("[");
      bool first = true;
      for (const auto& item : v) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += textOf(item);
      }
      return out + QStringLiteral("]");
    }
    case Json::value_t::object: {
      QString out = QStringLiteral("{");
      bool first = true;
      for (const auto& [key, value] : v.items()) {
        if (!first) out += QStringLiteral(", ");
        first = false;
        out += QString::fromStdString(key) + QStringLiteral(": ") + textOf(value);
      }
      return out + QStringLiteral("}");
    }
    default: return {};
  }
}

void failKind(const ReadPlace& at, const char* expected, const Json& found) {
  throw ReadError(std::string(at.record) + ": \"" + at.key + "\" holds " + recordKindName(found) + ", expected " +
                  expected);
}

void failMissing(const ReadPlace& at) {
  throw ReadError(std::string(at.record) + ": required key \"" + at.key + "\" is missing");
}

void failNotObject(const char* record, const Json& found) {
  throw ReadError(std::string(record) + ": expected a JSON object, got " + recordKindName(found));
}

void readValue(const Json& v, qint64& out, const ReadPlace& at) {
  switch (v.type()) {
    case Json::value_t::number_integer: out = v.get<std::int64_t>(); return;
    case Json::value_t::number_unsigned: {
      const auto u = v.get<std::uint64_t>();
      // Above 9223372036854775807 the value stops at that limit, as recordTruncate does for
      // floats, rather than wrapping to a negative number.
      out = u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                               : static_cast<qint64>(u);
      return;
    }
    case Json::value_t::number_float: out = recordTruncate(v.get<double>()); return;
    default: failKind(at, "a number", v);
  }
}

void readValue(const Json& v, bool& out, const ReadPlace& at) {
  // Numbers are not converted: 0 or 1 is refused. failKind does not return, so the next line only
  // ever sees a boolean.
  if (!v.is_boolean()) failKind(at, "a boolean", v);
  out = v.get<bool>();
}

void readValue(const Json& v, double& out, const ReadPlace& at) {
  if (!v.is_number()) failKind(at, "a number", v);
  out = v.get<double>();
  // A width or a height (of a template, in millimetres, or of an element, in
  // millimetres or board dots) outside this range can only be damage or
  // malice, and would make a label without end.
  constexpr double kMaxSize = 1e6;
  // The key alone switches the check on, so a double field of any record read as width or height
  // falls under it: 0 and 1000000 pass, -1 and NaN throw.
  if ((std::strcmp(at.key, "width") == 0 || std::strcmp(at.key, "height") == 0) &&
      !(std::isfinite(out) && out >= 0 && out <= kMaxSize))
    throw ReadError(std::string(at.record) + ": \"" + at.key + "\" is " + textOf(out).toStdString() +
                    ", expected a size from 0 to 1000000");
}

void readValue(const Json& v, QString& out, const ReadPlace& at) {
  if (!v.is_string()) failKind(at, "a string", v);
  out = QString::fromStdString(v.get_ref<const std::string&>());
}

void readValue(const Json& v, QStringList& out, const ReadPlace& at) {
  if (!v.is_array()) failKind(at, "an array", v);
  // Filled aside and moved at the end, so out keeps its old value when an item fails. A null item
  // fails too, as readField skips null only for the whole field.
  QStringList list;
  list.reserve(static_cast<qsizetype>(v.size()));
  for (const auto& item : v) {
    if (!item.is_string()) failKind(at, "an array of strings", item);
    list.push_back(QString::fromStdString(item.get_ref<const std::string&>()));
  }
  out = std::move(list);
}

Json parseJson(const std::string& utf8) {
  JsonRead read = readJson(utf8, kMaxJsonDepth);
  if (read) return std::move(read).value();
  if (read.kind() == JsonFailure::tooDeep) throw ReadError("JSON text nested too deeply");
  throw ReadError("not a JSON text: " + failureText(read.failure()).toStdString());
}

Json parseJson(const QString& text) { return parseJson(text.toStdString()); }

Json parseObject(const QString& text, const char* record) {
  Json json = parseJson(text);
  // Makes an array or a bare number fail under the record's name; a syntax error thrown by
  // parseJson carries no record name.
  requireObject(json, record);
  return json;
}

QString compactText(const Json& json) { return writeCompactJsonText(json); }

}  // namespace rec
