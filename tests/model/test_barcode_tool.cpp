/*
 * Pins down the text that barcodeTool() hands on for drawing under nine symbology numbers, and the
 * size PDF417SizeCalculator reports for a given length of content. The data rows of cleaning go
 * through validContentFilter, where an expected empty string means that the content is refused.
 * Some rows expect repair instead: the retail number codes pad or cut digits and add a check
 * digit. Further slots try numbers outside the nine, then damaged or enormous texts, and the last
 * pair of slots checks the step from one PDF417 row to the next.
 */
#include "app/model/codes/barcode_tool.h"
#include "app/model/codes/pdf417_size_calculator.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// These numbers are passed straight to validContentFilter and run from 1 to 9 without a gap. The
// loop in hostileTexts counts through them by value, so a new symbology must extend that loop too.
constexpr qint64 kCode128 = 1, kCode39 = 2, kCode93 = 3, kCodabar = 4, kEan8 = 5, kEan13 = 6, kUpca = 7, kUpce = 8,
                 kItf = 9;
}

class BarcodeToolTest : public QObject {
  Q_OBJECT
 private slots:
  void cleaning_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("drawn");
    QTest::newRow("code128 default") << kCode128 << "1234567890" << "1234567890";
    QTest::newRow("code128 tab passes") << kCode128 << "a\tb" << "a\tb";
    // The accented letter is outside ASCII, and the whole text is refused rather than drawn
    // without it.
    QTest::newRow("code128 e acute") << kCode128 << QStringLiteral("caf\u00e9") << "";
    // The limit for Code 128 is 60 characters. One more gives an empty result, not the first 60,
    // so a label never shows a shortened value.
    QTest::newRow("code128 60 letters") << kCode128 << QString(60, u'a') << QString(60, u'a');
    QTest::newRow("code128 61 letters refused") << kCode128 << QString(61, u'a') << "";
    QTest::newRow("code128 empty") << kCode128 << "" << "";
    // Seven digits get their check digit: with weights 3 and 1 in turn, 3+2+9+4+15+6+21 = 60,
    // which is already a multiple of ten, so 0 is added.
    QTest::newRow("ean8 padded check") << kEan8 << "1234567" << "12345670";
    // Nine digits are cut to the first seven and the check digit is worked out anew. Eight digits
    // are different: the last one is then tested as a check digit.
    QTest::newRow("ean8 cut") << kEan8 << "123456789" << "12345670";
    QTest::newRow("ean13 12 digits") << kEan13 << "123456789012" << "1234567890128";
    // Zeros go on the right, giving 120000000000. The weighted sum is 1 + 2×3 = 7, so the check
    // digit is 3.
    QTest::newRow("ean13 short pads right") << kEan13 << "12" << "1200000000003";
    QTest::newRow("ean13 long is cut") << kEan13 << "12345678901234" << "1234567890128";
    QTest::newRow("ean13 letters") << kEan13 << "12a" << "";
    // A number given with its check digit is taken as it stands: a wrong
    // check digit is refused, never put right in silence.
    QTest::newRow("ean13 own check digit") << kEan13 << "5901234123457" << "5901234123457";
    // The first twelve digits give a weighted sum of 83, so the check digit has to be 7 and the 8
    // is refused.
    QTest::newRow("ean13 wrong check digit") << kEan13 << "5901234123458" << "";
    QTest::newRow("ean13 check digit 0 wrong") << kEan13 << "1200000000000" << "";
    QTest::newRow("ean8 own check digit") << kEan8 << "12345670" << "12345670";
    QTest::newRow("ean8 wrong check digit") << kEan8 << "12345678" << "";
    QTest::newRow("upca own check digit") << kUpca << "123456789012" << "123456789012";
    QTest::newRow("upca wrong check digit") << kUpca << "123456789013" << "";
    // QChar::isDigit accepts these characters, so this row holds the filter to the digits 0 to 9.
    QTest::newRow("ean13 arabic-indic digits") << kEan13 << QStringLiteral("\u0661\u0662") << "";
    QTest::newRow("upca") << kUpca << "12345678901" << "123456789012";
    // UPC-E: the six data digits, number system 0 and the real check digit.
    QTest::newRow("upce short") << kUpce << "123" << "00012362";
    // Data ending in 6 stands for the UPC-A number 0 12345 00006. Its weighted sum is 3×(2+4+6) +
    // (1+3+5) = 45, so the check digit is 5.
    QTest::newRow("upce six") << kUpce << "123456" << "01234565";
    QTest::newRow("upce cut") << kUpce << "1234567" << "01234565";
    // Five digits gain a sixth, here 7, before the encoder adds its own check digit: 0 12345 00007
    // sums to 48, which gives 2.
    QTest::newRow("upce five") << kUpce << "12345" << "01234572";
    // 000103 ends in 3 with a third digit below 3: no UPC-A number has it.
    QTest::newRow("upce refused by the encoder") << kUpce << "10" << "";
    QTest::newRow("upce letters") << kUpce << "1b" << "";
    QTest::newRow("code39 standard set") << kCode39 << "AB-12 $/+%." << "AB-12 $/+%.";
    QTest::newRow("code39 lower case refused") << kCode39 << "abc" << "";
    QTest::newRow("code39 85") << kCode39 << QString(85, u'A') << QString(85, u'A');
    QTest::newRow("code39 86") << kCode39 << QString(86, u'A') << "";
    QTest::newRow("code93 ascii") << kCode93 << "abc!" << "abc!";
    QTest::newRow("code93 107") << kCode93 << QString(107, u'X') << QString(107, u'X');
    QTest::newRow("code93 108") << kCode93 << QString(108, u'X') << "";
    // Lower case takes two symbol characters each.
    QTest::newRow("code93 54 lower case") << kCode93 << QString(54, u'x') << "";
    QTest::newRow("codabar") << kCodabar << "123-$:/.+" << "123-$:/.+";
    QTest::newRow("codabar 58") << kCodabar << QString(58, u'1') << QString(58, u'1');
    QTest::newRow("codabar 59") << kCodabar << QString(59, u'1') << "";
    // A to D are start and stop characters in Codabar, so they cannot stand inside the content.
    QTest::newRow("codabar start letter inside") << kCodabar << "A12" << "";
    QTest::newRow("itf16") << kItf << "1234567890123456" << "1234567890123456";
    // ITF content must have exactly 16 digits. Shorter input is not padded and longer input is not
    // cut, unlike the EAN rows.
    QTest::newRow("itf16 15 digits") << kItf << "123456789012345" << "";
    QTest::newRow("itf16 17 digits") << kItf << "12345678901234567" << "";
    QTest::newRow("itf16 letter") << kItf << "123456789012345a" << "";
  }
  void cleaning() {
    QFETCH(qint64, code);
    QFETCH(QString, content);
    QFETCH(QString, drawn);
    QCOMPARE(barcodeTool().validContentFilter(code, content), drawn);
  }

  // 0 and 10 lie just outside the known range. The number itself must appear in the message, and
  // an exception of another type is not caught here, so it fails the test as well.
  void unknownSymbology() {
    for (qint64 code : {0, 10, -1}) {
      try {
        (void)barcodeTool().validContentFilter(code, QStringLiteral("1"));
        QFAIL("no error");
      } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Invalid value for BarcodeEncodingType: %1").arg(code));
      }
    }
  }

  // Texts from spreadsheets and shared templates: none may crash cleaning or
  // the encoders, and none is accepted where the symbology has no room.
  void hostileTexts() {
    // The NUL is joined on as a QChar, so it sits in the middle of a five-character string instead
    // of ending it.
    const QString nul = QStringLiteral("12") + QChar(0) + QStringLiteral("34");
    QString lone = QStringLiteral("12");
    // A high surrogate with no partner has no valid UTF-8 form, which matters to an encoder fed
    // with bytes.
    lone.append(QChar(0xD800));
    const QString huge(100000, u'7');
    for (qint64 code = 1; code <= 9; ++code) {
      // The results are dropped on purpose: for these 27 calls it is enough that none crashes or
      // throws.
      for (const QString& s : {nul, lone, huge}) (void)barcodeTool().validContentFilter(code, s, true);
    }
    // NUL is an ASCII character and Code 128 can carry it, so the text comes back whole, not cut
    // at the NUL.
    QCOMPARE(barcodeTool().validContentFilter(kCode128, nul, true), nul);
    QCOMPARE(barcodeTool().validContentFilter(kCode93, lone, true), QString());
    QCOMPARE(barcodeTool().validContentFilter(kCode128, huge, true), QString());
    // Digits-only symbologies cut long contents first.
    QCOMPARE(barcodeTool().validContentFilter(kEan13, huge, true), QStringLiteral("7777777777777").left(12) + "2");
  }

  void pdf417Size_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<QSizeF>("size");
    // The height is 6 plus 2 for each row of up to 16 UTF-16 units, while the width stays 38. So
    // 17 units need two rows and 6 + 2×2 = 10, and 1440 units fill 90 rows for 186. A 91st row
    // gives a zero size.
    QTest::newRow("empty") << 0 << QSizeF(38, 6);
    QTest::newRow("one row") << 16 << QSizeF(38, 8);
    QTest::newRow("two rows") << 17 << QSizeF(38, 10);
    QTest::newRow("90 rows") << 1440 << QSizeF(38, 186);
    QTest::newRow("91 rows refused") << 1441 << QSizeF(0, 0);
  }
  void pdf417Size() {
    QFETCH(int, units);
    QFETCH(QSizeF, size);
    QCOMPARE(PDF417SizeCalculator().calculator417Size(QString(units, u'x')), size);
  }
};

ZANTRO_TEST(BarcodeToolTest)
#include "test_barcode_tool.moc"
