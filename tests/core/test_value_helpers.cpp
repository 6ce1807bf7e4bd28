/*
 * Covers small value helpers for rectangles, printer margins, text direction, date patterns and
 * text measurement. Most are pure functions run from tables of input and expected output. The text
 * sizes depend on the font in use, so they are compared with its own metrics instead of fixed
 * numbers.
 */
#include "app/core/date_format.h"
#include "app/core/geometry_ex.h"
#include "app/core/string_ex.h"
#include "app/core/ui_help.h"
#include "support/test_registry.h"

#include <QFontMetricsF>
#include <QTest>

class ValueHelpersTest : public QObject {
  Q_OBJECT

  static QFont testFont() {
    QFont f(QStringLiteral("Noto Sans"));
    // Set in pixels, not points, so that the line heights expected in textSizes() don't depend on
    // the screen's resolution.
    f.setPixelSize(20);
    return f;
  }

 private slots:
  void rotateRects_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<QRectF>("expected");
    const QRectF r(0, 0, 40, 20);
    // The quarter turn keeps the centre (20, 10) and swaps the sides: 20 x 40 around it starts at
    // 20 - 10 = 10 and 10 - 20 = -10.
    const QRectF turned(10, -10, 20, 40);
    QTest::newRow("0") << 0.0 << r;
    QTest::newRow("90") << 90.0 << turned;
    QTest::newRow("180") << 180.0 << r;
    QTest::newRow("270") << 270.0 << turned;
    QTest::newRow("-90") << -90.0 << r;
    // Angles are not brought into 0 to 360 first: 450 and -90 are quarter turns too, but leave the
    // rectangle as it is.
    QTest::newRow("450") << 450.0 << r;
  }
  void rotateRects() {
    QFETCH(double, angle);
    QFETCH(QRectF, expected);
    QCOMPARE(getRotate0Rect(QRectF(0, 0, 40, 20), angle), expected);
    QCOMPARE(getRotate90Rect(QRectF(0, 0, 40, 20)), QRectF(10, -10, 20, 40));
  }

  void canvasMargin_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<int>("dots");
    QTest::newRow("50 mm") << 50.0 << 400;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("one inch") << 25.4 << 203;
    // Dots are rounded to the nearest whole. At the 203 dots per inch of the row above, 0.1 mm is
    // about 0.8 dots and gives 1, where cutting off would give 0.
    QTest::newRow("fraction") << 0.1 << 1;
  }
  void canvasMargin() {
    QFETCH(double, mm);
    QFETCH(int, dots);
    QCOMPARE(getCanvasMargin(mm), dots);
  }

  void sizes() {
    // The numbers agree with taking 100 off each side of the outer size: 200 / 100 = 2 and 200 /
    // 50 = 4, and the smaller factor wins so that both sides fit.
    const auto zoom = SizeEX::zoomInOtherSize(QSizeF(100, 50), QSizeF(300, 300), 100);
    QCOMPARE(zoom.scale, 2.0);
    QCOMPARE(zoom.newSize, QSizeF(200, 100));
  }

  void notWord_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("turned");
    QTest::newRow("letter") << "Abc" << true;
    QTest::newRow("full-width letter") << QString(QChar(0xFF21)) << true;
    QTest::newRow("tilde") << "~" << true;
    QTest::newRow("ideograph") << QString(QChar(0x4E2D)) << false;
    // The first character decides, so the A after the blank doesn't count. Blank (0x20) and delete
    // (0x7F) lie just outside the printable range that the tilde (0x7E) closes.
    QTest::newRow("blank") << " A" << false;
    QTest::newRow("delete") << QString(QChar(0x7F)) << false;
    QTest::newRow("empty") << "" << false;
  }
  void notWord() {
    QFETCH(QString, text);
    QFETCH(bool, turned);
    QCOMPARE(StringEX::notWord(text), turned);
  }

  void datePatterns_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::newRow("date") << "dd-MM-yyyy" << "05-03-2024";
    QTest::newRow("chinese") << "yyyy年MM月dd日" << "2024年03月05日";
    QTest::newRow("time") << "HH时mm分ss秒" << "14时07分09秒";
    QTest::newRow("T copied, Z nothing") << "yyyy-MM-ddTHH:mm:ssZ" << "2024-03-05T14:07:09";
    // hh means the twelve-hour clock even without an am/pm mark; QDateTime::toString() would print
    // 14 here, so patterns can't simply be passed on to it.
    QTest::newRow("twelve hours") << "hh:mm" << "02:07";
    // Text in single quotes is copied, and a doubled quote inside it stands for one quote
    // character.
    QTest::newRow("quoted") << "'at' HH 'o''clock'" << "at 14 o'clock";
    QTest::newRow("milliseconds") << "ss.SSS" << "09.045";
  }
  void datePatterns() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    QCOMPARE(DateTimeExtension::format(d, pattern), text);
  }

  void timestamps() {
    QCOMPARE(DateTimeExtension::getCurrent10Timestamp(QDateTime::fromMSecsSinceEpoch(1700000000999, Qt::UTC)),
             Q_INT64_C(1700000000));
    // Rounds down, not towards zero: one millisecond before the epoch is second -1.
    QCOMPARE(DateTimeExtension::getCurrent10Timestamp(QDateTime::fromMSecsSinceEpoch(-1, Qt::UTC)), Q_INT64_C(-1));
  }

  void textSizes() {
    const QFont font = testFont();
    const QFontMetricsF m(font);
    const double line = m.ascent() + m.descent();
    const QSizeF one = StringEX::textSize(QStringLiteral("Label"), font);
    QCOMPARE(one.height(), line);
    QVERIFY(one.width() > 0);

    const QString words = QStringLiteral("one two three four five six");
    const QSizeF wide = StringEX::textSize(words, font);
    StringEX::TextSizeOptions narrow;
    // Half the one-line width forces a break. How many lines result depends on the font, so only a
    // lower bound is checked.
    narrow.maxWidth = wide.width() / 2;
    const QSizeF wrapped = StringEX::textSize(words, font, narrow);
    QVERIFY(wrapped.width() <= narrow.maxWidth);
    QVERIFY(wrapped.height() >= 2 * line);
    narrow.maxLine = 1;
    QCOMPARE(StringEX::textSize(words, font, narrow).height(), line);

    StringEX::TextSizeOptions tall;
    // A factor on the font size: 3 x 20 px makes 60 px per line. Two full lines are 120 px, which
    // is what the last check expects.
    tall.height = 3;
    const QSizeF twoLines = StringEX::textSize(QStringLiteral("a\nb"), font, tall);
    // 60 px per line, the outer leading left out.
    QCOMPARE(twoLines.height(), 60.0 + line);
    tall.ignoreAscentAndDescent = false;
    QCOMPARE(StringEX::textSize(QStringLiteral("a\nb"), font, tall).height(), 120.0);
  }
};

ZANTRO_TEST(ValueHelpersTest)
#include "test_value_helpers.moc"
