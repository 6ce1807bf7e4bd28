#pragma once
// The cloud service's reply envelope {"ret", "msg", "data"}, the paged payload
// {"total", "pageCount", "rows"} and the three decoders. The decoders throw on
// a reply of the wrong shape; the operation that calls them catches.
#include "app/model/record/record.h"

#include <QList>
#include <QString>
#include <concepts>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace netenv {
using Json = nlohmann::ordered_json;

class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Type names for the text forms.
template <class T>
struct TypeName;
template <class T>
  requires requires { T::kRecordName; }
struct TypeName<T> {
  static QString get() { return QString::fromLatin1(T::kRecordName); }
};
template <>
struct TypeName<Json> {
  static QString get() { return QStringLiteral("dynamic"); }
};
template <>
struct TypeName<QString> {
  static QString get() { return QStringLiteral("String"); }
};
template <>
struct TypeName<qint64> {
  static QString get() { return QStringLiteral("int"); }
};
template <>
struct TypeName<double> {
  static QString get() { return QStringLiteral("double"); }
};
template <>
struct TypeName<bool> {
  static QString get() { return QStringLiteral("bool"); }
};
template <class T>
struct TypeName<QList<T>> {
  static QString get() { return QStringLiteral("List<") + TypeName<T>::get() + QStringLiteral(">"); }
};

// The shape of "data" in a text form. An untyped value shows as compact JSON
// (unlike a record's field); everything else as the record layer shows it.
QString jsonText(const Json& v);
template <class T>
QString dataText(const T& v) {
  if constexpr (std::same_as<T, Json>)
    return jsonText(v);
  else
    return rec::textOf(v);
}

// "ret" truncated to an integer, "msg" as text; both must be there.
qint64 readRet(const Json& body);
QString readMsg(const Json& body);
qint64 readTruncated(const Json& body, const char* key, const char* where);
Json parseObject(const QString& text);

// A value that is not an object or array becomes T as it is.
template <class T>
T scalarAs(const Json& v) {
  if constexpr (std::same_as<T, Json>) {
    return v;
  } else if constexpr (std::same_as<T, QString>) {
    if (!v.is_string()) throw DecodeError("\"data\" is not a text");
    return QString::fromStdString(v.get<std::string>());
  } else if constexpr (std::same_as<T, bool>) {
    if (!v.is_boolean()) throw DecodeError("\"data\" is not true or false");
    return v.get<bool>();
  } else if constexpr (std::same_as<T, qint64> || std::same_as<T, double>) {
    if (!v.is_number()) throw DecodeError("\"data\" is not a number");
    return static_cast<T>(v.get<double>());
  } else {
    throw DecodeError("\"data\" is of the wrong kind");
  }
}

void logMissingBlock(const Json& data);
}  // namespace netenv

template <class T>
struct RowDataModel {
  static constexpr const char* kRecordName = "RowDataModel";
  qint64 total = 0;
  qint64 pageCount = 0;
  T rows{};

  bool operator==(const RowDataModel& o) const {
    return total == o.total && pageCount == o.pageCount && rows == o.rows;
  }
  size_t hashCode() const {
    size_t h = rec::hashName(kRecordName);
    rec::hashCombine(h, rec::hashValue(total));
    rec::hashCombine(h, rec::hashValue(pageCount));
    rec::hashCombine(h, rec::hashValue(rows));
    return h;
  }
  QString toString() const {
    return QStringLiteral("RowDataModel<") + netenv::TypeName<T>::get() + QStringLiteral(">(total: ") +
           QString::number(total) + QStringLiteral(", pageCount: ") + QString::number(pageCount) +
           QStringLiteral(", rows: ") + netenv::dataText(rows) + QStringLiteral(")");
  }
};

namespace netenv {
template <class T>
struct TypeName<RowDataModel<T>> {
  static QString get() { return QStringLiteral("RowDataModel<") + TypeName<T>::get() + QStringLiteral(">"); }
};

template <class T, bool Nullable>
struct Envelope {
  static constexpr const char* kRecordName = Nullable ? "ResponseBaseNull" : "ResponseBase";
  qint64 ret = 0;
  QString msg;
  std::optional<T> data;

