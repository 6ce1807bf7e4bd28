// Decoding a template's ribbonData into wrappers, models and geometry, and
// wrapping models again.
#include "app/core/llog.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>

namespace {
// Each data value is itself JSON held in a string, hence the double escaping. The stored tags 7
// and 9 are there to be replaced by the decoder, and type 12 is a kind with no model.
const char* const kDecodingExample =
    "[{\"data\":\"{\\\"x\\\":5,\\\"y\\\":5,\\\"width\\\":28,\\\"height\\\":4.4}\",\"position\":3,\"type\":1,"
    "\"tag\":7},{\"data\":\"{}\",\"position\":4,\"type\":12,\"tag\":9}]";

// Builds the stored text for a single element, by wrapping data and writing a list of one.
QString decodingWrap(const QString& data, qint64 type, qint64 isVip = 0) {
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(data, type);
  w.isVip = isVip;
  return ribbonDataText({w});
}
}  // namespace

// Each case starts from stored text or from models and follows the path of wrapper, model and
// location. The log is collected in members because part of the decoder's behaviour, such as a
// skipped element, shows only there.
class RibbonDecodingTest : public QObject {
  Q_OBJECT
  QList<LogLevel> levels;
  // Filled together with levels, one entry per log call, so equal indexes belong to the same
  // message.
  QStringList lines;

 private slots:
  // Qt Test runs this before every test function and every data row, so a case sees only its own
  // log lines.
  void init() {
    levels.clear();
    lines.clear();
    LLog::setSink([this](LogLevel level, const QString& line) {
      levels.push_back(level);
      lines.push_back(line);
    });
  }
  // The sink holds a pointer to this object. It has to be taken out after each case, or a later
  // log call from elsewhere could write into a destroyed object.
  void cleanup() { LLog::setSink({}); }

  void decodingExample() {
    // The redirect must be in place before anything is decoded, since the notice for an
    // unsupported kind goes to standard output and not to the log.
    modeltest::StdioRedirect out;
    const QList<EditRibbonBaseModel> wrappers = ribbonTransformTool().getRibbonDataToModel(kDecodingExample);
    QCOMPARE(wrappers.size(), 2);
    // Tags are renumbered by place in the list, so the stored 7 and 9 become 0 and 1.
    QCOMPARE(wrappers[0].tag, qint64(0));
    QCOMPARE(wrappers[1].tag, qint64(1));
    const EditRibbonLocationModel first = getLocationModel(wrappers[0]);
    // Stored lengths are multiplied by 8 for the location: 5 becomes 40, 28 becomes 224 and 4.4
    // becomes 35.2.
    QCOMPARE(first.x, 40.0);
    QCOMPARE(first.y, 40.0);
    QCOMPARE(first.width, 224.0);
    // QCOMPARE allows a small tolerance for doubles, so the exact result is checked with ==.
    // Multiplying by 8 changes only the exponent of a double, so no rounding error is added to
    // 4.4.
    QVERIFY(first.height == 35.2);
    QCOMPARE(first.position, qint64(3));
    QCOMPARE(first.tag, qint64(0));
    QVERIFY(!getRibbonModel(wrappers[1]).has_value());
    // An element of an unsupported kind still gets a location: an empty rectangle that carries the
    // wrapper's position and new tag.
    const EditRibbonLocationModel second = getLocationModel(wrappers[1]);
    QVERIFY(second.getRect() == QRectF());
    QCOMPARE(second.position, qint64(4));
    QCOMPARE(second.tag, qint64(1));
    QCOMPARE(out.text(), QString::fromUtf8("!!!  未添加支持类型\n!!!  未添加支持类型\n"));
    QVERIFY(lines.contains(QString::fromUtf8(" 未处理类型 !!!! location Model ....  ") +
                           EditRibbonLocationModel{.position = 4, .tag = 1, .localUUID = second.localUUID}.toString()));
    // the traces of the decoder
    QVERIFY(lines.contains(QString::fromUtf8(" 把模板数据里面的ribbonData 都转为model对象  :") + kDecodingExample));
    // This trace shows the wrappers as they were stored, still with tags 7 and 9, so it is not a
    // picture of the list the call returns.
    QVERIFY(
        lines.contains(QString::fromUtf8("  ribbonData 转换后  :[{data: {\"x\":5,\"y\":5,\"width\":28,"
                                         "\"height\":4.4}, position: 3, type: 1, tag: 7}, {data: {}, "
                                         "position: 4, type: 12, tag: 9}]")));
  }

