// The board on a real document: the editing state's element list,
// selection and undo behind the canvas, pages made and dropped with the
// open-board list, keys and wheel through the editor's shortcut listener.
#include "app/l10n/message_lookup.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/editor/state_board_document.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/excel_binding.h"
#include "app/render/image_tool.h"
#include "app/render/label_renderer.h"
#include "edit_state/edit_state_fixture.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

using namespace estest;
using board::BoardCanvas;

namespace bctest {

// The editor area over the open-board list, with one template open and
// shown, 1600 x 1000 like a page of that window.
struct Opened {
  // A reference to the one shared instance, so the home size, the open boards and the keyboard
  // state set here live outside this struct.
  EditGlobalScope& global = EditGlobalScope::instance();
  std::unique_ptr<KeyboardListenerWidget> area;
  // Found in the widget tree of area and not owned here, so it must not be used once area is gone.
  OpenBoardStack* stack = nullptr;

  // The window size is set before the editor area is built, and the stack is looked up before the
  // template is added, so the board's page appears in an area that already exists. The binding is
  // taken by value, which leaves the caller's own object intact for later comparison.
  explicit Opened(const TemplateModel& t, std::optional<ExcelRibbonModel> binding = std::nullopt) {
    global.homeSize().update(QSizeF(1600, 1000));
    area.reset(buildEditorArea(global));
    stack = area->findChild<OpenBoardStack*>();
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(t, std::move(binding));
    global.homeSwitch().showHome(false);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs);
  }
  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  // Dereferences the current board without a check, so at least one board has to be open.
  EditAllRibbon& list() const { return *board().allRibbon(); }
  BoardCanvas* canvas() const { return stack->pageOf(&board())->canvas(); }
  // The tests also use this to ask whether a tag is still in the list: the pointer is null after a
  // delete and set again after the undo.
  RibbonElementPtr element(qint64 tag) const { return list().getTapRibbon(tag); }
  // The centre is mapped from board to widget coordinates on each call, so call it again after the
  // element has moved or the zoom has changed.
  QPoint at(const RibbonElementPtr& e) const {
    return canvas()->toWidget(e->location().state().getRect().center()).toPoint();
  }
  void press(QPoint p, Qt::KeyboardModifiers m = {}) const { QTest::mousePress(canvas(), Qt::LeftButton, m, p); }
  void release(QPoint p, Qt::KeyboardModifiers m = {}) const { QTest::mouseRelease(canvas(), Qt::LeftButton, m, p); }
  void move(QPoint p) const {
    // A drag in Qt's terms: no button changed with this event, but the left one is still held.
    // sendEvent delivers it before returning.
    QMouseEvent e(QEvent::MouseMove, QPointF(p), canvas()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(canvas(), &e);
  }
  // Runs out the press decision time, so the next tap counts as a new single press. A double press
  // has to be built from press and release without this wait.
  void tap(QPoint p, Qt::KeyboardModifiers m = {}) const {
    press(p, m);
    release(p, m);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
  }
  void drag(QPoint from, QPoint to) const {
    press(from);
    // Multiplying before dividing makes the last step land exactly on the target. An offset of
    // (16, 8) gives (4, 2), (8, 4), (12, 6) and (16, 8).
    for (int i = 1; i <= 4; ++i) move(from + (to - from) * i / 4);
    release(to);
  }
  QList<qint64> selected() const { return board().selection()->getTapRibbonsTags(); }
  // Tests compare this count before and after an action to see how many undo steps it recorded.
  qsizetype steps() const { return list().recordProvider().state().size(); }
};

// The file name is the same for each sheet, so the digest is what tells two of them apart in the
// stored data.
EditRibbonBaseModel sheetAt(const QString& md5, qint64 position) {
  ExcelRibbonModel m;
  m.fileName = "names.xlsx";
  m.md5 = md5;
  EditRibbonBaseModel w;
  w.type = value(RibbonType::excel);
  w.data = excelRibbonModelToJson(m);
  w.position = position;
  return w;
}

}  // namespace bctest

using namespace bctest;

