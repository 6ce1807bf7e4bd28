/*
 * Helpers for numbers, text measuring, dates, rectangles, sizes and dashed lines, none of which
 * keeps state between calls. formatFixed() is the base of the number part: stringToIntOrDouble(),
 * toFixed() and, through the first, measurementFix() take their rounding from it. Date patterns
 * are read one run of equal letters at a time, and the length of the run chooses the form. A
 * dashed line is first split into pieces by dashSegments() and then drawn on a turned painter.
 */
#include "app/core/common_ext.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace {
// Number of decimals the exact binary value of a needs (a finite, >= 0).
int commonExtExactDecimals(double a) {
  // Zero has no set bit, so the loop that strips trailing zero bits would never end on it.
  if (a == 0) return 0;
  int e = 0;
  const double m = std::frexp(a, &e);
  // Scales the fraction to a 53-bit whole number, so that a = mantissa * 2^e. Once the mantissa is
  // odd, a negative e needs exactly -e decimals: 0.375 is 3 * 2^-3 and needs 3.
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(m, 53));
  e -= 53;
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++e;
  }
  return e < 0 ? -e : 0;
}

// Fills up with zeros on the left but never cuts: 7 at width 2 gives "07", 2024 at width 1 gives
// "2024".
QString commonExtPad(qint64 value, int width) {
  return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}
}  // namespace

QString formatFixed(double x, int decimals) {
  if (std::isnan(x)) return QStringLiteral("NaN");
  if (std::isinf(x)) return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  decimals = std::max(decimals, 0);
  const double a = std::fabs(x);
  // Print the exact decimal expansion (at least one digit past the kept
  // ones), then round half away from zero by hand: printf-style formatting
  // would round a tie to even.
  const int precision = std::max(commonExtExactDecimals(a), decimals + 1);
  std::array<char, 1500> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), a, std::chars_format::fixed, precision);
  const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
  const size_t dot = text.find('.');
  std::string digits(text.substr(0, dot));
  digits.append(text.substr(dot + 1, static_cast<size_t>(decimals)));
  if (text[dot + 1 + static_cast<size_t>(decimals)] >= '5') {
    auto i = static_cast<std::ptrdiff_t>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    // All digits were nines and are now zeros, so the carry needs a new leading 1: 9.99 to 1
    // decimal goes from "99" to "00" to "100" and, with the point put in, "10.0".
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(i)];
  }
  if (decimals > 0) digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  QString out = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
  // signbit also sees the sign of negative zero, and the sign stays when the digits round to zero:
  // -0.001 to 2 decimals gives "-0.00".
  if (std::signbit(x)) out.prepend(u'-');
  return out;
}

QString doubleExtension::stringToIntOrDouble(double x) {
  // Whole numbers lose their decimals, so 3.0 gives "3", while 2.04 gives "2.0". Zero is written
  // directly, because formatFixed() would give "-0" for negative zero.
  if (std::isfinite(x) && std::fmod(x, 1.0) == 0) return x == 0 ? QStringLiteral("0") : formatFixed(x, 0);
  return formatFixed(x, 1);
}

double doubleExtension::toFixed(double x) {
  // Infinities and NaN are returned as they are and kept out of the round trip through text.
  if (!std::isfinite(x)) return x;
  return formatFixed(x, 2).toDouble();
}

// There are 25.4 mm in an inch: 50.8 gives "2" with isInch and "50.8" without.
QString doubleExtension::measurementFix(double x, bool isInch) { return stringToIntOrDouble(isInch ? x / 25.4 : x); }

QSizeF StringEX::textSize(const QString& s, const QFont& style, const TextSizeOptions& options) {
  QString text = s;
  // QTextLayout doesn't break lines at a newline character, but it does at a line separator.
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
      // 1e9 stands in for an infinite width.
      line.setLineWidth(std::isinf(width) ? 1e9 : std::max(width, 0.0));
      *widest = std::max(*widest, line.naturalTextWidth());
      ++lines;
    }
    layout.endLayout();
    return lines;
  };
  double unwrapped = 0;
  // The first pass measures the widest line without wrapping or line limit, the second counts the
  // lines within the limits. The returned width is the first result capped at maxWidth, so a line
  // dropped by maxLine still counts towards it.
  layOut(std::numeric_limits<double>::infinity(), std::nullopt, &unwrapped);
  double widest = 0;
  const int lines = layOut(options.maxWidth, options.maxLine, &widest);
  const double width = std::min(unwrapped, std::max(options.maxWidth, 0.0));

  const QFontMetricsF metrics(style);
  const double natural = metrics.ascent() + metrics.descent();
  if (lines == 0) return {width, 0};
  if (options.height <= 0) return {width, lines * natural};
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in pixels.
  const double fontPx = style.pixelSize() > 0 ? style.pixelSize() : QFontInfo(style).pixelSize();
  const double lineHeight = options.height * fontPx;
  // Two lines of a 20 px font at height 1.5 give 60. If the font's own ascent and descent add up
  // to 24, ignoreAscentAndDescent takes off 30 - 24 and leaves 54.
  double height = lines * lineHeight;
  // The line height spreads its extra space over ascent and descent; the
  // first ascent and the last descent then keep the font's own.
  if (options.ignoreAscentAndDescent) height -= lineHeight - natural;
  return {width, height};
}