  void arrayShapes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");  // -1: refused
    QTest::newRow("empty") << "[]" << 0;
    QTest::newRow("spaced") << " [ {\"data\":\"{}\", \"position\":0, \"type\":1} ] " << 1;
    QTest::newRow("top-level object") << "{\"data\":\"{}\",\"position\":0,\"type\":1}" << -1;
    QTest::newRow("not JSON") << "[{\"data\":" << -1;
    QTest::newRow("element not an object") << "[1]" << -1;
    QTest::newRow("data not a string") << "[{\"data\":{},\"position\":0,\"type\":1}]" << -1;
    // The first wrapper is good and the second lacks data and type. A bad wrapper refuses the
    // whole list, unlike bad content inside data, which costs only its own element in
    // decodeRibbonElements.
    QTest::newRow("one bad wrapper fails all")
        << "[{\"data\":\"{}\",\"position\":0,\"type\":1},{\"position\":1}]" << -1;
  }
  void arrayShapes() {
    QFETCH(QString, text);
    QFETCH(int, count);
    if (count < 0) {
      // Both entry points have to refuse the text, because either can be called on it directly.
      QVERIFY_THROWS_EXCEPTION(rec::ReadError, ribbonTransformTool().getRibbonDataToModel(text));
      QVERIFY_THROWS_EXCEPTION(rec::ReadError, ribbonTransformTool().decodeRibbonElements(text));
    } else {
      QCOMPARE(ribbonTransformTool().getRibbonDataToModel(text).size(), count);
    }
  }

  void blanksBetweenWrappersDoNotMatter() {
    const QString spaced = modeltest::fixtureText("every_kind_ribbon_data.txt");
    QString tight = spaced;
    tight.replace("}, {", "},{");
    // Guards the comparison: if the fixture had no such separator, the replacement would do
    // nothing and the test would compare a text with itself.
    QVERIFY(tight != spaced);
    QCOMPARE(ribbonTransformTool().getRibbonDataToModel(tight), ribbonTransformTool().getRibbonDataToModel(spaced));
  }

  // Every kind with values away from the defaults, written by another JSON
  // writer, comes back byte for byte.
  void everyKindRoundTrips() {
    const QString fixture = modeltest::fixtureText("every_kind_ribbon_data.txt");
    // An empty fixture is ruled out first, so that a file which could not be read is reported here
    // and not as a difference in the text.
    QVERIFY(!fixture.isEmpty());
    QCOMPARE(modeltest::reencodeRibbonData(fixture), fixture);
    const QList<DecodedRibbon> opened = ribbonTransformTool().decodeRibbonElements(fixture);
    // Twelve opened elements also means that none was skipped, since a skipped one would shorten
    // the list.
    QCOMPARE(opened.size(), 12);
    for (qsizetype i = 0; i < opened.size(); ++i) QCOMPARE(opened[i].wrapper.tag, qint64(i));
  }

  // The data carries its own ribbonUUID and an isVip of 5, but the model ends up with the
  // wrapper's ribbonUUID and its isVip of 1. The other fields, such as shape 3 for the oval, still
  // come from the data.
  void modelTakesTheWrapperIdentity() {
    EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(
        R"({"x":1,"y":2,"width":3,"height":4,"shape":3,"ribbonUUID":"inner","isVip":5})", value(RibbonType::shape));
    w.isVip = 1;
    const auto model = getRibbonModel(w);
    QVERIFY(model);
    const auto& shape = model->get<ShapeRibbonModel>();
    QCOMPARE(shape.ribbonUUID, w.ribbonUUID);
    QCOMPARE(shape.isVip, qint64(1));
    QCOMPARE(shape.shape, value(ShapeOption::oval));
  }

  // The spreadsheet element decodes to a model but has no geometry in its data. Its location is an
  // empty rectangle with no rotation, though it still takes the tag 4 from the wrapper.
  void excelElement() {
    const EditRibbonBaseModel w =
        ribbonTransformTool().makeBaseModel(modeltest::baseText("excel"), value(RibbonType::excel), 4);
    QCOMPARE(w.tag, qint64(4));
    QCOMPARE(w.type, qint64(13));
    const auto model = getRibbonModel(w);
    QVERIFY(model && model->holds<ExcelRibbonModel>());
    QCOMPARE(model->get<ExcelRibbonModel>().fileName, QString("a.xlsx"));
    const EditRibbonLocationModel loc = getLocationModel(w);
    QVERIFY(loc.getRect() == QRectF());
    QCOMPARE(loc.rotation, 0.0);
    QCOMPARE(loc.tag, qint64(4));
    QVERIFY(lines.contains(QString::fromUtf8(" 当前处理的是excel locaiton 忽略")));
    // The notice about the ignored location is the last thing logged, and it is logged as an error
    // although decoding goes on.
    QCOMPARE(levels.last(), LogLevel::error);
  }

  void wrapperTypeCodes_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<qint64>("type");
    QTest::newRow("text") << 0 << qint64(1);
    QTest::newRow("barcode") << 1 << qint64(2);
    QTest::newRow("qr") << 2 << qint64(3);
    QTest::newRow("time") << 3 << qint64(5);
    QTest::newRow("resource") << 4 << qint64(6);
    QTest::newRow("table") << 5 << qint64(8);
    QTest::newRow("shape") << 6 << qint64(9);
    QTest::newRow("line") << 7 << qint64(10);
    QTest::newRow("serial") << 8 << qint64(11);
    // Type 0 marks a model that cannot be wrapped: images, frames and the spreadsheet element
    // yield a wrapper with a fresh ribbonUUID but no data.
    QTest::newRow("image") << 9 << qint64(0);
    QTest::newRow("frame") << 10 << qint64(0);
    QTest::newRow("excel") << 11 << qint64(0);
  }
  void wrapperTypeCodes() {
    QFETCH(int, which);
    QFETCH(qint64, type);
    // The which column indexes this array, so its order must stay in step with the rows above.
    const RibbonModel models[] = {makeTextModel(),        makeBarcodeModel(), makeQrModel(),       makeTimeModel(),
                                  makeResourceModel("u"), makeTableModel(),   makeShapeModel(),    makeLineModel(),
                                  makeSerialModel(),      makeImageModel(),   makeFrameModel("u"), ExcelRibbonModel{}};
    const RibbonModel& model = models[which];
    const EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(model);
    QCOMPARE(w.type, type);
    QCOMPARE(w.position, qint64(0));
    QCOMPARE(w.tag, qint64(0));
    // 36 characters is the length of a UUID written with hyphens and without braces.
    QCOMPARE(w.ribbonUUID.size(), 36);
    if (type == 0) {
      QCOMPARE(w.data, QString());
      return;
    }
    QCOMPARE(w.data, ribbonModelToJson(model));
    const EditRibbonBaseModel again = ribbonTransformTool().getRibbonBaseModel(model);
    // Wrapping the same model twice gives a new ribbonUUID each time. With that one field copied
    // over the wrappers are equal, so nothing else varies between calls.
    QVERIFY(!(again == w));
    QVERIFY(again.copyWith({.ribbonUUID = w.ribbonUUID}) == w);
    // the wrapper decodes to the model but for its identity
    modeltest::StdioRedirect out;
    const auto decoded = getRibbonModel(w);
    QVERIFY(decoded);
    // The comparison is on written text and not on the models, because a decoded model takes its
    // identity from the wrapper.
    QCOMPARE(ribbonModelToJson(*decoded), w.data);
  }

  void emptyListText() { QCOMPARE(ribbonTransformTool().getRibbonBaseModelToJson({}), QString("[]")); }

  void geometryByFieldName() {
    // The initializers name y before x, which follows the declaration order of the line record.
    // Geometry copied by place instead of by name would swap the two and give x 7 and y 3.
    const LineRibbonModel line = makeLineModel().copyWith({.y = 7, .x = 3, .rotation = 90, .isLock = true});
    const EditRibbonLocationModel loc = ribbonTransformTool().loadLocationDataFrom(RibbonModel(line), 2, 5);
    // loadLocationDataFrom copies lengths as they are: 3 stays 3. The factor of 8 seen with
    // getLocationModel is not applied here.
    QCOMPARE(loc.x, 3.0);
    QCOMPARE(loc.y, 7.0);
    QCOMPARE(loc.width, 20.0);
    QCOMPARE(loc.height, 1.25);
    QCOMPARE(loc.rotation, 90.0);
    QVERIFY(loc.isLock);
    QVERIFY(!loc.isFreeDrag);
    QCOMPARE(loc.position, qint64(2));
    QCOMPARE(loc.tag, qint64(5));
    const SerialRibbonModel serial = makeSerialModel();
    const EditRibbonLocationModel s = ribbonTransformTool().loadLocationDataFrom(RibbonModel(serial), 0, 0);
    QCOMPARE(s.getRect(), QRectF(2, 2, 30, 4.4));
    const EditRibbonLocationModel again = ribbonTransformTool().loadLocationDataFrom(RibbonModel(serial), 0, 0);
    // Each call creates a new localUUID, so two locations of the same model are never equal as
    // records, even with identical geometry.
    QVERIFY(s.localUUID != again.localUUID);
    QVERIFY(!(s == again));
  }

  // A template from outside with codes no enumeration knows still opens:
  // those elements are left out with a log line, the others are kept.
  void unknownCodesAreSkipped_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("data");
    QTest::newRow("shape 7") << qint64(9) << R"({"x":1,"y":1,"width":5,"height":5,"shape":7})";
    QTest::newRow("cell alignment 9") << qint64(8)
                                      << R"({"x":1,"y":1,"width":5,"height":5,"dataArray":[[{},{"textAlignment":9}]]})";
    // The bad code sits in the merge text of a cell, so the check has to go into nested records
    // and not stop at the cell's own alignment.
    QTest::newRow("region alignment -1")
        << qint64(8) << R"({"x":1,"y":1,"width":5,"height":5,"dataArray":[[{"mergeText":{"textAlignment":-1}}]]})";
    QTest::newRow("date format 13") << qint64(5) << R"({"x":1,"y":1,"width":5,"height":5,"dateFormat":13})";
    QTest::newRow("time format 5") << qint64(5) << R"({"x":1,"y":1,"width":5,"height":5,"timeFormat":5})";
    QTest::newRow("2-D kind 0") << qint64(3) << R"({"x":1,"y":1,"width":5,"height":5,"content":"a","encodingType":0})";
    QTest::newRow("barcode kind 10") << qint64(2)
                                     << R"({"x":1,"y":1,"width":5,"height":5,"content":"a","encondingType":10})";
    QTest::newRow("text alignment 3") << qint64(1) << R"({"textAlignment":3})";
    // The last two rows are not unknown codes but data that cannot be read at all. They are
    // skipped in the same way, without an exception reaching the caller.
    QTest::newRow("unreadable data") << qint64(1) << R"({"content":1})";
    QTest::newRow("data not JSON") << qint64(6) << "{";
  }
  void unknownCodesAreSkipped() {
    QFETCH(qint64, type);
    QFETCH(QString, data);
    // The bad element stands between two good ones, so the test sees both that decoding goes on
    // after it and that what came before is kept.
    const QList<EditRibbonBaseModel> wrappers = {makeBaseTextModel("before"),
                                                 ribbonTransformTool().makeBaseModel(data, type), makeBaseQrModel()};
    const QString text = getRibbonData(wrappers);
    const QList<DecodedRibbon> opened = ribbonTransformTool().decodeRibbonElements(text);
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].wrapper.tag, qint64(0));
    // The tag is the place in the stored list, counted before anything is skipped. The third
    // wrapper keeps tag 2 although it is second in the result, so a tag must not be used as an
    // index into the opened list.
    QCOMPARE(opened[1].wrapper.tag, qint64(2));
    QVERIFY(opened[1].model.holds<QrRibbonModel>());
    QCOMPARE(opened[1].location.getRect(), QRectF(40, 40, 80, 80));
    QCOMPARE(opened[0].model.get<TextRibbonModel>().content, QString("before"));
    const QString skipped = QString("skipped element 1 (type %1): ").arg(type);
    QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(skipped); }),
             qPrintable(lines.join('\n')));
    // the stored text itself is carried unchanged
    QCOMPARE(ribbonTransformTool().getRibbonDataToModel(text)[1].data, data);
  }

  // A wrapper that is well formed but of an unsupported kind gives an empty result and one printed
  // notice, with no exception.
  void unsupportedKindIsSkippedWithTheNotice() {
    modeltest::StdioRedirect out;
    const QString text = decodingWrap("{}", 12);
    QVERIFY(ribbonTransformTool().decodeRibbonElements(text).isEmpty());
    QCOMPARE(out.text(), QString::fromUtf8("!!!  未添加支持类型\n"));
  }
};

ZANTRO_TEST(RibbonDecodingTest)
#include "test_ribbon_decoding.moc"
