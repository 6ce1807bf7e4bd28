/*
 * Drives the editor's top menu with clicks and hover events and checks what arrives at the board,
 * the view, the label library and the spreadsheet. The last three are replaced by recorders that
 * list calls as strings in order and keep the callbacks given to dialogs, so a test answers a
 * dialog by calling the stored function. init() registers the library and spreadsheet before a
 * test opens its board, and open() then builds the bar on that board. The effect on undo is read
 * from the size of the board's record, after moving the scope's clock by hand.
 */
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/pages/edit/chrome/chrome_board_view.h"
#include "app/pages/edit/chrome/top_tool_widget.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "chrome_fixture.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>

using namespace estest;
using namespace chtest;

// Named, not anonymous: the test class below holds some of these as members.
namespace topmenu {

// Collects the texts of the toasts open in the layer. text() gives the message key, not the
// translated words, so tests compare with keys such as "tips_nameNotNull".
QStringList topToasts(DialogLayer* layer) {
  QStringList texts;
  for (QWidget* w : layer->openContents(LayerEntryKind::toast))
    for (auto* t : w->findChildren<TextLocalize*>()) texts << t->text();
  return texts;
}

// Records the zoom and fit requests in calls, but keeps the two switches as plain values. Both
// setters store the value before they emit switchesChanged, so a listener that reads isOpenAlign()
// or grid() during the signal sees the new state.
struct RecordingView final : ChromeBoardView {
  QStringList calls;
  bool align = true, gridOn = false;
  double zoom() const override { return 1; }
  double baseZoom() const override { return 1; }
  void zoomTemplate(double) override { calls << "zoom"; }
  void autoFitSize() override { calls << "fit"; }
  void setNewZoomAnPosition() override { calls << "refit"; }
  void canDrag(double) override { calls << "canDrag"; }
  bool isOpenAlign() const override { return align; }
  void openAlign(bool on) override {
    align = on;
    emit switchesChanged();
  }
  bool grid() const override { return gridOn; }
  void setGrid(bool on) override {
    gridOn = on;
    emit switchesChanged();
  }
};

// Stores the ok callbacks of the name and settings dialogs instead of opening anything; the test
// decides when, how often and with what value they are called. They stay empty until the bar has
// asked for the dialog.
struct RecordingLibrary final : EditorLibraryDialogs {
  QStringList calls;
  std::function<void(const QString&)> nameOk;
  std::function<void(const TemplateModel&)> settingsOk;
  bool nameDialogOpen = false;
  // Returning true lets the new-label request go on; the expected order is "max", then "newLabel".
  bool checkOpenTemplateMax() override {
    calls << "max";
    return true;
  }
  void showAddNewLabel() override { calls << "newLabel"; }
  void showSaveNewNameDialog(const QString& title, const TemplateModel& t,
                             std::function<void(const QString&)> ok) override {
    // Joins the title and the template's current name, so one comparison covers both:
    // "name:eidtor_toolSaveOther:label".
    calls << "name:" + title + ":" + t.name;
    nameOk = std::move(ok);
    nameDialogOpen = true;
  }
  // Closing changes the flag and adds no call, so the tests can tell an open name dialog from a
  // closed one.
  void closeSaveNewNameDialog() override { nameDialogOpen = false; }
  void showTemplateSettingsDialog(const TemplateModel&, std::function<void(const TemplateModel&)> ok) override {
    calls << "settings";
    settingsOk = std::move(ok);
  }
  void closeTemplateSettingsDialog() override { calls << "settingsClosed"; }
};

// Notes the spreadsheet calls made by delete and undo. The two widget makers return null, so the
// spreadsheet adds no controls of its own to the editor.
struct RecordingSheet final : EditorSpreadsheet {
  QStringList calls;
  void checkNeedUnbindExcel(OpenBoard&, const QList<RibbonType>& types) override {
    // Element types are written as their numbers in the order received: a text and an image give
    // "unbind:1,7".
    QStringList t;
    for (RibbonType r : types) t << QString::number(value(r));
    calls << "unbind:" + t.join(',');
  }
  void indexFirst(OpenBoard&) override { calls << "indexFirst"; }
  void showImportExcelDialog(OpenBoard&) override { calls << "import"; }
  QWidget* excelTopToolBar(OpenBoard&) override { return nullptr; }
  QWidget* excelToolButton(OpenBoard&, const QString&, const QString&) override { return nullptr; }
};

// An image element whose position is set by the caller. The tests use the same number to select
// it, so it must differ from the positions of the other elements on the board.
EditRibbonBaseModel imageAt(qint64 position) {
  EditRibbonBaseModel w = makeBaseImageModel(0, QStringLiteral("a.png"), 10, 10);
  w.position = position;
  return w;
}

// Built by way of JSON, because makeBaseModel takes the serialized model together with its type
// number. The position follows the same rule as in imageAt.
EditRibbonBaseModel frameAt(qint64 position) {
  const FrameRibbonModel f = makeFrameModel(QStringLiteral("f.png"));
  EditRibbonBaseModel w =
      ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{f}), value(RibbonType::frame));
  w.position = position;
  return w;
}

}  // namespace topmenu
using namespace topmenu;

class TopMenuTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  // Captions and tooltips are compared with English words, so the English catalog is loaded.
  TopMenuTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void init() {
    startScope();
    editorServices().setLibrary(&library_);
    editorServices().setSpreadsheet(&sheet_);
    // The recorders are members and outlive a single test, so calls and callbacks of the previous
    // one are dropped. Assigning in place keeps the addresses registered above valid.
    library_ = {};
    sheet_ = {};
  }
  void cleanup() {
    // The bar works on a board of this scope and was given the address of view_, so it is
    // destroyed first, then the deletions it queued, and the scope last.
    bar_.reset();
    flushDeletes();
    editorServices().setLibrary(nullptr);
    editorServices().setSpreadsheet(nullptr);
    endScope();
  }

  void tooltipsAndEnabling() {
    OpenBoard& board = open({textAt(1, 1, 10, 3, 0), imageAt(1)});
    auto* copy = child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolCopy");
    // A button with a shortcut shows it on a second line below the caption; one without, such as
    // Template Settings, shows the caption alone.
    QCOMPARE(copy->tooltipText(), QStringLiteral("Copy\n(Ctrl+C)"));
    QCOMPARE(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolDelete")->tooltipText(),
             QStringLiteral("Delete\n(Ctrl+Backspace)"));
    QCOMPARE(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolLabeSet")->tooltipText(),
             QStringLiteral("Template Settings"));
    // Save As has no tooltip; hovering it opens its menu instead.
    QCOMPARE(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolSaveOther")->tooltipText(), QString());
    // With nothing selected there is nothing to copy, and a board just opened has nothing to undo.
    QVERIFY(!copy->isActive());
    QVERIFY(!child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolUndo")->isActive());
    selectTags(board, {0});
    // Looked up again instead of using copy, so the check also holds if the bar replaced its
    // buttons when the selection changed.
    QVERIFY(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolCopy")->isActive());
  }

  void mirrorEnabling_data() {
    QTest::addColumn<QList<qint64>>("selected");  // 0 text, 1 image, 2 frame
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing") << QList<qint64>{} << false;
    // A single text is enough to switch mirroring off, even beside an image; an empty selection
    // does so too.
    QTest::newRow("image + text") << QList<qint64>{1, 0} << false;
    QTest::newRow("image + frame") << QList<qint64>{1, 2} << true;
    QTest::newRow("frame") << QList<qint64>{2} << true;
  }
  void mirrorEnabling() {
    QFETCH(QList<qint64>, selected);
    QFETCH(bool, enabled);
    OpenBoard& board = open({textAt(1, 1, 10, 3, 0), imageAt(1), frameAt(2)});
    selectTags(board, selected);
    QCOMPARE(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolMirror")->isActive(), enabled);
  }

  // The lock caption and one click on it, by real clicks.
  void lockToggle_data() {
    QTest::addColumn<QList<qint64>>("selected");
    QTest::addColumn<QList<qint64>>("locked");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("afterClick");  // every selected element's lock
    QTest::newRow("one locked") << QList<qint64>{0} << QList<qint64>{0} << "Unlock" << false;
    QTest::newRow("one unlocked") << QList<qint64>{0} << QList<qint64>{} << "Lock" << true;
    // One locked element among three is enough for "Unlock", and the click then unlocks all of
    // them. It doesn't invert each lock, which would leave elements 0 and 2 locked.
    QTest::newRow("mixed trio") << QList<qint64>{0, 1, 2} << QList<qint64>{1} << "Unlock" << false;
    QTest::newRow("none locked trio") << QList<qint64>{0, 1, 2} << QList<qint64>{} << "Lock" << true;
  }
  void lockToggle() {
    QFETCH(QList<qint64>, selected);
    QFETCH(QList<qint64>, locked);
    QFETCH(QString, caption);
    QFETCH(bool, afterClick);
    OpenBoard& board = open({textAt(1, 1, 10, 3, 0), textAt(5, 5, 10, 3, 1), textAt(9, 9, 10, 3, 2)});
    // Sets the locks directly in the state, before the undo record is counted; copyWith changes
    // isLock and leaves place and size as they were.
    for (qint64 t : locked) {
      auto& loc = board.allRibbon()->getTapRibbon(t)->location();
      loc.setState(loc.state().copyWith({.isLock = true}));
    }
    selectTags(board, selected);
    QCOMPARE(controlsMessage(bar_->lockCaption()), caption);
    const int nodes = board.record()->state().size();
    click(child(bar_.get(), "top:lock"));
    clock_->advance(1);
    for (qint64 t : selected) QCOMPARE(board.allRibbon()->getTapRibbon(t)->location().state().isLock, afterClick);
    // The whole selection is one step, for three elements as for one.
    QCOMPARE(board.record()->state().size(), nodes + 1);
    // The caption follows the new state, so a second click would do the opposite.
    QCOMPARE(controlsMessage(bar_->lockCaption()), QString(afterClick ? "Unlock" : "Lock"));
  }

  void deleteChecksTheSpreadsheetAndUndoResetsTheRow() {
    OpenBoard& board = open({textAt(1, 1, 10, 3, 0), imageAt(1)});
    selectTags(board, {0, 1});
    click(child(bar_.get(), "top:eidtor_toolDelete"));
    QCOMPARE(board.allRibbon()->state().size(), 0);
    // One call covers the whole selection, naming the types of both deleted elements.
    QCOMPARE(sheet_.calls, QStringList{"unbind:1,7"});
    clock_->advance(1);
    click(child(bar_.get(), "top:eidtor_toolUndo"));
    QCOMPARE(board.allRibbon()->state().size(), 2);
    // The last spreadsheet call after an undo is indexFirst, which sets the row back to the first;
    // the undone deletion can now be redone.
    QCOMPARE(sheet_.calls.last(), QStringLiteral("indexFirst"));
    QVERIFY(child<TopMenuToolBtn>(bar_.get(), "top:eidtor_toolRedo")->isActive());
  }

  void switches() {
    open({textAt(1, 1, 10, 3, 0)});
    click(child(bar_.get(), "switch:eidtor_toolAlignedLine"));
    // The view starts with alignment on and the grid off, so one click each must turn them to
    // opposite values.
    QCOMPARE(view_.align, false);
    click(child(bar_.get(), "switch:eidtor_toolGridLine"));
    QCOMPARE(view_.gridOn, true);
    // The switch has to show the new state as well, not merely pass it on to the view.
    QCOMPARE(child<ToggleControl>(bar_.get(), "switch:eidtor_toolGridLine")->value(), true);
    QVERIFY(child(bar_.get(), "switchBlock")->width() >= qRound(uiRatio(200)));
  }

  // Template settings 40 x 30 -> 60 x 40 mm.
  void templateSettingsKeepsOffsets() {
    OpenBoard& board = open({textAt(10, 5, 10, 3, 0), textAt(20, 10, 8, 4, 1)});
    EditAllRibbon& list = *board.allRibbon();
    // A turned element tests the harder case: its place is compared by the centre of its box,
    // beside the plain left and top of element 0.
    list.rotateRibbon({1}, 90);
    clock_->advance(1);
    // A new size may move the label on the board, so places are kept as offsets from its corner
    // and not as board coordinates.
    const QRectF oldLabel = board.templateViewModel()->getLabelBgRect();
    const QPointF oldCentre = list.getTapRibbon(1)->location().state().getRect().center() - oldLabel.topLeft();
    const TemplateModel before = board.getLastState();
    click(child(bar_.get(), "top:eidtor_toolLabeSet"));
    QVERIFY(library_.settingsOk);
    TemplateModel edited = before;
    edited.width = 60;
    edited.height = 40;
    edited.name = QStringLiteral("renamed");
    edited.ribbonData = QStringLiteral("[]");  // never taken from the dialog
    // Counted after the rotation, so that the later comparison shows the effect of the settings
    // alone.
    const int nodes = board.record()->state().size();
    library_.settingsOk(edited);
    const TemplateModel after = board.getLastState();
    QCOMPARE(after.width, 60.0);
    QCOMPARE(after.name, QStringLiteral("renamed"));
    // The identity and the elements come from the board, whatever the dialog returns; only the
    // label's own settings are taken over.
    QCOMPARE(after.localUUID, before.localUUID);
    QCOMPARE(after.ribbonData, before.ribbonData);
    const QRectF label = board.templateViewModel()->getLabelBgRect();
    const EditRibbonLocationModel first = list.getTapRibbon(0)->location().state();
    // 10 mm from the left is 80 dots and 5 mm from the top is 40, the same as on the smaller
    // label.
    QCOMPARE(first.x - label.left(), 80.0);
    QCOMPARE(first.y - label.top(), 40.0);
    QCOMPARE(list.getTapRibbon(1)->location().state().getRect().center() - label.topLeft(), oldCentre);
    // The order counts: the view is refitted to the new label size first and then fitted to the
    // window.
    QCOMPARE(view_.calls, (QStringList{"refit", "fit"}));
    // The change must be saved although it leaves no undo step, so the dirty mark can't be derived
    // from the number of steps.
    QVERIFY(board.record()->isDirty());
    QVERIFY(library_.calls.contains("settingsClosed"));
    clock_->advance(1);
    QCOMPARE(board.record()->state().size(), nodes);  // no undo step
    // Undo goes back over an earlier step and must not bring the old width of 40 mm with it.
    editorBoards().redoAndUndo(true);
    QCOMPARE(board.getLastState().width, 60.0);
  }

  void newLabelAsksTheLibrary() {
    open({textAt(1, 1, 10, 3, 0)});
    click(child(bar_.get(), "top:eidtor_toolNewTemolate"));
    QCOMPARE(library_.calls, (QStringList{"max", "newLabel"}));
  }

  // The pointer over the Save As button opens its menu; the menu stays
  // while the pointer is over the button or the menu and closes once it
  // has left both.
  void saveAsMenuClosesWhenLeft() {
    open({textAt(1, 1, 10, 3, 0)});
    QWidget* button = child(bar_.get(), "top:eidtor_toolSaveOther");
    QVERIFY(button);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // The enter event goes to the area around the button, which opens the menu; the button itself
    // serves for its position further down.
    QApplication::sendEvent(child(bar_.get(), "saveAsMenuArea"), &enter);
    QMenu* menu = bar_->saveAsMenu();
    QVERIFY(menu && menu->isVisible());
    // An open popup menu receives the mouse moves of the whole application in Qt, also those
    // outside it. The move is therefore sent to the menu for every point, with the position
    // converted to its coordinates.
    const auto moveTo = [menu](const QPoint& global) {
      QMouseEvent move(QEvent::MouseMove, QPointF(menu->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(menu, &move);
    };
    moveTo(menu->geometry().center());
    QVERIFY(menu->isVisible());
    moveTo(button->mapToGlobal(button->rect().center()));
    QVERIFY(menu->isVisible());
    // 40 pixels beyond the corner lies outside both the menu and the button. The closing may take
    // a moment, hence the waiting check.
    moveTo(menu->geometry().bottomRight() + QPoint(40, 40));
    QTRY_VERIFY(!menu->isVisible());
    // Hovered again, it opens again.
    QApplication::sendEvent(child(bar_.get(), "saveAsMenuArea"), &enter);
    QVERIFY(bar_->saveAsMenu()->isVisible());
    bar_->saveAsMenu()->close();
  }

  // Save as new template, through the hover menu.
  void saveAsNewTemplate_data() {
    QTest::addColumn<int>("others");  // other boards open
    QTest::newRow("the only board") << 0;
    QTest::newRow("beside another") << 1;
  }
  void saveAsNewTemplate() {
    QFETCH(int, others);
    TempBoxes boxes;
    QVERIFY(boxes.started);
    ztest::LayerWindow window;
    EditGlobalScope& global = EditGlobalScope::instance();
    // The other boards are opened first, so that the board under test is the current one.
    for (int i = 0; i < others; ++i) editorBoards(global).addEditorModel(labelTemplate({textAt(1, 1, 5, 3, 0)}));
    OpenBoard& board = open({textAt(1, 1, 10, 3, 0)});
    // Saves the template once, so that the store holds one entry and a copy can be told from an
    // overwrite: two entries afterwards instead of one.
    QVERIFY(driveTask(board.saveTemplate({}, {})));
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
    const QString oldId = board.id();
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(child(bar_.get(), "saveAsMenuArea"), &enter);
    QVERIFY(bar_->saveAsMenu() && bar_->saveAsMenu()->isVisible());
    QAction* entry = bar_->saveAsMenu()->findChild<QAction*>("saveAsNewTemplate");
    QVERIFY(entry);
    QCOMPARE(entry->text(), QStringLiteral("New Template"));
    entry->trigger();
    QCOMPARE(library_.calls.last(), QStringLiteral("name:eidtor_toolSaveOther:label"));
    // An empty name: the toast, the dialog stays, nothing stored.
    library_.nameOk(QString());
    QVERIFY(topToasts(window.layer).contains("tips_nameNotNull"));
    QVERIFY(library_.nameDialogOpen);
    QCOMPARE(boxes.kesto().getAllTemplateModel().size(), 1);
    // The same name again gives a second template.
    auto ok = library_.nameOk;
    // Saving closes the old board, so the bar may not outlive it in bar_. It is released and
    // deleted when the board is destroyed; the QPointer becomes null then, which makes the final
    // delete harmless in either case.
    QPointer<TopToolWidget> bar(bar_.release());
    QObject::connect(&board, &QObject::destroyed, bar, [bar] { delete bar.data(); });
    ok(QStringLiteral("label"));
    // The closed name dialog marks the point where the save has gone through, so the clock is
    // advanced until then.
    QVERIFY(advanceUntil([&] { return !library_.nameDialogOpen; }));
    TempBoxes::settle();
    const QList<TemplateModel> stored = boxes.kesto().getAllTemplateModel();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].name, stored[1].name);
    OpenBoardsViewModel& boards = editorBoards(global);
    // The copy takes the old board's place instead of opening beside it: with one other board
    // there are two before and two after.
    QCOMPARE(boards.openBoards().size(), others + 1);
    OpenBoard* current = boards.currentBoard();
    QVERIFY(current);
    QVERIFY(current->id() != oldId);
    // The open board must be the stored copy itself, recognised by its id, since both templates
    // have the same name.
    QVERIFY(std::any_of(stored.begin(), stored.end(),
                        [&](const TemplateModel& t) { return t.localUUID == current->id(); }));
    QVERIFY(!global.homeSwitch().state());
    QVERIFY(topToasts(window.layer).contains("tips_saveSuccess"));
    delete bar.data();
  }

 private:
  // Opens the label as the current board and builds the bar on it. calls is emptied before the bar
  // is made, so requests made during its construction would be recorded too.
  OpenBoard& open(const QList<EditRibbonBaseModel>& wrappers) {
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate(wrappers));
    OpenBoard* board = editorBoards(global).currentBoard();
    view_.calls.clear();
    bar_.reset(EditorChromeParts::topToolWidget(*board, &view_));
    bar_->resize(1530, bar_->height());
    bar_->show();
    return *board;
  }

  // Lives as long as the test object: open() clears its calls, while align and gridOn carry over
  // from one test to the next.
  RecordingView view_;
  RecordingLibrary library_;
  RecordingSheet sheet_;
  std::unique_ptr<TopToolWidget> bar_;
};

ZANTRO_TEST(TopMenuTest)
#include "test_top_menu.moc"
