#pragma once
// Reads JSON text from outside (cloud replies, files) into ordered values.
//
// Objects keep their key order, as the stored files and the replies need,
// yet parse in time linear in their size (the ordered map's own insert looks
// every key up linearly, which makes a large object quadratic). A later
// duplicate key replaces the earlier value in its place. Texts nested deeper
// than the limit are refused before they are built, so that no reader or
// writer of the value recurses without bound.
#include "platform/failure/result.h"

#include <nlohmann/json.hpp>

#include <string_view>

// Far beyond any reply or file of ours (a handful of levels), far below what
// the recursive readers and writers of a value can take on a worker stack.
inline constexpr int kJsonMaxDepth = 512;

// Why a text gave no value.
enum class JsonFailure {
  notJson,  // the parser's reason (where and what it met)
  tooDeep,  // the limit of levels
};
QString failureText(const platform::Failure<JsonFailure>& failure);

using JsonRead = platform::Result<nlohmann::ordered_json, JsonFailure>;

// The value of a text, or why it has none: malformed, or nested deeper than
// maxDepth arrays and objects (refused as the parse reaches that depth).
JsonRead readJson(std::string_view text, int maxDepth = kJsonMaxDepth);

// Told of every text readJson is given, with its size in bytes, on the
// thread that reads it: tests check with it where large texts are read.
// Null (the default) for none.
using JsonReadWatch = void (*)(size_t bytes);
void setJsonReadWatch(JsonReadWatch watch);

// As readJson, but a malformed or too deep text gives a discarded value.
nlohmann::ordered_json readJsonOrDiscarded(std::string_view text, int maxDepth = kJsonMaxDepth);
