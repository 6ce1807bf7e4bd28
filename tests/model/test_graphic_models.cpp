// Image, resource, frame, shape and line element models and their makers.
#include "app/model/ribbon_enum.h"
#include "model_test_util.h"
#include "support/test_registry.h"

#include <QTest>
#include <cmath>
#include <limits>

namespace {
// Each concept asks whether a Changes type has the named field, using a designated initialiser
// that is ill-formed when the field is absent.
template <class C>
concept GraphicTakesShape = requires {
  C{.shape = 1};
};
template <class C>
concept GraphicTakesIsFilled = requires {
  C{.isFilled = true};
};
template <class C>
concept GraphicTakesBrightness = requires {
  C{.brightness = 1};
};
// A line copy must not be able to alter shape or isFilled, which a shape copy may do. The asserts
// turn that rule into a build error, since no runtime check could show that a field is missing.
static_assert(!GraphicTakesShape<LineRibbonModel::Changes>);
static_assert(!GraphicTakesIsFilled<LineRibbonModel::Changes>);
static_assert(GraphicTakesShape<ShapeRibbonModel::Changes>);
// Image, frame and resource models write a brightness, but copyWith offers no way to change it.
static_assert(!GraphicTakesBrightness<ImageRibbonModel::Changes>);
static_assert(!GraphicTakesBrightness<FrameRibbonModel::Changes>);
static_assert(!GraphicTakesBrightness<ResourceRibbonModel::Changes>);

// Returns the message of the failed conversion, or a null string when the code is accepted, so an
// unexpected success shows up as a mismatch in the caller's comparison.
QString graphicModelsError(qint64 code) {
  try {
    fromValue<ShapeOption>(code);
  } catch (const std::invalid_argument& e) {
    return QString::fromUtf8(e.what());
  }
  return {};
}
}  // namespace

class GraphicModelsTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected texts are compared character by character, so key order and number form count as
  // much as the values: 2.0 must not become 2, and a moved key fails the row.
  void newElementGoldens_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shape") << shapeRibbonModelToJson(makeShapeModel())
                           << "{\"x\":2.0,\"y\":2.0,\"width\":10.0,\"height\":10.0,\"rotation\":0.0,\"shape\":2,"
                              "\"isDotted\":false,\"lineThickness\":0.3,\"lineGap\":0.4,\"isLock\":false,"
                              "\"isFilled\":false}";
    // A line writes y ahead of x and puts rotation after the gap, unlike the other elements, so
    // the writers cannot share one key order.
    QTest::newRow("line, y first") << lineRibbonModelToJson(makeLineModel())
                                   << "{\"y\":5.0,\"x\":5.0,\"width\":20.0,\"height\":1.25,\"lineThickness\":0.4,"
                                      "\"lineGap\":0.4,\"rotation\":0.0,\"isLock\":false,\"shape\":6,"
                                      "\"isFilled\":false,\"isDotted\":false}";
    // A new image starts with brightness and contrast at 50, while the resource and the frame
    // below start both at 0.
    QTest::newRow("image") << imageRibbonModelToJson(makeImageModel())
                           << "{\"x\":5.0,\"y\":5.0,\"width\":10.0,\"height\":10.0,\"rotation\":0.0,"
                              "\"imageSrc\":\"assets/images/img.jpg\",\"brightness\":50,\"contrast\":50,"
                              "\"extraFlags\":0,\"imageMode\":0,\"isLock\":false,\"imageBlackNum\":0,"
                              "\"imageDanceNum\":127,\"imageStyle\":1}";
    // The resource ends with rotation and isLock and has none of the imageBlackNum, imageDanceNum
    // and imageStyle keys that image and frame write.
    QTest::newRow("resource, rotation and isLock last")
        << resourceRibbonModelToJson(makeResourceModel("https://a/r.png"))
        << "{\"x\":2.0,\"y\":2.0,\"width\":20.0,\"height\":20.0,\"imageSrc\":\"https://a/r.png\",\"isMirror\":false,"
           "\"imageMode\":0,\"brightness\":0,\"contrast\":0,\"extraFlags\":0,\"rotation\":0.0,\"isLock\":false}";
    QTest::newRow("frame, isMirror after contrast")
        << frameRibbonModelToJson(makeFrameModel("https://a/f.png"))
        << "{\"x\":2.0,\"y\":2.0,\"width\":20.0,\"height\":9.0,\"rotation\":0.0,\"imageSrc\":\"https://a/f.png\","
           "\"brightness\":0,\"contrast\":0,\"isMirror\":false,\"extraFlags\":0,\"imageMode\":0,\"isLock\":false,"
           "\"imageBlackNum\":0,\"imageDanceNum\":127,\"imageStyle\":1}";
  }
  void newElementGoldens() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // The wrapper carries the element as JSON text in its data field, not as a nested object. The
  // given 24.0 by 11.8 replaces the default 10 by 10, while x and y stay at 5.
  void imageWrapper() {
    const EditRibbonBaseModel w = makeBaseImageModel(1, "/tmp/pick.png", 24.0, 11.8);
    QCOMPARE(w.type, qint64(7));
    QCOMPARE(w.isVip, qint64(1));
    QCOMPARE(w.position, qint64(0));
    QCOMPARE(w.data, QString("{\"x\":5.0,\"y\":5.0,\"width\":24.0,\"height\":11.8,\"rotation\":0.0,"
                             "\"imageSrc\":\"/tmp/pick.png\",\"brightness\":50,\"contrast\":50,\"extraFlags\":0,"
                             "\"imageMode\":0,\"isLock\":false,\"imageBlackNum\":0,\"imageDanceNum\":127,"
                             "\"imageStyle\":1}"));
    // 36 characters is the length of a UUID written with hyphens and without braces.
    QCOMPARE(w.ribbonUUID.size(), 36);
  }

  // isVip and ribbonUUID are not part of the element's text, so a model read back has them at 0
  // and empty. Each comparison resets just those fields on the original; a difference in any other
  // compared field still fails.
  void readBackLosesOnlyLocalFields() {
    // isVip is raised to 1 first, because with the default 0 the loss would go unnoticed.
    const ImageRibbonModel i = makeImageModel().copyWith({.isVip = 1});
    QVERIFY(imageRibbonModelFromJson(imageRibbonModelToJson(i)) == i.copyWith({.isVip = 0, .ribbonUUID = QString()}));
    const ResourceRibbonModel r = makeResourceModel("u");
    QVERIFY(resourceRibbonModelFromJson(resourceRibbonModelToJson(r)) == r.copyWith({.ribbonUUID = QString()}));
    const FrameRibbonModel f = makeFrameModel("u");
    QVERIFY(frameRibbonModelFromJson(frameRibbonModelToJson(f)) == f.copyWith({.ribbonUUID = QString()}));
    const ShapeRibbonModel s = makeShapeModel();
    const ShapeRibbonModel sBack = shapeRibbonModelFromJson(shapeRibbonModelToJson(s));
    // The maker gives the shape a ribbonUUID that the text does not carry, so the two differ until
    // it is put back. This also proves that equality looks at the id.
    QVERIFY(!(sBack == s));
    QVERIFY(sBack.copyWith({.ribbonUUID = s.ribbonUUID}) == s);
    // C++ requires designated initialisers in declaration order, so y has to be named before x
    // here too. The values differ (7 and 3) so that a reader or writer swapping the two is caught;
    // the default 5 and 5 would hide it.
    const LineRibbonModel l = makeLineModel().copyWith({.y = 7, .x = 3});
    QVERIFY(lineRibbonModelToJson(l).startsWith("{\"y\":7.0,\"x\":3.0,"));
    const LineRibbonModel lBack = lineRibbonModelFromJson(lineRibbonModelToJson(l));
    QCOMPARE(lBack.x, 3.0);
    QCOMPARE(lBack.y, 7.0);
    QCOMPARE(lBack.ribbonUUID, QString());
    QVERIFY(l.toString().startsWith("LineRibbonModel(y: 7.0, x: 3.0, "));
  }

  // The resource is set back to its original flag, whereas the frame is flipped from the copy's
  // own state, as a repeated toggle would do. Neither path may disturb another field.
  void mirroringTwiceIsIdentity() {
    const ResourceRibbonModel r = makeResourceModel("u");
    QVERIFY(r.copyWith({.isMirror = !r.isMirror}).copyWith({.isMirror = r.isMirror}) == r);
    const FrameRibbonModel f = makeFrameModel("u");
    const FrameRibbonModel once = f.copyWith({.isMirror = !f.isMirror});
    QVERIFY(!(once == f));
    QVERIFY(once.copyWith({.isMirror = !once.isMirror}) == f);
  }

  // Changing another field must carry over the shape and fill that Changes cannot name.
  void lineCopyKeepsShapeAndFill() {
    const LineRibbonModel l = makeLineModel().copyWith({.isDotted = true});
    QCOMPARE(l.shape, value(ShapeOption::straightLine));
    QVERIFY(!l.isFilled);
    QVERIFY(l.isDotted);
  }

  // Only position, size and shape are given. The missing keys read as zero or false and not as the
  // maker's defaults, so lineThickness is 0.0 here but 0.3 on a new shape.
  void shapeReadsWithDefaults() {
    const ShapeRibbonModel s = shapeRibbonModelFromJson(R"({"x":1,"y":1,"width":5,"height":5,"shape":4})");
    QCOMPARE(fromValue<ShapeOption>(s.shape), ShapeOption::roundedRectangle);
    QCOMPARE(s.rotation, 0.0);
    QCOMPARE(s.lineThickness, 0.0);
    QCOMPARE(s.lineGap, 0.0);
    QVERIFY(!s.isDotted && !s.isFilled && !s.isLock);
  }

  // The loop ties each code to its place in kShapeOptionMembers, so inserting or reordering a
  // member would change what stored numbers mean. Code 6 is the last valid one; 7 and -1 fall just
  // outside on either side.
  void shapeOptions() {
    for (size_t i = 0; i < kShapeOptionMembers.size(); ++i) {
      QCOMPARE(value(kShapeOptionMembers[i]), qint64(i));
      QCOMPARE(fromValue<ShapeOption>(qint64(i)), kShapeOptionMembers[i]);
    }
    QCOMPARE(fromValue<ShapeOption>(6), ShapeOption::straightLine);
    // The message has two spaces and no enum name between "for" and the colon, and the test holds
    // it to exactly that text.
    QCOMPARE(graphicModelsError(7), QString("Invalid value for  : 7"));
    QCOMPARE(graphicModelsError(-1), QString("Invalid value for  : -1"));
    QCOMPARE(enumText(ShapeOption::oval), QString("ShapeOption.oval"));
  }

  // Half the label's width, the picture's proportions; a picture without a
  // usable size keeps the default 20 x 9 proportions.
  void frameSizedForTheLabel_data() {
    QTest::addColumn<double>("labelWidth");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    // NaN makes every ordered comparison false and infinity passes a plain greater-than-zero
    // check, so each needs its own row: a ratio built from either would give a useless height.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Width is 50 / 2 = 25, and height is 25 * 100 / 400 = 6.25.
    QTest::newRow("400 x 100 on 50 mm") << 50.0 << QSizeF(400, 100) << 25.0 << 6.25;
    QTest::newRow("square on 30 mm") << 30.0 << QSizeF(64, 64) << 15.0 << 15.0;
    // The fallback height is 25 * 9 / 20 = 11.25, and the width is still half the label. The same
    // numbers apply to the remaining rows.
    QTest::newRow("zero width") << 50.0 << QSizeF(0, 100) << 25.0 << 11.25;
    QTest::newRow("zero height") << 50.0 << QSizeF(400, 0) << 25.0 << 11.25;
    // A default QSizeF is -1 by -1, not 0 by 0, so this row covers negative sides as well.
    QTest::newRow("empty picture") << 50.0 << QSizeF() << 25.0 << 11.25;
    QTest::newRow("not a number") << 50.0 << QSizeF(nan, 10) << 25.0 << 11.25;
    QTest::newRow("endless") << 50.0 << QSizeF(inf, 10) << 25.0 << 11.25;
  }
  void frameSizedForTheLabel() {
    QFETCH(double, labelWidth);
    QFETCH(QSizeF, picture);
    QFETCH(double, width);
    QFETCH(double, height);
    // Position stays at the maker's 2, 2 whatever the label width, and the last argument arrives
    // as isVip.
    const FrameRibbonModel f = makeLabelFrameModel("https://a/f.png", labelWidth, picture, 1);
    QCOMPARE(f.width, width);
    QCOMPARE(f.height, height);
    QVERIFY(std::isfinite(f.height));
    QCOMPARE(f.x, 2.0);
    QCOMPARE(f.y, 2.0);
    QCOMPARE(f.isVip, qint64(1));
  }
};

ZANTRO_TEST(GraphicModelsTest)
#include "test_graphic_models.moc"
