// Text, serial, date/time, barcode and 2-D code element models, their makers
// and the wrappers they travel in.
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// Accepts a random (version 4) UUID in lower case without braces: the third group starts with 4
// and the fourth with 8, 9, a or b. QUuid::toString adds braces by default, and such a text would
// not match.
bool elementModelsIsUuid(const QString& s) {
  static const QRegularExpression re("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  return re.match(s).hasMatch();
}

// The exact text of a new text element. Key order counts, lengths carry a decimal even when whole
// (5.0), and the keys keep their odd spellings.
const char* const kElementModelsTextData =
    R"({"x":5.0,"y":5.0,"width":28.0,"height":4.4,"fontSize":3.0,"content":"Double-click the text box to edit",)"
    R"("isLock":false,"font":"","isBold":false,"textAlignment":1,"textDir":0,"isObliqueness":false,"rotation":0.0,)"
    R"("wordSpacing":0.0,"lineSpacing":0.0,"isUnderline":false,"isStrikethrough":false,"antiWhite":false,)"
    R"("angel":0.0,"excelFileName":"","excelColumnName":"","excelColumCoordinate":""})";
// The symbology key here is encondingType, while the 2-D code below uses encodingType. Both fill a
// member called encodingType, so the two keys are easily mixed up.
const char* const kElementModelsBarcodeData =
    R"({"x":0.0,"y":0.0,"width":20.0,"height":10.0,"content":"1234567890","codeString":"","rotation":0.0,)"
    R"("encondingType":1,"fontSize":2.4,"isLock":false,"style":2,"wordSpacing":1,"excelFileName":"",)"
    R"("excelColumnName":"","excelColumCoordinate":""})";
const char* const kElementModelsQrData =
    R"({"x":5.0,"y":5.0,"width":10.0,"height":10.0,"content":"1234567890","encodingType":1,"isLock":false,)"
    R"("rotation":0.0,"excelFileName":"","excelColumnName":"","excelColumCoordinate":""})";

QString elementModelsEscaped(const QString& s) {
  // Backslashes must be doubled before quotes are escaped. In the other order a quote would first
  // become \" and then \\", which ends the JSON string too early. Control characters are not
  // handled, so the texts passed in must hold none.
  QString out = s;
  out.replace("\\", "\\\\");
  out.replace("\"", "\\\"");
  return out;
}
}  // namespace

class ElementModelsTest : public QObject {
  Q_OBJECT

 private slots:
  void newElementGoldens() {
    // The maker's own content is the Chinese prompt checked at the end of this test, so the
    // content is replaced to match the constant. The fresh UUID of each element does not disturb
    // the comparison because it is not written.
    QCOMPARE(textRibbonModelToJson(
                 makeTextModel().copyWith({.content = QStringLiteral("Double-click the text box to edit")})),
             QString(kElementModelsTextData));
    QCOMPARE(barcodeRibbonModelToJson(makeBarcodeModel()), QString(kElementModelsBarcodeData));
    QCOMPARE(qrRibbonModelToJson(makeQrModel()), QString(kElementModelsQrData));
    QCOMPARE(makeTextModel().content, QString::fromUtf8("双击输入内容"));
  }

  // The default text and barcode elements at positions 0 and 1: one blank
  // after the comma between the wrappers and nowhere else.
  void ribbonDataGolden() {
    // The barcode wrapper is given position 9 on purpose, to tell the two writers apart:
    // getRibbonData numbers the elements by their place in the list and writes 1, while
    // ribbonDataText writes the 9.
    const QList<EditRibbonBaseModel> elements = {makeBaseTextModel("Double-click the text box to edit"),
                                                 makeBaseBarcodeModel().copyWith({.position = 9})};
    // The element's JSON is stored as a string inside the wrapper's JSON, hence the second layer
    // of escaping.
    const QString expected = "[{\"data\":\"" + elementModelsEscaped(kElementModelsTextData) +
                             "\",\"position\":0,\"type\":1,\"isVip\":0}, {\"data\":\"" +
                             elementModelsEscaped(kElementModelsBarcodeData) +
                             "\",\"position\":1,\"type\":2,\"isVip\":0}]";
    QCOMPARE(getRibbonData(elements), expected);
    // An empty list gives an empty JSON array, not an empty string, so the result can still be
    // parsed.
    QCOMPARE(getRibbonData({}), QString("[]"));
    QCOMPARE(ribbonDataText({}), QString("[]"));
    // the joining rule keeps the positions the wrappers hold
    QVERIFY(ribbonDataText(elements).contains("\"position\":9"));
  }

