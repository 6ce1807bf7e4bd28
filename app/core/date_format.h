#pragma once
// Dates and times formatted by a date pattern, and epoch seconds.
#include <QDateTime>
#include <QString>

namespace DateTimeExtension {
// Date pattern letters (yyyy, MM, MMM, dd, HH, hh, mm, ss, SSS, EEE, a);
// "Z" gives nothing, text in single quotes and every other character are
// copied. Month and day names come from the default locale.
QString format(const QDateTime& d, const QString& pattern);
// Whole seconds since the epoch, rounded down.
qint64 getCurrent10Timestamp(const QDateTime& d);
}  // namespace DateTimeExtension
