// Elements stay inside the board's viewport on a real screen (xcb against
// the private Xvfb): the editor area with a label full of elements of every
// drawn kind, at the smallest and the largest zoom, in English and Arabic;
// everything the screen shows in the canvas outside its viewport (the
// rulers' strips, the bars) must be what it shows with the same label empty.
#include "app/core/app_timer.h"
#include "app/l10n/global_messages.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_viewport.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/open_boards.h"
#include "edit_state/edit_state_fixture.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenBoardViewport)

namespace boardviewport {

using estest::placed;

// A 60 x 40 mm label (480 x 320 dots) covered edge to edge with elements of
// every kind drawn on the board, some reaching past the label's edges.
QList<EditRibbonBaseModel> everyKind(bool arabic) {
  QList<EditRibbonBaseModel> out;
  qint64 pos = 0;
  TextRibbonModel text = makeTextModel();
  text.content = arabic ? QStringLiteral("نص عربي طويل جدا") : QStringLiteral("A long text line");
  text.fontSize = 6;
  out << placed(text, -30, -10, 260, 60, pos++);
  out << placed(makeSerialModel(), 240, -8, 200, 50, pos++);
  out << placed(makeTimeModel(), -20, 60, 220, 50, pos++);
  BarcodeRibbonModel bar = makeBarcodeModel();
  bar.content = QStringLiteral("1234567890123456789012345");
  out << placed(bar, 210, 60, 300, 80, pos++);
  out << placed(makeQrModel(), -10, 130, 110, 110, pos++);
  ShapeRibbonModel shape = makeShapeModel();
  out << placed(shape, 110, 140, 160, 100, pos++);
  out << placed(makeLineModel(), 280, 160, 240, 20, pos++);
  out << placed(makeTableModel(), -40, 240, 560, 100, pos++);
  return out;
}

// Where the viewport is not, in screen coordinates, inside the canvas (a
// child widget cannot paint past its own rectangle; the panels beside it
// show what the elements are, so they differ by right).
QRegion outsideViewport(QWidget*, board::BoardCanvas* canvas) {
  const QPoint at = canvas->mapToGlobal(QPoint(0, 0));
  return QRegion(QRect(at, canvas->size())) - board::boardElementViewport(*canvas).translated(at);
}

}  // namespace boardviewport

using namespace boardviewport;

class ScreenBoardViewportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(initializeMessages(QStringLiteral("en")));
    QVERIFY(initializeMessages(QStringLiteral("ar")));
  }
  void cleanup() {
    EditGlobalScope::resetForTests();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }

  void nothingPaintsOutsideTheViewport_data() {
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<bool>("largest");
    for (bool arabic : {false, true})
      for (bool largest : {false, true})
        QTest::addRow("%s, %s zoom", arabic ? "Arabic" : "English", largest ? "largest" : "smallest")
            << arabic << largest;
  }
  void nothingPaintsOutsideTheViewport() {
    QFETCH(bool, arabic);
    QFETCH(bool, largest);
    AppTimer::instance().setVirtualClock(false);
    if (arabic) {
      GlobalMessages::instance().setDefaultLocale(QStringLiteral("ar"));
      QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    // The same area, once with the label empty and once full.
    QImage shots[2];
    QRegion outside;
    for (int full = 0; full < 2; ++full) {
      EditGlobalScope::resetForTests();
      EditGlobalScope& global = EditGlobalScope::instance();
      global.homeSize().update(QSizeF(1600, 1000));
      std::unique_ptr<KeyboardListenerWidget> area(buildEditorArea(global));
      area->setWindowFlag(Qt::FramelessWindowHint);
      area->setGeometry(QRect(QPoint(40, 30), QSize(1600, 1000)));
      editorBoards(global).addEditorModel(
          estest::labelTemplate(full ? everyKind(arabic) : QList<EditRibbonBaseModel>{}, 60, 40));
      global.homeSwitch().showHome(false);
      area->show();
      QVERIFY(QTest::qWaitForWindowExposed(area.get()));
      auto* stack = area->findChild<OpenBoardStack*>();
      QVERIFY(stack);
      OpenBoard* board = editorBoards(global).currentBoard();
      QVERIFY(board);
      board::BoardCanvas* canvas = stack->pageOf(board)->canvas();
      QVERIFY(canvas);
      QTest::qWait(300);
      canvas->zoomTemplate(largest ? canvas->placement().zoom().maxZoom() : canvas->placement().zoom().minZoom());
      QTest::qWait(600);  // the texts' fits and the last repaints reach the screen
      if (full) QVERIFY(outside == outsideViewport(area.get(), canvas));
      outside = outsideViewport(area.get(), canvas);
      const QRect box(area->mapToGlobal(QPoint(0, 0)), area->size());
      shots[full] = area->screen()
                        ->grabWindow(0, box.x(), box.y(), box.width(), box.height())
                        .toImage()
                        .convertToFormat(QImage::Format_RGB32);
      if (qEnvironmentVariableIsSet("ZANTRO_SHOT_DIR"))
        shots[full].save(qEnvironmentVariable("ZANTRO_SHOT_DIR") +
                         QStringLiteral("/viewport-%1-%2.png")
                             .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'))
                             .arg(full));
      area.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(!outside.isEmpty());
    const QPoint origin(40, 30);
    int compared = 0, differing = 0;
    for (const QRect& r : outside) {
      const QRect local = r.translated(-origin) & shots[0].rect();
      for (int y = local.top(); y <= local.bottom(); ++y)
        for (int x = local.left(); x <= local.right(); ++x) {
          ++compared;
          const QRgb a = shots[0].pixel(x, y), b = shots[1].pixel(x, y);
          if (qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b)) > 24) ++differing;
        }
    }
    QVERIFY(compared > 0);
    QVERIFY2(differing == 0,
             qPrintable(QStringLiteral("%1 of %2 pixels outside the viewport changed").arg(differing).arg(compared)));
  }
};

ZANTRO_TEST(ScreenBoardViewportTest)
#include "test_screen_board_viewport.moc"
