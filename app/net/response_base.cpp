/*
 * Holds the untemplated part of reply decoding: it parses the text, reads the envelope fields and
 * throws DecodeError when the shape is wrong. The response decoders call parseObject, then readRet
 * and readMsg, and look at "data" last, so a broken envelope fails before any converter runs.
 */
#include "app/net/response_base.h"

#include "app/core/json_reader.h"
#include "app/core/json_writer.h"
#include "app/core/llog.h"

#include <cmath>

namespace netenv {
QString jsonText(const Json& v) {
  // A text is returned without the quotes that JSON would put round it.
  if (v.is_string()) return QString::fromStdString(v.get<std::string>());
  return writeCompactJsonText(v);
}

Json parseObject(const QString& text) {
  JsonRead body = readJson(text.toStdString());
  if (!body) {
    const char* why = body.kind() == JsonFailure::tooDeep ? "reply is not usable: " : "reply is not JSON: ";
    throw DecodeError(why + failureText(body.failure()).toStdString());
  }
  if (!body->is_object()) throw DecodeError("reply is not a JSON object");
  return std::move(body).value();
}

qint64 readTruncated(const Json& body, const char* key, const char* where) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_number()) throw DecodeError(std::string(where) + ": \"" + key + "\" is not a number");
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // Converting a double beyond the qint64 range is undefined, so the limit sits just under 2^63,
    // about 9.223e18. Within it the cast cuts towards zero: 200.9 gives 200.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
      throw DecodeError(std::string(where) + ": \"" + key + "\" is out of range");
    return static_cast<qint64>(d);
  }
  return it->get<qint64>();
}

qint64 readRet(const Json& body) { return readTruncated(body, "ret", "ResponseBase"); }

QString readMsg(const Json& body) {
  const auto it = body.find("msg");
  if (it == body.end() || !it->is_string()) throw DecodeError("ResponseBase: \"msg\" is not a text");
  return QString::fromStdString(it->get<std::string>());
}

namespace {
// A record decoded without its block must not put a token into the log.
Json responseBaseMasked(Json v) {
  // Works on its own copy and descends into objects and arrays, so a nested token is masked too.
  // An empty token stays empty, which shows in the log that none was given.
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "accessToken" && it->is_string() && !it->get<std::string>().empty())
        *it = "***";
      else
        *it = responseBaseMasked(std::move(*it));
    }
  } else if (v.is_array()) {
    for (auto& item : v) item = responseBaseMasked(std::move(item));
  }
  return v;
}
}  // namespace

void logMissingBlock(const Json& data) {
  llog().e(QStringLiteral("!! 缺了block.  解析的data 是 map/list 类型 ") +
           writeCompactJsonText(responseBaseMasked(data)));
}
}  // namespace netenv
