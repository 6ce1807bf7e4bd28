#pragma once
// Text measured in a font and the printable-first-character test.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <limits>
#include <optional>

namespace StringEX {
struct TextSizeOptions {
  // Keep the line height from adding space above the first line's ascent
  // and below the last line's descent.
  bool ignoreAscentAndDescent = true;
  std::optional<int> maxLine;
  double maxWidth = std::numeric_limits<double>::infinity();
  // Line height as a multiple of the font size; 0 keeps the font's own.
  double height = 0;
};
QSizeF textSize(const QString& s, const QFont& style, const TextSizeOptions& options = {});
// True when the first character is printable ASCII other than the blank, or
// a full-width form (U+FF01 to U+FF5E).
bool notWord(const QString& s);
}  // namespace StringEX
