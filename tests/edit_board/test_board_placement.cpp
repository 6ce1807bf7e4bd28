/*
 * Checks the arithmetic that places a label on the board and scales the rulers beside it, with no
 * widget involved. One group sends zooms, moves and new area sizes to a BoardPlacement and reads
 * back zoom and position; the order of calls matters, since a zoom re-centres the canvas and
 * decides which axes may move. The other passes RulerModel::defaults through topRuler or leftRuler
 * and measures the ticks and number boxes that come out.
 */
#include "app/pages/edit/board/board_placement.h"
#include "app/pages/edit/board/ruler.h"
#include "support/test_registry.h"

#include <QTest>

using namespace board;

namespace {
// A 50 x 30 mm label (400 x 240 dots) in a 1100 x 789 area, padding 200.
BoardPlacement fiftyByThirty() { return BoardPlacement(QSizeF(1100, 789), QSizeF(400, 240), 1920, 200); }
}  // namespace

class BoardPlacementTest : public QObject {
  Q_OBJECT
 private slots:
  void opensFittedAndCentred() {
    const BoardPlacement b = fiftyByThirty();
    // The tighter axis sets the scale: (1100 - 200) / 400 = 2.25, against 589 / 240 = 2.45 for the
    // height. The limits here are 0.8 and 3 times that.
    QCOMPARE(b.zoom().zoom, 2.25);
    QCOMPARE(b.zoom().minZoom(), 1.8);
    QCOMPARE(b.zoom().maxZoom(), 6.75);
    // Half the difference between area and canvas: (1100 - 1920) / 2 = -410 and (789 - 1920) / 2 =
    // -565.5.
    QCOMPARE(b.position().pos, QPointF(-410, -565.5));
    QCOMPARE(b.offset(), QPointF(-410, -565.5));
    BoardPlacement z = b;
    z.zoomTemplate(2.25);
    QVERIFY(!z.position().canDragX);
    QVERIFY(!z.position().canDragY);
  }

  void zoomRangeOfALargeLabel() {
    const BoardPlacement big(QSizeF(1100, 789), QSizeF(1800, 1000), 3600, 200);
    QCOMPARE(big.zoom().zoom, 0.5);
    // Three times the fitted 0.5 would be only 1.5, but a large label may still be zoomed to 3.
    QCOMPARE(big.zoom().maxZoom(), 3.0);
    QCOMPARE(big.zoom().minZoom(), 0.4);
  }

  void guardedMovesAfterZoomingIn() {
    BoardPlacement b = fiftyByThirty();
    QVERIFY(!b.updateX(-500));  // limits 1 until a zoom allows an axis
    b.zoomTemplate(2.65);
    QVERIFY(b.position().canDragX);
    QVERIFY(!b.position().canDragY);
    // The label is 400 x 2.65 = 1060 wide, and x may stray half of that, 530, to either side of
    // -410. Both ends are excluded, so -940 and 120 are refused and -939.5 is taken.
    QCOMPARE(b.position().minX, -940.0);
    QCOMPARE(b.position().maxX, 120.0);
    QVERIFY(!b.updateX(-940));
    QVERIFY(!b.updateX(120));
    QVERIFY(b.updateX(-939.5));
    QCOMPARE(b.position().pos.x(), -939.5);
    QVERIFY(!b.updateY(-560));
  }

