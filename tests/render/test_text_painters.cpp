/*
 * Checks how label text is measured, wrapped, formatted and drawn as straight lines, as vertical
 * columns and along an arc. A TextLook, with its font size in millimetres, goes through
 * textStyleOf to a TextStyle in dots, which the measuring, layout and painting calls share. Many
 * expected values are therefore computed from TextMeasure instead of being written as numbers. The
 * picture tests paint on a blank image, reduce it to ink rectangles or solid rows, and compare
 * those with the layout or the whole image with a golden one. The last tests pass models as JSON
 * through LabelRenderer, so that the way from stored element to pixels is covered too.
 */
#include "app/model/model_make_tool.h"
#include "app/model/table/text_sticker_item.h"
#include "app/render/board_geometry.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "app/render/text_content.h"
#include "app/render/text_painters.h"
#include "support/golden_image.h"
#include "support/test_registry.h"

#include <QPainter>
#include <QTest>
#include <cmath>
#include <ctime>

using namespace render;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The size here is in dots, unlike content(), which takes millimetres. All other fields keep the
// defaults of TextStyle, so a test that needs a family, spacing or line height sets it on the
// result.
TextStyle styleOf(double fontSize, bool underline = false, bool strike = false) {
  TextStyle s;
  s.fontSize = fontSize;
  s.underline = underline;
  s.strikeOut = strike;
  return s;
}

using ztest::blankImage;
// dark and light split the grey range without overlap: 127 is dark, 128 is light. An antialiased
// edge pixel thus counts as exactly one of the two, which lets inkRect work for black text and for
// inverse text.
bool dark(QRgb p) { return qGray(p) < 128; }
bool light(QRgb p) { return qGray(p) >= 128; }

// The bounding box of the pixels that satisfy `ink`.
QRect inkRect(const QImage& image, bool (*ink)(QRgb) = dark, const QRect& within = {}) {
  // A null `within` means the whole image. A rectangle given by the caller has to lie inside the
  // image, because the pixels are read without a bounds check here.
  const QRect area = within.isNull() ? image.rect() : within;
  // r stays at -1 until a pixel matches, which is how a picture without ink is told apart at the
  // end. The result is then a null rectangle, and callers test for that with isNull().
  int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ink(image.pixel(x, y))) l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
  // QRect built from two points includes both corners, so a single inked pixel gives a rectangle
  // of width 1 and not a null one.
  return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// Rows where nearly every pixel of [x0, x1] is dark: decoration lines.
QList<int> solidRows(const QImage& image, int x0, int x1) {
  QList<int> rows;
  for (int y = 0; y < image.height(); ++y) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += dark(image.pixel(x, y));
    // Five percent of the row may be light, which leaves room for soft pixels. With 100 columns a
    // row needs 95 dark ones; a row that only crosses letters has gaps between them and falls
    // short.
    if (n >= 0.95 * (x1 - x0 + 1)) rows << y;
  }
  return rows;
}

// Counts runs of adjacent rows, so a line several pixels thick is one band: rows 10, 11, 30 give
// 2. It relies on the ascending order in which solidRows returns them, and gives 0 for an empty
// list.
int bands(const QList<int>& rows) {
  int n = 0;
  for (qsizetype i = 0; i < rows.size(); ++i) n += i == 0 || rows[i] != rows[i - 1] + 1;
  return n;
}

// The direction is stored as a raw number: 0 is straight, 1 vertical, 2 an arc. The remaining
// fields of the look stay at their defaults until a test changes them.
TextContent content(const QString& text, qint64 dir, double fontSizeMm = 5) {
  TextContent c;
  c.text = text;
  c.look.fontSize = fontSizeMm;
  c.look.textDir = dir;
  return c;
}

// Paints into a box of `size` in unscaled units, while the image grows with the scale: 240 x 160
// at 2.25 gives 540 x 360 pixels. The layout sees the same box at each scale, which
// sameWrapAtEveryScale depends on.
QImage painted(const TextContent& c, const QSize& size, double scale = 1) {
  // Rounded up so that a fractional scaled size does not cut off the last column or row.
  QImage image = blankImage(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(scale, scale);
  paintTextContent(p, c, QRectF(QPointF(), QSizeF(size)));
  return image;
}

using ztest::compareGolden;

// Builds an element as the renderer takes it, with type, geometry and stored JSON in agreement.
// The type is needed in three places: the element, its facts and, as a number, the wrapper.
SceneElement textElement(const QString& data, RibbonType type, const QRectF& box) {
  SceneElement e;
  e.type = type;
  e.tag = 1;
  e.facts.type = type;
  e.geometry.x = box.x();
  e.geometry.y = box.y();
  e.geometry.width = box.width();
  e.geometry.height = box.height();
  e.geometry.tag = 1;
  e.wrapper.type = value(type);
  e.wrapper.tag = 1;
  e.wrapper.data = data;
  // Has to come after the wrapper is filled, since the painted model is derived from the wrapper's
  // type and data.
  e.model = paintedModelOf(e.wrapper);
  return e;
}

}  // namespace

