/*
 * Checks how printer descriptions and the reply that wraps them are read, written, compared and
 * refused, and how rotation and paper codes map to enum members. A single text with every key at
 * its default serves as the base: tests change or remove one key, read the result and compare what
 * is written back. Reading is lenient about missing or null values, apart from the device name and
 * the keys of the reply, but strict about wrong kinds. Bad JSON input fails with rec::ReadError,
 * whereas an unknown enum code fails with std::invalid_argument.
 */
#include "app/model/print_enum.h"
#include "app/model/printer_info_model.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>
#include <stdexcept>

namespace {
// Every key in table order with its default, for a model named X.
const char* const kPrinterDefaultsText =
    R"({"deviceName":"X","deviceImg":"","paperCode":"","paperType":"","dpi":0,"maxPrintNum":0.0,)"
    R"("isEncrypt":0,"isHalfInch":0,"paperMinLength":0,"paperMaxLength":0,"defaultPaperType":0,)"
    R"("defaultTemplateWidth":0.0,"defaultTemplateHeight":0.0,"defaultGap":0.0,"defaultRotation":0,)"
    R"("isCompression":0,"compressionType":0,"compressionParam":0,"densityModel":0,"command":0,)"
    R"("canEnergy":0,"energyShow":0,"canSet":0,"setting":"","canUpgrade":0,"upgradeFirmwareVersion":"",)"
    R"("compressionFirmwareVersion":"","settingFirmwareVersion":"","upgradeType":0,"indexShow":"",)"
    R"("allModule":"","platform":"","printingHeightJson":"","onlyOnePaper":0,"defaultPaperName":"",)"
    R"("printingNonPaperNotify":0,"templateTypeShowMode":0,"sort":0,"color":0,"maxPicturePrintNum":0,)"
    R"("printPictureWidth":0.0,"printPictureHeight":0.0,"isGrayscalePrinting":0,)"
    R"("grayscalePrintingVersion":"","lowBatteryThreshold":0,"effectivePrintingHeightUnit":"",)"
    R"("effectivePrintingHeightValue":0.0,"maxWidth":0.0,"printingHeightList":[]})";

// Gives the default text with one key replaced. The value is raw JSON, so a string needs its own
// quotes: "203" inside quotes is text, a bare 203 is a number.
QString printerTestSet(const QString& key, const QString& raw) {
  return modeltest::editJson(QString::fromLatin1(kPrinterDefaultsText), "set", key, raw);
}
}  // namespace

class PrinterInfoModelTest : public QObject {
  Q_OBJECT

 private slots:
  // The device name alone is enough to read a printer, which makes it the only required key.
  // Comparing the whole text also fixes the order of the keys, which a comparison of parsed
  // objects could miss.
  void nameOnlyWritesEveryKeyInOrder() {
    const PrinterInfoModel m = printerInfoModelFromJson(R"({"deviceName":"X"})");
    QVERIFY(m == PrinterInfoModel::empty().copyWith({.deviceName = QStringLiteral("X")}));
    QCOMPARE(printerInfoModelToJson(m), QString::fromLatin1(kPrinterDefaultsText));
    // A field added to the model has to be added to the default text and to this count.
    QCOMPARE(m.toJson().size(), size_t(49));
  }