  void wrappersOfNewElements() {
    const EditRibbonBaseModel t = makeBaseTextModel("abc");
    QCOMPARE(t.type, qint64(1));
    QCOMPARE(t.position, qint64(0));
    QCOMPARE(t.tag, qint64(0));
    QVERIFY(elementModelsIsUuid(t.ribbonUUID));
    // A wrapper holds its element as text, so the content is checked by reading that text back.
    QCOMPARE(textRibbonModelFromJson(t.data).content, QString("abc"));
    // The same content still gets a new id each time, so the id cannot serve to find equal
    // elements.
    QVERIFY(t.ribbonUUID != makeBaseTextModel("abc").ribbonUUID);

    const EditRibbonBaseModel b = makeBaseBarcodeModel();
    QCOMPARE(b.type, qint64(2));
    QCOMPARE(b.data, QString(kElementModelsBarcodeData));
    QVERIFY(elementModelsIsUuid(b.ribbonUUID));

    const EditRibbonBaseModel q = makeBaseQrModel();
    QCOMPARE(q.type, qint64(3));
    QCOMPARE(q.data, QString(kElementModelsQrData));
    // The slot for a decoded model starts as JSON null; the maker fills data alone.
    QVERIFY(q.ribbonModelx.is_null());
    // The tag, preview flag and id are changed first, and the text still holds just data,
    // position, type and isVip. These three are therefore lost when a wrapper is saved.
    QCOMPARE(ribbonWrapModelToJson(q.copyWith({.tag = 4, .isPreview = true, .ribbonUUID = QStringLiteral("x")})),
             "{\"data\":\"" + elementModelsEscaped(kElementModelsQrData) + "\",\"position\":0,\"type\":3,\"isVip\":0}");
  }

  void makersGiveFreshIds() {
    const BarcodeRibbonModel a = makeBarcodeModel();
    const BarcodeRibbonModel b = makeBarcodeModel();
    QVERIFY(elementModelsIsUuid(a.ribbonUUID));
    // Two new barcodes are unequal because equality includes ribbonUUID. Copying the id across
    // makes them equal, which proves that nothing else differs. Their JSON is the same from the
    // start.
    QVERIFY(!(a == b));
    QVERIFY(a == b.copyWith({.ribbonUUID = a.ribbonUUID}));
    QCOMPARE(barcodeRibbonModelToJson(a), barcodeRibbonModelToJson(b));
    QVERIFY(makeSerialModel().ribbonUUID != makeSerialModel().ribbonUUID);
    QVERIFY(makeQrModel().ribbonUUID != makeQrModel().ribbonUUID);
    QVERIFY(makeTimeModel().ribbonUUID != makeTimeModel().ribbonUUID);
  }

  void makerDefaults() {
    const SerialRibbonModel s = makeSerialModel();
    QCOMPARE(s.startValue, QString("01"));
    QCOMPARE(s.incrementValue, qint64(1));
    QCOMPARE(s.fontSize, 3.0);
    QCOMPARE(s.width, 30.0);
    QCOMPARE(s.x, 2.0);
    // The clock is read after the element is made, so its timestamp cannot be later than now. The
    // five seconds allow for a slow run, and the comparison also shows that the serial timestamp
    // counts seconds.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QVERIFY(s.timestamp <= now && s.timestamp >= now - 5);
    const TimeRibbonModel t = makeTimeModel();
    QCOMPARE(t.dateFormat, qint64(1));
    QCOMPARE(t.dateFormatType, qint64(1));
    QCOMPARE(t.timeFormat, qint64(0));
    // Unlike the serial element, a new time element does not take the current time but starts at
    // 0.
    QCOMPARE(t.timestamp, qint64(0));
    QCOMPARE(t.fontSize, 2.0);
    QCOMPARE(t.textAlignment, qint64(1));
    QCOMPARE(t.width, 25.0);
  }

