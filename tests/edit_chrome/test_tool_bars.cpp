// The new-element toolbar and the bottom status bar, used with real clicks.
#include "app/controls/image_btn_widget.h"
#include "app/controls/slider_drop_widget.h"
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/pages/edit/chrome/bottom_tool_widget.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/template_settings.h"
#include "chrome_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

using namespace estest;
using namespace chtest;

namespace barstest {

// Answers the bar's questions about the view and notes what the bar asks for. zoomTemplate stores
// the wanted zoom without touching current, so zoom() keeps returning what the test set however
// often the slider moves.
struct ZoomView final : ChromeBoardView {
  double base = 1, current = 1;
  QList<double> zooms;
  // Counts the calls of setNewZoomAnPosition; the rotate test expects one for each turn.
  int refits = 0;
  double zoom() const override { return current; }
  double baseZoom() const override { return base; }
  void zoomTemplate(double z) override { zooms << z; }
  void autoFitSize() override {}
  void setNewZoomAnPosition() override { ++refits; }
  void canDrag(double) override {}
  bool isOpenAlign() const override { return true; }
  void openAlign(bool) override {}
  bool grid() const override { return false; }
  void setGrid(bool) override {}
};

// Reads an element's kind-specific fields back from its JSON text. Text that isn't a JSON object
// gives an empty object, so a missing field then reads as 0 or an empty string and shows up as a
// failed comparison.
QJsonObject modelOf(const RibbonElementPtr& v) {
  return QJsonDocument::fromJson(v->getRibbonModel().data.toUtf8()).object();
}

// An element's box in millimetres from the label's corner.
QRectF mmBox(OpenBoard& board, qint64 tag) {
  // Both rectangles are in board dots, so taking the label's corner off the element's corner
  // removes the label's own place on the board.
  const QRectF r = board.allRibbon()->getTapRibbon(tag)->location().state().getRect();
  const QPointF at = r.topLeft() - board.templateViewModel()->getLabelBgRect().topLeft();
  // Eight dots make a millimetre: a table 249.6 dots wide and 132.8 high comes back as 31.2 x
  // 16.6.
  return {at.x() / 8, at.y() / 8, r.width() / 8, r.height() / 8};
}

}  // namespace barstest

