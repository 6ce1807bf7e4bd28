#include "app/render/align_snap.h"
#include "support/test_registry.h"

#include <QTest>

#include <cmath>

using namespace render;

namespace {
// Drives the snapper as a drag does: the group is moved by the step first,
// the pass sees the geometry from before the move, its moves land on the
// moved geometry.
struct Drag {
  AlignSnap snap{999};
  QList<SnapItem> others;
  QRectF label;
  QRectF dragged;
  bool step(double dx, double dy) {
    const SnapItem before{7, dragged};
    dragged.translate(dx, dy);
    const SnapResult r = snap.checkAlign(others, {before}, label, dx, dy);
    for (const SnapMove& m : r.moves)
      if (m.tags.contains(7)) dragged.translate(m.dx, m.dy);
    return r.published;
  }
  std::optional<double> verticalLineX() const {
    for (const AlignLine& l : snap.lines())
      if (l.vLine) return l.vLine->x1();
    return std::nullopt;
  }
  bool outlined(qint64 tag) const {
    for (const AlignLine& l : snap.lines())
      if (l.tag == tag) return true;
    return false;
  }
};
}  // namespace

class AlignSnapTest : public QObject {
  Q_OBJECT
 private slots:
  // Held on the other element's right edge from the first step that brings
  // the pointer within the snapping distance of it, let go at the first
  // step that takes it further: never more than that off the pointer.
  void holdThenRelease() {
    Drag d;
    d.label = QRectF(QPointF(760, 840), QPointF(1160, 1080));
    d.others = {{1, QRectF(800, 900, 80, 40)}};
    d.dragged = QRectF(884, 1000, 40, 20);
    // The pointer's place after each step of -1: 883 ... 874.
    const QList<double> xs{880, 880, 880, 880, 880, 880, 880, 876, 875, 874};
    for (int i = 0; i < xs.size(); ++i) {
      d.step(-1, 0);
      QCOMPARE(d.dragged.x(), xs[i]);
      const bool held = xs[i] == 880;
      QCOMPARE(d.verticalLineX().has_value(), held);
      QCOMPARE(d.outlined(1), held);
      if (held) QCOMPARE(*d.verticalLineX(), 880.0);
      QCOMPARE(d.snap.adsorbDX(), xs[i] - (883 - i));
    }
    QCOMPARE(d.dragged.y(), 1000.0);
  }

  void labelIsATargetAndLast() {
    // No other element: the label's left edge snaps.
    Drag d;
    d.label = QRectF(100, 100, 400, 240);
    d.dragged = QRectF(103, 200, 40, 20);
    d.step(-0.5, 0);
    QCOMPARE(d.dragged.x(), 100.0);
    QVERIFY(d.outlined(999));
    QCOMPARE(d.snap.lines().first().vLine->x1(), 100.0);
  }

  void centreSnapAndEqualSizes() {
    // Equal widths with left edges closer than twice the threshold: no
    // centre snap to that element, the edge snap holds it instead.
    Drag same;
    same.label = QRectF(0, 2000, 10, 10);
    same.others = {{1, QRectF(100, 100, 50, 50)}};
    same.dragged = QRectF(103, 300, 50, 20);
    same.step(-0.1, 0);
    QCOMPARE(same.dragged.x(), 100.0);
    QCOMPARE(*same.verticalLineX(), 100.0);  // the edge's line, not the centre's (125)

    Drag centre;
    centre.label = QRectF(0, 2000, 10, 10);
    centre.others = {{1, QRectF(100, 100, 50, 50)}};
    centre.dragged = QRectF(112, 300, 30, 20);  // centre 127 vs 125
    centre.step(-0.5, 0);
    QCOMPARE(centre.dragged.center().x(), 125.0);
    QCOMPARE(*centre.verticalLineX(), 125.0);
  }

  // Drags of every length in steps of every size past two elements and
  // the label, on both axes: after each step the group is at the
  // pointer's place, or on a drawn line within the snapping distance of
  // it; never further.
  void neverFurtherThanTheSnapDistance_data() {
    QTest::addColumn<double>("step");
    QTest::addColumn<int>("steps");
    for (double step : {0.3, 1.0, 2.7, 3.9, 4.0, 8.0})
      for (int steps : {20, 60, 150}) QTest::addRow("%g x %d", step, steps) << step << steps;
  }
  void neverFurtherThanTheSnapDistance() {
    QFETCH(double, step);
    QFETCH(int, steps);
    for (const QPointF dir : {QPointF(1, 0), QPointF(0, 1), QPointF(1, 0.5), QPointF(-0.7, 1)}) {
      Drag d;
      d.label = QRectF(0, 0, 800, 600);
      d.others = {{1, QRectF(120, 90, 60, 40)}, {2, QRectF(300, 260, 35, 90)}};
      d.dragged = QRectF(20, 30, 44, 28);
      QPointF pointer = d.dragged.topLeft();
      for (int i = 0; i < steps; ++i) {
        const QPointF delta = dir * step;
        pointer += delta;
        d.step(delta.x(), delta.y());
        const QPointF off = d.dragged.topLeft() - pointer;
        for (const double o : {off.x(), off.y()})
          QVERIFY2(std::abs(o) <= AlignSnap::kAdsorbThreshold, qPrintable(QString::number(o)));
        // An axis off the pointer lies on a drawn line of it.
        bool vLine = false, hLine = false;
        for (const AlignLine& l : d.snap.lines()) {
          const QRectF& r = d.dragged;
          if (l.vLine)
            for (double x : {r.left(), r.center().x(), r.right()}) vLine |= std::abs(l.vLine->x1() - x) < 1e-9;
          if (l.hLine)
            for (double y : {r.top(), r.center().y(), r.bottom()}) hLine |= std::abs(l.hLine->y1() - y) < 1e-9;
        }
        if (std::abs(off.x()) > 1e-9) QVERIFY(vLine);
        if (std::abs(off.y()) > 1e-9) QVERIFY(hLine);
      }
    }
  }

  void switchedOffMovesFreely() {
    Drag d;
    d.snap.openAlign(false);
    d.label = QRectF(100, 100, 400, 240);
    d.dragged = QRectF(103, 200, 40, 20);
    QVERIFY(!d.step(-0.5, 0));
    QCOMPARE(d.dragged.x(), 102.5);
    QVERIFY(d.snap.lines().isEmpty());
  }

  void cleanDropsEverything() {
    Drag d;
    d.label = QRectF(100, 100, 400, 240);
    d.dragged = QRectF(103, 200, 40, 20);
    d.step(-0.5, 0);
    QVERIFY(!d.snap.lines().isEmpty());
    QVERIFY(d.snap.adsorbDX() != 0.0);
    d.snap.clean();
    QVERIFY(d.snap.lines().isEmpty());
    QCOMPARE(d.snap.adsorbDX(), 0.0);
  }

  void groupLeftOfZeroKeepsItsExtent() {
    const QRectF r = AlignSnap::getRibbonsRect({{1, QRectF(-300, -200, 50, 40)}, {2, QRectF(-100, -90, 20, 20)}});
    QCOMPARE(r, QRectF(QPointF(-300, -200), QPointF(-80, -70)));
  }
};

ZANTRO_TEST(AlignSnapTest)
#include "test_align_snap.moc"
