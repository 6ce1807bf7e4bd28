/*
 * Checks the geometry record of an element: conversion between millimetres and dots, placement
 * inside a label frame, the rectangle round trip, equality and the written text. Conversions and
 * copies return a new record, so each test compares the result with the untouched original.
 * Scaling touches only position and size, while placement moves the rectangle and, for upright
 * quarter turns, swaps its sides.
 */
#include "app/core/json_writer.h"
#include "app/model/edit_ribbon_location_model.h"
#include "support/test_registry.h"

#include <QTest>

class LocationModelTest : public QObject {
  Q_OBJECT

 private slots:
  void eightDotsPerMillimetre() {
    const EditRibbonLocationModel mm{.x = 5,
                                     .y = 5,
                                     .height = 4.4,
                                     .width = 28,
                                     .rotation = 90,
                                     .position = 3,
                                     .tag = 2,
                                     .isLock = true,
                                     .isFreeDrag = true,
                                     .localUUID = "u"};
    const EditRibbonLocationModel dots = mm.updateToLocalData();
    QCOMPARE(dots.x, 40.0);
    QCOMPARE(dots.y, 40.0);
    QCOMPARE(dots.width, 224.0);
    QVERIFY(dots.height == 35.2);  // exact: a factor of 8 only moves the exponent
    // Putting back only the four scaled fields restores the original, so rotation, position, tag,
    // the flags and localUUID went through the conversion unchanged.
    QVERIFY(dots.copyWith({.x = 5, .y = 5, .height = 4.4, .width = 28}) == mm);
    QVERIFY(dots.updateToNetData() == mm);
    // 127 mm is 1016 element dots (the label rule gives 1015)
    QCOMPARE(EditRibbonLocationModel{.width = 127}.updateToLocalData().width, 1016.0);
    QCOMPARE(EditRibbonLocationModel{.width = 150}.updateToLocalData().width, 1200.0);
  }

  void placementOnTheCanvas_data() {
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QRectF>("expected");
    const QRectF moved(10, 10, 100, 20);
    // A 100 by 20 box centred on (60, 20) becomes 20 by 100, so its left edge is 60 - 10 = 50 and
    // its top is 20 - 50 = -30. A negative top is allowed and not clamped to the frame.
    const QRectF turned(50, -30, 20, 100);  // centre (60, 20) kept
    QTest::newRow("0") << 0.0 << moved;
    QTest::newRow("90") << 90.0 << turned;
    QTest::newRow("180") << 180.0 << moved;
    QTest::newRow("270") << 270.0 << turned;
    // Only exactly 90 and 270 swap the sides. -90 is not normalised to 270, so it is merely moved.
    QTest::newRow("45 only moved") << 45.0 << moved;
    QTest::newRow("-90 only moved") << -90.0 << moved;
  }
  void placementOnTheCanvas() {
    QFETCH(double, rotation);
    QFETCH(QRectF, expected);
    const EditRibbonLocationModel g{.x = 0, .y = 0, .height = 20, .width = 100, .rotation = rotation, .localUUID = "u"};
    // The frame adds its top left corner (10, 10) to the element; its 400 by 240 size does not
    // limit or scale the result.
    const EditRibbonLocationModel placed = g.updateWithLabelFrameAndRotate(QRectF(10, 10, 400, 240));
    QCOMPARE(placed.getRect(), expected);
    QCOMPARE(placed.rotation, rotation);
    QCOMPARE(placed.localUUID, QString("u"));
  }

  void rectRoundTrip() {
    const EditRibbonLocationModel g{.x = 1.5, .y = -2, .height = 3.25, .width = 7, .tag = 4, .localUUID = "u"};
    QVERIFY(g.copyWithRect(g.getRect()) == g);
    // The second corner is position plus size: 1.5 + 7 = 8.5 and -2 + 3.25 = 1.25.
    QCOMPARE(g.rect(), QRectF(QPointF(1.5, -2), QPointF(8.5, 1.25)));
    QCOMPARE(g.copyWithRect(QRectF(0, 0, 2, 3)).tag, qint64(4));
  }

  void equalityIncludesLocalUUID() {
    const EditRibbonLocationModel a{.x = 1, .localUUID = "a"};
    QVERIFY(!(a == a.copyWith({.localUUID = QStringLiteral("b")})));
  }

  void writerOrder() {
    const EditRibbonLocationModel g{
        .x = 1, .y = 2, .height = 3, .width = 4, .rotation = 0, .position = 5, .tag = 6, .localUUID = "u"};
    // localUUID is set but not written. The last key is spelled isFreeDarg, unlike the field
    // isFreeDrag, and the text must keep that spelling.
    QCOMPARE(writeCompactJsonText(g.toJson()),
             QString(R"({"x":1.0,"y":2.0,"height":3.0,"width":4.0,"rotation":0.0,"position":5,"tag":6,)"
                     R"("isLock":false,"isFreeDarg":false})"));
  }
};

ZANTRO_TEST(LocationModelTest)
#include "test_location_model.moc"
