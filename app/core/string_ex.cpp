/*
 * Measures text by laying it out twice with QTextLayout, once without wrapping for its natural
 * width and once within the given limits for the line count; the height then comes from the font
 * metrics or from a line-height multiple. A separate test classifies the first character of a
 * text.
 */
#include "app/core/string_ex.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>

QSizeF StringEX::textSize(const QString& s, const QFont& style, const TextSizeOptions& options) {
  QString text = s;
  // QTextLayout breaks lines at the line separator, not at a newline character.
  text.replace(u'\n', QChar::LineSeparator);
  const auto layOut = [&](double width, std::optional<int> maxLine, double* widest) {
    QTextLayout layout(text, style);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(std::isinf(width) ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    *widest = 0;
    while (!maxLine || lines < *maxLine) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(std::isinf(width) ? 1e9 : std::max(width, 0.0));
      *widest = std::max(*widest, line.naturalTextWidth());
      ++lines;
    }
    layout.endLayout();
    return lines;
  };
  double unwrapped = 0;
  layOut(std::numeric_limits<double>::infinity(), std::nullopt, &unwrapped);
  double widest = 0;
  const int lines = layOut(options.maxWidth, options.maxLine, &widest);
  // Text that wraps counts as maxWidth wide, even when its longest line is shorter.
  const double width = std::min(unwrapped, std::max(options.maxWidth, 0.0));

  const QFontMetricsF metrics(style);
  const double natural = metrics.ascent() + metrics.descent();
  if (lines == 0) return {width, 0};
  if (options.height <= 0) return {width, lines * natural};
  // pixelSize() is -1 for a font set in points; QFontInfo then resolves the size.
  const double fontPx = style.pixelSize() > 0 ? style.pixelSize() : QFontInfo(style).pixelSize();
  const double lineHeight = options.height * fontPx;
  // Two lines of a 20 px font at height 1.5 give 60; with a natural height of 24, 30 - 24 = 6
  // comes off and 54 remains.
  double height = lines * lineHeight;
  // The line height spreads its extra space over ascent and descent; the
  // first ascent and the last descent then keep the font's own.
  if (options.ignoreAscentAndDescent) height -= lineHeight - natural;
  return {width, height};
}

bool StringEX::notWord(const QString& s) {
  if (s.isEmpty()) return false;
  const char16_t c = s[0].unicode();
  return (c >= 0x21 && c <= 0x7E) || (c >= 0xFF01 && c <= 0xFF5E);
}
