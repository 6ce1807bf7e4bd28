#include "app/core/screen_manage.h"
#include "app/l10n/message_lookup.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "board_fixture.h"
#include "support/cloud_double.h"
#include "support/code_grid.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QBuffer>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

using board::BoardCanvas;

namespace {
// The 50 x 30 mm label lies at (760, 840)-(1160, 1080) of its 1920 canvas.
// At zoom 1 in a 1920 x 1920 area the canvas maps onto the widget 1:1
// (plus the 0.01 placement offset).
struct Rig {
  FixtureDocument doc;
  std::unique_ptr<BoardCanvas> canvas;
  Rig() {
    canvas = std::make_unique<BoardCanvas>(&doc, QSizeF(1920, 1920));
    canvas->resize(1920, 1920);
    canvas->zoomTemplate(1);
  }
  QPoint at(double cx, double cy) const { return canvas->toWidget(QPointF(cx, cy)).toPoint(); }
  void press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(canvas.get(), Qt::LeftButton, m, p); }
  void release(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mouseRelease(canvas.get(), Qt::LeftButton, m, p); }
  void move(QPoint p, Qt::KeyboardModifiers m = {}) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, m);
    QApplication::sendEvent(canvas.get(), &e);
  }
  void tap(QPoint p, Qt::KeyboardModifiers m = {}) {
    press(p, m);
    release(p, m);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
  }
};
}  // namespace

class BoardCanvasTest : public QObject {
  Q_OBJECT
 private slots:
  void init() { AppTimer::instance().setVirtualClock(true); }
  void cleanup() { AppTimer::instance().setVirtualClock(false); }

  void pressesSelect() {
    Rig r;
    const qint64 a = r.doc.add(RibbonType::text, QRectF(800, 900, 100, 30));
    const qint64 b = r.doc.add(RibbonType::barcode, QRectF(950, 900, 100, 60));
    r.tap(r.at(850, 915));
    QCOMPARE(r.doc.selection, QList<qint64>{a});
    r.tap(r.at(1000, 930), Qt::ControlModifier);
    QCOMPARE(r.doc.selection, (QList<qint64>{a, b}));
    r.tap(r.at(850, 915), Qt::ControlModifier);  // a selected one leaves
    QCOMPARE(r.doc.selection, QList<qint64>{b});
    r.tap(r.at(850, 915));
    QCOMPARE(r.doc.selection, QList<qint64>{a});
    r.tap(r.at(300, 300));  // the empty board clears
    QVERIFY(r.doc.selection.isEmpty());
  }

  void doublePressEditsInPlace() {
    Rig r;
    const qint64 a = r.doc.add(RibbonType::text, QRectF(800, 900, 100, 30));
    const QPoint p = r.at(850, 915);
    r.press(p);
    r.release(p);
    AppTimer::instance().advance(100);
    r.press(p);
    r.release(p);
    QVERIFY(!r.doc.isEditingInPlace(a));  // decided when the 200 ms are over
    AppTimer::instance().advance(100);
    QVERIFY(r.doc.isEditingInPlace(a));
    QVERIFY(!r.doc.shortcutsOn);
    QCOMPARE(r.canvas->pressCount(), 0);
    // A press elsewhere on the board ends it and gives the shortcuts back.
    r.tap(r.at(300, 300));
    QVERIFY(!r.doc.isEditingInPlace(a));
    QVERIFY(r.doc.shortcutsOn);
  }

