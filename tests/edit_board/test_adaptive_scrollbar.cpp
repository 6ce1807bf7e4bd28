/*
 * Checks the arithmetic and press timing of ScrollSlider without a window, then the
 * AdaptiveScrollbar widget with mouse events. A slider test first calls layout() with the offset,
 * its maximum and the track length, then presses or drags and looks at what reached the callback.
 * Held presses repeat on AppTimer, whose virtual clock moves by advance(), so no test waits in
 * real time.
 */
#include "app/controls/adaptive_scrollbar.h"
#include "support/test_registry.h"

#include <QTest>

class AdaptiveScrollbarTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before each test function and data row; cleanup() puts the real clock back even after a
  // failed check.
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  // The lengths fit track * track / (track + maxExtent) - 4, with a floor of 50: 1000 * 1000 /
  // 10000 - 4 is 96, while 300 * 300 / 3000 - 4 is only 26 and becomes 50.
  void sliderLength_data() {
    QTest::addColumn<double>("track");
    QTest::addColumn<double>("maxExtent");
    QTest::addColumn<double>("length");
    QTest::newRow("nine tracks") << 1000.0 << 9000.0 << 96.0;
    QTest::newRow("never under 50") << 300.0 << 2700.0 << 50.0;
    QTest::newRow("little to scroll") << 400.0 << 100.0 << 316.0;
  }
  void sliderLength() {
    QFETCH(double, track);
    QFETCH(double, maxExtent);
    QFETCH(double, length);
    ScrollSlider s([](double) {});
    s.layout({0, maxExtent}, track);
    QCOMPARE(s.sliderLength(), length);
  }

  void trackPressStepsAndRepeats() {
    QList<double> offsets;
    ScrollSlider s([&](double v) { offsets << v; });
    s.layout({0, 9000}, 1000);  // slider 96, max scroll 900
    s.click(600);
    QCOMPARE(s.sliderPosition(), 75.0);
    // One step moves the slider 75 along its 900 of travel, which stands for 9000 of offset, so
    // the callback gets 750.
    QCOMPARE(offsets, (QList<double>{75.0 * 9000 / 900}));
    AppTimer::instance().advance(199);
    QCOMPARE(offsets.size(), qsizetype(1));
    AppTimer::instance().advance(1);  // first repeat after 200 ms
    QCOMPARE(offsets.size(), qsizetype(2));
    AppTimer::instance().advance(50);  // then every 50 ms
    QCOMPARE(offsets.size(), qsizetype(3));
    QCOMPARE(s.sliderPosition(), 225.0);
    s.click(-1);  // release stops at once
    AppTimer::instance().advance(500);
    QCOMPARE(offsets.size(), qsizetype(3));
    QVERIFY(!s.isFirstStep());  // released after a repeat: the next press repeats after 50 ms
  }

  // A held press stops repeating once the slider covers the pressed point, and the next press then
  // waits the longer first delay again.
  void repeatsStopAtThePressedPoint() {
    int calls = 0;
    ScrollSlider s([&](double) { ++calls; });
    s.layout({0, 9000}, 1000);
    s.click(200);  // slider 0..96: one step covers 75..171, a second passes 200
    AppTimer::instance().advance(200);
    QCOMPARE(calls, 2);
    AppTimer::instance().advance(1000);
    QCOMPARE(calls, 2);
    QVERIFY(s.isFirstStep());
  }

  // A whole step up from 50 would end at -25, so the slider stops at 0.
  void pressBeforeSliderGoesUpAndClamps() {
    QList<double> offsets;
    ScrollSlider s([&](double v) { offsets << v; });
    s.layout({500, 9000}, 1000);  // slider at 50
    s.click(10);
    QCOMPARE(s.sliderPosition(), 0.0);
    QCOMPARE(offsets.last(), 0.0);
    s.click(-1);
  }

  // The slider moves by the pointer's travel since dragStart: 490 - 40 is 450, and ten times that
  // is the offset. Beyond either end the offset stays at 9000 or 0.
  void draggingTheSlider() {
    QList<double> offsets;
    ScrollSlider s([&](double v) { offsets << v; });
    s.layout({0, 9000}, 1000);
    s.dragStart(40);
    s.dragUpdate(490);
    QCOMPARE(s.sliderPosition(), 450.0);
    QCOMPARE(offsets.last(), 4500.0);
    s.dragUpdate(5000);
    QCOMPARE(offsets.last(), 9000.0);
    s.dragUpdate(-300);
    QCOMPARE(offsets.last(), 0.0);
    s.dragEnd();
    QVERIFY(!s.isDragging());
  }

  void barWidgetMirrored() {
    QWidget host;
    host.resize(400, 300);
    QList<double> offsets;
    AdaptiveScrollbar bar(&host, ScrollbarPosition::right, true, 15, [&](double v) { offsets << v; });
    bar.placeOver(host.rect());
    bar.setController({0, 2700});
    QVERIFY(!bar.isHidden());
    // Mirrored: offset 0 puts the slider at the bottom end.
    QVERIFY(qAbs(bar.sliderRect().bottom() - (300 - 2)) < 1e-9);
    // Near the top, far above the slider resting at the bottom; in a mirrored bar this raises the
    // offset.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(7, 10));
    QVERIFY(!offsets.isEmpty());
    QVERIFY(offsets.last() > 0);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(7, 10));
    // With nothing to scroll the bar hides itself.
    bar.setController({0, 0});
    QVERIFY(bar.isHidden());
    QCOMPARE(enumText(ScrollbarPosition::bottom), QStringLiteral("ScrollbarPosition.bottom"));
  }
};

ZANTRO_TEST(AdaptiveScrollbarTest)
#include "test_adaptive_scrollbar.moc"
