#pragma once
// Reads JSON text from outside (cloud replies, files) into ordered values.
//
// Objects keep their key order, as the stored files and the replies need,
// yet parse in time linear in their size (the ordered map's own insert looks
// every key up linearly, which makes a large object quadratic). A later
// duplicate key replaces the earlier value in its place. Texts nested deeper
// than the limit are refused before they are built, so that no reader or
// writer of the value recurses without bound.
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string_view>

// Far beyond any reply or file of ours (a handful of levels), far below what
// the recursive readers and writers of a value can take on a worker stack.
inline constexpr int kJsonMaxDepth = 512;

class JsonTooDeepError : public std::runtime_error {
 public:
  explicit JsonTooDeepError(int limit);
};

// Throws nlohmann::json::parse_error for malformed text and JsonTooDeepError
// for text nested deeper than maxDepth arrays and objects.
nlohmann::ordered_json readJson(std::string_view text, int maxDepth = kJsonMaxDepth);

// Told of every text readJson is given, with its size in bytes, on the
// thread that reads it: tests check with it where large texts are read.
// Null (the default) for none.
using JsonReadWatch = void (*)(size_t bytes);
void setJsonReadWatch(JsonReadWatch watch);

// As readJson, but a malformed or too deep text gives a discarded value.
nlohmann::ordered_json readJsonOrDiscarded(std::string_view text, int maxDepth = kJsonMaxDepth);