// Time stands still until a test advances it, so each deferred effect, such as a recorded step or
// a refresh, can be checked both before and after it is due.
class BoardConnectionTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void showsTheDocumentsElements() {
    // The template lists the text first, but the barcode ends with 0 and the text with 1, so the
    // scene is expected to hold the barcode at index 0.
    EditRibbonBaseModel unknown = textAt(2, 2, 5, 5, 2);
    unknown.type = 99;
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 1), barcodeAt(20, 12, 0), unknown}));
    const QList<render::SceneElement> shown = o.canvas()->scene().elements;
    // Drawing order; the element the editor cannot show is left out.
    QCOMPARE(shown.size(), qsizetype(2));
    QCOMPARE(shown[0].type, RibbonType::barcode);
    QCOMPARE(shown[1].type, RibbonType::text);
    // Elements are matched by tag, so this check doesn't depend on the order tested above.
    for (const render::SceneElement& e : shown) QCOMPARE(e.geometry, o.element(e.tag)->location().state());
    // A change made by the editing state reaches the canvas at once, and
    // only around the element.
    const RibbonElementPtr text = o.element(shown[1].tag);
    text->location().updateDX(16);
    QCOMPARE(o.canvas()->scene().elements[1].geometry, text->location().state());
    QCOMPARE(o.canvas()->lastDirtyRects().size(), qsizetype(1));
    // One dirty rectangle narrower than half the canvas tells a local repaint from a full one.
    QVERIFY(o.canvas()->lastDirtyRects().first().width() < o.canvas()->width() / 2);
  }

  void pressesSelectThroughTheState() {
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0), textAt(4, 16, 12, 4, 1)}));
    const RibbonElementPtr a = o.list().state()[0], b = o.list().state()[1];
    o.tap(o.at(a));
    QCOMPARE(o.selected(), QList<qint64>{a->tag()});
    // Control toggles a single element: here b joins a, and the next Control tap on a leaves b
    // alone.
    o.tap(o.at(b), Qt::ControlModifier);
    QCOMPARE(o.selected(), (QList<qint64>{a->tag(), b->tag()}));
    o.tap(o.at(a), Qt::ControlModifier);
    QCOMPARE(o.selected(), QList<qint64>{b->tag()});
    // A double press edits in place and turns the shortcuts off.
    o.press(o.at(b));
    o.release(o.at(b));
    // The second press comes before any time has passed, which is what makes the pair a double
    // press.
    o.press(o.at(b));
    o.release(o.at(b));
    // Two presses alone don't start editing; the decision time has to pass first.
    QVERIFY(!b->doubleTap().state());
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
    QVERIFY(b->doubleTap().state());
    QVERIFY(o.canvas()->scene().elements[1].facts.doubleInput);
    QVERIFY(!o.global.keyboardFocus().isOn());
    // The empty board ends it and clears the selection.
    o.tap(o.canvas()->toWidget(QPointF(200, 200)).toPoint());
    QVERIFY(!b->doubleTap().state());
    QVERIFY(o.selected().isEmpty());
    QVERIFY(o.global.keyboardFocus().isOn());
  }

  // Both rows run the same body. Dragging the centre must keep the size, and dragging the right
  // handle must widen the element.
  void gesturesAreOneUndoStep_data() {
    QTest::addColumn<bool>("onHandle");
    QTest::newRow("drag") << false;
    QTest::newRow("right handle") << true;
  }
  void gesturesAreOneUndoStep() {
    QFETCH(bool, onHandle);
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0)}));
    const RibbonElementPtr a = o.list().state()[0];
    o.tap(o.at(a));
    const EditRibbonLocationModel before = a->location().state();
    // The serialised data is kept besides the geometry, so the undo is checked on what would be
    // stored as well as on what is drawn.
    const QString storedBefore = a->getRibbonModel().data;
    // Counted after the tap, so selecting the element can't be mistaken for the gesture's step.
    const qsizetype steps = o.steps();
    // A straight text offers its left and right handles.
    const QRectF frame = render::frameBox(before.getRect(), o.canvas()->zoom(), kBoardPointsize(), false, {}, 0);
    // Taken from the renderer's own geometry in board coordinates, so the press lands where the
    // handle is drawn at the current zoom.
    const QPointF handle =
        render::handleRect(render::Handle::right, frame, o.canvas()->zoom(), kBoardPointsize()).center();
    const QPoint from = onHandle ? o.canvas()->toWidget(handle).toPoint() : o.at(a);
    o.drag(from, from + QPoint(40, 24));
    // Recording waits for the timers, so even a delay of zero has to be advanced before the step
    // shows up.
    clock_->advance(0);
    const EditRibbonLocationModel after = a->location().state();
    QVERIFY(after != before);
    if (onHandle)
      QVERIFY(after.width > before.width);
    else
      QCOMPARE(after.getRect().size(), before.getRect().size());
    // The drag sent four moves, yet the history grows by one.
    QCOMPARE(o.steps(), steps + 1);
    QVERIFY(o.board().record()->isDirty());
    QVERIFY(o.list().applyUndo());
    clock_->advance(50);
    // Looked up again by tag, so the check reads the element the list holds after the undo and not
    // the pointer taken before it.
    QCOMPARE(o.element(a->tag())->getRibbonModel().data, storedBefore);
    QCOMPARE(o.canvas()->scene().elements[0].geometry.getRect(), before.getRect());
  }

  void bandSelectsThroughTheState() {
    Opened o(labelTemplate({textAt(4, 4, 8, 4, 0), textAt(20, 4, 8, 4, 1), textAt(4, 20, 8, 4, 2)}));
    const QRectF label = o.board().templateViewModel()->getLabelBgRect();
    // From above the label's left corner to the middle: the top two.
    const QPoint from = o.canvas()->toWidget(label.topLeft() - QPointF(8, 8)).toPoint();
    // The band ends 30 by 12 label units inside the corner, at 8 board units each, so 240 by 96.
    // The elements at x 4 and 20 fall within it; the third starts at y 20 and stays out.
    const QPoint to = o.canvas()->toWidget(label.topLeft() + QPointF(30 * 8, 12 * 8)).toPoint();
    o.drag(from, to);
    QCOMPARE(o.selected(), (QList<qint64>{o.list().state()[0]->tag(), o.list().state()[1]->tag()}));
  }

  void contextMenuActsOnTheDocument() {
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0), textAt(4, 16, 12, 4, 1)}));
    const RibbonElementPtr a = o.list().state()[0];
    const qint64 tag = a->tag();
    o.tap(o.at(a));
    std::unique_ptr<QMenu> menu(o.canvas()->buildContextMenu(tag, nullptr));
    QVERIFY(menu);
    // Finds an entry by its translated text, inside a submenu when subKey is given. The menu is
    // captured by reference, so the lambda keeps working after the menu is rebuilt below. Callers
    // trigger the result directly, so the key must exist.
    const auto action = [&menu](const char* key, const char* subKey = nullptr) -> QAction* {
      const QString text = lookupMessageKey(QString::fromLatin1(key));
      for (QAction* entry : menu->actions()) {
        if (entry->text() != text) continue;
        if (!subKey) return entry;
        for (QAction* s : entry->menu()->actions())
          if (s->text() == lookupMessageKey(QString::fromLatin1(subKey))) return s;
      }
      return nullptr;
    };
    QStringList top;
    for (QAction* entry : menu->actions()) top << entry->text();
    QCOMPARE(top, (QStringList{lookupMessageKey("eidtor_toolLock"), lookupMessageKey("eidtor_toolCopy"),
                               lookupMessageKey("ribbonMenuRotate"), lookupMessageKey("eidtor_toolDelete"),
                               lookupMessageKey("ribbonMenuLayer")}));

    action("ribbonMenuRotate", "rotate90")->trigger();
    QCOMPARE(a->location().state().rotation, 90.0);
    // Read after the rotation but before time advances: the state changes at once, while its undo
    // step is recorded on the next tick.
    const qsizetype steps = o.steps();
    clock_->advance(0);
    QCOMPARE(o.steps(), steps + 1);

    action("eidtor_toolDelete")->trigger();
    QVERIFY(!o.element(tag));
    QCOMPARE(o.canvas()->scene().elements.size(), qsizetype(1));
    // Lets the deletion be recorded first, so that it is the step the undo takes back.
    clock_->advance(0);
    QVERIFY(o.list().applyUndo());
    clock_->advance(50);
    QVERIFY(o.element(tag));
    QCOMPARE(o.canvas()->scene().elements.size(), qsizetype(2));

    o.tap(o.at(o.element(tag)));
    menu.reset(o.canvas()->buildContextMenu(tag, nullptr));
    QVERIFY(menu);
    // The menu isn't rebuilt between the two triggers, so the same entry first locks and then
    // unlocks the element.
    action("eidtor_toolLock")->trigger();
    QVERIFY(o.element(tag)->location().state().isLock);
    action("eidtor_toolLock")->trigger();
    QVERIFY(!o.element(tag)->location().state().isLock);

    // The end of the list is the top layer and its front the bottom one.
    action("ribbonMenuLayer", "eidtor_moveTop")->trigger();
    QCOMPARE(o.list().state().back()->tag(), tag);
    action("ribbonMenuLayer", "eidtor_moveBottom")->trigger();
    QCOMPARE(o.list().state().front()->tag(), tag);

    action("eidtor_toolCopy")->trigger();
    clock_->advance(100);
    QCOMPARE(o.list().state().size(), qsizetype(3));
  }

  void ctrlSSavesWithThePictureOfTheBoard() {
    ztest::LayerWindow window;
    TempBoxes boxes;
    QVERIFY(boxes.started);
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0)}));
    const RibbonElementPtr a = o.list().state()[0];
    o.tap(o.at(a));
    // The move gives the board an unsaved change, so the save has something to clear.
    o.drag(o.at(a), o.at(a) + QPoint(16, 8));
    clock_->advance(0);
    QVERIFY(o.board().record()->isDirty());
    // Connected before the key press, so the signal can't be missed however early it comes.
    QSignalSpy saved(&o.board(), &::OpenBoard::saveFinished);
    o.canvas()->setFocus();
    QTest::keyClick(o.canvas(), Qt::Key_S, Qt::ControlModifier);
    // The shortcut clears the selection at once, before the save has finished.
    QVERIFY(o.selected().isEmpty());
    // The save completes later, so time is advanced until its one signal arrives; the first
    // argument reports success.
    QVERIFY(advanceUntil([&] { return saved.count() == 1; }));
    QVERIFY(saved[0][0].toBool());
    QVERIFY(!o.board().record()->isDirty());
    const TemplateModel t = o.board().getLastState();
    QVERIFY(boxes.kesto().checkHasTemplateModel(t.localDirectoryName));
    const QImage preview(QDir(boxes.templateDir()).filePath(t.localDirectoryName + "/preview.png"));
    QCOMPARE(preview.size(), QSize(320, 240));
    // Cut from the render of the board as it was captured: no selection,
    // no printable outline.
    render::LabelScene s = o.canvas()->scene();
    // The scene is a copy, so setting this flag leaves the canvas as it is.
    s.overlay.saving = true;
    const QByteArray whole =
        render::LabelRenderer::toPng(render::LabelRenderer::capture(s, render::RenderMode::edit, {}));
    const auto expected = ImageTool::cropImage(whole, t.getLabelBgRect(), std::nullopt, kLabelRadius());
    QVERIFY(expected);
    // Images of different formats never compare equal, so both sides are converted first.
    QCOMPARE(preview.convertToFormat(QImage::Format_ARGB32),
             QImage::fromData(*expected).convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!o.global.editTemplateSave().state());
  }

  void keysAndWheelGoThroughTheListener() {
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0)}));
    BoardCanvas* c = o.canvas();
    c->setFocus();
    const double z = c->zoom();
    QTest::keyClick(c, Qt::Key_Equal, Qt::ControlModifier);
    // Compared with a tolerance because steps of 0.2 have no exact binary form.
    QVERIFY(qAbs(c->zoom() - (z + 0.2)) < 1e-9);  // once, not twice
    auto wheel = [c](QPoint delta, Qt::KeyboardModifiers m) {
      QWheelEvent w(QPointF(400, 300), c->mapToGlobal(QPointF(400, 300)), {}, delta, Qt::NoButton, m, Qt::NoScrollPhase,
                    false);
      QApplication::sendEvent(c, &w);
    };
    // Control is sent as a real key press as well as on the wheel event, and released afterwards
    // so it isn't still held in the next step.
    QTest::keyPress(c, Qt::Key_Control, Qt::ControlModifier);
    wheel(QPoint(0, 120), Qt::ControlModifier);
    QTest::keyRelease(c, Qt::Key_Control, Qt::NoModifier);
    // The key added 0.2 and one wheel notch of 120 adds another 0.2, which makes 0.4 over the
    // start.
    QVERIFY(qAbs(c->zoom() - (z + 0.4)) < 1e-9);
    c->zoomTemplate(5);
    // Read after the zoom, so only the wheel accounts for the difference; one notch is expected to
    // move the board by 20.
    const double y = c->placement().position().pos.y();
    QTest::keyPress(c, Qt::Key_Alt, Qt::AltModifier);
    wheel(QPoint(120, 0), Qt::AltModifier);  // away from the user, reported as horizontal
    QTest::keyRelease(c, Qt::Key_Alt, Qt::NoModifier);
    QCOMPARE(c->placement().position().pos.y(), y + 20);
  }

  void stackFollowsTheOpenBoards() {
    Opened o(labelTemplate({textAt(4, 4, 12, 4, 0)}));
    OpenBoardsViewModel& boards = editorBoards(o.global);
    boards.addEditorModel(labelTemplate({}));
    boards.addEditorModel(labelTemplate({}));
    // A copy in opening order, so the indexes keep their meaning while boards are raised and
    // closed.
    const QList<::OpenBoard*> open = boards.openBoards();
    QCOMPARE(open.size(), qsizetype(3));
    auto top = [&] { return o.stack->pagesInPaintOrder().last(); };
    QCOMPARE(top(), o.stack->pageOf(open[2]));
    boards.tapShowEditor(open[0]->id());
    QCOMPARE(top(), o.stack->pageOf(open[0]));
    // Raising a board only reorders the pages; none is added or dropped.
    QCOMPARE(o.stack->pagesInPaintOrder().size(), qsizetype(3));
    QVERIFY(o.stack->pageOf(open[0])->geometry() == o.stack->rect());
    // Each board's canvas serves it as its view; closing drops its page.
    QVERIFY(open[1]->view());
    boards.closeBoard(open[1]->id());
    QCOMPARE(o.stack->pagesInPaintOrder().size(), qsizetype(2));
    QVERIFY(!o.stack->pageOf(open[1]));
    QCOMPARE(top(), o.stack->pageOf(open[0]));
  }

  void spreadsheetBindingMergedAndRefreshed() {
    ExcelRibbonModel binding;
    binding.md5 = "prepared";
    binding.filePath = "/tmp/prepared.xlsx";
    // Two sheets with a text between them, so the merge has to find the second one past another
    // element. The first sheet's digest is the one that stays.
    Opened o(labelTemplate({sheetAt("first", 0), textAt(4, 4, 12, 4, 1), sheetAt("second", 2)}), binding);
    // One spreadsheet element, carrying the template's own fields.
    QCOMPARE(o.list().state().size(), qsizetype(2));
    RibbonElementPtr sheet;
    for (const RibbonElementPtr& v : o.list().state())
      if (v->typeEnum() == RibbonType::excel) sheet = v;
    QVERIFY(sheet);
    QCOMPARE(excelRibbonModelFromJson(sheet->getRibbonModel().data).md5, QStringLiteral("first"));
    QCOMPARE(o.board().scope().excelRibbonModel()->filePath, binding.filePath);
    // 500 ms after the list was built the element takes the binding again.
    const RibbonContentPtr opened = sheet->content();
    clock_->advance(StateBoardDocument::kExcelRefreshMs - 1);
    // One millisecond early the content is still the same object; the last millisecond replaces
    // it.
    QCOMPARE(sheet->content(), opened);
    clock_->advance(1);
    QVERIFY(sheet->content() != opened);
    // The binding has no file name, and the element's own name survives the refresh.
    QCOMPARE(excelRibbonModelFromJson(sheet->getRibbonModel().data).fileName, QStringLiteral("names.xlsx"));
    // The refresh takes the binding's sheets, digest and file.
    ExcelRibbonModel current = excelRibbonModelFromJson(sheetAt("x", 0).data);
    QCOMPARE(refreshExcelRibbonModel(current, binding).md5, binding.md5);
    // The file is the binding's, or the model's own when the binding has none.
    QCOMPARE(refreshExcelRibbonModel(excelRibbonModelFromJson(sheetAt("x", 0).data), binding).filePath,
             binding.filePath);
    ExcelRibbonModel own;
    own.filePath = "/own.xlsx";
    QCOMPARE(refreshExcelRibbonModel(own, ExcelRibbonModel{}).filePath, own.filePath);
  }
};

// A Q_OBJECT class declared in a source file needs its generated moc code included after it, or
// its meta-object is not defined.
ZANTRO_TEST(BoardConnectionTest)
#include "test_board_connection.moc"
