#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/in_place_field.h"
#include "board_fixture.h"
#include "support/test_registry.h"

#include <QPlainTextEdit>
#include <QTest>

using board::BoardCanvas;
using board::ElementInputField;

class InPlaceFieldTest : public QObject {
  Q_OBJECT
 private slots:
  void pressOutsideFinishesOncePerChange() {
    FixtureDocument doc;
    const qint64 a = doc.add(RibbonType::text, QRectF(800, 900, 200, 60));
    BoardCanvas canvas(&doc, QSizeF(1920, 1920));
    canvas.resize(1920, 1920);
    canvas.zoomTemplate(1);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    TextEditingController controller("ab");
    QStringList done;
    int changes = 0;
    ElementInputField field(&canvas, a, &controller, [&](const QString&) { ++changes; },
                            [&](const QString& t) { done << t; });
    // The field covers the element's mapped box.
    QCOMPARE(field.box()->geometry(), canvas.toWidget(QRectF(800, 900, 200, 60)).toAlignedRect());
    field.box()->editor()->setFocus();
    QTest::keyClick(field.box()->editor(), Qt::Key_C);
    QVERIFY(changes > 0);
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
    QCOMPARE(plain.fontSizeDots(), 16.0);
    canvas.zoomTemplate(2);
    QCOMPARE(plain.fontSizeDots(), 8.0);  // the same size on the screen
    QCOMPARE(plain.box()->editor()->font().pixelSize(), 16);
    ElementInputField sized(&canvas, a, &controller, {}, {}, 20.0);
    QCOMPARE(sized.fontSizeDots(), 20.0);
    QCOMPARE(board::tableCellFontSize(30), 14.0);
    QCOMPARE(board::tableCellFontSize(9), 9.0);
  }
};

ZANTRO_TEST(InPlaceFieldTest)
#include "test_in_place_field.moc"
