/*
 * Checks how the display's width and device pixel ratio turn design sizes into pixels and window
 * limits. A test first calls resetForTesting() with the device pixel ratio, then mostly
 * applyDisplay() with the reported size, and then reads the scaled values. All of them go through
 * the one screenIns() object, so state carries over unless it is reset.
 */
#include "app/core/screen_manage.h"
#include "support/test_registry.h"

#include <QTest>

class ScreenManageTest : public QObject {
  Q_OBJECT

 private slots:
  // Puts the shared object back to device pixel ratio 1 for whatever runs later in the same
  // process.
  void cleanupTestCase() { screenIns().resetForTesting(1); }

  void displays_data() {
    QTest::addColumn<double>("reportedWidth");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<double>("screenRatio");
    QTest::addColumn<double>("design");
    QTest::addColumn<double>("pixels");
    QTest::addColumn<double>("minWidth");
    QTest::addColumn<double>("maxHeight");
    QTest::newRow("1920 at 1") << 1920.0 << 1.0 << 1.0 << 100.0 << 100.0 << 1530.0 << 1080.0;
    // 1280 x 1.5 makes 1920 device pixels, hence screen ratio 1. A design length is multiplied by
    // that ratio and divided by the device pixel ratio: 300 x 1 / 1.5 = 200. The window limits
    // here are not divided, so the minimum width stays 1530.
    QTest::newRow("1280 at 1.5") << 1280.0 << 1.5 << 1.0 << 300.0 << 200.0 << 1530.0 << 1080.0;
    QTest::newRow("2560 at 1") << 2560.0 << 1.0 << 4.0 / 3 << 60.0 << 80.0 << 2040.0 << 1440.0;
  }
  void displays() {
    QFETCH(double, reportedWidth);
    QFETCH(double, dpr);
    QFETCH(double, screenRatio);
    QFETCH(double, design);
    QFETCH(double, pixels);
    QFETCH(double, minWidth);
    QFETCH(double, maxHeight);
    screenIns().resetForTesting(dpr);
    screenIns().applyDisplay(QSizeF(reportedWidth, reportedWidth * 9 / 16));
    QCOMPARE(screenIns().screenSize().width(), reportedWidth * dpr);
    QCOMPARE(screenIns().screenRatio(), screenRatio);
    QCOMPARE(factorUI(), 1 / dpr);
    QCOMPARE(uiRatio(design), pixels);
    QCOMPARE(uiRatio(QSizeF(design, 2 * design)), QSizeF(pixels, 2 * pixels));
    QCOMPARE(uiRatio(QPointF(design, 0)), QPointF(pixels, 0));
    QCOMPARE(kAppMinWidth(), minWidth);
    QCOMPARE(kAppMaxHeight(), maxHeight);
  }

  void windowLimitsAtRatioOne() {
    screenIns().resetForTesting(1);
    screenIns().applyDisplay(QSizeF(1920, 1080));
    QCOMPARE(kAppMinWidth(), 1530.0);
    QCOMPARE(kAppMinHeight(), 920.0);
    QCOMPARE(kAppMaxWidth(), 1920.0);
    QCOMPARE(kAppMaxHeight(), 1080.0);
    QCOMPARE(kLabelBoardUISize(), QSizeF(1030, 709));
    QCOMPARE(kHomeLeftTabWidth(), 270.0);
    QCOMPARE(kPrintDialogW(), 1000.0);
  }

  void windowLimitsAtRatioTwo() {
    screenIns().resetForTesting(1);
    screenIns().applyDisplay(QSizeF(3840, 2160));
    QCOMPARE(kAppMinWidth(), 3060.0);
    QCOMPARE(kAppMinHeight(), 1840.0);
    QCOMPARE(kAppMaxWidth(), 3840.0);
    QCOMPARE(kAppMaxHeight(), 2160.0);
  }

  // A constant read before the display is measured keeps its early value:
  // the start-up order exists to prevent that.
  void valuesAreFixedAtFirstUse() {
    screenIns().resetForTesting(2);
    // No display is applied yet, so the screen ratio is still 1 and 100 / 2 gives 50.
    QCOMPARE(uiRatio(100.0), 50.0);
    QCOMPARE(kPrintDialogW(), 500.0);
    screenIns().applyDisplay(QSizeF(1920, 1080));
    QCOMPARE(kPrintDialogW(), 500.0);
    // 1920 x 2 is 3840 device pixels, so the screen ratio is now 2 and cancels the device pixel
    // ratio. uiRatio() follows at once, but kPrintDialogW() above keeps the value of its first
    // read after the reset.
    QCOMPARE(uiRatio(100.0), 100.0);
  }

  void minimumWindowFitsTheScreen_data() {
    QTest::addColumn<double>("reportedWidth");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<QSizeF>("minimum");
    QTest::newRow("full hd") << 1920.0 << 1.0 << QSizeF(1920, 1040) << QSizeF(1530, 920);
    QTest::newRow("scaled display in logical pixels")
        << 1280.0 << 1.5 << QSizeF(1280, 680) << QSizeF(1020, 613.3333333333334);
    // A wide, short display: 1530 x 920 scaled by 1.79 would not fit.
    QTest::newRow("ultra wide") << 3440.0 << 1.0 << QSizeF(3440, 1400) << QSizeF(2741.25, 1400);
  }
  void minimumWindowFitsTheScreen() {
    QFETCH(double, reportedWidth);
    QFETCH(double, dpr);
    QFETCH(QSizeF, available);
    QFETCH(QSizeF, minimum);
    screenIns().resetForTesting(dpr);
    screenIns().applyDisplay(QSizeF(reportedWidth, available.height()));
    const QSizeF got = appMinimumWindowSize(available);
    QCOMPARE(got, minimum);
    QVERIFY(got.width() <= available.width() && got.height() <= available.height());
  }
};

ZANTRO_TEST(ScreenManageTest)
#include "test_screen_manage.moc"