  // A drag picks once, at its first step, then moves the selection from
  // that step on; the whole gesture is one undo step and no tap.
  void dragSelectsOnceThenMoves_data() {
    QTest::addColumn<QList<qint64>>("selected");  // before the press; a is 1, b is 2
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<QList<qint64>>("after");
    QTest::addColumn<QList<double>>("xs");  // a, b after the drag
    QTest::newRow("unselected becomes the selection")
        << QList<qint64>{2} << false << QList<qint64>{1} << QList<double>{815, 1000};
    QTest::newRow("unselected joins with Ctrl")
        << QList<qint64>{2} << true << QList<qint64>{2, 1} << QList<double>{815, 1015};
    QTest::newRow("a selected group moves whole")
        << QList<qint64>{1, 2} << false << QList<qint64>{1, 2} << QList<double>{815, 1015};
    // The press takes it out, the drag's first step puts it back.
    QTest::newRow("Ctrl on a selected one drags it")
        << QList<qint64>{1, 2} << true << QList<qint64>{2, 1} << QList<double>{815, 1015};
  }
  void dragSelectsOnceThenMoves() {
    QFETCH(QList<qint64>, selected);
    QFETCH(bool, ctrl);
    QFETCH(QList<qint64>, after);
    QFETCH(QList<double>, xs);
    Rig r;
    const qint64 a = r.doc.add(RibbonType::shape, QRectF(800, 900, 60, 60));
    const qint64 b = r.doc.add(RibbonType::shape, QRectF(1000, 900, 60, 60));
    r.doc.selection = selected;
    r.canvas->snap().openAlign(false);
    const Qt::KeyboardModifiers m = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    const QPoint p = r.at(830, 930);
    r.press(p, m);
    r.move(p + QPoint(0, 20), m);  // the first movement already moves
    QCOMPARE(r.doc.item(a).geometry.y, 920.0);
    for (int i = 1; i <= 5; ++i) r.move(p + QPoint(3 * i, 20), m);
    r.release(p + QPoint(15, 20), m);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QCOMPARE(r.doc.selection, after);
    // Five steps of 3: every step moved, none was skipped.
    QCOMPARE((QList<double>{r.doc.item(a).geometry.x, r.doc.item(b).geometry.x}), xs);
    QCOMPARE(r.doc.records, 1);
  }

  void lockedDragIsRefusedButStillRecorded() {
    Rig r;
    const qint64 a = r.doc.add(RibbonType::shape, QRectF(800, 900, 60, 60), true);
    QSignalSpy refused(r.canvas.get(), &BoardCanvas::lockedDragRefused);
    const QPoint p = r.at(830, 930);
    r.press(p);
    r.move(p + QPoint(20, 0));
    r.move(p + QPoint(25, 0));
    r.move(p + QPoint(30, 0));
    r.release(p + QPoint(30, 0));
    QCOMPARE(r.doc.item(a).geometry.x, 800.0);
    QCOMPARE(refused.count(), 3);  // once per refused step, the first included
    QCOMPARE(r.doc.records, 1);
  }

  void snapRun() {
    Rig r;
    r.doc.add(RibbonType::shape, QRectF(800, 900, 80, 40));
    const qint64 d = r.doc.add(RibbonType::shape, QRectF(884, 1000, 40, 20));
    const QPoint p = r.at(904, 1010);
    r.press(p);
    r.move(p + QPoint(0, -QApplication::startDragDistance()));  // the drag starts straight up
    // The pointer puts the left edge at 883 ... 875: held on the other
    // element's right edge (880) while within 0.5 mm of it, then free.
    const QList<double> xs{880, 880, 880, 880, 880, 880, 880, 876, 875};
    for (int i = 0; i < xs.size(); ++i) {
      r.move(p + QPoint(-(i + 1), -QApplication::startDragDistance()));
      QCOMPARE(r.doc.item(d).geometry.x, xs[i]);
      bool hasLine = false;
      for (const render::AlignLine& l : r.canvas->snap().lines())
        if (l.vLine && l.vLine->x1() == 880) hasLine = true;
      QCOMPARE(hasLine, xs[i] == 880);
      QCOMPARE(r.canvas->scene().overlay.alignLines, r.canvas->snap().lines());
    }
    r.release(p + QPoint(-9, -QApplication::startDragDistance()));
    QVERIFY(r.canvas->snap().lines().isEmpty());  // the drag's end clears the lines
  }

