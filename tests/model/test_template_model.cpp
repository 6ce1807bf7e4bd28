/*
 * Pins down how a label template is built, written as JSON, read back and measured. The JSON cases
 * start from makeTemplateModel, write it with templateModelToJson and read it again, in places
 * after editing the text, so that a difference can be traced to one edit. The size cases set width
 * and height in millimetres and compare the derived dots, canvas and rectangle with fixed figures.
 * Each case builds its own models, so their order does not matter.
 */
#include "app/core/screen_manage.h"
#include "app/model/ribbons/line_ribbon_model.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

class TemplateModelTest : public QObject {
  Q_OBJECT

 private slots:
  // The whole text is compared, so key order and number forms such as 50.0 count as well as the
  // values. createTime comes from the clock; its shape is checked first and the actual value is
  // then spliced into the expected text.
  void goldenTemplateJson() {
    const TemplateModel t = makeTemplateModel("T");
    QVERIFY(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$").match(t.createTime).hasMatch());
    const QString expected =
        R"({"id":0,"device":"","userId":0,"name":"T","paperType":1,"paperCode":"","width":50.0,"height":30.0,)"
        R"("cableLength":0,"cableRotation":0,"isCable":0,"isLengthFixed":0,"preview":"","ribbonData":"[]",)"
        R"("rotation":90,"createTime":)" +
        ('"' + t.createTime + '"') +
        R"(,"updateTime":"","updateTimeStamp":0,"version":6,"hasBg":0,"bg":[],"gap":5.0,"isFixed":false,)"
        R"("bgColorImgStr":"","isVip":0,"templateType":[],"language":""})";
    QCOMPARE(templateModelToJson(t), expected);
  }

  void newTemplateDefaults() {
    const TemplateModel t = makeTemplateModel();
    QCOMPARE(t.name, QString());
    QCOMPARE(t.localUUID.size(), 36);
    // The identifier is made afresh on each call, so two new templates with the same defaults
    // still differ.
    QVERIFY(t.localUUID != makeTemplateModel().localUUID);
    QCOMPARE(t.localTemplateID, std::optional<qint64>(0));
    QVERIFY(!t.localHistoryPrintDevice.has_value());
  }

  void readBackLosesOnlyLocalFields() {
    const TemplateModel t = makeTemplateModel("T").copyWith({.localStorageType = 2});
    const TemplateModel back = templateModelFromJson(templateModelToJson(t));
    QVERIFY(!(back == t));
    QCOMPARE(back.localUUID, QString());
    QCOMPARE(back.localStorageType, qint64(0));
    // Putting just these two fields back to their defaults makes the models equal, which proves
    // that the other compared fields survive the round trip.
    QVERIFY(back == t.copyWith({.localUUID = QString(), .localStorageType = 0}));
  }

  void readsLocalFieldsWhenPresent() {
    QString text = templateModelToJson(makeTemplateModel("T"));
    // Dropping the closing brace lets the local keys be appended to the written object; the added
    // text brings its own brace.
    text.chop(1);
    text += R"(,"localUUID":"u","localHistoryPrintDevice":"Printer A","localTemplateID":null,"isPreview":true})";
    const TemplateModel t = templateModelFromJson(text);
    QCOMPARE(t.localUUID, QString("u"));
    QCOMPARE(t.localHistoryPrintDevice, std::optional<QString>("Printer A"));
    QCOMPARE(t.localTemplateID, std::optional<qint64>(0));  // null takes the default
    QVERIFY(t.isPreview);
    // A null printer stays absent, unlike a null localTemplateID, which becomes 0.
    QVERIFY(!templateModelFromJson(modeltest::editJson(text, "set", "localHistoryPrintDevice", "null"))
                 .localHistoryPrintDevice.has_value());
  }

  void valuesAreNotChecked() {
    const QString text = modeltest::editJson(
        modeltest::editJson(templateModelToJson(makeTemplateModel("T")), "set", "width", "0"), "set", "gap", "-2.5");
    const TemplateModel t = templateModelFromJson(text);
    QCOMPARE(t.width, 0.0);
    QCOMPARE(t.gap, -2.5);
  }

  // A size no label can have is refused by the reader with a clear error,
  // for templates and for the elements on them.
  void impossibleSizesAreRefused_data() {
    QTest::addColumn<bool>("element");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");
    // There are two limits with separate messages. A width of 1e7 breaks the general one of
    // 1000000, while 10000 passes that and fails the 1000 mm limit for labels.
    const QString any = "expected a size from 0 to 1000000";
    const QString label = "expected a size from 0 to 1000.0 mm";
    QTest::newRow("template width 1e308") << false << "width" << "1e308" << any;
    QTest::newRow("template height negative") << false << "height" << "-1" << any;
    QTest::newRow("template width ten kilometres") << false << "width" << "1e7" << any;
    QTest::newRow("template ten metres square") << false << "width" << "10000" << label;
    QTest::newRow("template height just past a metre") << false << "height" << "1000.5" << label;
    QTest::newRow("element width 1e308") << true << "width" << "1e308" << any;
    QTest::newRow("element height negative") << true << "height" << "-0.5" << any;
  }
  void impossibleSizesAreRefused() {
    QFETCH(bool, element);
    QFETCH(QString, key);
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    const QString good =
        element ? lineRibbonModelToJson(LineRibbonModel{}) : templateModelToJson(makeTemplateModel("T"));
    const QString bad = modeltest::editJson(good, "set", key, raw);
    try {
      // Both branches are cast to void so that the conditional has one type although the readers
      // return different models.
      element ? void(lineRibbonModelFromJson(bad)) : void(templateModelFromJson(bad));
      QFAIL("read");
    } catch (const std::exception& e) {
      const QString text = QString::fromUtf8(e.what());
      // The message must name the offending key in quotes as well as the allowed range.
      QVERIFY2(text.contains('"' + key + '"') && text.contains(expected), qPrintable(text));
    }
    // The largest real labels still read.
    const QString large = modeltest::editJson(good, "set", key, "1000");
    element ? void(lineRibbonModelFromJson(large)) : void(templateModelFromJson(large));
  }

  // The figures fit 203 dots per 25.4 mm, rounded up: 200 mm gives 200 * 203 / 25.4 = 1598.4,
  // hence 1599, and 127 mm is exactly 1015.
  void labelDots_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("dots");
    QTest::newRow("50") << 50.0 << 400.0;
    QTest::newRow("30") << 30.0 << 240.0;
    QTest::newRow("25.4") << 25.4 << 203.0;
    QTest::newRow("127") << 127.0 << 1015.0;
    QTest::newRow("150") << 150.0 << 1199.0;
    QTest::newRow("200") << 200.0 << 1599.0;
    QTest::newRow("0") << 0.0 << 0.0;
  }
  void labelDots() {
    QFETCH(double, mm);
    QFETCH(double, dots);
    TemplateModel t = makeTemplateModel();
    t.width = mm;
    t.height = mm;
    QCOMPARE(t.getLabelSize(), QSizeF(dots, dots));
    QCOMPARE(t.getLabelSizeMM(), QSizeF(mm, mm));
  }

