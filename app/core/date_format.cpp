/*
 * Walks a date pattern from left to right, taking either a quoted stretch or a run of one repeated
 * letter at each step. The run's length chooses the padding or the name form. A separate function
 * turns a date into whole epoch seconds.
 */
#include "app/core/date_format.h"

#include <QLocale>

namespace {
// The width is a minimum: 7 at width 2 gives "07", while 2025 at width 1 stays "2025".
QString dateFormatPad(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }
}  // namespace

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
          // A doubled quote inside quoted text adds one quote and the text goes on; a single one
          // ends it.
          if (j + 1 < pattern.size() && pattern[j + 1] == u'\'') {
            out += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        out += pattern[j++];
      }
      // Steps past the closing quote. If none was found, j equals the pattern's size, so i lands
      // beyond it and the outer loop ends.
      i = j + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    const int n = static_cast<int>(run);
    switch (c.unicode()) {
      // Only a run of exactly two shortens the year: 2025 gives "25" for yy and "2025" for y or
      // yyyy.
      case u'y': out += n == 2 ? dateFormatPad(date.year() % 100, 2) : dateFormatPad(date.year(), n); break;
      case u'M':
      case u'L':
        if (n >= 4)
          out += locale.monthName(date.month(), QLocale::LongFormat);
        else if (n == 3)
          out += locale.monthName(date.month(), QLocale::ShortFormat);
        else
          out += dateFormatPad(date.month(), n);
        break;
      case u'd': out += dateFormatPad(date.day(), n); break;
      case u'E': out += locale.dayName(date.dayOfWeek(), n >= 4 ? QLocale::LongFormat : QLocale::ShortFormat); break;
      case u'H': out += dateFormatPad(time.hour(), n); break;
      // The 12-hour clock has no zero: hour 0 and hour 12 both give 12, and 13 gives 1.
      case u'h': out += dateFormatPad(time.hour() % 12 == 0 ? 12 : time.hour() % 12, n); break;
      case u'K': out += dateFormatPad(time.hour() % 12, n); break;
      case u'k': out += dateFormatPad(time.hour() == 0 ? 24 : time.hour(), n); break;
      case u'm': out += dateFormatPad(time.minute(), n); break;
      case u's': out += dateFormatPad(time.second(), n); break;
      case u'S': {
        QString ms = dateFormatPad(time.msec(), 3);
        // The digits are a decimal fraction, so short runs cut from the right and long ones append
        // zeros: 45 ms is "0" for S, "045" for SSS and "04500" for SSSSS.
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
  // Integer division truncates towards zero, so negative times are negated and rounded up first:
  // -1 ms gives -1, -1000 gives -1 and -1001 gives -2.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}
