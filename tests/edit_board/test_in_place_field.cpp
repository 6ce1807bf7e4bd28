/*
 * Drives the editing fields placed over a board element, and the per-kind hooks of the board
 * canvas, with synthetic mouse and key input. Typing goes through a field into a shared text
 * controller, and callbacks gather what the field reports in local lists and counters. Sizes and
 * positions are given in board dots and checked against widget pixels through the canvas's own
 * mapping, at zoom 1 and 2. The hook test runs on a virtual clock, since a press is judged after a
 * delay that the test has to step through.
 */
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/in_place_field.h"
#include "board_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>
#include "app/controls/controlled_line_edit.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/board/element_hooks.h"

using board::BoardCanvas;
using board::ElementInputField;

// Each slot builds its own document and canvas, so the slots share no board state. A failed check
// returns from its slot at once, skipping the steps after it.
class InPlaceFieldTest : public QObject {
  Q_OBJECT
 private slots:
  // Counts finish reports: a press outside reports once for text changed since the last report, so
  // typing, two presses, typing and one more press give two reports, not three.
  void pressOutsideFinishesOncePerChange() {
    FixtureDocument doc;
    const qint64 a = doc.add(RibbonType::text, QRectF(800, 900, 200, 60));
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    canvas.resize(1920, 1920);
    canvas.zoomTemplate(1);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, ::ztest::kWaitMs));
    TextEditingController controller("ab");
    QStringList done;
    int changes = 0;
    ElementInputField field(
        &canvas, a, &controller, [&](const QString&) { ++changes; }, [&](const QString& t) { done << t; });
    // The field covers the element's mapped box.
    QCOMPARE(field.box()->geometry(), canvas.toWidget(QRectF(800, 900, 200, 60)).toAlignedRect());
    field.box()->editor()->setFocus();
    QTest::keyClick(field.box()->editor(), Qt::Key_C);
    QVERIFY(changes > 0);
    // The point (300, 300) lies clear of the element, which spans 800 to 1000 across and 900 to
    // 960 down.
    const QPoint outside = canvas.toWidget(QPointF(300, 300)).toPoint();
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, outside);
    QCOMPARE(done.size(), 1);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, outside);
    QCOMPARE(done.size(), 1);  // nothing changed since
    field.box()->editor()->setFocus();
    QTest::keyClick(field.box()->editor(), Qt::Key_D);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, outside);
    QCOMPARE(done.size(), 2);
    QCOMPARE(done.last(), controller.text());
  }

  void sizesInBoardDots() {
    FixtureDocument doc;
    const qint64 a = doc.add(RibbonType::barcode, QRectF(800, 900, 200, 60));
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    TextEditingController controller;
    canvas.zoomTemplate(1);
    ElementInputField plain(&canvas, a, &controller, {}, {});
    // With no size passed, the font is 16 screen pixels divided by the zoom: 16 / 1 = 16 dots
    // here, 16 / 2 = 8 below.
    QCOMPARE(plain.fontSizeDots(), 16.0);
    canvas.zoomTemplate(2);
    QCOMPARE(plain.fontSizeDots(), 8.0);  // the same size on the screen
    QCOMPARE(plain.box()->editor()->font().pixelSize(), 16);
    // A size passed in is already in dots, so zoom 2 leaves it at 20 instead of halving it.
    ElementInputField sized(&canvas, a, &controller, {}, {}, 20.0);
    QCOMPARE(sized.fontSizeDots(), 20.0);
    // The row height caps the font, up to 14 dots: 30 gives 14, while 9 stays 9.
    QCOMPARE(board::tableCellFontSize(30), 14.0);
    QCOMPARE(board::tableCellFontSize(9), 9.0);
  }

  void tableCellField() {
    FixtureDocument doc;
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    canvas.resize(1920, 1920);
    canvas.zoomTemplate(1);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas, ::ztest::kWaitMs));
    TextEditingController controller("a");
    QStringList changed, done, lost;
    board::TableCellInputField cell(
        &canvas, &controller, [&](const QString& t) { changed << t; }, [&](const QString& t) { done << t; },
        [&](const QString& t) { lost << t; }, 30);
    QCOMPARE(cell.fontSizeDots(), 14.0);  // never larger than 14 dots
    cell.placeAt(QRectF(820, 910, 60, 20));
    QCOMPARE(cell.field()->pos(), canvas.toWidget(QPointF(820, 910)).toPoint());
    canvas.zoomTemplate(2);  // follows the zoom: same cell, same dots
    QCOMPARE(cell.field()->pos(), canvas.toWidget(QPointF(820, 910)).toPoint());
    // The size in dots is fixed, so the pixels grow with the zoom: 14 * 2 = 28.
    QCOMPARE(cell.field()->input()->font().pixelSize(), 28);
    // Focus may arrive through the event loop, so this polls before any key is sent.
    QTRY_VERIFY(cell.field()->input()->hasFocus());
    QTest::keyClick(cell.field()->input(), Qt::Key_B);
    QCOMPARE(changed, QStringList{"ab"});
    QTest::keyClick(cell.field()->input(), Qt::Key_Return);
    QCOMPARE(done, QStringList{"ab"});
    canvas.setFocus();
    // Losing the focus reports the text through its own callback, even though Return has already
    // reported the same text as done.
    QTRY_COMPARE(lost, QStringList{"ab"});
  }

  void kindHooksSeeTapsDragEndsAndInPlaceEditing() {
    AppTimer::instance().setVirtualClock(true);
    // A failed check leaves the function early; the guard still puts the real clock back for the
    // tests that follow.
    const auto realClock = qScopeGuard([] { AppTimer::instance().setVirtualClock(false); });
    FixtureDocument doc;
    const qint64 t = doc.add(RibbonType::table, QRectF(800, 900, 200, 60));
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    canvas.resize(1920, 1920);
    canvas.zoomTemplate(1);
    QList<QPointF> taps;
    QList<int> ends;  // the recorded steps at each drag end
    int made = 0;
    board::setElementHooks(RibbonType::table, {.onTapSelf =
                                                   [&](BoardCanvas&, qint64 tag, const QPointF& local) {
                                                     if (tag == t) taps << local;
                                                   },
                                               .onPanEnd = [&](BoardCanvas&, qint64) { ends << doc.records; },
                                               .inPlaceEditor = [&](BoardCanvas& c, qint64) -> QObject* {
                                                 ++made;
                                                 return new QObject(&c);
                                               },
                                               .elementView = {}});
    auto at = [&](double x, double y) { return canvas.toWidget(QPointF(x, y)).toPoint(); };
    QTest::mousePress(&canvas, Qt::LeftButton, {}, at(850, 920));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(850, 920));
    // The release alone doesn't settle a tap. The clock has to pass the decision delay first, and
    // stepping it by hand avoids a real wait.
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QVERIFY(taps.isEmpty());  // the first press only selects
    QTest::mousePress(&canvas, Qt::LeftButton, {}, at(850, 920));
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(850, 920));
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QCOMPARE(taps.size(), 1);
    const double m = kBoardPointsize() / canvas.zoom();
    // The hook's point is relative to the element, shifted by half of m: 850 - 800 = 50 and 920 -
    // 900 = 20, each plus m / 2. The tolerance of one dot absorbs the rounding to whole pixels.
    QVERIFY(qAbs(taps[0].x() - (50 + m / 2)) < 1 && qAbs(taps[0].y() - (20 + m / 2)) < 1);
    // A drag ends with its undo step, then the kind's hook.
    QTest::mousePress(&canvas, Qt::LeftButton, {}, at(850, 920));
    for (int i = 1; i <= 3; ++i) {
      // The move is built by hand to carry the left button as held, with no button as its cause,
      // which is how Qt describes a drag.
      QMouseEvent e(QEvent::MouseMove, QPointF(at(850 + 10 * i, 920)),
                    canvas.mapToGlobal(QPointF(at(850 + 10 * i, 920))), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(&canvas, &e);
    }
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(880, 920));
    // One entry means the hook ran once; its value 1 means the undo step was already recorded by
    // then. The opposite order would give 0.
    QCOMPARE(ends, QList<int>{1});
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    // The in-place editor lives while the element's flag is on.
    doc.setInPlaceEditing({}, {t});
    QCOMPARE(made, 1);
    QPointer<QObject> editor = canvas.inPlaceEditor(t);
    QVERIFY(editor);
    // Setting the same flag again must keep the existing editor, so the factory count stays at 1.
    doc.setInPlaceEditing({}, {t});
    QCOMPARE(made, 1);
    doc.setInPlaceEditing({}, {});
    QVERIFY(!canvas.inPlaceEditor(t));
    // The canvas forgets the editor at once, but the object itself may be destroyed later, so the
    // guarded pointer is polled until it turns null.
    QTRY_VERIFY(!editor);
    board::setElementHooks(RibbonType::table, {});
  }
};

// The class has Q_OBJECT inside a .cpp, so its generated .moc must be included after the class
// definition.
ZANTRO_TEST(InPlaceFieldTest)
#include "test_in_place_field.moc"