  // The square canvas is twice the longer label side in dots, but at least 1920, with the label
  // centred on it. For 127 x 30 mm the label is 1015 x 240 dots, the side 2030, the left edge
  // (2030 - 1015) / 2 = 507.5 and the top (2030 - 240) / 2 = 895.
  void canvasAndLabelRect_data() {
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("side");
    QTest::addColumn<QRectF>("rect");
    QTest::newRow("50 x 30") << 50.0 << 30.0 << 1920.0 << QRectF(QPointF(760, 840), QPointF(1160, 1080));
    QTest::newRow("127 x 30") << 127.0 << 30.0 << 2030.0 << QRectF(QPointF(507.5, 895), QPointF(1522.5, 1135));
    // A label without size still gets the smallest canvas, and its rectangle shrinks to the centre
    // point, 960 on both axes.
    QTest::newRow("0 x 0") << 0.0 << 0.0 << 1920.0 << QRectF(QPointF(960, 960), QPointF(960, 960));
    QTest::newRow("30 x 200") << 30.0 << 200.0 << 3198.0 << QRectF(QPointF(1479, 799.5), QPointF(1719, 2398.5));
  }
  void canvasAndLabelRect() {
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, side);
    QFETCH(QRectF, rect);
    TemplateModel t = makeTemplateModel();
    t.width = w;
    t.height = h;
    t.rotation = 0;  // rotation does not enter the sizes
    QCOMPARE(t.getLabelBoardExpansionUISize(), QSizeF(side, side));
    QCOMPARE(t.getLabelBgRect(), rect);
    t.rotation = 90;
    QCOMPARE(t.getLabelBgRect(), rect);
  }
};

ZANTRO_TEST(TemplateModelTest)
#include "test_template_model.moc"