  // Drags of 50 to 300 pixels past another element and the label's edges,
  // at two zooms, with the guides on and off: the drop lies where the
  // pointer puts it, or exactly on an edge or centre of the other element
  // or the label within the snapping distance (0.5 mm) of that place; with
  // the guides off always where the pointer puts it.
  void dropIsWhereThePointerSays_data() {
    QTest::addColumn<double>("zoom");
    QTest::addColumn<bool>("guides");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QPoint>("direction");
    for (double zoom : {1.0, 2.5})
      for (bool guides : {true, false})
        for (int pixels : {50, 100, 173, 300})
          for (QPoint dir : {QPoint(1, 0), QPoint(0, 1), QPoint(-1, 1)})
            QTest::addRow("zoom %g, guides %s, %d px, (%d,%d)", zoom, guides ? "on" : "off", pixels, dir.x(), dir.y())
                << zoom << guides << pixels << dir;
  }
  void dropIsWhereThePointerSays() {
    QFETCH(double, zoom);
    QFETCH(bool, guides);
    QFETCH(int, pixels);
    QFETCH(QPoint, direction);
    Rig r;
    r.canvas->zoomTemplate(zoom);
    // Other element's edges and centre lie on the way of every drag.
    const qint64 other = r.doc.add(RibbonType::shape, QRectF(850, 905, 48, 30));
    const qint64 d = r.doc.add(RibbonType::shape, QRectF(790, 860, 40, 24));
    r.canvas->snap().openAlign(guides);
    const QRectF start = r.doc.item(d).geometry.getRect();
    const QPoint p = r.at(start.center().x(), start.center().y());
    r.press(p);
    const QPoint end = p + direction * pixels;
    const int steps = 40;
    for (int i = 1; i <= steps; ++i) r.move(p + (end - p) * i / steps);
    r.release(end);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    const QPointF travel = r.canvas->toCanvas(QPointF(end)) - r.canvas->toCanvas(QPointF(p));
    const QRectF free = start.translated(travel);
    const QRectF dropped = r.doc.item(d).geometry.getRect();
    const double limit = render::AlignSnap::kAdsorbThreshold;
    const QRectF otherRect = r.doc.item(other).geometry.getRect();
    const QRectF labelRect = r.doc.templateModel().getLabelBgRect();
    const auto lines = [otherRect, labelRect](bool vertical) {
      QList<double> out;
      for (const QRectF& t : {otherRect, labelRect})
        out << (vertical ? QList<double>{t.left(), t.center().x(), t.right()}
                         : QList<double>{t.top(), t.center().y(), t.bottom()});
      return out;
    };
    const auto onAGuide = [&lines, dropped](bool vertical) {
      const QList<double> edges = vertical ? QList<double>{dropped.left(), dropped.center().x(), dropped.right()}
                                           : QList<double>{dropped.top(), dropped.center().y(), dropped.bottom()};
      for (double line : lines(vertical))
        for (double e : edges)
          if (std::abs(line - e) < 1e-6) return true;
      return false;
    };
    const double offX = dropped.x() - free.x(), offY = dropped.y() - free.y();
    const QString where = QStringLiteral("dropped %1,%2, pointer says %3,%4")
                              .arg(dropped.x())
                              .arg(dropped.y())
                              .arg(free.x())
                              .arg(free.y());
    if (!guides) {
      QVERIFY2(std::abs(offX) < 1e-6 && std::abs(offY) < 1e-6, qPrintable(where));
      return;
    }
    QVERIFY2(std::abs(offX) <= limit && std::abs(offY) <= limit, qPrintable(where));
    if (std::abs(offX) > 1e-6) QVERIFY2(onAGuide(true), qPrintable(where));
    if (std::abs(offY) > 1e-6) QVERIFY2(onAGuide(false), qPrintable(where));
  }

  void handleDragResizes() {
    Rig r;
    const qint64 a = r.doc.add(RibbonType::barcode, QRectF(800, 900, 100, 50));
    r.doc.selection = {a};
    const QRectF frame = render::frameBox(QRectF(800, 900, 100, 50), 1, kBoardPointsize());
    const QPoint h =
        r.canvas->toWidget(render::handleRect(render::Handle::right, frame, 1, kBoardPointsize()).center()).toPoint();
    r.press(h);
    r.move(h + QPoint(20, 0));
    r.move(h + QPoint(30, 0));
    r.move(h + QPoint(30, 8));  // the right handle ignores dy
    r.release(h + QPoint(30, 8));
    QCOMPARE(r.doc.item(a).geometry.getRect(), QRectF(800, 900, 130, 50));  // from the first movement
    QCOMPARE(r.doc.records, 1);
  }