QString StringEX::formatDateString(const QString& s) {
  QString text = s;
  // ISO parsing wants a T between date and time, so "2024-03-05 10:20:30" is changed at index 10.
  // The size check comes first because a plain date has only 10 characters.
  if (text.size() > 10 && text[10] == u' ') text[10] = u'T';
  QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
  // The date is taken in the text's own zone and isn't moved to local time. Text that parses
  // neither here nor as a date below gives an empty string.
  if (d.isValid()) return d.date().toString(QStringLiteral("yyyy-MM-dd"));
  const QDate date = QDate::fromString(text, Qt::ISODate);
  return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// Looks at the first character only and is true for printable ASCII except the space, letters and
// digits included, and for the full-width forms of the same characters. So "A" and "1" give true,
// a Chinese character false.
bool StringEX::notWord(const QString& s) {
  if (s.isEmpty()) return false;
  const char16_t c = s[0].unicode();
  return (c >= 0x21 && c <= 0x7E) || (c >= 0xFF01 && c <= 0xFF5E);
}

QRectF RectEX::copyLTWHWith(const QRectF& r, std::optional<double> left, std::optional<double> top,
                            std::optional<double> width, std::optional<double> height) {
  // Width and height are kept unless given, so a new left moves the rectangle instead of
  // stretching it: left 10 and width 50 with a new left of 30 end at 80.
  return {left.value_or(r.left()), top.value_or(r.top()), width.value_or(r.width()), height.value_or(r.height())};
}

bool RectEX::containsRect(const QRectF& r, const QRectF& other) {
  const auto inside = [&r](double x, double y) {
    // Left and top edges count as inside, right and bottom edges don't, so a rectangle doesn't
    // contain itself.
    return r.left() <= x && x < r.right() && r.top() <= y && y < r.bottom();
  };
  return inside(other.left(), other.top()) && inside(other.right(), other.top()) &&
         inside(other.left(), other.bottom()) && inside(other.right(), other.bottom());
}

SizeEX::ZoomResult SizeEX::zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding) {
  // The smaller ratio makes both sides fit. The padding is taken off once per direction, not per
  // edge: 200 x 100 into 120 x 120 with padding 20 gives min(0.5, 1) and so 100 x 50. Both sides
  // of s must be non-zero, since they divide.
  const double k = std::min((other.width() - padding) / s.width(), (other.height() - padding) / s.height());
  return {QSizeF(s.width() * k, s.height() * k), k};
}

QSizeF SizeEX::checkOutofValue(const QSizeF& s, double maxValue, double minValue, bool checkMax) {
  const double w = s.width();
  const double h = s.height();
  double k = 1;
  if (checkMax && (w > maxValue || h > maxValue)) k = std::min(maxValue / w, maxValue / h);
  if (w * k >= minValue && h * k >= minValue) return {w * k, h * k};
  // The minimum wins over the maximum, and the factor starts from the original size. 1000 x 10
  // with limits 500 and 20 would shrink to 500 x 5; as 5 is too small, it becomes 2000 x 20.
  const double up = std::max(minValue / w, minValue / h);
  return {w * up, h * up};
}

QSizeF SizeEX::scaleSizeToMaxValue(const QSizeF& s, double maxValue) {
  const double w = s.width();
  const double h = s.height();
  // The longer side becomes maxValue, for small sizes too: 200 x 100 with 50 gives 50 x 25. A
  // square takes the last line and gets maxValue on both sides.
  if (w > h) return {maxValue, maxValue / (w / h)};
  return {maxValue / (h / w), maxValue};
}

