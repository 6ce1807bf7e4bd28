#pragma once
// Operations on numbers, texts, rectangles, sizes, dates and the painter
// shared by the editor, the panels and the lists. All results are new values.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <limits>
#include <optional>

class QPainter;

// x with exactly `decimals` decimals, rounding the exact stored value to the
// nearest, a tie away from zero (0.25 -> "0.3").
QString formatFixed(double x, int decimals);

namespace doubleExtension {
// Whole numbers as integers ("50"), others with one decimal ("12.3").
QString stringToIntOrDouble(double x);
// x rounded to two decimals (through the two-decimal text).
double toFixed(double x);
// A millimetre length for display, in inches when asked.
QString measurementFix(double x, bool isInch);
}  // namespace doubleExtension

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
// An ISO 8601 date-time (a blank may separate date and time) as "yyyy-MM-dd";
// "" when the text is no such date.
QString formatDateString(const QString& s);
// True when the first character is printable ASCII other than the blank, or
// a full-width form (U+FF01 to U+FF5E).
bool notWord(const QString& s);
}  // namespace StringEX

namespace RectEX {
QRectF copyLTWHWith(const QRectF& r, std::optional<double> left = {}, std::optional<double> top = {},
                    std::optional<double> width = {}, std::optional<double> height = {});
// All four corners of other inside r, right and bottom edges exclusive.
bool containsRect(const QRectF& r, const QRectF& other);
}  // namespace RectEX

namespace SizeEX {
struct ZoomResult {
  QSizeF newSize;
  double scale;
};
ZoomResult zoomInOtherSize(const QSizeF& s, const QSizeF& other, double padding = 0);
QSizeF checkOutofValue(const QSizeF& s, double maxValue, double minValue, bool checkMax = true);
QSizeF scaleSizeToMaxValue(const QSizeF& s, double maxValue);
}  // namespace SizeEX

namespace DateTimeExtension {
// Date pattern letters (yyyy, MM, MMM, dd, HH, hh, mm, ss, SSS, EEE, a);
// "Z" gives nothing, text in single quotes and every other character are
// copied. Month and day names come from the default locale.
QString format(const QDateTime& d, const QString& pattern);
// Whole seconds since the epoch, rounded down.
qint64 getCurrent10Timestamp(const QDateTime& d);
}  // namespace DateTimeExtension

namespace CanvasExt {
// The dashes along a line of the given length: [from, to) pairs.
QList<QPair<double, double>> dashSegments(double length, double dashLength, double gapLength);
void drawDashLine(QPainter& canvas, const QPointF& start, const QPointF& end, const QPen& paint, double dashLength,
                  double gapLength);
}  // namespace CanvasExt

enum class ContentMode { addNew, edit };
QString toString(ContentMode mode);