  void emptyTextObjectReadsDefaults() {
    const TextRibbonModel m = textRibbonModelFromJson("{}");
    // Reading an empty object must equal a default-constructed record, so the reader's defaults
    // and the member initialisers have to change together.
    QVERIFY(m == TextRibbonModel{});
    QCOMPARE(m.width, 28.0);
    // This default differs from the 4.4 that makeTextModel gives, so an element read without a
    // height is lower than a new one.
    QCOMPARE(m.height, 2.9);
    QCOMPARE(m.fontSize, 3.0);
    QVERIFY(!hasBindExcel(m));
  }

  void geometryOnlyObjects() {
    // Keys that are absent read as zero or empty here, not as the maker's values 01, 1 and 3.0.
    // The text reader, in contrast, falls back to a font size of 3.0.
    const SerialRibbonModel s = serialRibbonModelFromJson(R"({"width":1,"height":2,"x":3,"y":4})");
    QCOMPARE(s.startValue, QString());
    QCOMPARE(s.incrementValue, qint64(0));
    QCOMPARE(s.fontSize, 0.0);
    QCOMPARE(s.timestamp, qint64(0));
    const TimeRibbonModel t = timeRibbonModelFromJson(R"({"x":1,"y":2,"width":3,"height":4})");
    QCOMPARE(t.dateFormat, qint64(0));
    QCOMPARE(t.timeFormat, qint64(0));
    QCOMPARE(t.fontSize, 0.0);
  }

  void keyOrders() {
    // The index and isVip get values other than zero, so their absence from the text below cannot
    // be put down to skipped defaults.
    const QString serial = serialRibbonModelToJson(makeSerialModel().copyWith({.isVip = 1, .index = 3}));
    // Serial elements begin with width and height, whereas text elements begin with x and y. The
    // order belongs to each kind and cannot be shared between writers.
    QVERIFY(serial.startsWith("{\"width\":30.0,\"height\":4.4,\"x\":2.0,\"y\":2.0,"));
    QVERIFY(serial.endsWith(",\"fontSize\":3.0}"));
    for (const char* k : {"index", "isVip", "ribbonUUID"}) QVERIFY(!serial.contains(k));
    const QString time = timeRibbonModelToJson(makeTimeModel());
    QVERIFY(time.contains("\"dateFormat\":1,\"dateFormatType\":1,\"timeFormat\":0,\"timeFormatType\":0,"));
    QVERIFY(time.endsWith("\"textAlignment\":1,\"antiWhite\":false}"));
    QVERIFY(!time.contains("ribbonUUID"));
  }

  void differOnlyInLocalFields() {
    const SerialRibbonModel s = makeSerialModel();
    // The index is never written, yet it counts in equality, so two elements with the same JSON
    // can still be unequal.
    QVERIFY(!(s == s.copyWith({.index = 3})));
    const TextRibbonModel t = makeTextModel().copyWith({.isVip = 1});
    const TextRibbonModel back = textRibbonModelFromJson(textRibbonModelToJson(t));
    QCOMPARE(back.isVip, qint64(0));
    QCOMPARE(back.ribbonUUID, QString());
    QVERIFY(!(back == t));
    // Resetting these two fields on the original makes the records equal, so they are the whole
    // loss of a round trip.
    QVERIFY(back == t.copyWith({.isVip = 0, .ribbonUUID = QString()}));
  }

