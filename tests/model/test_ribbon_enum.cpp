/*
 * Checks the model's enums in both directions, from a stored code or a name to the member and from
 * the member back to its code and texts. An unknown RibbonType code becomes the empty member,
 * while the other enums throw std::invalid_argument, whose exact message is compared through a
 * shared helper. The expected codes, names and orders are written out here, so a change to a code
 * or to the order of a member array must be matched in these tests. The tests share no state.
 */
#include "app/model/ribbon_enum.h"
#include "support/test_registry.h"

#include <QTest>
#include <QTimeZone>
#include <stdexcept>

namespace {
// Runs f and turns the outcome into a string, so a refusal can be compared by its text. An
// exception of another type passes through to the caller.
template <class F>
QString ribbonEnumTestError(F&& f) {
  try {
    f();
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  // Reached when f returns normally; the marker matches no expected message, so a missing throw
  // fails the comparison.
  return QStringLiteral("(no error)");
}
}  // namespace

class RibbonEnumTest : public QObject {
  Q_OBJECT

 private slots:
  void ribbonTypeCodes_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("-1") << qint64(-1) << int(RibbonType::empty) << "RibbonType.empty" << "null ribbon";
    QTest::newRow("1") << qint64(1) << int(RibbonType::text) << "RibbonType.text" << "eidtor_ribbonText";
    QTest::newRow("2") << qint64(2) << int(RibbonType::barcode) << "RibbonType.barcode" << "eidtor_ribbonBarcode";
    QTest::newRow("3") << qint64(3) << int(RibbonType::qrcode) << "RibbonType.qrcode" << "eidtor_ribbonQRCode";
    QTest::newRow("4") << qint64(4) << int(RibbonType::frame) << "RibbonType.frame" << "eidtor_ribbonFrame";
    QTest::newRow("5") << qint64(5) << int(RibbonType::time) << "RibbonType.time" << "eidtor_ribbonTime";
    QTest::newRow("6") << qint64(6) << int(RibbonType::resource) << "RibbonType.resource" << "eidtor_ribbonMaterial";
    QTest::newRow("7") << qint64(7) << int(RibbonType::image) << "RibbonType.image" << "eidtor_ribbonImage";
    QTest::newRow("8") << qint64(8) << int(RibbonType::table) << "RibbonType.table" << "eidtor_ribbonTable";
    QTest::newRow("9") << qint64(9) << int(RibbonType::shape) << "RibbonType.shape" << "eidtor_ribbonShape";
    QTest::newRow("10") << qint64(10) << int(RibbonType::line) << "RibbonType.line" << "eidtor_ribbonLine";
    QTest::newRow("11") << qint64(11) << int(RibbonType::serial) << "RibbonType.serial" << "eidtor_ribbonSerial";
    // The codes jump from 11 to 13; 12 belongs to no member and must fall back to empty.
    QTest::newRow("13") << qint64(13) << int(RibbonType::excel) << "RibbonType.excel" << "eidtor_ribbonExcel";
  }
  void ribbonTypeCodes() {
    QFETCH(qint64, code);
    QFETCH(int, member);
    QFETCH(QString, text);
    QFETCH(QString, key);
    const RibbonType t = fromValue<RibbonType>(code);
    QCOMPARE(int(t), member);
    QCOMPARE(value(t), code);
    QCOMPARE(enumText(t), text);
    QCOMPARE(nameKey(t), key);
    // index gives a place in the member array, not the code: with a code of -1 and a gap at 12 the
    // two cannot agree throughout.
    QCOMPARE(kRibbonTypeMembers[size_t(index(t))], t);
  }

  void ribbonTypeFallsBackToEmpty_data() {
    QTest::addColumn<qint64>("code");
    // Tries the gaps at 0 and 12, a code on either side of the known range, and 1 << 40, which
    // does not fit in 32 bits.
    for (const qint64 c : {qint64(0), qint64(12), qint64(14), qint64(-2), qint64(1) << 40})
      QTest::newRow(qPrintable(QString::number(c))) << c;
  }
  void ribbonTypeFallsBackToEmpty() {
    QFETCH(qint64, code);
    QCOMPARE(fromValue<RibbonType>(code), RibbonType::empty);
  }

  void dateFormats() {
    QCOMPARE(fromValue<DateFormatType>(0), DateFormatType::typeNone);
    QCOMPARE(fromValue<DateFormatType>(12), DateFormatType::type12);
    QCOMPARE(fromValue<DateFormatType>(1), DateFormatType::type1);
    // The lambda delays the call until it runs inside the helper's try block; 13 is the first code
    // past type12.
    QCOMPARE(ribbonEnumTestError([] { fromValue<DateFormatType>(13); }),
             QString("Invalid value for DateFormatType: 13"));
    QCOMPARE(ribbonEnumTestError([] { fromValue<DateFormatType>(-1); }),
             QString("Invalid value for DateFormatType: -1"));
    QCOMPARE(enumText(DateFormatType::type1), QString("DateFormatType.type1"));
    QCOMPARE(pattern(DateFormatType::type12), QString::fromUtf8("yyyy年MM月dd日"));
    QCOMPARE(pattern(DateFormatType::typeNone), QString::fromUtf8("无"));
    // The array holds typeNone last although its code is 0: the first entry must have code 1, the
    // second 2, and the last one 0.
    for (size_t i = 0; i < kDateFormatTypeMembers.size(); ++i)
      QCOMPARE(value(kDateFormatTypeMembers[i]), qint64(i + 1 == kDateFormatTypeMembers.size() ? 0 : i + 1));
  }