  bool operator==(const Envelope& o) const { return ret == o.ret && msg == o.msg && data == o.data; }
  size_t hashCode() const {
    size_t h = rec::hashName(kRecordName);
    rec::hashCombine(h, rec::hashValue(ret));
    rec::hashCombine(h, rec::hashValue(msg));
    rec::hashCombine(h, rec::hashValue(data));
    return h;
  }
  QString toString() const {
    return QLatin1String(kRecordName) + QStringLiteral("<") + TypeName<T>::get() + QStringLiteral(">(ret: ") +
           QString::number(ret) + QStringLiteral(", msg: ") + msg + QStringLiteral(", data: ") +
           (data ? dataText(*data) : QStringLiteral("null")) + QStringLiteral(")");
  }
};
}  // namespace netenv

template <class T>
using ResponseBase = netenv::Envelope<T, false>;
// The envelope of replies whose data may be missing: a missing "data" stays
// absent and the converter is not called.
template <class T>
using ResponseBaseNull = netenv::Envelope<T, true>;

template <class T>
using NetConverter = std::function<T(const nlohmann::ordered_json&)>;

// "data" objects and arrays go through modelBlock; other values are kept as
// they are. Without a block the value is kept and the gap logged.
template <class T = nlohmann::ordered_json>
ResponseBase<T> responseDecode(const QString& text, NetConverter<T> modelBlock = {}) {
  const auto body = netenv::parseObject(text);
  ResponseBase<T> out;
  out.ret = netenv::readRet(body);
  out.msg = netenv::readMsg(body);
  const auto it = body.find("data");
  if (it == body.end() || it->is_null()) return out;
  if (it->is_object() || it->is_array()) {
    if (modelBlock) {
      out.data = modelBlock(*it);
    } else {
      netenv::logMissingBlock(*it);
      out.data = netenv::scalarAs<T>(*it);
    }
  } else {
    out.data = netenv::scalarAs<T>(*it);
  }
  return out;
}

template <class T>
ResponseBaseNull<T> responseNullDecode(const QString& text, NetConverter<T> converter) {
  const auto body = netenv::parseObject(text);
  ResponseBaseNull<T> out;
  out.ret = netenv::readRet(body);
  out.msg = netenv::readMsg(body);
  const auto it = body.find("data");
  if (it != body.end() && !it->is_null()) out.data = converter(*it);
  return out;
}

template <class T>
ResponseBase<QList<T>> responseListDecode(const QString& text, NetConverter<T> converter) {
  const auto body = netenv::parseObject(text);
  ResponseBase<QList<T>> out;
  out.ret = netenv::readRet(body);
  out.msg = netenv::readMsg(body);
  const auto it = body.find("data");
  if (it == body.end() || !it->is_array()) throw netenv::DecodeError("\"data\" is not an array");
  QList<T> list;
  list.reserve(static_cast<qsizetype>(it->size()));
  for (const auto& item : *it) list.push_back(converter(item));
  out.data = std::move(list);
  return out;
}

template <class T>
RowDataModel<QList<T>> rowDataFromJson(const nlohmann::ordered_json& json, const NetConverter<T>& converter) {
  if (!json.is_object()) throw netenv::DecodeError("\"data\" is not an object");
  RowDataModel<QList<T>> page;
  const auto it = json.find("rows");
  if (it == json.end() || !it->is_array()) throw netenv::DecodeError("\"rows\" is not an array");
  for (const auto& item : *it) page.rows.push_back(converter(item));
  // The service leaves a count out of some pages: the rows given are then
  // all there is (one page of them), and the reply is not lost for it.
  const auto counted = [&json](const char* key) {
    const auto c = json.find(key);
    return c != json.end() && !c->is_null();
  };
  const qint64 given = page.rows.size();
  page.total = counted("total") ? netenv::readTruncated(json, "total", "RowDataModel") : given;
  page.pageCount =
      counted("pageCount") ? netenv::readTruncated(json, "pageCount", "RowDataModel") : (given > 0 ? 1 : 0);
  return page;
}

template <class T>
ResponseBase<RowDataModel<QList<T>>> responseRowDataDecode(const QString& text, NetConverter<T> converter) {
  const auto body = netenv::parseObject(text);
  ResponseBase<RowDataModel<QList<T>>> out;
  out.ret = netenv::readRet(body);
  out.msg = netenv::readMsg(body);
  const auto it = body.find("data");
  if (it == body.end()) throw netenv::DecodeError("\"data\" is missing");
  out.data = rowDataFromJson(*it, converter);
  return out;
}