  // Writing and reading back gives the same record but for isVip and
  // ribbonUUID, which never travel in the element's own text.
  void roundTrips() {
    // The content mixes a quote, a backslash, a slash, an accented letter and a line break, so
    // writer and reader must agree on escaping and on UTF-8.
    const BarcodeRibbonModel b = makeBarcodeModel().copyWith(
        {.content = "A\"\\/é\n", .encodingType = value(BarcodeEncodingType::ean13), .isVip = 1});
    QVERIFY(barcodeRibbonModelFromJson(barcodeRibbonModelToJson(b)) ==
            b.copyWith({.isVip = 0, .ribbonUUID = QString()}));
    const QrRibbonModel q = makeQrModel().copyWith({.encodingType = 9, .rotation = 270});
    const QrRibbonModel qBack = qrRibbonModelFromJson(qrRibbonModelToJson(q));
    QCOMPARE(qBack.encodingType, qint64(9));  // an unknown symbology is carried
    QVERIFY(qBack == q.copyWith({.ribbonUUID = QString()}));
    // The timestamp needs more than 32 bits, and its last digits would be lost if it were cut to
    // whole thousands or passed through a float.
    const TimeRibbonModel t = makeTimeModel().copyWith({.timestamp = 1700000000123, .font = "Noto"});
    QVERIFY(timeRibbonModelFromJson(timeRibbonModelToJson(t)) == t.copyWith({.ribbonUUID = QString()}));
    const SerialRibbonModel s = makeSerialModel().copyWith({.prefix = "N-", .suffix = QString::fromUtf8("号")});
    QVERIFY(serialRibbonModelFromJson(serialRibbonModelToJson(s)) == s.copyWith({.ribbonUUID = QString()}));
  }

  void readOnlyKeysAreRead() {
    // The reader takes isVip and ribbonUUID when a text has them, although the writer leaves them
    // out. Reading and then writing such a text therefore drops both.
    const BarcodeRibbonModel b = barcodeRibbonModelFromJson(
        R"({"x":0,"y":0,"width":1,"height":1,"content":"1","encondingType":1,"isVip":1,"ribbonUUID":"r"})");
    QCOMPARE(b.isVip, qint64(1));
    QCOMPARE(b.ribbonUUID, QString("r"));
    QVERIFY(!barcodeRibbonModelToJson(b).contains("isVip"));
  }

  void bindExcelFlag_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("bound");
    // The file name alone decides: a column without a file is not a binding, while a file without
    // a column is.
    QTest::newRow("column only") << "" << "A" << false;
    QTest::newRow("file only") << "a.xlsx" << "" << true;
    QTest::newRow("both") << "a.xlsx" << "A" << true;
    QTest::newRow("neither") << "" << "" << false;
  }
  void bindExcelFlag() {
    QFETCH(QString, file);
    QFETCH(QString, column);
    QFETCH(bool, bound);
    // The text and 2-D code overloads are run on the same rows so that their rules stay alike.
    QCOMPARE(::hasBindExcel(makeTextModel().copyWith({.excelFileName = file, .excelColumnName = column})), bound);
    QCOMPARE(::hasBindExcel(makeQrModel().copyWith({.excelFileName = file, .excelColumnName = column})), bound);
  }

  void wrapperReaderKeepsLocalKeysItFinds() {
    // The position 2.9 is cut to 2, and type 13 is kept as given. The index is read from the key
    // newExcelIndedx, spelled just so, into newExcelIndex.
    const auto w = EditRibbonBaseModel::fromJson(rec::Json::parse(
        R"({"data":"{}","position":2.9,"type":13,"tag":5,"ribbonUUID":"u","ribbonModelx":[1],"newExcelIndedx":3})"));
    QCOMPARE(w.position, qint64(2));
    QCOMPARE(w.type, qint64(13));
    QCOMPARE(w.tag, qint64(5));
    QCOMPARE(w.ribbonUUID, QString("u"));
    QCOMPARE(w.newExcelIndex, qint64(3));
    // The array is kept as raw JSON without being decoded. Writing the wrapper then drops it along
    // with the tag, id and index, and adds isVip as 0 because the input had none.
    QVERIFY(w.ribbonModelx.is_array());
    QCOMPARE(ribbonWrapModelToJson(w), QString(R"({"data":"{}","position":2,"type":13,"isVip":0})"));
  }
};

ZANTRO_TEST(ElementModelsTest)
#include "test_element_models.moc"
