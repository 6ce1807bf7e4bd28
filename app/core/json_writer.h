#pragma once
// Compact JSON text for everything the program stores or sends.
//
// The stored files keep integers and reals apart, so the number text matters:
// integers are written as integers, whole doubles keep a ".0" ("50.0"), other
// doubles get the shortest digits that read back as the same double ("0.1").
// Keys keep their order, there are no blanks between tokens, characters
// outside ASCII are written as themselves and only the quote, the backslash
// and control characters are escaped.
#include <QString>
#include <nlohmann/json.hpp>
#include <string>

// Shortest round-trip text of a double with ".0" on whole values; large and
// tiny magnitudes use an exponent ("1e+21", "1e-7"). Not-a-number and the
// infinities, which JSON cannot hold, give "NaN", "Infinity", "-Infinity".
std::string jsonNumberText(double value);

// Compact text of a JSON value. Non-finite doubles are written as null; a
// value nested deeper than kJsonMaxDepth throws std::logic_error: no reader
// of outside text builds one, so only a bug in the program can.
std::string writeCompactJson(const nlohmann::ordered_json& value);
QString writeCompactJsonText(const nlohmann::ordered_json& value);

// Appends the compact text of a value to out (for writers that build one
// large text from many pieces).
void appendCompactJson(std::string& out, const nlohmann::ordered_json& value);