  void numbersFollowTheFieldKind_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("written");
    // Integers are cut toward zero, not rounded: 203.9 gives 203, and -2.5 in the next row gives
    // -2, not -3.
    QTest::newRow("dpi truncated") << "dpi" << "203.9" << "203";
    QTest::newRow("negative truncated") << "defaultRotation" << "-2.5" << "-2";
    // A whole number read into a real field is written with its decimal part, so 48 comes back as
    // 48.0.
    QTest::newRow("real from integer") << "maxWidth" << "48" << "48.0";
    QTest::newRow("maxPrintNum real") << "maxPrintNum" << "99.5" << "99.5";
    // Null reads as the default of the kind even for fields that can hold null: 0, 0.0, an empty
    // text or an empty list.
    QTest::newRow("nullable int null") << "sort" << "null" << "0";
    QTest::newRow("nullable real null") << "printPictureWidth" << "null" << "0.0";
    QTest::newRow("nullable text null") << "setting" << "null"
                                        << R"("")";
    QTest::newRow("text null") << "deviceImg" << "null"
                               << R"("")";
    QTest::newRow("list null") << "printingHeightList" << "null" << "[]";
    // Each row names one of its two heights, and the other is filled with 0.0.
    QTest::newRow("rows") << "printingHeightList"
                          << R"([{"labelHeight":30},{"printHeight":2.5}])"
                          << R"([{"labelHeight":30.0,"printHeight":0.0},{"labelHeight":0.0,"printHeight":2.5}])";
  }
  void numbersFollowTheFieldKind() {
    QFETCH(QString, key);
    QFETCH(QString, raw);
    QFETCH(QString, written);
    const PrinterInfoModel m = printerInfoModelFromJson(printerTestSet(key, raw));
    const auto back = nlohmann::ordered_json::parse(printerInfoModelToJson(m).toStdString());
    // The value is dumped back to text because a numeric comparison would treat 48 and 48.0 as
    // equal. at() throws if the writer dropped the key.
    QCOMPARE(QString::fromStdString(back.at(key.toStdString()).dump()), written);
  }

  // A value of the wrong kind is never converted, not even the text "203" for a number. Contrast
  // this with null, which is an error for deviceName alone and a default elsewhere.
  void wrongKindsAreDecodingErrors_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no deviceName") << modeltest::editJson(kPrinterDefaultsText, "remove", "deviceName", {});
    QTest::newRow("null deviceName") << printerTestSet("deviceName", "null");
    QTest::newRow("numeric deviceName") << printerTestSet("deviceName", "5");
    QTest::newRow("text dpi") << printerTestSet("dpi", R"("203")");
    QTest::newRow("text real") << printerTestSet("maxWidth", R"("48")");
    QTest::newRow("number as text") << printerTestSet("setting", "1");
    QTest::newRow("object as list") << printerTestSet("printingHeightList", "{}");
    // Errors inside the list count too: one bad row, or one bad height in a row, refuses the whole
    // printer.
    QTest::newRow("row not an object") << printerTestSet("printingHeightList", "[1]");
    QTest::newRow("text in row") << printerTestSet("printingHeightList", R"([{"labelHeight":"30"}])");
    QTest::newRow("not an object") << QStringLiteral("[]");
  }
  void wrongKindsAreDecodingErrors() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, printerInfoModelFromJson(text));
  }

  // Null survives in the model and in its written text but not in a second reading, so writing and
  // reading such a model does not give an equal one.
  void explicitNullIsWrittenAsNull() {
    const PrinterInfoModel m = PrinterInfoModel::empty().copyWith({.deviceName = QStringLiteral("X"),
                                                                   .setting = std::nullopt,
                                                                   .sort = std::nullopt,
                                                                   .printPictureHeight = std::nullopt});
    const auto json = m.toJson();
    QVERIFY(json.at("setting").is_null());
    QVERIFY(json.at("sort").is_null());
    QVERIFY(json.at("printPictureHeight").is_null());
    // The reader never gives null back.
    const PrinterInfoModel back = printerInfoModelFromJson(printerInfoModelToJson(m));
    // The optional holds an empty text here, which is different from holding nothing.
    QCOMPARE(back.setting, std::optional<QString>(QString()));
    QCOMPARE(back.sort, std::optional<qint64>(0));
    // After the reading the three nulls are defaults again, so the model equals one that never had
    // them cleared.
    QVERIFY(back == PrinterInfoModel::empty().copyWith({.deviceName = QStringLiteral("X")}));
  }

  void rowOrderCounts() {
    const PrintingHeightList a{.labelHeight = 30, .printHeight = 28};
    const PrintingHeightList b{.labelHeight = 40, .printHeight = 37.5};
    PrinterInfoModel one;
    one.deviceName = "X";
    one.printingHeightList = {a, b};
    // The same two rows in reverse order make a different printer, because the list is compared
    // element by element.
    PrinterInfoModel two = one.copyWith({.printingHeightList = QList<PrintingHeightList>{b, a}});
    QVERIFY(!(one == two));
    QVERIFY(one == one.copyWith());
    // Equal models must hash alike, or lookups in hashed containers would miss them.
    QCOMPARE(qHash(one), qHash(one.copyWith()));
    QCOMPARE(one.printingHeightList.first().toString(),
             QStringLiteral("PrintingHeightList(labelHeight: 30.0, printHeight: 28.0)"));
  }

  // Empty texts leave nothing between the colon and the comma, and reals keep their .0. Only both
  // ends are compared, so the fields between them are not pinned here.
  void textForm() {
    PrinterInfoModel m = PrinterInfoModel::empty().copyWith({.deviceName = QStringLiteral("X"), .dpi = 300});
    const QString text = m.toString();
    QVERIFY2(text.startsWith("PrinterInfoModel(deviceName: X, deviceImg: , paperCode: , paperType: , dpi: 300, "
                             "maxPrintNum: 0.0, "),
             qPrintable(text));
    QVERIFY2(text.endsWith(", maxWidth: 0.0, printingHeightList: [])"), qPrintable(text));
  }

  void replyEnvelope() {
    // ret follows the same number rule as the printer fields, so 200.0 is read as 200 and written
    // without a decimal part.
    const PrinterInfoModelReq req = printerInfoModelReqFromJson(
        R"({"ret":200.0,"msg":"ok","data":[{"deviceName":"A","dpi":300},{"deviceName":"B"}]})");
    QCOMPARE(req.ret, qint64(200));
    QCOMPARE(req.data.size(), 2);
    QCOMPARE(req.data[0].dpi, qint64(300));
    QCOMPARE(req.data[1].deviceName, QStringLiteral("B"));
    QVERIFY(rec::compactText(req.toJson())
                .startsWith(QStringLiteral(R"({"ret":200,"msg":"ok","data":[{"deviceName":"A",)")));
  }

  // Unlike the printer's own fields, ret, msg and data have no defaults, so a reply lacking one is
  // refused instead of passing as an empty list of printers.
  void replyEnvelopeNeedsEveryKey_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("no ret") << R"({"msg":"","data":[]})";
    QTest::newRow("no msg") << R"({"ret":200,"data":[]})";
    QTest::newRow("no data") << R"({"ret":200,"msg":""})";
    QTest::newRow("text ret") << R"({"ret":"200","msg":"","data":[]})";
    // The nested printer lacks its device name, and that failure refuses the whole reply.
    QTest::newRow("model without name") << R"({"ret":200,"msg":"","data":[{}]})";
    QTest::newRow("top level list") << R"([])";
    // Text that does not parse has to surface as the same ReadError, so callers need to handle
    // just one kind of failure.
    QTest::newRow("not JSON") << R"({"ret":)";
  }
  void replyEnvelopeNeedsEveryKey() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(rec::ReadError, printerInfoModelReqFromJson(text));
  }

  // The code is the angle and the position is the member's place in the enum, and the two must not
  // be mixed up: 90 sits at position 0, while code 0 sits at position 3.
  void rotationCodes_data() {
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("90") << qint64(90) << "PrintRotation.up" << 0;
    QTest::newRow("180") << qint64(180) << "PrintRotation.right" << 1;
    QTest::newRow("270") << qint64(270) << "PrintRotation.down" << 2;
    QTest::newRow("0") << qint64(0) << "PrintRotation.left" << 3;
  }
  void rotationCodes() {
    QFETCH(qint64, code);
    QFETCH(QString, text);
    QFETCH(int, position);
    const PrintRotation r = fromValue<PrintRotation>(code);
    QCOMPARE(enumText(r), text);
    QCOMPARE(index(r), position);
    QCOMPARE(value(r), code);
  }

  // Angles are not wrapped, so 360 is refused and not read as 0, and -90 is not read as 270. For
  // paper, 6 and -1 lie just outside the six members.
  void unknownCodesFail_data() {
    // Chooses the enum to convert to: true for PrintRotation, false for PrintPaper.
    QTest::addColumn<bool>("rotation");
    QTest::addColumn<qint64>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("rotation 360") << true << qint64(360) << "Invalid value for PrintRotation: 360";
    QTest::newRow("rotation -90") << true << qint64(-90) << "Invalid value for PrintRotation: -90";
    QTest::newRow("paper 6") << false << qint64(6) << "Invalid value for PrintPaper: 6";
    QTest::newRow("paper -1") << false << qint64(-1) << "Invalid value for PrintPaper: -1";
  }
  void unknownCodesFail() {
    QFETCH(bool, rotation);
    QFETCH(qint64, code);
    QFETCH(QString, message);
    try {
      if (rotation)
        fromValue<PrintRotation>(code);
      else
        fromValue<PrintPaper>(code);
      // Reached only when the conversion accepted the code.
      QFAIL("no error");
    } catch (const std::invalid_argument& e) {
      QCOMPARE(QString::fromUtf8(e.what()), message);
    }
  }

  // Each member must survive conversion to its code and back. The enum text and name key are then
  // joined with an equals sign, so one list comparison checks both texts and the order of the
  // members together.
  void paperKinds() {
    QStringList seen;
    for (const PrintPaper p : kPrintPaperMembers) {
      QCOMPARE(fromValue<PrintPaper>(value(p)), p);
      seen << enumText(p) + '=' + nameKey(p);
    }
    QCOMPARE(seen, QStringList({"PrintPaper.transparent=editor_continuousPaper", "PrintPaper.gap=editor_gapPaper",
                                "PrintPaper.blackLabel=editor_blackmark", "PrintPaper.tattooPaper=TattooPaper",
                                "PrintPaper.singlePaper=SingleSheet", "PrintPaper.foldPaper=FoldingPaper"}));
    // The loop would still pass if the codes were renumbered consistently, so this pins one of
    // them to an actual number.
    QCOMPARE(value(PrintPaper::gap), qint64(1));
  }
};

ZANTRO_TEST(PrinterInfoModelTest)
#include "test_printer_info_model.moc"
