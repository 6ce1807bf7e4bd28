#pragma once
// The store's own notices: plain console lines that release builds keep.
// Tests may catch them with a sink.
#include <QString>
#include <functional>

namespace kesto {

struct KestoLogger {
  static void info(const QString& text);
  using Sink = std::function<void(const QString&)>;
  static void setSink(Sink sink);
};

}  // namespace kesto