  void zoomCommands_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("factor");  // 0: no factor
    QTest::addColumn<double>("result");
    // A step without a factor is 0.2, so three wheel steps give 2.25 + 0.6 = 2.85, and 6.7 + 0.2
    // is cut to the maximum. A factor multiplies instead: 2.25 x 1.05 = 2.3625.
    QTest::newRow("keyboard in stops at max") << 6.7 << true << 1 << 0.0 << 6.75;
    QTest::newRow("keyboard out stops at min") << 1.9 << false << 1 << 0.0 << 1.8;
    QTest::newRow("wheel three steps") << 2.25 << true << 3 << 0.0 << 2.85;
    QTest::newRow("pinch factor") << 2.25 << true << 1 << 1.05 << 2.3625;
    QTest::newRow("not a number takes min") << 2.25 << true << 1 << qQNaN() << 1.8;
  }
  void zoomCommands() {
    QFETCH(double, start);
    QFETCH(bool, zoomIn);
    QFETCH(int, steps);
    QFETCH(double, factor);
    QFETCH(double, result);
    BoardPlacement b = fiftyByThirty();
    b.zoomTemplate(start);
    for (int i = 0; i < steps; ++i) b.zoomCommand(zoomIn, factor == 0 ? std::nullopt : std::optional<double>(factor));
    QVERIFY2(qAbs(b.zoom().zoom - result) < 1e-9, qPrintable(QString::number(b.zoom().zoom)));
    // Every zoom re-centres.
    QCOMPARE(b.position().pos, QPointF(-410, -565.5));
  }

  void wheelScrollStopsFollowingTheCentre() {
    BoardPlacement b = fiftyByThirty();
    b.dragLabelY(true);  // refused: no vertical scrolling at the fitted zoom
    QCOMPARE(b.position().pos.y(), -565.5);
    // Even a refused drag ends the following of the centre.
    QVERIFY(!b.position().followCenter);
    b.zoomTemplate(5);
    b.dragLabelY(true);  // the wheel turned away from the user: +20
    QCOMPARE(b.position().pos.y(), -545.5);
    b.dragLabelY(false);
    QCOMPARE(b.position().pos.y(), -565.5);
    // A resized area no longer moves the canvas until the next fit.
    b.setArea(QSizeF(1300, 900));
    // Following the centre would give (1300 - 1920) / 2 = -310 and (900 - 1920) / 2 = -510; the
    // stored position is used instead.
    QCOMPARE(b.offset(), b.position().pos);
  }

  void fitReturnsToTheFittedScale() {
    BoardPlacement b = fiftyByThirty();
    b.zoomTemplate(5);
    b.setArea(QSizeF(1300, 789));
    b.autoFitSize();
    QCOMPARE(b.zoom().zoom, 589 / 240.0);  // the height decides in the wider area
    QVERIFY(!b.position().canDragX);
    // The fit changes the zoom but not baseZoom, which keeps the scale found at opening.
    QCOMPARE(b.zoom().baseZoom, 2.25);
  }

  void rulers() {
    const RulerModel d = RulerModel::defaults(1);
    const RulerPlacement top = topRuler(d, 400, 50, 1920, -410, 2.25, std::nullopt);
    // The label spans 400 x 2.25 = 900 pixels and the ruler adds 40. That is 18 pixels per mm, and
    // unitRatio is a fifth of it, 3.6.
    QCOMPARE(top.length, 900.0 + 40);
    QCOMPARE(top.model.unitRatio, 3.6);
    QCOMPARE(top.box.left(), -410 + (1920 - 940) / 2.0);
    const QList<RulerTick> ticks = rulerTicks(top.model);
    QCOMPARE(ticks.size(), qsizetype(51));
    QList<int> numbers;
    for (const RulerTick& t : ticks)
      if (t.number) numbers << *t.number;
    QCOMPARE(numbers, (QList<int>{0, 10, 20, 30, 40, 50}));
    // Ticks hang from the baseline; numbers start 2 x unitRatio before their tick.
    QCOMPARE(ticks[10].y1, 15.0);
    QCOMPARE(ticks[1].y1, 10.0);
    QCOMPARE(rulerNumberAt(top.model, 10), QPointF(180 - 7.2, 17));

    const RulerPlacement left = leftRuler(d, 240, 30, 1920, -565.5, 2.25, QPair<double, double>(40, 80));
    QCOMPARE(rulerTicks(left.model).size(), qsizetype(31));
    QCOMPARE(rulerTicks(left.model)[5].y0, 15.0);
    QCOMPARE(rulerTicks(left.model)[1].y0, 19.0);
    QCOMPARE(rulerNumberAt(left.model, 10).y(), 0.0);
    // The pair is given in dots and multiplied by the zoom: 40 becomes 90 and 80 becomes 180.
    QCOMPARE(*left.model.ribbonPositionRect, QRectF(90, 0, 180, 0));

    // A 50.5 mm label: the last tick at 50 mm.
    QCOMPARE(rulerTicks(topRuler(d, 404, 50.5, 1920, 0, 1, std::nullopt).model).size(), qsizetype(51));
  }

  // Long labels seen small: along both rulers, at every zoom and design
  // unit, no number's text runs into the next one's and ticks stay apart;
  // numbers still mark the start of the scale.
  void rulerLabelsNeverOverlap_data() {
    QTest::addColumn<double>("mm");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("ui");
    // At 2500 mm and zoom 0.02 a millimetre is about 0.16 pixels, so one tick per mm cannot keep
    // the 3 pixel gap and the rulers have to thin out.
    for (double mm : {30.0, 100.0, 333.0, 1000.0, 2500.0})
      for (double zoom : {0.02, 0.05, 0.1, 0.25, 0.6, 1.0, 2.25, 6.0})
        for (double ui : {1.0, 1.5}) QTest::addRow("%g mm at %g, ui %g", mm, zoom, ui) << mm << zoom << ui;
  }
  void rulerLabelsNeverOverlap() {
    QFETCH(double, mm);
    QFETCH(double, zoom);
    QFETCH(double, ui);
    const RulerModel d = RulerModel::defaults(ui);
    const double dots = mm / 25.4 * 203;
    for (const RulerPlacement& r :
         {topRuler(d, dots, mm, 1920, 0, zoom, std::nullopt), leftRuler(d, dots, mm, 1920, 0, zoom, std::nullopt)}) {
      const QList<RulerTick> ticks = rulerTicks(r.model);
      QVERIFY(!ticks.isEmpty());
      QCOMPARE(ticks.first().number, std::optional<int>(0));
      std::optional<QRectF> last;
      for (qsizetype i = 0; i < ticks.size(); ++i) {
        if (i > 0) QVERIFY2(ticks[i].x - ticks[i - 1].x >= 3 * ui, qPrintable(QString::number(ticks[i].x)));
        if (!ticks[i].number) continue;
        // Only numbered ticks get this far, so each number is compared with the number before it.
        // Both rulers are measured along x, the left one included.
        const QRectF box = rulerNumberRect(r.model, *ticks[i].number);
        QVERIFY(box.width() > 0);
        if (last)
          QVERIFY2(!last->intersects(box) && box.left() - last->right() >= 2 * ui,
                   qPrintable(QString::number(*ticks[i].number)));
        last = box;
      }
    }
  }
};

ZANTRO_TEST(BoardPlacementTest)
#include "test_board_placement.moc"