  // The handle rules reached through the mouse: at zoom 1 a pixel is a dot
  // and the first movement is the step.
  void resizeThroughTheHandles_data() {
    QTest::addColumn<bool>("free");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QPoint>("step");
    QTest::addColumn<QRectF>("result");
    const QRectF wide(800, 900, 100, 50);
    const double m = kGestureWidgetMinWidth();  // the same minimum both ways
    const QRectF small(800, 900, m + 8, m + 1);
    const QRectF narrow(800, 900, m - 12, 50);
    QTest::newRow("proportional bottom-right")
        << false << int(render::Handle::bottomRight) << wide << QPoint(10, 3) << QRectF(800, 900, 110, 55);
    QTest::newRow("proportional top-left keeps the opposite corner")
        << false << int(render::Handle::topLeft) << wide << QPoint(-10, 0) << QRectF(790, 895, 110, 55);
    QTest::newRow("proportional shrink under the minimum is dropped")
        << false << int(render::Handle::bottomRight) << small << QPoint(-5, 0) << small;
    QTest::newRow("free bottom-left") << true << int(render::Handle::bottomLeft) << wide << QPoint(5, 5)
                                      << QRectF(805, 900, 95, 55);
    QTest::newRow("top edge") << false << int(render::Handle::top) << wide << QPoint(3, -4)
                              << QRectF(800, 896, 100, 54);
    QTest::newRow("narrow grows to the right")
        << false << int(render::Handle::right) << narrow << QPoint(3, 0) << narrow.adjusted(0, 0, 3, 0);
    QTest::newRow("narrow does not shrink") << false << int(render::Handle::right) << narrow << QPoint(-3, 0) << narrow;
  }
  void resizeThroughTheHandles() {
    QFETCH(bool, free);
    QFETCH(int, handle);
    QFETCH(QRectF, box);
    QFETCH(QPoint, step);
    QFETCH(QRectF, result);
    Rig r;
    const qint64 a = r.doc.add(RibbonType::barcode, box);
    r.doc.item(a).geometry.isFreeDrag = free;
    r.doc.selection = {a};
    r.canvas->snap().openAlign(false);
    const QRectF frame = render::frameBox(box, 1, kBoardPointsize());
    const QPoint h =
        r.canvas->toWidget(render::handleRect(render::Handle(handle), frame, 1, kBoardPointsize()).center()).toPoint();
    r.press(h);
    QCOMPARE(r.doc.item(a).geometry.getRect(), box);
    r.move(h + step);
    r.release(h + step);
    QCOMPARE(r.doc.item(a).geometry.getRect(), result);
    QCOMPARE(r.doc.selection, QList<qint64>{a});
    QCOMPARE(r.doc.records, 1);
  }

  void bandPicksByTheEdgeRule() {
    Rig r;
    const qint64 inside = r.doc.add(RibbonType::shape, QRectF(50, 60, 20, 20));
    const qint64 onLeftTop = r.doc.add(RibbonType::shape, QRectF(41, 51, 10, 10));
    r.doc.add(RibbonType::shape, QRectF(80, 70, 20, 20));   // right edge on the band's right edge
    r.doc.add(RibbonType::shape, QRectF(50, 100, 20, 20));  // bottom edge on the band's bottom edge
    r.doc.selection = {3};
    r.press(QPoint(100, 50));
    r.move(QPoint(90, 60));
    QVERIFY(r.doc.selection.isEmpty());  // the band's start clears the selection
    r.move(QPoint(40, 120));
    QVERIFY(r.canvas->band().has_value());
    QVERIFY(qAbs(r.canvas->band()->left() - 40) < 0.02 && qAbs(r.canvas->band()->bottom() - 120) < 0.02);
    r.release(QPoint(40, 120));
    QCOMPARE(r.doc.selection, (QList<qint64>{inside, onLeftTop}));
    QVERIFY(!r.canvas->band().has_value());
  }

