/*
 * Writes JSON values as text without spaces or line breaks. One recursive function appends to a
 * shared string, handing strings and keys to the escaper and finite floating-point numbers to
 * jsonNumberText. Object members come out in their stored order. The nesting limit is the reader's
 * default, so the two agree on what is too deep.
 */
#include "app/core/json_writer.h"

#include "app/core/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Copies runs of plain bytes in one append and breaks them only at a quote, a backslash or a
// control character. UTF-8 text passes through unescaped.
void jsonWriterAppendEscaped(std::string& out, const std::string& text) {
  out.push_back('"');
  size_t plainStart = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Unsigned, because bytes from 0x80 up could be negative as char and would then count as
    // control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plainStart, i - plainStart);
    plainStart = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
      }
    }
  }
  out.append(text, plainStart, std::string::npos);
  out.push_back('"');
}

[[noreturn]] void jsonWriterTooDeep() {
  throw std::logic_error("JSON value nested deeper than " + std::to_string(kJsonMaxDepth) + " levels");
}

// Recursive, so bounded: a value nested deeper than any text the reader
// accepts is refused instead of running off the stack.
void jsonWriterAppendValue(std::string& out, const nlohmann::ordered_json& value, int depth = 0) {
  using T = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case T::null:
    case T::discarded: out += "null"; return;
    case T::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case T::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    case T::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case T::number_float: {
      const double d = value.get<double>();
      // jsonNumberText has words for NaN and the infinities, but JSON has no such numbers, so null
      // is written instead.
      out += std::isfinite(d) ? jsonNumberText(d) : std::string("null");
      return;
    }
    case T::string: jsonWriterAppendEscaped(out, value.get_ref<const std::string&>()); return;
    // JSON has no binary type; the bytes are not written.
    case T::binary: out += "[]"; return;
    case T::array: {
      // depth is the number of containers already open, so 512 nested levels pass and the next one
      // throws. Text appended up to then stays in out.
      if (depth >= kJsonMaxDepth) jsonWriterTooDeep();
      out.push_back('[');
      bool first = true;
      for (const auto& item : value) {
        if (!first) out.push_back(',');
        first = false;
        jsonWriterAppendValue(out, item, depth + 1);
      }
      out.push_back(']');
      return;
    }
    case T::object: {
      if (depth >= kJsonMaxDepth) jsonWriterTooDeep();
      out.push_back('{');
      bool first = true;
      for (const auto& [key, item] : value.items()) {
        if (!first) out.push_back(',');
        first = false;
        jsonWriterAppendEscaped(out, key);
        out.push_back(':');
        jsonWriterAppendValue(out, item, depth + 1);
      }
      out.push_back('}');
      return;
    }
  }
}

}  // namespace

// Takes the digits and exponent from to_chars and places the point itself. n counts the digits
// before the point: 12.5 arrives as "1.25e+01", so the digits are "125" and n is 2.
std::string jsonNumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest round-trip digits and the decimal exponent, then laid out the
  // way the stored files do it.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string sci(buf, res.ptr);
  std::string result;
  size_t pos = 0;
  if (sci[0] == '-') {
    result.push_back('-');
    pos = 1;
  }
  const size_t ePos = sci.find('e');
  std::string digits;
  for (size_t i = pos; i < ePos; ++i)
    if (sci[i] != '.') digits.push_back(sci[i]);
  const int exponent = std::atoi(sci.c_str() + ePos + 1);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // position of the decimal point

  // Whole numbers, filled up with zeros: 100 has digits "1" and n = 3, giving "100.0". The ".0"
  // keeps them recognisable as floating point.
  if (k <= n && n <= 21) {
    result += digits;
    result.append(static_cast<size_t>(n - k), '0');
    result += ".0";
  } else if (0 < n && n <= 21) {
    result.append(digits, 0, static_cast<size_t>(n));
    result.push_back('.');
    result.append(digits, static_cast<size_t>(n), std::string::npos);
  } else if (-6 < n && n <= 0) {
    result += "0.";
    result.append(static_cast<size_t>(-n), '0');
    result += digits;
  } else {
    // Everything else takes an exponent, without leading zeros: 1e21 has n = 22 and gives "1e+21",
    // while 1e-7 has n = -6 and gives "1e-7".
    result.push_back(digits[0]);
    if (k > 1) {
      result.push_back('.');
      result.append(digits, 1, std::string::npos);
    }
    result.push_back('e');
    result.push_back(n - 1 < 0 ? '-' : '+');
    result += std::to_string(std::abs(n - 1));
  }
  return result;
}

// Adds to what out already holds, so a caller can build a larger text in one string.
void appendCompactJson(std::string& out, const nlohmann::ordered_json& value) { jsonWriterAppendValue(out, value); }

std::string writeCompactJson(const nlohmann::ordered_json& value) {
  std::string out;
  jsonWriterAppendValue(out, value);
  return out;
}

QString writeCompactJsonText(const nlohmann::ordered_json& value) {
  // fromStdString reads the bytes as UTF-8, the encoding the JSON strings are held in.
  return QString::fromStdString(writeCompactJson(value));
}
