// Text-like elements on a real board: the steps that follow a shown
// element on the virtual clock, and typing on the board with real keys.
#include "app/core/key_value_store.h"
#include "app/core/screen_manage.h"
#include "app/model/table/text_sticker_item.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/in_place_field.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/text/font_view_models.h"
#include "app/pages/edit/elements/text/text_board_views.h"
#include "app/pages/edit/elements/text/text_panels.h"
#include "app/pages/edit/elements/text/text_view_models.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/render/board_geometry.h"
#include "app/render/text_painters.h"
#include "edit_state/edit_state_fixture.h"
#include "platform/zip/gzip.h"
#include "support/cloud_double.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace estest;
using board::BoardCanvas;

namespace {

EditRibbonBaseModel boardText(const QString& content, qint64 dir, double wMm, double hMm, double fontSize = 3) {
  TextRibbonModel m = makeTextModel();
  m.x = 4;
  m.y = 4;
  m.width = wMm;
  m.height = hMm;
  m.fontSize = fontSize;
  m.textDir = dir;
  m.angle = 180;
  m.content = content;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = 0;
  return w;
}

// A wrapper of the kind's new element in a font of that name.
EditRibbonBaseModel boardInFont(const QString& kind, const QString& font) {
  EditRibbonBaseModel w;
  if (kind == QLatin1String("time")) {
    TimeRibbonModel m = makeTimeModel();
    m.x = m.y = 4;
    m.font = font;
    w = ribbonTransformTool().getRibbonBaseModel(m);
  } else if (kind == QLatin1String("serial")) {
    SerialRibbonModel m = makeSerialModel();
    m.x = m.y = 4;
    m.font = font;
    w = ribbonTransformTool().getRibbonBaseModel(m);
  } else {
    TextRibbonModel m = makeTextModel();
    m.x = m.y = 4;
    m.width = 40;
    m.height = 8;
    m.content = QStringLiteral("iiiii MMMMM");
    m.font = font;
    w = ribbonTransformTool().getRibbonBaseModel(m);
  }
  w.position = 0;
  return w;
}

struct BoardFontsStore final : KeyValueStore {
  QMap<QString, QString> values;
  bool hasValue(const QString& key) const override { return values.contains(key); }
  QString getValue(const QString& key) const override { return values.value(key); }
  void addKeyValue(const QString& key, const QString& value) override { values.insert(key, value); }
};

// Counts the paints of a widget.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    paints += e->type() == QEvent::Paint;
    return false;
  }
};

// The editor area with one label open on its board.
struct OpenText {
  EditGlobalScope& global = EditGlobalScope::instance();
  std::unique_ptr<KeyboardListenerWidget> area;

  explicit OpenText(const EditRibbonBaseModel& wrapper) {
    global.homeSize().update(QSizeF(1600, 1000));
    area.reset(buildEditorArea(global));
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(labelTemplate({wrapper}, 80, 50));
    global.homeSwitch().showHome(false);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs);
  }
  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  BoardCanvas* canvas() const { return area->findChild<OpenBoardStack*>()->pageOf(&board())->canvas(); }
  RibbonElementPtr element() const { return board().allRibbon()->state().front(); }
  std::shared_ptr<EditTextLikeViewModel> vm() const { return textLikeViewModel(board().scope(), element()); }
  EditRibbonLocationModel geometry() const { return element()->location().state(); }
  qsizetype steps() const { return board().allRibbon()->recordProvider().state().size(); }
  void advance(qint64 ms) const {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
  }
  QPoint centre() const { return canvas()->toWidget(geometry().getRect().center()).toPoint(); }
  void doubleTap(QPoint p) const {
    for (int i = 0; i < 2; ++i) {
      QTest::mousePress(canvas(), Qt::LeftButton, {}, p);
      QTest::mouseRelease(canvas(), Qt::LeftButton, {}, p);
    }
    advance(BoardCanvas::kPressDecisionMs);
  }
};

}  // namespace

class TextBoardTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // A straight text shown with a height that is not its text's: linked to
  // its geometry 100 ms after it is drawn (a width change then refits the
  // height at once), its size checked at 300 ms.
  void firstDrawingSteps() {
    OpenText o(boardText(QStringLiteral("one line"), 0, 30, 20));
    QVERIFY(o.canvas()->elementView(o.element()->tag()));
    const double stored = o.geometry().height;
    o.advance(99);
    const double narrower = o.geometry().width - 40;
    o.element()->location().updateW(narrower);
    QCOMPARE(o.geometry().height, stored);  // nobody follows the geometry yet
    o.advance(100);
    o.element()->location().updateW(narrower - 40);
    QCOMPARE(o.geometry().height, o.vm()->fitSize(narrower - 40).height());
    o.element()->location().updateH(stored);
    QCOMPARE(o.geometry().height, o.vm()->fitSize(narrower - 40).height());  // set back
  }

  // A font asked for while its text is on the board (as opening a template
  // does, without waiting for the file): when the file has arrived the
  // board draws again, now in that font; a text in another font does not
  // make it redraw.
  void fontArrivesAndRedraws_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("inThatFont");
    QTest::newRow("text") << "text" << true;
    QTest::newRow("date and time") << "time" << true;
    QTest::newRow("serial number") << "serial" << true;
    QTest::newRow("a text in another font") << "text" << false;
  }
  void fontArrivesAndRedraws() {
    QFETCH(QString, kind);
    QFETCH(bool, inThatFont);
    QFile mono(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"));
    QVERIFY(mono.open(QIODevice::ReadOnly));
    const QString family = QStringLiteral("Arriving Mono %1 %2").arg(kind).arg(inThatFont);
    const QString address = QStringLiteral("/fonts/%1-%2.gz").arg(kind).arg(inThatFont);
    QTemporaryDir dir;
    ztest::CloudDouble cloud;
    const nlohmann::ordered_json found = {{"name", family.toStdString()},
                                          {"attachmentUrl", (cloud.baseUrl() + address).toStdString()}};
    cloud.on("GET", "/api/fontVip/getFontInfoByName", ztest::CloudReply::envelope(200, {}, found));
    cloud.on("GET", address, ztest::CloudReply::raw(platform::zip::gzip(mono.readAll())).after(300));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    BoardFontsStore store;
    FontDownViewModel downloads(nullptr, &net, &store, dir.filePath(QStringLiteral("Font")));
    setTextBoardFontDownloads(&downloads);
    {
      OpenText o(boardInFont(kind, inThatFont ? family : QStringLiteral("Other Face")));
      FontModel wanted;
      wanted.name = family;
      ztest::runTask(downloads.downFont(wanted));
      QVERIFY(downloads.isDownLoading(family));
      o.advance(400);
      QTest::qWait(50);
      const QImage before = o.canvas()->grab().toImage();
      PaintCounter counter;
      o.canvas()->installEventFilter(&counter);
      QTRY_VERIFY(downloads.registered().contains(family));
      if (inThatFont) {
        QTRY_VERIFY(counter.paints > 0);
        QVERIFY(o.canvas()->grab().toImage() != before);
      } else {
        QTest::qWait(200);
        QCOMPARE(counter.paints, 0);
      }
    }
    setTextBoardFontDownloads(nullptr);
  }

  // The board repaints its unchanged texts from the pixels kept at the last
  // paint, and shows on its window just what drawing them shows.
  void repaintsFromKeptPictures() {
    SerialRibbonModel serial = makeSerialModel();
    serial.x = 4, serial.y = 20;
    TimeRibbonModel date = makeTimeModel();
    date.x = 4, date.y = 32;
    date.timestamp = 1700000000;
    EditRibbonBaseModel serialWrapper = ribbonTransformTool().getRibbonBaseModel(serial);
    EditRibbonBaseModel dateWrapper = ribbonTransformTool().getRibbonBaseModel(date);
    serialWrapper.position = 1, dateWrapper.position = 2;
    EditGlobalScope& global = EditGlobalScope::instance();
    global.homeSize().update(QSizeF(1600, 1000));
    std::unique_ptr<KeyboardListenerWidget> area(buildEditorArea(global));
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(
        labelTemplate({boardText(QStringLiteral("kept on the board"), 0, 40, 8), serialWrapper, dateWrapper}, 80, 50));
    global.homeSwitch().showHome(false);
    area->show();
    QVERIFY(QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs));
    BoardCanvas* canvas = area->findChild<OpenBoardStack*>()->pageOf(editorBoards(global).currentBoard())->canvas();
    const auto shown = [&] {
      canvas->repaint();
      return area->screen()->grabWindow(area->winId()).toImage();
    };
    (void)shown();
    render::textScreenPictures().resetCounts();
    const QImage kept = shown();
    QCOMPARE(render::textScreenPictures().counts().hits, 3);
    QCOMPARE(render::textScreenPictures().counts().misses, 0);
    render::setScreenPicturesEnabled(false);
    const QImage drawn = shown();
    render::setScreenPicturesEnabled(true);
    int dark = 0;
    for (int y = 0; y < kept.height(); y += 2)
      for (int x = 0; x < kept.width(); x += 2) dark += qGray(kept.pixel(x, y)) < 96;
    QVERIFY(dark > 100);
    QCOMPARE(kept, drawn);
    if (const QString dir = qEnvironmentVariable("ZANTRO_TEXT_SHOTS"); !dir.isEmpty()) {
      QDir().mkpath(dir);
      QVERIFY(kept.save(dir + QStringLiteral("/board-kept-pictures.png")));
    }
  }

  void sizeCheckedAt300() {
    OpenText o(boardText(QStringLiteral("one line"), 0, 30, 20));
    const double stored = o.geometry().height;
    o.advance(299);
    QCOMPARE(o.geometry().height, stored);
    o.advance(1);
    QVERIFY(o.geometry().height < stored);
    QCOMPARE(o.geometry().height, o.vm()->fitSize(o.geometry().width).height());
  }

  // A straight text resized by its right handle and undone with Ctrl+Z:
  // the fitting view refits the height at every step of the drag, inside
  // the gesture's one undo step, and the undo brings back the geometry the
  // element had before the drag, however the new width wrapped the text.
  void rightHandleResizeUndoes_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<int>("dx");
    QTest::addColumn<bool>("linesChange");
    QTest::newRow("one line, wider") << "t" << 12.0 << 40 << false;
    QTest::newRow("wrapped, wider: fewer lines") << "one two three four five" << 14.0 << 160 << true;
    QTest::newRow("one line, narrower: wraps") << "one two three four five" << 40.0 << -250 << true;
  }
  void rightHandleResizeUndoes() {
    QFETCH(QString, content);
    QFETCH(double, widthMm);
    QFETCH(int, dx);
    QFETCH(bool, linesChange);
    OpenText o(boardText(content, 0, widthMm, 4));
    o.advance(400);  // linked and checked: the height is the text's
    const EditRibbonLocationModel before = o.geometry();
    QCOMPARE(before.height, o.vm()->fitSize(before.width).height());
    const QString storedBefore = o.element()->getRibbonModel().data;
    const qsizetype steps = o.steps();
    const auto zoom = o.canvas()->zoom();
    const QRectF frame = render::frameBox(before.getRect(), zoom, kBoardPointsize(), false, {}, 0);
    const QPoint from =
        o.canvas()
            ->toWidget(render::handleRect(render::Handle::right, frame, zoom, kBoardPointsize()).center())
            .toPoint();
    QTest::mouseClick(o.canvas(), Qt::LeftButton, {}, o.centre());
    o.advance(BoardCanvas::kPressDecisionMs);
    QTest::mousePress(o.canvas(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
      const QPoint at = from + QPoint(dx * i / 4, 6 * i);
      QMouseEvent move(QEvent::MouseMove, QPointF(at), o.canvas()->mapToGlobal(QPointF(at)), Qt::NoButton,
                       Qt::LeftButton, {});
      QApplication::sendEvent(o.canvas(), &move);
    }
    QTest::mouseRelease(o.canvas(), Qt::LeftButton, {}, from + QPoint(dx, 24));
    o.advance(400);
    const EditRibbonLocationModel after = o.geometry();
    QVERIFY(dx > 0 ? after.width > before.width : after.width < before.width);
    QCOMPARE(after.height, o.vm()->fitSize(after.width).height());
    QCOMPARE(after.height != before.height, linesChange);
    QCOMPARE(o.steps(), steps + 1);  // the refits made no step of their own
    const QString storedAfter = o.element()->getRibbonModel().data;
    QCOMPARE(o.board().allRibbon()->recordProvider().state().last()->allModels.first().data, storedAfter);

    QTest::keyClick(o.area.get(), Qt::Key_Z, Qt::ControlModifier);
    o.advance(400);
    QCOMPARE(o.element()->getRibbonModel().data, storedBefore);
    QCOMPARE(o.geometry().getRect(), before.getRect());
    QCOMPARE(o.steps(), steps + 1);
    QTest::keyClick(o.area.get(), Qt::Key_Y, Qt::ControlModifier);
    o.advance(400);
    QCOMPARE(o.element()->getRibbonModel().data, storedAfter);
  }

  // A font size changed as the panel changes it (the model, the refit, one
  // step): undo gives back the box the text had, redo the refitted one.
  void fontSizeUndoesWithItsBox_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("one line, larger") << "t" << 30.0 << 3.0 << 6.0;
    QTest::newRow("one line, smaller") << "t" << 30.0 << 6.0 << 3.0;
    QTest::newRow("wrapped, larger") << "one two three four five" << 14.0 << 3.0 << 5.0;
  }
  void fontSizeUndoesWithItsBox() {
    QFETCH(QString, content);
    QFETCH(double, widthMm);
    QFETCH(double, from);
    QFETCH(double, to);
    OpenText o(boardText(content, 0, widthMm, 4, from));
    o.advance(400);  // linked and checked: the height is the text's
    const EditRibbonLocationModel before = o.geometry();
    QCOMPARE(before.height, o.vm()->fitSize(before.width).height());
    const QString storedBefore = o.element()->getRibbonModel().data;
    std::shared_ptr<EditTextLikeViewModel> vm = o.vm();
    {
      const EditTransaction step(o.board().allRibbon());
      vm->updateFontSize(to);
      updateSizeAfterChangeContent(*vm, o.geometry());
    }
    o.advance(400);
    const EditRibbonLocationModel after = o.geometry();
    QVERIFY(to > from ? after.height > before.height : after.height < before.height);
    const QString storedAfter = o.element()->getRibbonModel().data;

    QTest::keyClick(o.area.get(), Qt::Key_Z, Qt::ControlModifier);
    o.advance(400);
    QCOMPARE(o.element()->getRibbonModel().data, storedBefore);
    QCOMPARE(o.geometry().getRect(), before.getRect());
    QTest::keyClick(o.area.get(), Qt::Key_Y, Qt::ControlModifier);
    o.advance(400);
    QCOMPARE(o.element()->getRibbonModel().data, storedAfter);
    QCOMPARE(o.geometry().getRect(), after.getRect());
  }

  // An arc text gets the rectangle of its arc 200 ms after it is first drawn.
  void arcRectangleAt200() {
    OpenText o(boardText(QStringLiteral("ARCHED"), 2, 30, 30));
    o.advance(199);
    QVERIFY(o.element()->location().circularRect.isEmpty());
    o.advance(1);
    const QRectF arc = o.element()->location().circularRect;
    QVERIFY(!arc.isEmpty());
    QCOMPARE(arc, o.vm()->arcTextRect(QStringLiteral("ARCHED")));
  }

  // Vertical text fits its width once each time it turns vertical: 100 ms
  // after the drawing, measured after the next frame.
  void verticalFitsEachTimeItTurns() {
    OpenText o(boardText(QStringLiteral("中文"), 1, 30, 30));
    o.advance(100 + 16);
    const double column = o.vm()->verticalBlock().size.width();
    QVERIFY(column > 0 && column < 30 * 8);
    QCOMPARE(o.geometry().width, column);
    o.vm()->updateTextDir(value(TextDirectionAlignmentType::normal));
    o.advance(400);
    o.element()->location().updateW(300);
    o.vm()->updateTextDir(value(TextDirectionAlignmentType::ver));
    o.advance(99);
    QCOMPARE(o.geometry().width, 300.0);
    o.advance(1 + 16);
    // The straight text's height is the columns' height now.
    QCOMPARE(o.geometry().width, o.vm()->verticalBlock().size.width());
    QVERIFY(o.geometry().width < 300);
  }

  // Typing on the board: the field's text size follows the element's, the
  // element grows at every key, Delete edits only the text, and leaving
  // the field records one step at once. A bound text gets no field.
  void typingOnTheBoard() {
    OpenText o(boardText(QStringLiteral("a"), 0, 20, 4, 4));
    o.advance(400);
    const qsizetype steps = o.steps();
    o.doubleTap(o.centre());
    QVERIFY(o.element()->doubleTap().state());
    auto* field = qobject_cast<board::ElementInputField*>(o.canvas()->inPlaceEditor(o.element()->tag()));
    QVERIFY(field && field->box());
    QCOMPARE(field->fontSizeDots(), 4 * 0.7 * 7.9921259842519685);
    QCOMPARE(inPlaceFontSizeDots(4), field->fontSizeDots());
    QPlainTextEdit* editor = field->box()->editor();
    o.area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(o.area.get(), ::ztest::kWaitMs));
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTRY_VERIFY(editor->hasFocus());
    editor->moveCursor(QTextCursor::End);
    double height = o.geometry().height;
    int grew = 0;
    for (const char* word : {" long", " words", " wrap", " onto", " more", " lines"}) {
      QTest::keyClicks(editor, QString::fromLatin1(word));
      const double now = o.geometry().height;
      QCOMPARE(now, o.vm()->fitSize(o.geometry().width).height());
      grew += now > height;
      height = now;
    }
    QVERIFY2(grew >= 2, qPrintable(QString::number(grew)));
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    o.advance(300);
    QCOMPARE(o.board().allRibbon()->state().size(), qsizetype(1));
    QCOMPARE(textRibbonModelFromJson(o.element()->getRibbonModel().data).content,
             QStringLiteral(" long words wrap onto more lines"));
    QCOMPARE(o.steps(), steps);
    // A press on the empty board ends the input: one step, right then.
    const QPoint empty = o.canvas()->toWidget(o.geometry().getRect().bottomRight() + QPointF(80, 80)).toPoint();
    QTest::mousePress(o.canvas(), Qt::LeftButton, {}, empty);
    o.advance(0);
    QCOMPARE(o.steps(), steps + 1);
    QTest::mouseRelease(o.canvas(), Qt::LeftButton, {}, empty);
    o.advance(BoardCanvas::kPressDecisionMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!o.canvas()->inPlaceEditor(o.element()->tag()));
    QCOMPARE(o.steps(), steps + 1);
  }

  void boundTextHasNoField() {
    TextRibbonModel m = textRibbonModelFromJson(boardText(QStringLiteral("name"), 0, 20, 4).data);
    m.excelFileName = QStringLiteral("names.xlsx");
    m.excelColumnName = QStringLiteral("A");
    EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
    w.position = 0;
    OpenText o(w);
    o.advance(400);
    o.doubleTap(o.centre());
    QVERIFY(!o.canvas()->inPlaceEditor(o.element()->tag()));
  }
};

ZANTRO_TEST(TextBoardTest)
#include "test_text_board.moc"