  void timeFormats() {
    QCOMPARE(fromValue<TimeFormatType>(0), TimeFormatType::none);
    QCOMPARE(fromValue<TimeFormatType>(4), TimeFormatType::zh_hms);
    QCOMPARE(ribbonEnumTestError([] { fromValue<TimeFormatType>(5); }), QString("Invalid value for TimeFormatType: 5"));
    QCOMPARE(enumText(TimeFormatType::zh_hms), QString("TimeFormatType.zh_hms"));
    QCOMPARE(pattern(TimeFormatType::hms), QString("HH:mm:ss"));
  }

  void parseTimeFormat_data() {
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("date10");
    QTest::addColumn<QString>("date1");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("hm");
    // Single digits check the zero padding, but day and month are both 3, so this row cannot tell
    // their order.
    QTest::newRow("3 March 2024 09:05:07")
        << QDateTime(QDate(2024, 3, 3), QTime(9, 5, 7)) << QString::fromUtf8("03月03日") << "03-03-2024"
        << QString::fromUtf8("09时05分07秒") << "09:05";
    // Day 31 and month 12 settle the order, month first for type10 and day first for type1; hour
    // 21 shows the 24-hour clock.
    QTest::newRow("31 Dec 1999 21:30:59")
        << QDateTime(QDate(1999, 12, 31), QTime(21, 30, 59)) << QString::fromUtf8("12月31日") << "31-12-1999"
        << QString::fromUtf8("21时30分59秒") << "21:30";
  }
  void parseTimeFormat() {
    QFETCH(QDateTime, moment);
    QFETCH(QString, date10);
    QFETCH(QString, date1);
    QFETCH(QString, zh);
    QFETCH(QString, hm);
    // The leading :: is needed because this slot has the free function's name and would hide it.
    QCOMPARE(::parseTimeFormat(DateFormatType::type10, moment), date10);
    QCOMPARE(::parseTimeFormat(DateFormatType::type1, moment), date1);
    QCOMPARE(::parseTimeFormat(TimeFormatType::zh_hms, moment), zh);
    QCOMPARE(::parseTimeFormat(TimeFormatType::hm, moment), hm);
  }

  void qrcodeEncoding() {
    // The codes start at 1, so 0 is refused here, whereas it is a member of the date and time
    // formats.
    QCOMPARE(fromValue<QrcodeEncodingType>(1), QrcodeEncodingType::qrcode);
    QCOMPARE(fromValue<QrcodeEncodingType>(4), QrcodeEncodingType::aztec);
    QCOMPARE(ribbonEnumTestError([] { fromValue<QrcodeEncodingType>(0); }),
             QString("Invalid value for QrcodeEncodingType: 0"));
    QCOMPARE(ribbonEnumTestError([] { fromValue<QrcodeEncodingType>(5); }),
             QString("Invalid value for QrcodeEncodingType: 5"));
    // The lookup goes by a separate name text, not by the member's identifier: PDF_417 finds
    // pdf417.
    QCOMPARE(fromName<QrcodeEncodingType>("PDF_417"), QrcodeEncodingType::pdf417);
    QCOMPARE(fromName<QrcodeEncodingType>("DATA_Matriz"), QrcodeEncodingType::matriz);
    // The match is exact: a missing underscore, the member's identifier and a partial name are all
    // refused, and the message repeats the rejected text.
    for (const char* bad : {"PDF417", "pdf417", "qr"})
      QCOMPARE(ribbonEnumTestError([bad] { fromName<QrcodeEncodingType>(QString(bad)); }),
               QString("Invalid value for QrcodeEncodingType: ") + bad);
    QCOMPARE(enumText(QrcodeEncodingType::matriz), QString("QrcodeEncodingType.matriz"));
    QCOMPARE(displayName(QrcodeEncodingType::aztec), QString("AZTEC"));
  }

  void barcodeEncoding() {
    // Keeps the order of the member array, which bounds the loop below, so a member added there
    // needs its name at the same place here.
    const char* names[] = {"Code128", "Code39", "Code93", "CodeBar", "EAN-8", "EAN-13", "UPC-A", "UPC-E", "ITF25"};
    for (size_t i = 0; i < kBarcodeEncodingTypeMembers.size(); ++i) {
      const BarcodeEncodingType m = kBarcodeEncodingTypeMembers[i];
      // The code is the array position plus one: EAN-13 sits at index 5 and has code 6.
      QCOMPARE(value(m), qint64(i + 1));
      QCOMPARE(displayName(m), QString(names[i]));
      QCOMPARE(fromValue<BarcodeEncodingType>(qint64(i + 1)), m);
      QCOMPARE(fromName<BarcodeEncodingType>(names[i]), m);
    }
    QCOMPARE(ribbonEnumTestError([] { fromValue<BarcodeEncodingType>(0); }),
             QString("Invalid value for BarcodeEncodingType: 0"));
    QCOMPARE(ribbonEnumTestError([] { fromName<BarcodeEncodingType>("EAN13"); }),
             QString("Invalid value for BarcodeEncodingType: EAN13"));
    QCOMPARE(enumText(BarcodeEncodingType::itf25), QString("BarcodeEncodingType.itf25"));
  }

  void textAlignment() {
    QCOMPARE(fromValue<TextAlignmentType>(0), TextAlignmentType::left);
    QCOMPARE(fromValue<TextAlignmentType>(1), TextAlignmentType::center);
    QCOMPARE(fromValue<TextAlignmentType>(2), TextAlignmentType::right);
    // Alignment codes start at 0, so 3 is the first one past right.
    QCOMPARE(ribbonEnumTestError([] { fromValue<TextAlignmentType>(3); }),
             QString("Invalid value for TextAlignmentType: 3"));
    QCOMPARE(enumText(TextAlignmentType::center), QString("TextAlignmentType.center"));
  }
};

ZANTRO_TEST(RibbonEnumTest)
#include "test_ribbon_enum.moc"
