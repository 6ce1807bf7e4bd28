/*
 * Builds the text of serial numbers and of dates. serialContent does its sum on strings of decimal
 * digits, so a start value of any length stays exact; only the step is computed in binary, in 128
 * bits. formatDateString first brings the timestamp to milliseconds and then formats the date and
 * time parts independently.
 */
#include "app/render/text_content.h"

#include "app/model/ribbon_enum.h"

#include <QDateTime>
#include <algorithm>
#include <cstdlib>

namespace render {

namespace {

// A signed whole number of any size, as its decimal digits.
struct TextCtDecimal {
  // Stays false for zero, so a sum never reads -0.
  bool negative = false;
  QString digits;  // no leading zeros; "0" for zero
};

QString textCtTrimmedZeros(const QString& d) {
  qsizetype i = 0;
  while (i + 1 < d.size() && d[i] == u'0') ++i;
  return d.mid(i);
}

// Takes an optional sign and ASCII digits: -05 gives minus 5, while an empty text, a lone sign or
// 1.5 gives nullopt.
std::optional<TextCtDecimal> textCtParseDecimal(const QString& s) {
  qsizetype i = 0;
  TextCtDecimal out;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) out.negative = s[i++] == u'-';
  if (i == s.size()) return std::nullopt;
  for (qsizetype j = i; j < s.size(); ++j)
    if (s[j] < u'0' || s[j] > u'9') return std::nullopt;
  out.digits = textCtTrimmedZeros(s.mid(i));
  if (out.digits == QLatin1String("0")) out.negative = false;
  return out;
}

TextCtDecimal textCtFromInt128(__int128 v) {
  TextCtDecimal out;
  out.negative = v < 0;
  // Negated as unsigned, because the lowest signed value has no positive counterpart.
  unsigned __int128 m = out.negative ? -static_cast<unsigned __int128>(v) : static_cast<unsigned __int128>(v);
  do {
    out.digits.prepend(QChar(u'0' + int(m % 10)));
    m /= 10;
  } while (m != 0);
  return out;
}

// Relies on digits without leading zeros: the longer number is then larger, and equal lengths
// compare as text.
int textCtCompareMagnitude(const QString& a, const QString& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return QString::compare(a, b);
}

QString textCtAddMagnitude(const QString& a, const QString& b) {
  QString out;
  int carry = 0;
  // Runs on while a carry is left: 95 + 7 writes 2, then 0, then the carried 1, giving 102.
  for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || carry; --i, --j) {
    int d = carry + (i >= 0 ? a[i].unicode() - u'0' : 0) + (j >= 0 ? b[j].unicode() - u'0' : 0);
    carry = d / 10;
    out.prepend(QChar(u'0' + d % 10));
  }
  return out;
}

// a - b for |a| >= |b|.
QString textCtSubtractMagnitude(const QString& a, const QString& b) {
  QString out;
  int borrow = 0;
  for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
    int d = a[i].unicode() - u'0' - borrow - (j >= 0 ? b[j].unicode() - u'0' : 0);
    borrow = d < 0;
    // d lies from -10 to 9, so adding 10 before the remainder gives a digit: in 12 - 7, the 2 - 7
    // = -5 writes 5 and borrows.
    out.prepend(QChar(u'0' + (d + 10) % 10));
  }
  return textCtTrimmedZeros(out);
}

TextCtDecimal textCtAdd(const TextCtDecimal& a, const TextCtDecimal& b) {
  TextCtDecimal out;
  if (a.negative == b.negative) {
    out.negative = a.negative;
    out.digits = textCtAddMagnitude(a.digits, b.digits);
  } else if (textCtCompareMagnitude(a.digits, b.digits) >= 0) {
    out.negative = a.negative;
    out.digits = textCtSubtractMagnitude(a.digits, b.digits);
  } else {
    // The larger size sets the sign and is subtracted from: 5 + (-8) is -(8 - 5) = -3.
    out.negative = b.negative;
    out.digits = textCtSubtractMagnitude(b.digits, a.digits);
  }
  if (out.digits == QLatin1String("0")) out.negative = false;
  return out;
}

}  // namespace

QString serialContent(const SerialRibbonModel& m, bool increment) {
  QString counter = m.startValue;
  if (increment && m.index > 1) {
    if (const std::optional<TextCtDecimal> start = textCtParseDecimal(m.startValue)) {
      // Widened before the multiplication, which therefore runs in 128 bits.
      const __int128 step = static_cast<__int128>(m.index - 1) * m.incrementValue;
      const TextCtDecimal n = textCtAdd(*start, textCtFromInt128(step));
      // The zeros go after the sign: -05 at the next copy reads -04.
      const qsizetype width = m.startValue.size() - (n.negative ? 1 : 0);
      // Padding never shortens: with a step of 1, both 099 and 99 go to 100. From -01 the next
      // copy is 000, since the place of the lost sign is padded too.
      counter = (n.negative ? QStringLiteral("-") : QString()) + n.digits.rightJustified(width, u'0');
    }
  }
  return m.prefix + counter + m.suffix;
}

qint64 timestampMillis(qint64 t) {
  constexpr qint64 kSecondsBelow = 100'000'000'000;  // 10^11
  // 99,999,999,999 is still seconds, 100,000,000,000 already milliseconds; the limit also keeps
  // the product far from overflow.
  if (t > -kSecondsBelow && t < kSecondsBelow) return t * 1000;
  return t;
}

QString formatDateString(const TimeRibbonModel& m) {
  constexpr qint64 kMaxMillis = 8'640'000'000'000'000;
  const qint64 ms = timestampMillis(m.timestamp);
  if (ms > kMaxMillis || ms < -kMaxMillis) return QStringLiteral(" ");
  const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
  QString date, time;
  // A code no member has shows nothing for its part.
  try {
    // 0 switches a part off. The parts are tried apart, so a bad date code still leaves the time.
    if (m.dateFormat != 0) date = parseTimeFormat(fromValue<DateFormatType>(m.dateFormat), moment);
  } catch (const std::exception&) {
  }
  try {
    if (m.timeFormat != 0) time = parseTimeFormat(fromValue<TimeFormatType>(m.timeFormat), moment);
  } catch (const std::exception&) {
  }
  return date + QLatin1Char(' ') + time;
}

}  // namespace render
