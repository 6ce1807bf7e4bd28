#pragma once
// Element models kept by their data text, so a repaint of an unchanged
// element reads no JSON. One bounded table per model type, dropped whole
// when full; thread-safe (renderers run on several threads).
#include <QHash>
#include <QString>
#include <exception>
#include <mutex>
#include <optional>

namespace render {

inline constexpr int kParsedModelsCapacity = 4096;

// The model of `data`, read once by `read`; false when `read` refused it.
template <class M>
bool parsedModel(const QString& data, M& out, M (*read)(const QString&)) {
  static std::mutex mutex;
  static QHash<QString, std::optional<M>> parsed;
  {
    std::lock_guard lock(mutex);
    auto it = parsed.constFind(data);
    if (it != parsed.constEnd()) {
      if (!*it) return false;
      out = **it;
      return true;
    }
  }
  std::optional<M> fresh;
  try {
    fresh = read(data);
  } catch (const std::exception&) {
  }
  std::lock_guard lock(mutex);
  if (parsed.size() >= kParsedModelsCapacity) parsed.clear();
  parsed.insert(data, fresh);
  if (!fresh) return false;
  out = *fresh;
  return true;
}

}  // namespace render