// Qt Test finds the tests through the private slots. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Column names and types have to match
// the QFETCH calls, so a renamed column needs a change in both.
class TextPaintersTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this once before the other slots. The expected date strings are in UTC, and
  // tzset() makes the C library take up the changed variable; without it the results could follow
  // the machine's zone.
  void initTestCase() {
    qputenv("TZ", "UTC");
    tzset();
  }

  // The size grows in proportion, without rounding to whole dots: 3 mm is three times the 1 mm
  // value, and 0.5 mm is half of it.
  void fontDots_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("dots");
    QTest::newRow("1 mm") << 1.0 << 8.391732283464567;
    QTest::newRow("3 mm") << 3.0 << 25.175196850393701;
    QTest::newRow("0.5 mm") << 0.5 << 4.1958661417322835;
  }
  void fontDots() {
    QFETCH(double, mm);
    QFETCH(double, dots);
    TextLook look;
    look.fontSize = mm;
    // The same size in all three directions, so the text does not grow or shrink when only its
    // direction changes.
    for (qint64 dir : {0, 1, 2}) {
      look.textDir = dir;
      QVERIFY(std::abs(textStyleOf(look).fontSize - dots) < 1e-12);
    }
  }

  void lineSpacing_data() {
    QTest::addColumn<qint64>("mode");
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("converted");
    // The rows of mode 0 fit 1.38 * (1 + r / 5), where r is the stored value rounded to one
    // decimal. For 1.0 that is 1.38 * 1.2 = 1.656, and for 0 it is 1.38 itself.
    QTest::newRow("0") << qint64(0) << 0.0 << 1.38;
    QTest::newRow("1.0") << qint64(0) << 1.0 << 1.656;
    QTest::newRow("2.04 rounds to 2.0") << qint64(0) << 2.04 << 1.932;
    // The double nearest to 2.05 is slightly smaller than 2.05, so it rounds down to 2.0 and gives
    // 1.38 * 1.4 = 1.932, the same as 2.04.
    QTest::newRow("2.05 is stored below the tie") << qint64(0) << 2.05 << 1.932;
    // 2.25 can be held exactly, so this is a real tie. It goes up to 2.3: 1.38 * 1.46 = 2.0148.
    QTest::newRow("2.25 tie away from zero") << qint64(0) << 2.25 << 2.0148;
    // -5.0 would give 1.38 * (1 - 1) = 0, which puts all lines on one baseline; 0.01 is returned
    // in its place.
    QTest::newRow("-5.0 is never 0") << qint64(0) << -5.0 << 0.01;
    QTest::newRow("-4.96 rounds to -5.0") << qint64(0) << -4.96 << 0.01;
    // Vertical text divides by 5 and has no lower limit above zero: 2.5 gives 0.5 and 0 stays 0.
    QTest::newRow("vertical / 5") << qint64(1) << 2.5 << 0.5;
    QTest::newRow("vertical 0") << qint64(1) << 0.0 << 0.0;
    QTest::newRow("arc unchanged") << qint64(2) << 1.23 << 1.23;
  }
  void lineSpacing() {
    QFETCH(qint64, mode);
    QFETCH(double, stored);
    QFETCH(double, converted);
    // Exact: the nearest double to the decimal result.
    QCOMPARE(TextTool::lineSpacingConvert(mode, stored), converted);
  }

  // Each direction carries only its own parts of the look.
  void styleByDirection() {
    TextLook look;
    look.fontSize = 4;
    look.font = QStringLiteral("DejaVu Sans");
    look.isBold = look.isObliqueness = look.isUnderline = look.isStrikethrough = true;
    look.wordSpacing = 1.5;
    look.lineSpacing = 1;
    const TextStyle straight = textStyleOf(look);
    QVERIFY(straight.underline && straight.strikeOut && straight.bold && straight.italic);
    QCOMPARE(straight.letterSpacing, 1.5);
    // Comparing optionals uses plain equality of the doubles, with no tolerance, and also fails if
    // the line height is not set.
    QCOMPARE(straight.lineHeight, std::optional<double>(1.656));
    QCOMPARE(straight.family, QStringLiteral("DejaVu Sans"));
    look.isStrikethrough = false;
    QVERIFY(textStyleOf(look).underline && !textStyleOf(look).strikeOut);
    // Only the direction changes from here on, so what disappears from the style was dropped
    // because of it: the underline and the letter spacing are still set in the look.
    look.textDir = value(TextDirectionAlignmentType::ver);
    const TextStyle vertical = textStyleOf(look);
    QVERIFY(!vertical.underline && !vertical.strikeOut);
    QCOMPARE(vertical.letterSpacing, 0.0);
    QCOMPARE(vertical.lineHeight, std::optional<double>(1.0));
    // A number other than the listed directions is treated as an arc. It keeps the letter spacing
    // but has no line height, and the underline is not part of the style either.
    look.textDir = 7;
    const TextStyle arc = textStyleOf(look);
    QVERIFY(!arc.underline && !arc.lineHeight);
    QCOMPARE(arc.letterSpacing, 1.5);
    // Negative spacing becomes 0, and an empty family name becomes the default family.
    look.wordSpacing = -2;
    look.font.clear();
    look.antiWhite = true;
    QCOMPARE(textStyleOf(look).letterSpacing, 0.0);
    QCOMPARE(textStyleOf(look).family, QString::fromLatin1(kDefaultTextFamily));
    QCOMPARE(textStyleOf(look).color, QColor(Qt::white));
  }

  // A family that is not installed is drawn in the default one.
  void missingFamilyFallsBack() {
    // DejaVu Sans has to be installed for the second check, or it would be replaced by the default
    // family just as the made-up name is.
    QCOMPARE(resolvedFamily(QStringLiteral("No Such Family 12345")), QString::fromLatin1(kDefaultTextFamily));
    QCOMPARE(resolvedFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVu Sans"));
    TextStyle missing = styleOf(30), fallback = styleOf(30);
    missing.family = QStringLiteral("No Such Family 12345");
    // Latin and Chinese characters together, so the two styles have to agree in both scripts and
    // not just in the letters.
    QCOMPARE(TextMeasure::size(QStringLiteral("Label 中文"), missing),
             TextMeasure::size(QStringLiteral("Label 中文"), fallback));
    QCOMPARE(TextMeasure::layoutFont(fallback).family(), QString::fromLatin1(kDefaultTextFamily));
    // QFontInfo reports the font that Qt really matched, whereas family() above repeats the
    // requested name. This is the check that fails when the default family is not installed and
    // another font takes over.
    QVERIFY(QFontInfo(TextMeasure::layoutFont(fallback)).family().contains(QStringLiteral("CJK")));
  }

  // Fractions of a dot count: Qt alone would lay 25.175 out like 25.
  void fractionalSizes() {
    const QString text = QStringLiteral("MMMMMMMMMMMMMMMMMMMM");
    const double w25 = TextMeasure::size(text, styleOf(25)).width();
    const double wFrac = TextMeasure::size(text, styleOf(25.175)).width();
    // 25.175 / 25 is 1.007. Had the size been rounded to 25, the ratio would be 1 and miss by
    // 0.007, well over the tolerance of 0.002. The twenty letters make the difference large enough
    // to measure.
    QVERIFY2(std::abs(wFrac / w25 - 25.175 / 25) < 0.002, qPrintable(QString::number(wFrac / w25, 'g', 8)));
    const double h = TextMeasure::size(text, styleOf(25.175)).height();
    QVERIFY(std::abs(h / TextMeasure::size(text, styleOf(25)).height() - 25.175 / 25) < 0.004);
  }

  // Lines: an empty text has one line's height; the line height spaces the
  // baselines without adding above the first or below the last line.
  void lineHeights() {
    const TextStyle plain = styleOf(20);
    const double one = TextMeasure::size(QStringLiteral("A"), plain).height();
    QCOMPARE(TextMeasure::size(QString(), plain).height(), one);
    QCOMPARE(TextMeasure::size(QString(), plain).width(), 0.0);
    TextStyle spaced = plain;
    spaced.lineHeight = 2.0;
    QCOMPARE(TextMeasure::size(QStringLiteral("A"), spaced).height(), one);
    // Three lines have two steps between baselines, each the line height times the font size: 2.0
    // * 20 = 40. The height of a single line is added once.
    QVERIFY(std::abs(TextMeasure::size(QStringLiteral("A\nB\nC"), spaced).height() - (one + 2 * 40)) < 1e-9);
    spaced.lineHeight = 0.01;
    // The smallest line height still moves the second baseline: 0.01 * 20 = 0.2 dots.
    QVERIFY(std::abs(TextMeasure::size(QStringLiteral("A\nB"), spaced).height() - (one + 0.2)) < 1e-9);
    // At width 60 each of the four words takes its own line, and the measured width has to stay
    // within the limit it was wrapped to.
    QCOMPARE(TextMeasure::lineCount(QStringLiteral("one two three four"), plain, 60), 4);
    QVERIFY(TextMeasure::size(QStringLiteral("one two three four"), plain, 60).width() <= 60);
  }

  // Wrapping and height come from the layout alone: the same at every
  // painter scale, and the drawing scales with the painter.
  void sameWrapAtEveryScale() {
    TextContent c = content(QStringLiteral("Fragile handle with care 易碎 1234567890"), 0, 3);
    c.look.lineSpacing = 1;
    const QSize box(240, 160);
    const QRect base = inkRect(painted(c, box, 1));
    QVERIFY(!base.isNull());
    const TextStyle style = textStyleOf(c.look);
    const int lines = TextMeasure::lineCount(c.text, style, box.width());
    // With fewer lines the text would hardly wrap, and a break that moved with the scale could go
    // unnoticed.
    QVERIFY(lines >= 3);
    for (double scale : {0.8, 2.25}) {
      const QRect r = inkRect(painted(c, box, scale));
      // The ink is divided by the scale to compare it in unscaled units. The tolerance is 2.5
      // pixels of the scaled image plus one of the base: about 4.1 at 0.8 and 2.1 at 2.25. One
      // line more or less would exceed it.
      QVERIFY2(std::abs(r.height() / scale - base.height()) <= 2.5 / scale + 1,
               qPrintable(QStringLiteral("scale %1: %2 vs %3").arg(scale).arg(r.height() / scale).arg(base.height())));
      QVERIFY(std::abs(r.width() / scale - base.width()) <= 2.5 / scale + 1);
    }
  }

  void serialContent_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<qint64>("index");
    QTest::addColumn<qint64>("step");
    QTest::addColumn<QString>("expected");
    // The index counts from 1, and 0 gives the same result as 1. The value is start + (index - 1)
    // * step, padded with zeros to the width of the start value.
    QTest::newRow("01 index 0") << "01" << qint64(0) << qint64(1) << "A-01";
    QTest::newRow("01 index 1") << "01" << qint64(1) << qint64(1) << "A-01";
    QTest::newRow("01 index 2") << "01" << qint64(2) << qint64(1) << "A-02";
    QTest::newRow("grows past the width") << "01" << qint64(100) << qint64(1) << "A-100";
    // 5 + (3 - 1) * 10 = 25, padded to four digits.
    QTest::newRow("0005 x 10") << "0005" << qint64(3) << qint64(10) << "A-0025";
    QTest::newRow("7 x 2") << "7" << qint64(4) << qint64(2) << "A-13";
    QTest::newRow("001 step 2, 1") << "001" << qint64(1) << qint64(2) << "A-001";
    QTest::newRow("001 step 2, 2") << "001" << qint64(2) << qint64(2) << "A-003";
    QTest::newRow("001 step 2, 3") << "001" << qint64(3) << qint64(2) << "A-005";
    QTest::newRow("past 64 bits, exact") << "9223372036854775807" << qint64(2) << qint64(1) << "A-9223372036854775808";
    QTest::newRow("huge start") << "99999999999999999999999" << qint64(3) << qint64(5) << "A-100000000000000000000009";
    // (2^62 - 1) * 2^62 is far beyond 64 bits, so the product needs exact arithmetic as well as
    // the sum.
    QTest::newRow("huge product") << "0" << qint64(4611686018427387904) << qint64(4611686018427387904)
                                  << "A-21267647932558653961849226946058125312";
    // A start value that is not a whole number is shown unchanged, whatever the index; the same
    // goes for an empty one.
    QTest::newRow("not a number") << "12a" << qint64(5) << qint64(1) << "A-12a";
    QTest::newRow("empty start") << "" << qint64(5) << qint64(1) << "A-";
    // The zeros go between the sign and the digits: -5 + 1 = -4 becomes -04.
    QTest::newRow("negative, zeros after the sign") << "-05" << qint64(2) << qint64(1) << "A--04";
    // 2 + 3 * -1 = -1. The first dash in the expected text belongs to the prefix.
    QTest::newRow("negative step below zero") << "02" << qint64(4) << qint64(-1) << "A--1";
  }
  void serialContent() {
    QFETCH(QString, start);
    QFETCH(qint64, index);
    QFETCH(qint64, step);
    QFETCH(QString, expected);
    SerialRibbonModel m = makeSerialModel();
    m.prefix = QStringLiteral("A-");
    m.startValue = start;
    m.index = index;
    m.incrementValue = step;
    QCOMPARE(render::serialContent(m, true), expected);
    // Without the increment the start value shows as stored.
    QCOMPARE(render::serialContent(m), QStringLiteral("A-") + start);
  }

  void dateStrings_data() {
    QTest::addColumn<qint64>("timestamp");
    QTest::addColumn<qint64>("date");
    QTest::addColumn<qint64>("time");
    QTest::addColumn<QString>("expected");
    QTest::newRow("epoch") << qint64(0) << qint64(9) << qint64(1) << "1970-01-01 00:00:00";
    QTest::newRow("epoch, written out") << qint64(0) << qint64(12) << qint64(4) << "1970年01月01日 00时00分00秒";
    // Date and time are joined by one blank that stays even when a part is empty, so these
    // expected strings end or start with it. With both parts empty the blank is all that is left.
    QTest::newRow("date alone ends with a blank") << qint64(0) << qint64(10) << qint64(0) << "01月01日 ";
    QTest::newRow("time alone starts with one") << qint64(0) << qint64(0) << qint64(2) << " 00:00";
    QTest::newRow("neither") << qint64(0) << qint64(0) << qint64(0) << " ";
    QTest::newRow("10 digits: seconds") << qint64(1700000000) << qint64(1) << qint64(1) << "14-11-2023 22:13:20";
    // The number of digits decides the unit: 13 digits are milliseconds and give the same moment
    // as the 10-digit row above.
    QTest::newRow("13 digits: milliseconds")
        << qint64(1700000000000) << qint64(1) << qint64(1) << "14-11-2023 22:13:20";
    QTest::newRow("9 digits: seconds") << qint64(946684800) << qint64(9) << qint64(1) << "2000-01-01 00:00:00";
    QTest::newRow("negative seconds") << qint64(-86400) << qint64(9) << qint64(0) << "1969-12-31 ";
    QTest::newRow("formats 2..8") << qint64(1700000000) << qint64(2) << qint64(3) << "14/11/2023 13:20";
    QTest::newRow("month/day") << qint64(1700000000) << qint64(4) << qint64(0) << "11/14 ";
    QTest::newRow("year/month") << qint64(1700000000) << qint64(5) << qint64(0) << "2023/11 ";
    QTest::newRow("year-month") << qint64(1700000000) << qint64(8) << qint64(0) << "2023-11 ";
    QTest::newRow("year, month") << qint64(1700000000) << qint64(11) << qint64(0) << "2023年11月 ";
    QTest::newRow("unknown codes show nothing") << qint64(0) << qint64(40) << qint64(9) << " ";
    // A timestamp too large for a date gives just the blank, like unknown format codes, and no
    // error.
    QTest::newRow("out of range") << std::numeric_limits<qint64>::max() << qint64(9) << qint64(1) << " ";
  }
  void dateStrings() {
    QFETCH(qint64, timestamp);
    QFETCH(qint64, date);
    QFETCH(qint64, time);
    QFETCH(QString, expected);
    TimeRibbonModel m = makeTimeModel();
    m.timestamp = timestamp;
    m.dateFormat = date;
    m.timeFormat = time;
    // The stored type copies are not read.
    m.dateFormatType = 3;
    m.timeFormatType = 2;
    QCOMPARE(formatDateString(m), expected);
  }

  // Character angles and the arc's span.
  void arcAngles() {
    // Angles follow 270 - arc / 2 + (i + 0.5) * arc / n, with 270 as the top of the circle. For
    // 180 degrees and three characters the step is 60, so the first is at 270 - 90 + 30 = 210.
    QCOMPARE(CircularTextPainter::charAngle(180, 0, 3), 210.0);
    QCOMPARE(CircularTextPainter::charAngle(180, 1, 3), 270.0);
    QCOMPARE(CircularTextPainter::charAngle(180, 2, 3), 330.0);
    // The arc runs half a step beyond the outer characters: 180 to 360.
    QCOMPARE(CircularTextPainter::charAngle(180, 0, 3) - 180.0 / 6, 180.0);
    QCOMPARE(CircularTextPainter::charAngle(180, 2, 3) + 180.0 / 6, 360.0);
    // A whole circle: 360 / n apart, the first at 270 + 180 / n - 180.
    QCOMPARE(CircularTextPainter::charAngle(360, 0, 4), 135.0);
    // Angles are not brought back below 360: 135 + 3 * 90 = 405, the same direction as 45.
    QCOMPARE(CircularTextPainter::charAngle(360, 3, 4), 405.0);
  }

  void arcGeometry() {
    CircularTextModel m;
    m.style = styleOf(30);
    m.style.letterSpacing = 0.5;
    m.angle = 120;
    m.text = QStringLiteral("O");
    const QSizeF o = TextMeasure::size(QStringLiteral("O"), m.style);
    // The distance between neighbouring centres: character width, letter spacing turned from
    // millimetres into dots, and 6 dots more. A chord c over a step s has the radius c / (2 *
    // sin(s / 2)), which for 90 degrees is c / sqrt(2).
    const double chord = o.width() + 0.5 * kTextDotsPerMm + 6;
    // One character: a 90-degree step.
    QVERIFY(std::abs(CircularTextPainter::getRadius(m) - chord / std::sqrt(2.0)) < 1e-9);
    // A single centre has no spread, so only the margins remain: one character width on each side
    // and 1.3 heights in all. The rectangle is centred across the box and starts a sixth of a
    // height below its top.
    QRectF r = CircularTextPainter::getTextRect({400, 300}, m);
    QVERIFY(std::abs(r.width() - 2 * o.width()) < 1e-9);
    QVERIFY(std::abs(r.height() - 1.3 * o.height()) < 1e-9);
    QVERIFY(std::abs(r.left() - (400 - r.width()) / 2) < 1e-9);
    QVERIFY(std::abs(r.top() - o.height() / 6) < 1e-9);
    m.angle = -120;
    QVERIFY(CircularTextPainter::getRadius(m) > 0);  // one character keeps its step
    r = CircularTextPainter::getTextRect({400, 300}, m);
    // A negative angle mirrors the placement: the same sixth of a height is now kept from the
    // bottom edge of the box.
    QVERIFY(std::abs(r.bottom() - (300 - o.height() / 6)) < 1e-9);

    // A whole circle of four: the centres span one chord each way.
    m.text = QStringLiteral("OOOO");
    // 360 / 4 is again a step of 90, hence the same radius as for one character. The centres stand
    // at 135, 225, 315 and 405 degrees, the corners of a square whose side is the chord.
    m.angle = 360;
    QVERIFY(std::abs(CircularTextPainter::getRadius(m) - chord / std::sqrt(2.0)) < 1e-9);
    r = CircularTextPainter::getTextRect({400, 300}, m);
    QVERIFY(std::abs(r.width() - (chord + 2 * o.width())) < 1e-9);
    QVERIFY(std::abs(r.height() - (chord + 1.3 * o.height())) < 1e-9);
    m.angle = -360;
    // The sign of the radius follows the sign of the angle, so code using the radius as a length
    // has to take its absolute value.
    QVERIFY(CircularTextPainter::getRadius(m) < 0);

    // Angle 0 is laid out as 0.01: a very large circle, nearly straight.
    m.angle = 0;
    const double r0 = CircularTextPainter::getRadius(m);
    m.angle = 0.01;
    QCOMPARE(CircularTextPainter::getRadius(m), r0);
    // Four characters on 0.01 degrees have a step of 0.0025, which makes the radius about 22,900
    // chords. The chord is at least 6 dots, so 1e5 is always exceeded.
    QVERIFY(r0 > 1e5);
    QCOMPARE(CircularTextPainter::getTextRect({400, 300}, m), CircularTextPainter::getTextRect({400, 300}, [&] {
               CircularTextModel z = m;
               z.angle = 0;
               return z;
             }()));

    // An empty text has no radius, draws nothing and keeps a line's size.
    m.text.clear();
    QCOMPARE(CircularTextPainter::getRadius(m), 0.0);
    const QSizeF line = TextMeasure::size(QString(), m.style);
    r = CircularTextPainter::getTextRect({400, 300}, m);
    QCOMPARE(r.height(), line.height());
    QVERIFY(r.width() > 0);
    QImage image = blankImage({400, 300});
    {
      QPainter p(&image);
      // paint returns the rectangle that getTextRect computes, even when there is nothing to draw.
      QCOMPARE(CircularTextPainter::paint(p, {400, 300}, m), r);
    }
    QVERIFY(inkRect(image).isNull());
  }

  // Columns: letters on their side, ideographs upright, right to left.
  void verticalLayout() {
    const TextStyle s = textStyleOf([] {
      TextLook l;
      l.fontSize = 5;
      l.textDir = value(TextDirectionAlignmentType::ver);
      return l;
    }());
    const double fs = s.fontSize;
    // The arguments after the style are the alignment, the column height, the gap between columns
    // and the gap between characters. Both gaps are multiples of the font size, as the spaced case
    // further down shows.
    VerticalBlock one = mirrorVerticalText(QStringLiteral("AB中"), s, 0, 400, 0, 0);
    QCOMPARE(one.cells.size(), 3);
    QVERIFY(one.cells[0].turned && one.cells[1].turned && !one.cells[2].turned);
    QCOMPARE(one.columnWidths.size(), 1);
    QCOMPARE(one.cells[0].rect.top(), 0.0);
    // Packed without gaps; each cell at the column's left edge.
    QCOMPARE(one.cells[1].rect.top(), one.cells[0].rect.bottom());
    QCOMPARE(one.cells[2].rect.top(), one.cells[1].rect.bottom());
    for (const VerticalCell& c : one.cells) QCOMPARE(c.rect.left(), 0.0);
    QCOMPARE(one.size.width(), one.columnWidths[0]);
    QVERIFY(one.cells[2].rect.right() <= one.size.width());
    // A turned letter's box is its laid-out box on its side.
    const QSizeF a = TextMeasure::size(QStringLiteral("A"), s);
    QCOMPARE(one.cells[0].rect.size(), a.transposed());

    // Bottom and centre alignment.
    const double used = one.cells[2].rect.bottom();
    // Alignments 2 and 3 both end at the bottom of the column; 1 leaves half of the unused height
    // above the first cell.
    QCOMPARE(mirrorVerticalText(QStringLiteral("AB中"), s, 2, 400, 0, 0).cells[2].rect.bottom(), 400.0);
    QCOMPARE(mirrorVerticalText(QStringLiteral("AB中"), s, 3, 400, 0, 0).cells[2].rect.bottom(), 400.0);
    QVERIFY(std::abs(mirrorVerticalText(QStringLiteral("AB中"), s, 1, 400, 0, 0).cells[0].rect.top() -
                     (400 - used) / 2) < 1e-9);

    // Two columns of ideographs, spaced: the first on the right.
    const double cell = TextMeasure::size(QStringLiteral("中"), s).height();
    // The height takes two cells and their gap of 0.2 font sizes, with 0.1 to spare. A third cell
    // does not fit, so four characters make two columns.
    VerticalBlock two = mirrorVerticalText(QStringLiteral("中文标签"), s, 0, 2 * cell + 0.3 * fs, 1.0, 0.2);
    QCOMPARE(two.columnWidths.size(), 2);
    QCOMPARE(two.cells[1].rect.top() - two.cells[0].rect.bottom(), 0.2 * fs);
    QCOMPARE(two.cells[0].rect.left(), two.cells[1].rect.left());
    // Cells stay in reading order while the columns run from right to left: cells 0 and 1 form the
    // right column, 2 and 3 the left one, which starts at 0.
    QVERIFY(two.cells[2].rect.left() < two.cells[0].rect.left());
    QCOMPARE(two.cells[2].rect.left(), 0.0);
    QCOMPARE(two.cells[0].rect.right(), two.size.width());
    QVERIFY(std::abs(two.cells[0].rect.left() - two.cells[2].rect.right() - 1.0 * fs) < 1e-9);
    QCOMPARE(two.size.width(), two.columnWidths[0] + two.columnWidths[1] + fs);
  }

  // ---- pictures ----

  void straightPictures() {
    TextContent c = content(QStringLiteral("Label"), 0, 4);
    // 5 is not one of the alignments and is drawn like 0, on the left.
    for (qint64 align : {0, 1, 2, 5}) {
      c.look.textAlignment = align;
      const QImage image = painted(c, {300, 60});
      const QRect ink = inkRect(image);
      QVERIFY(!ink.isNull());
      // `right` is the free space after the ink, not a coordinate, so it can be compared directly
      // with `left`. The 1 is taken off because the last column is 299.
      const double left = ink.left(), right = 300 - 1 - ink.right();
      if (align == 1)
        QVERIFY2(std::abs(left - right) <= 4, qPrintable(QStringLiteral("%1 %2").arg(left).arg(right)));
      else if (align == 2)
        QVERIFY(right <= 4 && left > 100);
      else
        QVERIFY(left <= 4 && right > 100);
      compareGolden(image, QStringLiteral("straight-align-%1").arg(align));
    }

    // Underline and strike-through: two solid bands across the text.
    c.look.textAlignment = value(TextAlignmentType::left);
    c.look.isUnderline = c.look.isStrikethrough = true;
    QImage image = painted(c, {300, 60});
    QRect ink = inkRect(image);
    // Two pixels are left out at either end, where antialiasing may soften the lines.
    const QList<int> rows = solidRows(image, ink.left() + 2, ink.right() - 2);
    QCOMPARE(bands(rows), 2);
    compareGolden(image, QStringLiteral("straight-decorated"));
    c.look.isStrikethrough = false;
    // Uses the columns measured with both lines on. Removing the strike-through has to leave
    // exactly the underline.
    QCOMPARE(bands(solidRows(painted(c, {300, 60}), ink.left() + 2, ink.right() - 2)), 1);

    // Inverse: a black box, white letters.
    c.look.isUnderline = false;
    c.look.antiWhite = true;
    image = painted(c, {300, 60});
    // Opposite corners of the box, far from the letters, show that the black covers the whole box
    // and not just the text.
    QCOMPARE(qGray(image.pixel(299, 59)), 0);
    QCOMPARE(qGray(image.pixel(0, 0)), 0);
    const QRect letters = inkRect(image, light);
    QVERIFY(!letters.isNull() && letters.width() > 50);
    compareGolden(image, QStringLiteral("straight-inverse"));
  }

  void verticalPictures() {
    TextContent c = content(QStringLiteral("AB中"), 1, 5);
    QImage image = painted(c, {80, 200});
    const VerticalBlock block = mirrorVerticalText(c.text, textStyleOf(c.look), 0, 200, 0, 0);
    // Letter A lies on its side: its ink is wider than tall.
    const QRect a = inkRect(image, dark, block.cells[0].rect.toAlignedRect().intersected(image.rect()));
    QVERIFY2(a.width() > a.height(), qPrintable(QStringLiteral("%1x%2").arg(a.width()).arg(a.height())));
    // Nothing past the block's own width.
    QVERIFY(inkRect(image).right() < std::ceil(block.size.width()) + 1);
    compareGolden(image, QStringLiteral("vertical-one-column"));

    // Two columns right to left: the first characters on the right.
    c.text = QStringLiteral("中文标签");
    c.look.lineSpacing = 2.5;  // half a font size between columns
    const TextStyle style = textStyleOf(c.look);
    const double cell = TextMeasure::size(QStringLiteral("中"), style).height();
    // Room for two characters and 4 dots more, too little for a third, so the four characters
    // again make two columns.
    const int height = int(std::ceil(2 * cell)) + 4;
    // The stored spacing of 2.5 becomes 2.5 / 5 = 0.5 in the painter. The layout is called
    // directly here, so it needs the converted value to match the picture.
    const VerticalBlock twoColumns = mirrorVerticalText(c.text, style, 0, height, 0.5, 0);
    QCOMPARE(twoColumns.columnWidths.size(), 2);
    const QSize box(int(std::ceil(twoColumns.size.width())), height);
    image = painted(c, box);
    compareGolden(image, QStringLiteral("vertical-two-columns"));
    // The first character stands at the top of the right-hand column.
    QVERIFY(twoColumns.cells[0].rect.right() == twoColumns.size.width());
    QImage first = blankImage(box);
    {
      QPainter p(&first);
      // The same hint as in painted(), since the two pictures are compared pixel by pixel.
      p.setRenderHint(QPainter::Antialiasing);
      TextMeasure::drawLine(p, QStringLiteral("中"), style, twoColumns.cells[0].rect.topLeft());
    }
    const QRect cell0 = twoColumns.cells[0].rect.toAlignedRect();
    QCOMPARE(image.copy(cell0), first.copy(cell0));
    // Column widths are in reading order too, so index 1 is the second column, which stands on the
    // left from x = 0.
    const QRect leftColumn(0, 0, int(twoColumns.columnWidths[1]), height);
    QVERIFY(!inkRect(image, dark, leftColumn).isNull());
  }

  void arcPictures() {
    TextContent c = content(QStringLiteral("ARCHED"), 2, 4);
    c.look.angle = 180;
    QImage image = painted(c, {320, 220});
    compareGolden(image, QStringLiteral("arc-180"));
    QRect ink = inkRect(image);
    // Bends down at both ends: the middle is high, the ends low.
    const QRect middle = inkRect(image, dark, QRect(140, 0, 40, 220));
    const QRect leftEnd = inkRect(image, dark, QRect(ink.left(), 0, 20, 220));
    QVERIFY(middle.top() < 30);
    QVERIFY2(leftEnd.center().y() > middle.center().y() + 20,
             qPrintable(QStringLiteral("%1 %2").arg(leftEnd.center().y()).arg(middle.center().y())));

    // -180, underlined: bends up, the underline outside the letters.
    c.look.angle = -180;
    c.look.isUnderline = true;
    image = painted(c, {320, 220});
    compareGolden(image, QStringLiteral("arc-minus-180-underlined"));
    ink = inkRect(image);
    const QRect bottomMiddle = inkRect(image, dark, QRect(150, 0, 20, 220));
    QVERIFY(bottomMiddle.bottom() > 180);
    const QRect lowEnd = inkRect(image, dark, QRect(ink.left(), 0, 20, 220));
    QVERIFY2(lowEnd.center().y() < bottomMiddle.center().y() - 20,
             qPrintable(QStringLiteral("%1 %2").arg(lowEnd.center().y()).arg(bottomMiddle.center().y())));
    // The lowest ink in the middle is the underline: a thin line below a gap.
    const int y = bottomMiddle.bottom();
    int gap = 0;
    // Walks up from the lowest ink and counts the light pixels until the letters begin, 11 at
    // most. A dark pixel right above the start ends the count at 0.
    for (int yy = y - 1; yy > y - 12 && !dark(image.pixel(160, yy)); --yy) ++gap;
    QVERIFY2(gap >= 2, qPrintable(QString::number(gap)));
  }

  // The renderer draws the three kinds through their own painters, turned
  // with the element.
  void rendererDrawsTheKinds() {
    LabelScene scene;
    scene.labelRect = QRectF(0, 0, 400, 300);
    TextRibbonModel t = makeTextModel();
    t.content = QStringLiteral("Hello");
    t.fontSize = 4;
    SerialRibbonModel s = makeSerialModel();
    s.fontSize = 4;
    // The copy number reaches the painter in the element's data.
    nlohmann::ordered_json serialData = nlohmann::ordered_json::parse(serialRibbonModelToJson(s).toStdString());
    // Set in the JSON and not in the model, because the element carries its data as text and the
    // renderer has to read the copy number from there.
    serialData["index"] = 3;
    TimeRibbonModel d = makeTimeModel();
    d.fontSize = 4;
    d.timestamp = 0;
    d.dateFormat = value(DateFormatType::type9);
    scene.elements << textElement(textRibbonModelToJson(t), RibbonType::text, {10, 10, 200, 40})
                   << textElement(QString::fromStdString(serialData.dump()), RibbonType::serial, {10, 100, 200, 40})
                   << textElement(timeRibbonModelToJson(d), RibbonType::time, {10, 200, 200, 40});
    QImage image = blankImage({400, 300});
    {
      QPainter p(&image);
      LabelRenderer::paint(p, scene, RenderMode::print);
    }
    // The placeholder's grey box is nowhere; each element shows black text.
    for (int y = 0; y < 300; y += 3)
      for (int x = 0; x < 400; x += 3) QVERIFY(image.pixel(x, y) != qRgb(0xF2, 0xF4, 0xF7));
    for (int row : {10, 100, 200}) QVERIFY(!inkRect(image, dark, QRect(10, row, 200, 40)).isNull());
    // Serial copy 3 of "01" reads "03": compare with the text drawn directly.
    QImage direct = blankImage({200, 40});
    {
      QPainter p(&direct);
      paintTextContent(p, TextContent{QStringLiteral("03"), textLookOf(s)}, QRectF(0, 0, 200, 40));
    }
    // The box starts on whole pixels, so the cut-out can match the directly painted text exactly.
    // Both are brought to one format first, so that only the colours are compared.
    QCOMPARE(image.copy(10, 100, 200, 40).convertToFormat(QImage::Format_RGB32),
             direct.convertToFormat(QImage::Format_RGB32));
  }

  // Text turns by whole quarter turns only: any other stored rotation
  // draws it as rotation 0 does; 90 and 270 stand it on its side.
  void rotationOtherThanQuarterTurnsDrawsUnturned_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("upright");  // the same picture as rotation 0
    QTest::newRow("45") << 45.0 << true;
    QTest::newRow("30") << 30.0 << true;
    QTest::newRow("135") << 135.0 << true;
    QTest::newRow("90") << 90.0 << false;
    QTest::newRow("270") << 270.0 << false;
  }
  void rotationOtherThanQuarterTurnsDrawsUnturned() {
    QFETCH(double, rotation);
    QFETCH(bool, upright);
    TextRibbonModel t = makeTextModel();
    t.content = QStringLiteral("Wide text");
    t.fontSize = 4;
    const auto draw = [&](double r) {
      LabelScene scene;
      scene.labelRect = QRectF(0, 0, 400, 400);
      // The board keeps the box turned about its centre at 90 and 270.
      const QRectF box = isQuarterTurned(r) ? QRectF(180, 50, 40, 300) : QRectF(50, 180, 300, 40);
      SceneElement e = textElement(textRibbonModelToJson(t), RibbonType::text, box);
      e.geometry.rotation = r;
      scene.elements << e;
      QImage image = blankImage({400, 400});
      QPainter p(&image);
      LabelRenderer::paint(p, scene, RenderMode::print);
      // The painter has to finish before the image is converted and returned.
      p.end();
      return image.convertToFormat(QImage::Format_RGB32);
    };
    const QImage turned = draw(rotation);
    const QRect ink = inkRect(turned);
    QVERIFY(!ink.isNull());
    if (upright) {
      // The text is much longer than it is high, so the ratio of 3 shows which way it lies. A
      // slanted drawing at 45 degrees would have an ink box closer to a square.
      QVERIFY2(ink.width() > 3 * ink.height(),
               qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
      // Stricter than the ratio: not a single pixel may differ from the drawing at rotation 0.
      QCOMPARE(turned, draw(0));
    } else {
      QVERIFY2(ink.height() > 3 * ink.width(),
               qPrintable(QStringLiteral("%1 x %2").arg(ink.width()).arg(ink.height())));
    }
  }
};

// The moc output is included below because the Q_OBJECT class is declared in a source file; it has
// to follow the class definition it refers to.
ZANTRO_TEST(TextPaintersTest)
#include "test_text_painters.moc"