QString DateTimeExtension::format(const QDateTime& d, const QString& pattern) {
  const QLocale locale;
  const QDate date = d.date();
  const QTime time = d.time();
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c == u'\'') {
      // Quoted text; '' stands for one quote.
      qsizetype j = i + 1;
      if (j < pattern.size() && pattern[j] == u'\'') {
        out += u'\'';
        i = j + 1;
        continue;
      }
      while (j < pattern.size()) {
        if (pattern[j] == u'\'') {
          if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
            out += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        out += pattern[j++];
      }
      // Steps over the closing quote. Without one, j is at the end of the pattern and the outer
      // loop stops.
      i = j + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    switch (c.unicode()) {
      case u'y':
        // Only "yy" cuts the year, 2024 to "24"; other lengths are minimum widths, so "y" gives
        // "2024".
        out += n == 2 ? commonExtPad(date.year() % 100, 2) : commonExtPad(date.year(), n);
        break;
      case u'M':
      case u'L':
        if (n >= 4)
          out += locale.monthName(date.month(), QLocale::LongFormat);
        else if (n == 3)
          out += locale.monthName(date.month(), QLocale::ShortFormat);
        else
          out += commonExtPad(date.month(), n);
        break;
      case u'd': out += commonExtPad(date.day(), n); break;
      case u'E':
        out += locale.dayName(date.dayOfWeek(), n >= 4 ? QLocale::LongFormat : QLocale::ShortFormat);
        break;
      case u'H': out += commonExtPad(time.hour(), n); break;
      // The four hour letters differ at midnight: H gives 0, h 12, K 0 and k 24. At 13 o'clock
      // they give 13, 1, 1 and 13.
      case u'h': out += commonExtPad(time.hour() % 12 == 0 ? 12 : time.hour() % 12, n); break;
      case u'K': out += commonExtPad(time.hour() % 12, n); break;
      case u'k': out += commonExtPad(time.hour() == 0 ? 24 : time.hour(), n); break;
      case u'm': out += commonExtPad(time.minute(), n); break;
      case u's': out += commonExtPad(time.second(), n); break;
      case u'S': {
        QString ms = commonExtPad(time.msec(), 3);
        // The letters count decimals of the second from the left: 7 ms is "007", so S gives "0"
        // and SSSS gives "0070".
        out += n <= 3 ? ms.left(n) : ms + QString(n - 3, u'0');
        break;
      }
      case u'a': out += time.hour() < 12 ? locale.amText() : locale.pmText(); break;
      case u'Z':
      case u'z':
      case u'v': break;  // zones are not written
      default: out += QString(n, c); break;
    }
    i += run;
  }
  return out;
}

qint64 DateTimeExtension::getCurrent10Timestamp(const QDateTime& d) {
  const qint64 ms = d.toMSecsSinceEpoch();
  // Rounds down before 1970 too, where plain division would round towards zero: -1 ms gives -1 and
  // -1500 ms gives -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

QList<QPair<double, double>> CanvasExt::dashSegments(double length, double dashLength, double gapLength) {
  QList<QPair<double, double>> dashes;
  if (dashLength <= 0) return dashes;
  double f = 0;
  while (f < length) {
    // The last dash is cut at the end of the line: length 20 with dash 10 and gap 5 gives 0-10 and
    // 15-20.
    const double to = std::min(f + dashLength, length);
    dashes.append({f, to});
    if (to >= length) break;
    f += dashLength + gapLength;
  }
  return dashes;
}

void CanvasExt::drawDashLine(QPainter& canvas, const QPointF& start, const QPointF& end, const QPen& paint,
                             double dashLength, double gapLength) {
  double degrees = 0;
  if (start.x() != end.x())
    degrees = std::atan2(end.y() - start.y(), end.x() - start.x()) * 180 / std::numbers::pi;
  else
    degrees = end.y() > start.y() ? 90 : -90;
  canvas.save();
  // Move first, then turn: the start point becomes the origin and the line runs along the x axis,
  // so the dashes need only x values. save() and restore() keep the caller's pen and transform.
  canvas.translate(start);
  canvas.rotate(degrees);
  canvas.setPen(paint);
  const double length = std::hypot(end.x() - start.x(), end.y() - start.y());
  for (const auto& [from, to] : dashSegments(length, dashLength, gapLength))
    canvas.drawLine(QPointF(from, 0), QPointF(to, 0));
  canvas.restore();
}

QString toString(ContentMode mode) {
  // Any mode but addNew gives the edit text, so a further mode would need its own case here.
  return mode == ContentMode::addNew ? QStringLiteral("ContentMode.addNew") : QStringLiteral("ContentMode.edit");
}
