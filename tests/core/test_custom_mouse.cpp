/*
 * Checks the scaling of cursor images on plain black pictures, then the six cursors made from the
 * real assets, then the pixmap ratio and the failure report of a single cursor. The images are
 * drawn for a device pixel ratio of 3, so each is scaled by ratio / 3. scaleCursorImage gives the
 * hot spot in device pixels, whereas the finished cursor holds it in logical ones.
 */
#include "app/core/custom_mouse.h"
#include "platform/cursor/image_cursor.h"
#include "support/test_registry.h"

#include <QBitmap>
#include <QPixmap>
#include <QTest>

// The resize cursors from their images: scale rule and the real assets.
class CustomMouseTest : public QObject {
  Q_OBJECT

 private slots:
  void scaleRule_data() {
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QSize>("imageSize");
    QTest::addColumn<QPoint>("hotSpot");
    QTest::addColumn<QSize>("scaledSize");
    QTest::addColumn<QPoint>("scaledHotSpot");
    QTest::newRow("ratio 3 keeps the image")
        << 3.0 << QSize(44, 34) << QPoint(22, 17) << QSize(44, 34) << QPoint(22, 17);
    // 44 / 3 = 14.67 becomes 15 and 34 / 3 = 11.33 becomes 11. The hot spot is rounded by itself,
    // not taken as half of the scaled size: 17 / 3 = 5.67 becomes 6.
    QTest::newRow("ratio 1, a third") << 1.0 << QSize(44, 34) << QPoint(22, 17) << QSize(15, 11) << QPoint(7, 6);
    QTest::newRow("ratio 1.5, halves round up")
        << 1.5 << QSize(50, 40) << QPoint(25, 20) << QSize(25, 20) << QPoint(13, 10);
    // The factor is 2 / 3: 44 gives 29.33, so 29, and 34 gives 22.67, so 23.
    QTest::newRow("ratio 2") << 2.0 << QSize(44, 34) << QPoint(22, 17) << QSize(29, 23) << QPoint(15, 11);
  }
  void scaleRule() {
    QFETCH(double, dpr);
    QFETCH(QSize, imageSize);
    QFETCH(QPoint, hotSpot);
    QFETCH(QSize, scaledSize);
    QFETCH(QPoint, scaledHotSpot);
    QImage image(imageSize, QImage::Format_ARGB32);
    image.fill(Qt::black);
    const platform::ScaledCursorImage scaled = platform::scaleCursorImage(image, hotSpot, dpr);
    QCOMPARE(scaled.image.size(), scaledSize);
    QCOMPARE(scaled.hotSpot, scaledHotSpot);
  }

  void assetsMakeSixCursors() {
    // The accessors give the plain arrow until intCustomMouse has run, so nothing in the process
    // may call it before this line.
    QCOMPARE(iconCursorLT().shape(), Qt::ArrowCursor);
    const auto made = intCustomMouse(1.0);
    // The condition keeps failure() from being called on a good result, whether or not the macro
    // evaluates its message.
    QVERIFY2(made, qPrintable(made ? QString() : failureText(made.failure())));
    // Must list the cursors in the order of customCursorSpecs(), because the loop pairs them by
    // index.
    const QCursor* cursors[] = {&iconCursorLT(), &iconCursorLB(),       &iconCursorRT(),
                                &iconCursorRB(), &iconCursorVertical(), &iconCursorHorizontal()};
    const auto& specs = customCursorSpecs();
    for (size_t i = 0; i < specs.size(); ++i) {
      const QCursor& c = *cursors[i];
      QCOMPARE(c.shape(), Qt::BitmapCursor);
      const QImage image(specs[i].image);
      QVERIFY2(!image.isNull(), qPrintable(specs[i].image));
      QCOMPARE(specs[i].hotSpot, QPoint(image.width() / 2, image.height() / 2));
      QCOMPARE(c.pixmap().size(), platform::scaleCursorImage(image, specs[i].hotSpot, 1.0).image.size());
      // At ratio 1 device and logical pixels coincide, so the two hot spots can be compared
      // directly.
      QCOMPARE(c.hotSpot(), platform::scaleCursorImage(image, specs[i].hotSpot, 1.0).hotSpot);
      // The arrow is drawn over the hot spot, with a transparent margin.
      const QImage shown = c.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
      QVERIFY(qAlpha(shown.pixel(c.hotSpot())) > 0);
      QCOMPARE(qAlpha(shown.pixel(0, 0)), 0);
    }
    // Each diagonal image serves two corners: the opposite ones.
    QCOMPARE(specs[0].image, specs[3].image);
    QCOMPARE(specs[1].image, specs[2].image);
    QVERIFY(specs[0].image != specs[1].image);
  }

  void pixmapCarriesTheScreenRatio() {
    const platform::CursorResult cursor =
        platform::imageCursor(customCursorSpecs()[4].image, customCursorSpecs()[4].hotSpot, 2.0);
    QVERIFY(cursor);
    QCOMPARE(cursor->pixmap().devicePixelRatio(), 2.0);
    // size() counts device pixels: a 50 x 40 image times 2 / 3 is 33.3 x 26.7, rounded to 33 x 27.
    QCOMPARE(cursor->pixmap().size(), QSize(33, 27));
    // 25 x 20 at ratio 3 is 17 x 13 device pixels at ratio 2, 9 x 7 logical.
    QCOMPARE(cursor->hotSpot(), QPoint(9, 7));
  }

  void missingImageIsNamed() {
    const platform::CursorResult cursor =
        platform::imageCursor(QStringLiteral(":/assets/icons/no_such_cursor.png"), {1, 1}, 1.0);
    QVERIFY(!cursor);
    QCOMPARE(cursor.kind(), platform::CursorFailure::unreadableImage);
    // The path travels as argument 0 of the failure, from which failureText builds the message
    // checked below.
    QCOMPARE(cursor.failure().arg(0), QStringLiteral(":/assets/icons/no_such_cursor.png"));
    const QString error = failureText(cursor.failure());
    QVERIFY2(error.contains(QStringLiteral("no_such_cursor.png")), qPrintable(error));
  }
};

ZANTRO_TEST(CustomMouseTest)
#include "test_custom_mouse.moc"
