// Edits through editStep and scoped transactions: how many undo steps they
// leave, and that one undo takes back the whole edit.
#include "app/controls/toggle_buttons.h"
#include "app/pages/edit/elements/shape/shape_kind.h"
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_commands.h"
#include "edit_state_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;

namespace {

using StepEdit = std::function<void(EditAllRibbon&, EditTemplateViewModel&)>;

// Elements without the views' ribbonUUIDs, one line each.
QStringList stepLines(const QList<EditRibbonBaseModel>& wrappers) {
  // One string per element, made of tag, type, position and data. The data goes in last, so a
  // percent sign followed by a digit inside it is not taken for a place still to be filled.
  QStringList lines;
  for (const auto& w : wrappers)
    lines << QStringLiteral("%1/%2/%3/%4").arg(w.tag).arg(w.type).arg(w.position).arg(w.data);
  return lines;
}

QStringList stepBoard(const EditAllRibbon& list) { return stepLines(list.getAllRibbonModel()); }

// The tag must belong to an element of the list, as the result is dereferenced at once. The
// documents here use 0 for the first element and 1 for the second.
RibbonLocationViewModel& stepBox(EditAllRibbon& l, qint64 tag) { return l.getTapRibbon(tag)->location(); }

// Changes the template's own model and none of the elements, which is why the row with a new
// background also names that background in editStep's options.
void stepBackground(EditTemplateViewModel& t, const QString& bg) {
  t.updateModel(t.state().copyWith({.bgColorImgStr = bg}));
}

}  // namespace

// Lets a table row carry a function through addColumn and QFETCH. The macro has to stand outside
// the anonymous namespace.
Q_DECLARE_METATYPE(StepEdit)

class EditStepTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // Each edit on a freshly opened document: the steps it leaves once every
  // wait is over; the one step is undone as a whole, background included,
  // and an edit that left none leaves the document unchanged for saving.
  void stepsOfAnEdit_data() {
    QTest::addColumn<StepEdit>("edit");
    QTest::addColumn<int>("steps");
    QTest::newRow("one move") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      editStep(l, [&] { stepBox(l, 0).updateDX(8); });
    }) << 1;
    // Three changes to two elements still count as one step, as they share one editStep.
    QTest::newRow("move, size and lock of two elements") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      editStep(l, [&] {
        stepBox(l, 0).updateDX(8);
        stepBox(l, 1).updateSize(QSizeF(120, 40));
        stepBox(l, 1).setState(stepBox(l, 1).state().copyWith({.isLock = true}));
      });
    }) << 1;
    QTest::newRow("a scoped transaction") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      // The transaction ends with its scope, after both moves. It needs a name: an unnamed
      // temporary would end before the first move.
      const EditTransaction step(l);
      stepBox(l, 0).updateDY(8);
      stepBox(l, 1).updateDY(16);
    }) << 1;
    // Run alone, commands of the list leave steps of their own; inside an edit the three must fold
    // into its single step.
    QTest::newRow("commands inside an edit") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      editStep(l, [&] {
        EditAllRibbonLayer::moveToLeft(l, {0, 1});
        EditAllRibbonCommands::lockRibbon(l, {1});
        l.rotateRibbon({0});
      });
    }) << 1;
    QTest::newRow("a change waited for") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      editStep(l,
               [&] {
                 stepBox(l, 0).updateDX(8);
                 QPointer<EditAllRibbon> alive(&l);
                 // The second move comes at 60 ms, inside the 100 ms the edit waits, so both moves
                 // belong to one step. With a wait under 60 ms the recorded state would lack it
                 // and no longer match the board. The QPointer covers a list destroyed before the
                 // timer fires.
                 AppTimer::instance().singleShot(60, [alive] {
                   if (alive) stepBox(*alive, 1).updateDX(8);
                 });
               },
               {.settleMs = 100});
    }) << 1;
    QTest::newRow("a new background") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel& t) {
      editStep(l, [&] { stepBackground(t, "B"); }, {.background = QStringLiteral("B")});
    }) << 1;
    QTest::newRow("nothing") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) { editStep(l, [] {}); }) << 0;
    // 8 forward and 8 back end where they began, so what counts is the result and not the number
    // of changes.
    QTest::newRow("moved and put back") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      editStep(l, [&] {
        stepBox(l, 0).updateDX(8);
        stepBox(l, 0).updateDX(-8);
      });
    }) << 0;
    // The outside move comes before the edit starts, so the empty edit must not claim it as its
    // own step.
    QTest::newRow("nothing, after a change made outside") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      stepBox(l, 0).updateDX(8);
      editStep(l, [] {});
    }) << 0;
    // finishEdit is the counterpart: called after the changes, it records both outside moves as
    // one step.
    QTest::newRow("the end of an edit made outside") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
      stepBox(l, 0).updateDX(8);
      stepBox(l, 1).updateDX(8);
      finishEdit(l, {.settleMs = 100});
    }) << 1;
    QTest::newRow("the background in force") << StepEdit([](EditAllRibbon& l, EditTemplateViewModel& t) {
      editStep(l, [&] { stepBackground(t, ""); }, {.background = QString()});
    }) << 0;
    QTest::newRow("asked for although unchanged")
        << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) { editStep(l, [] {}, {.evenUnchanged = true}); }) << 1;
    // The list's own commands keep their step when they change nothing.
    QTest::newRow("a layer command that moves nothing, inside an edit")
        << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) {
             // No element has tag 7, so nothing moves, yet the command's step has to survive being
             // wrapped in an edit.
             editStep(l, [&] { EditAllRibbonLayer::moveToLeft(l, {7}); });
           })
        << 1;
    QTest::newRow("a deletion of no element, inside an edit")
        << StepEdit([](EditAllRibbon& l, EditTemplateViewModel&) { editStep(l, [&] { l.deleteRibbon({-1}); }); }) << 1;
  }
  void stepsOfAnEdit() {
    QFETCH(StepEdit, edit);
    QFETCH(int, steps);
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0, "a"), textAt(12, 12, 10, 3, 1, "b")}));
    EditAllRibbon& list = *doc.allRibbon();
    EditTemplateViewModel& tvm = *doc.templateViewModel();
    EditRecord& history = list.recordProvider();
    const QStringList before = stepBoard(list);
    const QString background = tvm.state().bgColorImgStr;
    edit(list, tvm);
    // Longer than the longest wait in the rows, 100 ms, so that a late or second step would be
    // counted too.
    clock_->advance(200);
    // The history starts with the opened document as its first state, so one step makes the size 2
    // and none leaves it at 1.
    QCOMPARE(history.state().size(), 1 + steps);
    QCOMPARE(history.isDirty(), steps > 0);
    if (steps == 0) return;
    // The recorded state must equal the board as it is now, which fails if the step was taken
    // before a delayed change arrived.
    QCOMPARE(stepLines(history.state().last()->allModels), stepBoard(list));
    QVERIFY(list.applyUndo());
    clock_->advance(50);
    QCOMPARE(stepBoard(list), before);
    QCOMPARE(tvm.state().bgColorImgStr, background);
    // Nothing is left to undo, so the single undo took back the whole edit.
    QVERIFY(!history.hasUndo());
  }

  // Edits after an undo: a real one cuts the redo branch, one that changed
  // nothing keeps it.
  void emptyEditKeepsRedo() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    EditAllRibbon& list = *doc.allRibbon();
    EditRecord& history = list.recordProvider();
    editStep(list, [&] { stepBox(list, 0).updateDX(8); });
    clock_->advance(0);
    list.applyUndo();
    clock_->advance(50);
    // This empty edit runs while the undone move can still be redone, and recording a step here
    // would drop it.
    editStep(list, [] {});
    clock_->advance(0);
    QVERIFY(history.hasRedo());
    editStep(list, [&] { stepBox(list, 0).updateDY(8); });
    clock_->advance(0);
    QVERIFY(!history.hasRedo());
    // The opened document plus the new move: the undone state was replaced, as otherwise the size
    // would be 3.
    QCOMPARE(history.state().size(), 2);
  }

  // A panel's control makes its change and its one step; undo takes the
  // change back.
  void panelEditIsOneStep() {
    ShapeRibbonModel shape = makeShapeModel();
    DocumentScope doc(labelTemplate({placed(shape, 2, 2, 10, 20, 0)}, 60, 40));
    EditAllRibbon& list = *doc.allRibbon();
    RibbonPanelContext context;
    context.allRibbon = &list;
    context.global = &EditGlobalScope::instance();
    context.ribbon = list.getTapRibbon(0);
    // Declared after the document, so the panel is destroyed first and its pointers to the list
    // and the element stay valid while it lives.
    std::unique_ptr<QWidget> panel(editShapeToolWidget(context));
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    auto* fill = panel->findChild<SwitchButton*>(QStringLiteral("shapeFill"));
    QVERIFY(fill);
    // Lets delayed work from opening the panel finish before the board and the step count are
    // taken as the baseline.
    clock_->advance(200);
    const QStringList before = stepBoard(list);
    const qsizetype steps = list.recordProvider().state().size();
    QTest::mouseClick(fill, Qt::LeftButton);
    clock_->advance(200);
    // Reads the flag back from the element's stored data, so the click must have reached the model
    // and not just the switch.
    QVERIFY(shapeRibbonModelFromJson(list.getTapRibbon(0)->getRibbonModel().data).isFilled);
    QCOMPARE(list.recordProvider().state().size(), steps + 1);
    list.applyUndo();
    clock_->advance(50);
    QCOMPARE(stepBoard(list), before);
  }
};

ZANTRO_TEST(EditStepTest)
#include "test_edit_step.moc"
