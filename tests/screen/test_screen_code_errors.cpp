// Codes in their error state on a real screen (xcb on the private Xvfb):
// the screen's own pixels over the editor's board show placeholder bars
// under the red mark that neither zxing-cpp nor zbarimg reads, and codes
// too small for their element carry the same mark. With ZANTRO_SHOT_DIR
// set, the screens are saved there.
#include "app/core/app_timer.h"
#include "app/l10n/global_messages.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/render/code_painters.h"
#include "edit_state/edit_state_fixture.h"
#include "support/code_grid.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

ZANTRO_TEST_ON_XVFB_SCREEN(ScreenCodeErrors)

namespace screencodes {

EditRibbonBaseModel codeElement(RibbonType kind, qint64 type, const QString& content, const QRectF& mm,
                                qint64 position) {
  EditRibbonBaseModel w = ztest::codeElement(kind, type, content, mm);
  w.position = position;
  return w;
}

QRectF errorBoxMm(RibbonType kind, qint64 type) {
  if (kind == RibbonType::barcode) return {10, 14, 40, 12};
  return type == 2 ? QRectF(7.5, 14, 45, 12) : QRectF(20, 10, 20, 20);
}

bool redMark(const QImage& img, const QRect& area) {
  const QRect a = area.intersected(img.rect());
  for (int y = a.top(); y <= a.bottom(); ++y)
    for (int x = a.left(); x <= a.right(); ++x) {
      const QRgb c = img.pixel(x, y);
      if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) return true;
    }
  return false;
}

}  // namespace screencodes

using namespace screencodes;

class ScreenCodeErrorsTest : public QObject {
  Q_OBJECT
  QTemporaryDir scratch_;
  std::unique_ptr<KeyboardListenerWidget> area_;

  // The editor with one board on `label`, shown on the screen.
  board::BoardCanvas* show(const TemplateModel& label) {
    EditGlobalScope& global = EditGlobalScope::instance();
    global.homeSize().update(QSizeF(1600, 1000));
    area_.reset(buildEditorArea(global));
    area_->resize(1600, 1000);
    area_->move(0, 0);
    editorBoards(global).addEditorModel(label);
    global.homeSwitch().showHome(false);
    area_->show();
    if (!QTest::qWaitForWindowExposed(area_.get())) return nullptr;
    auto* stack = area_->findChild<OpenBoardStack*>();
    return stack ? stack->pageOf(editorBoards(global).currentBoard())->canvas() : nullptr;
  }
  // The screen's pixels over the canvas, once what it shows is on screen.
  static QImage onScreen(board::BoardCanvas* canvas) {
    canvas->repaint();
    QCoreApplication::processEvents();
    QTest::qWait(50);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    return screen.copy(QRect(canvas->mapToGlobal(QPoint(0, 0)), canvas->size()));
  }
  static void keep(const QImage& shot, const QString& name) {
    const QString dir = qEnvironmentVariable("ZANTRO_SHOT_DIR");
    if (!dir.isEmpty()) shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
  }
  // The canvas widget rectangle of the element at `index` on the board.
  static QRect elementOnScreen(board::BoardCanvas* canvas, int index) {
    const render::LabelScene scene = canvas->scene();
    if (index >= scene.elements.size()) return {};
    return canvas->toWidget(scene.elements[index].geometry.getRect()).toAlignedRect();
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }
  void init() {
    AppTimer::instance().setVirtualClock(false);
    EditGlobalScope::resetForTests();
  }
  void cleanup() {
    area_.reset();
    EditGlobalScope::resetForTests();
  }

  // Every symbology in its error state on the board: bars and the mark on
  // the screen, nothing a reader takes for a code.
  void boardShowsNoReadableCode_data() {
    QTest::addColumn<int>("code");
    const QList<ztest::ErrorCode> codes = ztest::errorCodes();
    for (int i = 0; i < codes.size(); ++i) QTest::newRow(codes[i].name) << i;
  }
  void boardShowsNoReadableCode() {
    QFETCH(int, code);
    const ztest::ErrorCode c = ztest::errorCodes().at(code);
    board::BoardCanvas* canvas =
        show(estest::labelTemplate({codeElement(c.kind, c.type, c.content, errorBoxMm(c.kind, c.type), 0)}, 60, 40));
    QVERIFY(canvas);
    const QImage shot = onScreen(canvas);
    keep(shot, QStringLiteral("board-%1").arg(code));
    const QRect box = elementOnScreen(canvas, 0);
    QVERIFY(!box.isEmpty());
    QVERIFY(redMark(shot, box));
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) ink += qGray(shot.pixel(x, y)) < 64;
    QVERIFY2(ink > box.width() * box.height() / 6, qPrintable(QString::number(ink)));
    QCOMPARE(ztest::readersFind(shot, scratch_.path()), QStringList());
  }

  // A too-narrow Code 128 at the label's edge and a PDF417 too low for its
  // rows: each carries the mark on the screen, and the board's tooltip.
  void tooSmallCodesMarked() {
    board::BoardCanvas* canvas =
        show(estest::labelTemplate({codeElement(RibbonType::barcode, value(BarcodeEncodingType::code128),
                                                QStringLiteral("1234567890123"), QRectF(0.5, 4, 2, 10), 0),
                                    codeElement(RibbonType::qrcode, value(QrcodeEncodingType::pdf417),
                                                QString(1000, u'7'), QRectF(10, 26, 45, 1), 1)},
                                   60, 40));
    QVERIFY(canvas);
    const QImage shot = onScreen(canvas);
    keep(shot, QStringLiteral("too-small"));
    const render::LabelScene scene = canvas->scene();
    QCOMPARE(scene.elements.size(), qsizetype(2));
    for (int i = 0; i < 2; ++i) {
      QCOMPARE(render::codeTrouble(scene.elements[i], scene.printerDots), render::CodeTrouble::tooSmall);
      const QRect box = elementOnScreen(canvas, i);
      QRect centre(QPoint(), QSize(9, 9));
      centre.moveCenter(box.center());
      QVERIFY2(redMark(shot, centre), qPrintable(QString::number(i)));
    }
  }
};

ZANTRO_TEST(ScreenCodeErrorsTest)
#include "test_screen_code_errors.moc"
