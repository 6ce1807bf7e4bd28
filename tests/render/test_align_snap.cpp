#include "app/render/align_snap.h"
#include "support/test_registry.h"

#include <QTest>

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
  void holdThenRelease() {
    Drag d;
    d.label = QRectF(QPointF(760, 840), QPointF(1160, 1080));
    d.others = {{1, QRectF(800, 900, 80, 40)}};
    d.dragged = QRectF(884, 1000, 40, 20);
    const QList<double> xs{883, 879, 879, 879, 874, 873};
    const QList<bool> line{false, true, true, true, true, false};
    for (int i = 0; i < xs.size(); ++i) {
      d.step(-1, 0);
      QCOMPARE(d.dragged.x(), xs[i]);
      QCOMPARE(d.verticalLineX().has_value(), line[i]);
      if (line[i]) {
        QCOMPARE(*d.verticalLineX(), 880.0);
        QVERIFY(d.outlined(1));
      }
    }
    QVERIFY(!d.outlined(1));
    QCOMPARE(d.dragged.y(), 1000.0);
  }

  void labelIsATargetAndLast() {
    // No other element: the label's left edge snaps.
    Drag d;
    d.label = QRectF(100, 100, 400, 240);
    d.dragged = QRectF(103, 200, 40, 20);
    d.step(-0.5, 0);
    // Held on the line plus this step's own delta.
    QCOMPARE(d.dragged.x(), 99.5);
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
    QCOMPARE(same.dragged.x(), 99.9);
    QCOMPARE(same.snap.adsorbDX(), -0.1);  // one match (the edge), not two

    Drag centre;
    centre.label = QRectF(0, 2000, 10, 10);
    centre.others = {{1, QRectF(100, 100, 50, 50)}};
    centre.dragged = QRectF(112, 300, 30, 20);  // centre 127 vs 125
    centre.step(-0.5, 0);
    QCOMPARE(centre.dragged.center().x(), 124.5);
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