  void zoomKeysAndWheel() {
    FixtureDocument doc;
    BoardCanvas canvas(&doc, QSizeF(1100, 789));
    canvas.resize(1100, 789);
    QCOMPARE(canvas.zoom(), 2.25);
    for (int i = 0; i < 3; ++i) {
      QWheelEvent w(QPointF(500, 400), canvas.mapToGlobal(QPointF(500, 400)), {}, QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(&canvas, &w);
    }
    QVERIFY(qAbs(canvas.zoom() - 2.85) < 1e-9);
    canvas.zoomTemplate(6.7);
    QTest::keyClick(&canvas, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(canvas.zoom(), 6.75);
    QTest::keyClick(&canvas, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(qAbs(canvas.zoom() - 6.55) < 1e-9);
    const double y = canvas.placement().position().pos.y();
    // A positive delta is the wheel turned away from the user; with Alt the
    // toolkit reports it as horizontal.
    QWheelEvent away(QPointF(500, 400), canvas.mapToGlobal(QPointF(500, 400)), {}, QPoint(120, 0), Qt::NoButton,
                     Qt::AltModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &away);
    QCOMPARE(canvas.placement().position().pos.y(), y + 20);
    QWheelEvent towards(QPointF(500, 400), canvas.mapToGlobal(QPointF(500, 400)), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::AltModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &towards);
    QCOMPARE(canvas.placement().position().pos.y(), y);
  }

  void pinchMultipliesTheZoom() {
    FixtureDocument doc;
    BoardCanvas canvas(&doc, QSizeF(1100, 789));
    canvas.pinch(1.0, 0);
    canvas.pinch(1.05, 1);
    QVERIFY(qAbs(canvas.zoom() - 2.25 * 1.05) < 1e-9);
    canvas.pinch(1.12, 1);
    QVERIFY(qAbs(canvas.zoom() - 2.25 * 1.05 * 1.07) < 1e-9);
    canvas.pinch(1.0, 2);
  }

  void rulersAndScrollbars() {
    FixtureDocument doc;
    BoardCanvas canvas(&doc, QSizeF(1100, 789));
    canvas.resize(1100, 789);
    QCOMPARE(canvas.topRulerBox().width(), 900.0 + uiRatio(40));
    QVERIFY(canvas.verticalBar()->isHidden());
    QVERIFY(canvas.horizontalBar()->isHidden());
    canvas.zoomTemplate(5);
    QVERIFY(!canvas.verticalBar()->isHidden());
    QVERIFY(!canvas.horizontalBar()->isHidden());
    QCOMPARE(canvas.horizontalBar()->controller().maxExtent, 2 * 400 * 5 / 2.0);
    canvas.zoomTemplate(2.25);
    QVERIFY(canvas.verticalBar()->isHidden());
  }

  void contextMenuRotatesAndDeletes() {
    Rig r;
    const qint64 a = r.doc.add(RibbonType::shape, QRectF(800, 900, 60, 60));
    QVERIFY(!r.canvas->buildContextMenu(a, r.canvas.get()));  // only on selected elements
    r.doc.selection = {a};
    std::unique_ptr<QMenu> menu(r.canvas->buildContextMenu(a, r.canvas.get()));
    QStringList top;
    for (QAction* act : menu->actions()) top << act->text();
    // Lock, copy and layer entries stay out until their commands exist.
    QCOMPARE(top, (QStringList{lookupMessageKey("ribbonMenuRotate"), lookupMessageKey("eidtor_toolDelete")}));
    QMenu* rotate = menu->actions()[0]->menu();
    QCOMPARE(rotate->actions().size(), qsizetype(3));
    rotate->actions()[1]->trigger();
    QCOMPARE(r.doc.rotations.last().first, QList<qint64>{a});
    QCOMPARE(r.doc.rotations.last().second, 180);
    menu->actions()[1]->trigger();
    QCOMPARE(r.doc.deletions.last(), QList<qint64>{a});
  }

  void dragRepaintsOnlyWhatChanged() {
    Rig r;
    r.canvas->snap().openAlign(false);
    for (int i = 0; i < 50; ++i) r.doc.add(RibbonType::shape, QRectF(770 + (i % 10) * 38, 850 + (i / 10) * 40, 30, 30));
    const QPoint p = r.at(785, 865);
    r.press(p);
    r.move(p + QPoint(20, 0));
    r.move(p + QPoint(24, 0));
    QCOMPARE(r.canvas->lastDirtyRects().size(), qsizetype(1));
    const QRect dirty = r.canvas->lastDirtyRects().first();
    QVERIFY2(dirty.width() < 120 && dirty.height() < 120,
             qPrintable(QString("%1x%2").arg(dirty.width()).arg(dirty.height())));
    r.release(p + QPoint(24, 0));
  }

  // A drag that snaps to another element and lets go again: at every step
  // the screen, built from the board's partial repaints only, shows what a
  // whole repaint draws (the snap lines and the other element's outline come
  // and go with it).
  // A code whose whole-dot bars reach far past its frame is repainted
  // wherever its bars go.
  void partialRepaintsMatchAWholeRepaint_data() {
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("overflowing");
    QTest::newRow("every set announced") << false << false;
    QTest::newRow("unchanged sets quiet") << true << false;
    QTest::newRow("Code 128 wider than its frame") << false << true;
  }
  void partialRepaintsMatchAWholeRepaint() {
    QFETCH(bool, quiet);
    QFETCH(bool, overflowing);
    Rig r;
    r.doc.quietWhenUnchanged = quiet;
    r.doc.add(RibbonType::shape, QRectF(800, 900, 80, 40));
    if (overflowing) {
      // 13 digits in a 2 mm frame: about 120 one-dot modules.
      const qint64 code = r.doc.add(RibbonType::barcode, QRectF(912, 995, 16, 30));
      BarcodeRibbonModel m = makeBarcodeModel();
      m.width = 2;
      m.content = QStringLiteral("1234567890123");
      r.doc.item(code).wrapper = ribbonTransformTool().getRibbonBaseModel(m);
    } else {
      r.doc.add(RibbonType::shape, QRectF(900, 1000, 40, 20));
    }
    BoardCanvas* canvas = r.canvas.get();
    // The label and its surroundings, clear of the rulers, which repaint on their own.
    const QRect area = canvas->toWidget(QRectF(700, 780, 520, 360)).toAlignedRect();
    QImage screen = canvas->grab(area).toImage();
    if (overflowing) {
      // The bars reach well past the 16-dot frame on both sides.
      const QRect band = canvas->toWidget(QRectF(850, 1000, 130, 20)).toAlignedRect().translated(-area.topLeft());
      const QRect ink = ztest::inkBounds(screen, band);
      QVERIFY2(ink.width() > 80, qPrintable(QString::number(ink.width())));
    }
    auto compose = [canvas, area, &screen] {
      QPainter p(&screen);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& dirty : canvas->lastDirtyRects()) {
        const QRect part = dirty.intersected(area);
        if (!part.isEmpty()) p.drawPixmap(part.topLeft() - area.topLeft(), canvas->grab(part));
      }
    };
    QObject listening;  // goes before the screen it paints into
    connect(&r.doc, &board::BoardDocument::changed, &listening, compose);
    int snapped = 0;
    auto shown = [&] {
      if (!canvas->snap().lines().isEmpty()) ++snapped;
      return screen == canvas->grab(area).toImage();
    };
    // Left past the other shape's right edge (it snaps and lets go), then away.
    const QPoint p = r.at(920, 1010);
    QPoint at = p;
    r.press(at);
    for (int i = 0; i < 40; ++i) {
      r.move(at += QPoint(-1, 0));
      QVERIFY2(shown(), qPrintable(QString("left, step %1").arg(i)));
    }
    for (int i = 0; i < 20; ++i) {
      r.move(at += QPoint(8, 3));
      QVERIFY2(shown(), qPrintable(QString("away, step %1").arg(i)));
    }
    r.release(at);
    compose();  // the end of the drag clears the lines without a document change
    QVERIFY(shown());
    QVERIFY(snapped > 0);
  }

  // Paper and background pictures named by a web address come later
  // through the picture cache; the board repaints whole when one arrives.
  void webPicturesArriveAndRepaint_data() {
    QTest::addColumn<bool>("paper");
    QTest::newRow("paper") << true;
    QTest::newRow("background") << false;
  }
  void webPicturesArriveAndRepaint() {
    QFETCH(bool, paper);
    QImage green(20, 12, QImage::Format_ARGB32);
    green.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    green.save(&buffer, "PNG");
    ztest::CloudDouble cloud;
    const QString name = paper ? "/paper.png" : "/background.png";
    cloud.on("GET", name, ztest::CloudReply::raw(png, 200, "image/png"));
    FixtureDocument doc;
    if (paper)
      doc.t_.bg = {cloud.baseUrl() + name};
    else
      doc.t_.bgColorImgStr = cloud.baseUrl() + name;
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    canvas.resize(1920, 1920);
    canvas.zoomTemplate(1);
    auto picture = [&] { return paper ? canvas.scene().paperPicture : canvas.scene().backgroundPicture; };
    QVERIFY(picture().isNull());
    QTRY_VERIFY(!picture().isNull());
    QCOMPARE(canvas.lastDirtyRects(), QList<QRect>{canvas.rect()});
    const QPoint middle = canvas.toWidget(QPointF(960, 960)).toPoint();
    QCOMPARE(canvas.grab().toImage().pixel(middle), qRgb(0, 255, 0));
  }

  void localPicturesStayInTheTemplateFolder() {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("tpl");
    const QString folder = dir.path() + "/tpl";
    QFile inside(folder + "/bg.png");
    QVERIFY(inside.open(QIODevice::WriteOnly));
    inside.close();
    QFile outside(dir.path() + "/secret.png");
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    QCOMPARE(board::resolveLocalPicture("bg.png", folder), QFileInfo(folder + "/bg.png").canonicalFilePath());
    QCOMPARE(board::resolveLocalPicture(folder + "/bg.png", folder), QFileInfo(folder + "/bg.png").canonicalFilePath());
    QVERIFY(!board::resolveLocalPicture("../secret.png", folder));
    QVERIFY(!board::resolveLocalPicture(dir.path() + "/secret.png", folder));
    QVERIFY(!board::resolveLocalPicture("/etc/passwd", folder));
    QVERIFY(!board::resolveLocalPicture("missing.png", folder));
  }
};

ZANTRO_TEST(BoardCanvasTest)
#include "test_board_canvas.moc"