// Tests for the two bars, each on a board of its own. A test calls open() for the board, passes
// the bar it builds to show(), clicks in it, and reads the outcome from the board's elements,
// selection and undo record. Delayed effects are reached by moving clock_ forward by hand, which
// lets a test look just before and just after a deadline.
class ToolBarsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // The expected tooltips and labels are written in English, so the scope is given the English
  // catalog.
  ToolBarsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() { startScope(); }
  void cleanup() {
    // The bar was built on a board of this scope, so it goes before endScope(); flushDeletes()
    // then carries out deletions still waiting in the event queue.
    widget_.reset();
    flushDeletes();
    // Some tests register a RecordingPictures that is a local variable and has ended by now, so
    // the services must not keep its address for the next test.
    editorServices().setPictures(nullptr);
    endScope();
  }

  void newElementButtons() {
    OpenBoard& board = open({});
    auto* bar = show(EditorChromeParts::getNewRibbonToolWidget(board));
    // The checks below go by index, so they depend on findChildren returning the buttons in the
    // order they stand in the bar. The size is checked first because the loop reads neighbours by
    // index.
    const QList<ImageBtnWidget*> buttons = bar->findChildren<ImageBtnWidget*>();
    QCOMPARE(buttons.size(), 12);
    QStringList tips;
    // The first gap runs from the parent's top edge, the later ones from the button before.
    // QRect::bottom() is top + height - 1, which is why a further 1 comes off: a button at y 5
    // with height 40 has bottom 44, and the next at y 50 gives 50 - 44 - 1 = 5.
    for (int i = 0; i < buttons.size(); ++i) {
      tips << buttons[i]->tooltipText();
      // 5 pixels above every button, whatever the screen's scale.
      const int above = i == 0 ? buttons[i]->y() : buttons[i]->y() - buttons[i - 1]->geometry().bottom() - 1;
      QCOMPARE(above, 5);
    }
    QCOMPARE(tips, (QStringList{"Text", "Barcode", "QR Code", "Image", "Icon", "Border", "Time", "Serial Number",
                                "Line", "Shape", "Excel", "Table"}));
    // Each shows its kind's icon, and the icon is among the program's assets.
    QStringList icons;
    for (ImageBtnWidget* b : buttons) {
      QVERIFY2(QFile::exists(b->image()), qPrintable(b->image()));
      // Keeps the part after the last slash, so the comparison below doesn't depend on the folder
      // the assets lie in.
      icons << b->image().section(QLatin1Char('/'), -1);
    }
    QCOMPARE(icons, (QStringList{"editor_new_text@2x.png", "editor_new_barcode@2x.png", "editor_new_qrcode@2x.png",
                                 "editor_new_image@2x.png", "editor_new_icon@2x.png", "editor_new_frame@2x.png",
                                 "editor_new_time@2x.png", "editor_new_serial@2x.png", "editor_new_line@2x.png",
                                 "editor_new_shape@2x.png", "editor_new_excel@2x.png", "editor_new_table@2x.png"}));
  }

  // One click adds the kind's default element where its maker puts it,
  // selected 100 ms later, with one undo step that Undo takes back.
  void oneClickKinds_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QRectF>("box");  // mm from the label's corner
    QTest::newRow("text") << "eidtor_ribbonText" << 1 << QRectF(5, 5, 28, 4.4);
    QTest::newRow("barcode") << "eidtor_ribbonBarcode" << 2 << QRectF(0, 0, 20, 10);
    QTest::newRow("2-D code") << "eidtor_ribbonQRCode" << 3 << QRectF(5, 5, 10, 10);
    QTest::newRow("time") << "eidtor_ribbonTime" << 5 << QRectF(5, 5, 25, 4.4);
    QTest::newRow("serial") << "eidtor_ribbonSerial" << 11 << QRectF(2, 2, 30, 4.4);
    // A line's box is its thickness high: 1.25 mm, or 10 dots.
    QTest::newRow("line") << "eidtor_ribbonLine" << 10 << QRectF(5, 5, 20, 1.25);
    QTest::newRow("shape") << "eidtor_ribbonShape" << 9 << QRectF(2, 2, 10, 10);
    // A table is as large as its cells: 249.6 x 132.8 dots.
    QTest::newRow("table") << "eidtor_ribbonTable" << 8 << QRectF(1, 1, 31.2, 16.6);
  }
  void oneClickKinds() {
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QRectF, box);
    OpenBoard& board = open({});
    auto* bar = show(EditorChromeParts::getNewRibbonToolWidget(board));
    // The record need not be empty on a new board, so the steps are counted from here.
    const qsizetype steps = board.record()->state().size();
    // The time element takes its stamp from the real clock, not from clock_, so the click is
    // enclosed between two readings of the system time.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    click(child(bar, "new:" + key));
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    QCOMPARE(board.allRibbon()->state().size(), 1);
    const RibbonElementPtr added = board.allRibbon()->state().first();
    QCOMPARE(added->getRibbonModel().type, type);
    const QRectF got = barstest::mmBox(board, added->tag());
    // The sizes have been through dots and back, so they are compared with a small tolerance
    // instead of exactly.
    for (double d : {got.x() - box.x(), got.y() - box.y(), got.width() - box.width(), got.height() - box.height()})
      QVERIFY2(qAbs(d) < 1e-6,
               qPrintable(QStringLiteral("%1 %2 %3 %4").arg(got.x()).arg(got.y()).arg(got.width()).arg(got.height())));
    if (type == 5) {
      // Whole seconds since the epoch: ten digits.
      const qint64 stamp = qint64(barstest::modelOf(added).value("timestamp").toDouble());
      // This also fixes the unit: a stamp in milliseconds would be about a thousand times larger
      // than after and fail here.
      QVERIFY(stamp >= before && stamp <= after);
    }
    // A new text starts with the localized prompt as its content, not with an empty string.
    if (type == 1)
      QCOMPARE(barstest::modelOf(added).value("content").toString(), controlsMessage("Double_click_to_edit"));
    // The element is on the board at once but its selection is delayed: still none here, and the
    // new tag after 100 ms.
    QVERIFY(board.selection()->getTapRibbonsTags().isEmpty());
    clock_->advance(100);
    QCOMPARE(board.selection()->getTapRibbonsTags(), QList<qint64>{added->tag()});
    QCOMPARE(board.record()->state().size(), steps + 1);
    // true undoes and false redoes. One undo has to empty the board, which shows that adding and
    // selecting make up a single step.
    editorBoards().redoAndUndo(true);
    clock_->advance(50);
    QVERIFY(board.allRibbon()->state().isEmpty());
  }

  // Two clicks put two texts at exactly the same place, with consecutive tags. The selection moves
  // 100 ms after the second click: at 99 ms it is still the first text, and the one millisecond
  // more brings the second. Both clicks leave an undo step of their own.
  void twoTextClicks() {
    OpenBoard& board = open({});
    auto* bar = show(EditorChromeParts::getNewRibbonToolWidget(board));
    const qsizetype steps = board.record()->state().size();
    click(child(bar, "new:eidtor_ribbonText"));
    clock_->advance(100);
    click(child(bar, "new:eidtor_ribbonText"));
    clock_->advance(99);
    const RibbonList& all = board.allRibbon()->state();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all[1]->tag(), all[0]->tag() + 1);
    QCOMPARE(barstest::mmBox(board, all[0]->tag()), barstest::mmBox(board, all[1]->tag()));
    QCOMPARE(barstest::mmBox(board, all[1]->tag()).topLeft(), QPointF(5, 5));
    QCOMPARE(board.selection()->getTapRibbonsTags(), QList<qint64>{all[0]->tag()});
    clock_->advance(1);
    QCOMPARE(board.selection()->getTapRibbonsTags(), QList<qint64>{all[1]->tag()});
    QCOMPARE(board.record()->state().size(), steps + 2);
  }

  // Frame pictures take half the label's width in their own proportions;
  // the catalog's number goes into the model and the wrapper.
  void framesFromTheCatalog_data() {
    QTest::addColumn<double>("labelWidth");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSizeF>("frame");
    // Half of 40 mm is 20 mm, and 20 x 100 / 400 gives the height of 5 mm.
    QTest::newRow("400 x 100 on 40 mm") << 40.0 << QSize(400, 100) << QSizeF(20, 5);
    QTest::newRow("square on 60 mm") << 60.0 << QSize(50, 50) << QSizeF(30, 30);
    // A picture that reports no size has no proportions to keep, and a division by its width of 0
    // must not happen; the frame is then 20 wide to 9 high.
    QTest::newRow("no size: 20:9") << 40.0 << QSize(0, 0) << QSizeF(20, 9);
  }
  void framesFromTheCatalog() {
    QFETCH(double, labelWidth);
    QFETCH(QSize, picture);
    QFETCH(QSizeF, frame);
    RecordingPictures pictures;
    // Has to be in place before the click, which asks these services for a picture.
    editorServices().setPictures(&pictures);
    OpenBoard& board = open({}, labelWidth);
    auto* bar = show(EditorChromeParts::getNewRibbonToolWidget(board));
    click(child(bar, "new:eidtor_ribbonFrame"));
    QCOMPARE(pictures.calls, QStringList{"frame:P1"});
    // Plays the user's choice in the dialog: path, pixel size and the catalog's number, which must
    // arrive in isVip below.
    pictures.lastPick({QStringLiteral("frames/f1.png"), picture, 7});
    QCOMPARE(board.allRibbon()->state().size(), 1);
    const RibbonElementPtr added = board.allRibbon()->state().first();
    QCOMPARE(added->getRibbonModel().type, 4);
    QCOMPARE(added->getRibbonModel().isVip, 7);
    const QRectF box = barstest::mmBox(board, added->tag());
    QCOMPARE(box.topLeft(), QPointF(2, 2));
    QVERIFY2(qAbs(box.width() - frame.width()) < 1e-6 && qAbs(box.height() - frame.height()) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
  }

  void picturesFromDialogs_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("added");
    // In both image rows the picked picture is handed on in a newImage call and nothing reaches
    // the board yet; the clip art row puts its element on the board directly.
    QTest::newRow("local image") << "eidtor_ribbonImage"
                                 << "/pics/a.png" << QStringList{"image:lbl", "newImage:/pics/a.png:1"} << 0;
    QTest::newRow("web image") << "eidtor_ribbonImage" << "https://example.invalid/a.png"
                               << QStringList{"image:lbl", "newImage:https://example.invalid/a.png:0"} << 0;
    QTest::newRow("clip art") << "eidtor_ribbonMaterial" << "icons/star.png" << QStringList{"resource:P1"} << 1;
  }
  void picturesFromDialogs() {
    QFETCH(QString, key);
    QFETCH(QString, path);
    QFETCH(QStringList, calls);
    QFETCH(int, added);
    RecordingPictures pictures;
    editorServices().setPictures(&pictures);
    OpenBoard& board = open({});
    auto* bar = show(EditorChromeParts::getNewRibbonToolWidget(board));
    click(child(bar, "new:" + key));
    pictures.lastPick({path, QSize(10, 10), 3});
    QCOMPARE(pictures.calls, calls);
    QCOMPARE(board.allRibbon()->state().size(), added);
    if (added) {
      QCOMPARE(board.allRibbon()->state().first()->getRibbonModel().type, 6);
      QCOMPARE(board.allRibbon()->state().first()->getRibbonModel().isVip, 3);
      // The square picture becomes 20 x 20 mm, half the width of the 40 mm label, although it was
      // given as 10 x 10.
      QCOMPARE(barstest::mmBox(board, board.allRibbon()->state().first()->tag()), QRectF(2, 2, 20, 20));
    }
  }

  // Size, direction and the quarter turn, four times round.
  void rotateButtonTurnsTheLabel() {
    barstest::ZoomView view;
    OpenBoard& board = open({});
    // Sets a known start, since the expected list depends on it: rotation 0 reads as left here,
    // and the fourth turn comes back to it.
    EditTemplateSettings::updatePrintRotation(*board.templateViewModel(), 0);
    auto* bar = show(EditorChromeParts::getBottomToolWidget(board, &view));
    // Every turn swaps width and height, so the size repeats after two turns while the direction
    // needs four. The leading space belongs to the text.
    const QList<QPair<QString, PaperDirection>> expected{{" 30.0mm x 40.0mm", PaperDirection::up},
                                                         {" 40.0mm x 30.0mm", PaperDirection::right},
                                                         {" 30.0mm x 40.0mm", PaperDirection::down},
                                                         {" 40.0mm x 30.0mm", PaperDirection::left}};
    QCOMPARE(bar->sizeText(), QStringLiteral(" 40.0mm x 30.0mm"));
    QCOMPARE(bar->direction(), PaperDirection::left);
    QCOMPARE(child<TextLocalize>(bar, "sizeText")->shownText(), QStringLiteral("Template size: 40.0mm x 30.0mm"));
    const qsizetype steps = board.record()->state().size();
    for (const auto& [size, direction] : expected) {
      // Pending deletions run first and the button is then looked up anew, so a control that an
      // earlier turn replaced can't be clicked by mistake.
      flushDeletes();
      click(child(bar, "rotateTemplate"));
      QCOMPARE(bar->sizeText(), size);
      QCOMPARE(bar->direction(), direction);
    }
    QCOMPARE(view.refits, 4);
    QCOMPARE(board.record()->state().size(), steps);  // turning records nothing
  }

  // Elements keep their board place over a turn, also through undo and
  // redo of a later step.
  void undoAfterATurnLeavesElementsInPlace() {
    OpenBoard& board = open({textAt(10, 5, 8, 4, 0)});
    auto* bar = show(EditorChromeParts::getBottomToolWidget(board, nullptr));
    EditAllRibbon& list = *board.allRibbon();
    // Taken in board coordinates, not from the label's corner: the label changes shape under the
    // element, and the element must stay where it is.
    const QRectF before = list.getTapRibbon(0)->location().state().getRect();
    click(child(bar, "rotateTemplate"));
    QCOMPARE(list.getTapRibbon(0)->location().state().getRect(), before);
    // Moves the text 16 dots, or 2 mm, to the right as one undo step, recorded after the turn.
    editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(16); });
    clock_->advance(0);
    OpenBoardsViewModel& boards = editorBoards();
    boards.redoAndUndo(true);
    clock_->advance(50);
    // Undo must restore the place held before the drag, without mixing in the turn, which is no
    // step of its own.
    QCOMPARE(list.getTapRibbon(0)->location().state().getRect(), before);
    boards.redoAndUndo(false);
    clock_->advance(50);
    QCOMPARE(list.getTapRibbon(0)->location().state().getRect(), before.translated(16, 0));
  }

  void positionOfTheSelection_data() {
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<qint64>{} << "Position:0.0mm   0.0mm";
    // 81.2 / 8 is 10.15 mm, shown with one decimal as 10.2; 28 / 8 is exactly 3.5.
    QTest::newRow("81.2 dots in") << QList<qint64>{0} << "Position:10.2mm   3.5mm";
    // With several elements selected there is no single position to show, so the text reads as for
    // an empty selection.
    QTest::newRow("two") << QList<qint64>{0, 1} << "Position:0.0mm   0.0mm";
  }
  void positionOfTheSelection() {
    QFETCH(QList<qint64>, selected);
    QFETCH(QString, text);
    // textAt takes millimetres, so the dots are divided by 8 to place the element at a chosen
    // number of dots.
    OpenBoard& board = open({textAt(81.2 / 8, 28.0 / 8, 8, 4, 0), textAt(1, 1, 5, 3, 1)});
    auto* bar = show(EditorChromeParts::getBottomToolWidget(board, nullptr));
    selectTags(board, selected);
    flushDeletes();
    QCOMPARE(child<QLabel>(bar, "positionText")->text(), text);
    // Eight dots are one millimetre, so 10.15 becomes 11.15 and shows as 11.2, with no new
    // selection needed.
    if (selected.size() == 1) {
      // The text follows a drag.
      board.allRibbon()->getTapRibbon(0)->location().updateDX(8);
      QCOMPARE(child<QLabel>(bar, "positionText")->text(), QStringLiteral("Position:11.2mm   3.5mm"));
    }
  }

  void noTurnForColourPrinters() {
    ColourPrinters printers;
    EditGlobalScope::instance().setPrinterModels(&printers);
    TemplateModel t = labelTemplate({});
    // The device is set before the board is added, because the bar is built from that board;
    // open() has no parameter for it.
    t.device = QStringLiteral("C1");
    editorBoards().addEditorModel(t);
    auto* bar = show(EditorChromeParts::getBottomToolWidget(*editorBoards().currentBoard(), nullptr));
    QVERIFY(!child(bar, "rotateTemplate"));
    // The box around the button has to be missing too, or its room would remain between the
    // position text and the zoom box measured below.
    QVERIFY(!child(bar, "rotateBox"));
    // The zoom box follows the position text after the usual gap.
    QCOMPARE(child(bar, "zoomBox")->x() - child(bar, "positionText")->geometry().right() - 1, qRound(uiRatio(20)));
  }

  // The slider runs from 0.8 x the base zoom to the larger of 3 x base and
  // 3; dragging sets the zoom at once.
  void zoomSliderRange_data() {
    QTest::addColumn<double>("base");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // 0.8 x 0.5 is 0.4; 3 x 0.5 is only 1.5, so the fixed 3 is the upper end.
    QTest::newRow("base 0.5") << 0.5 << 0.4 << 3.0;
    // 0.8 x 2 is 1.6, and 3 x 2 = 6 is above 3.
    QTest::newRow("base 2") << 2.0 << 1.6 << 6.0;
  }
  void zoomSliderRange() {
    QFETCH(double, base);
    QFETCH(double, low);
    QFETCH(double, high);
    barstest::ZoomView view;
    view.base = base;
    view.current = base;
    OpenBoard& board = open({});
    auto* bar = show(EditorChromeParts::getBottomToolWidget(board, &view));
    SliderDropWidget* slider = bar->slider();
    QCOMPARE(slider->value(), base);
    const int y = slider->height() / 2;
    // Pressing the first pixel asks for the low end, moving to the last pixel for the high end.
    // The release must ask for nothing more, as exactly two zooms are expected.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(0, y));
    // Built by hand so that it carries the left button as held down, which makes it a drag;
    // QTest::mouseMove takes no button.
    QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() - 1, y),
                     slider->mapToGlobal(QPointF(slider->width() - 1, y)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, y));
    QCOMPARE(view.zooms.size(), 2);
    QVERIFY(qAbs(view.zooms[0] - low) < 1e-9);
    QVERIFY(qAbs(view.zooms[1] - high) < 1e-9);
  }

 private:
  // Opens a 30 mm high label as a new board and returns it, relying on the added board becoming
  // the current one. The fixed localUUID is what appears in the expected call "image:lbl".
  OpenBoard& open(const QList<EditRibbonBaseModel>& wrappers, double width = 40) {
    TemplateModel t = labelTemplate(wrappers, width, 30);
    t.localUUID = QStringLiteral("lbl");
    editorBoards().addEditorModel(t);
    return *editorBoards().currentBoard();
  }
  // Takes ownership of the bar, so a bar shown before is deleted, and waits for the window to be
  // exposed before clicks are sent.
  template <class W>
  W* show(W* w) {
    widget_.reset(w);
    // At least 200 x 200 and at most 1920 x 900, then widened to 1500: a hint of 60 x 700 ends as
    // 1500 x 700.
    w->resize(w->sizeHint().expandedTo(QSize(200, 200)).boundedTo(QSize(1920, 900)));
    if (w->width() < 1500) w->resize(1500, w->height());
    w->show();
    (void)QTest::qWaitForWindowExposed(w, ::ztest::kWaitMs);
    return w;
  }

  std::unique_ptr<QWidget> widget_;
};

ZANTRO_TEST(ToolBarsTest)
#include "test_tool_bars.moc"
