/*
 * Makes edits on an element list, undoes and redoes them, and compares the board with snapshots
 * taken before and after. The history is a row of nodes with a current index: the first node is
 * the state at opening, each recorded step adds one, and undo and redo move the index. Steps are
 * recorded and undos settled on the test clock, so the tests advance it after each of them before
 * going on. Elements are matched by tag, and those a step did not touch must stay the same
 * objects. The dirty mark follows a count of changes, not the place in the row.
 */
#include "app/pages/edit/state/edit_transaction.h"
#include "edit_state_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;

namespace {

using UndoStep = std::function<void(EditAllRibbon&)>;

// What the board shows, without the views' ribbonUUIDs: one line per
// element in drawing order.
QStringList undoBoard(const EditAllRibbon& list) {
  QStringList lines;
  // The data goes in last, because arg calls in a chain would take a "%1" inside it for a
  // placeholder.
  for (const auto& w : list.getAllRibbonModel())
    lines << QStringLiteral("%1/%2/%3/%4").arg(w.tag).arg(w.type).arg(w.position).arg(w.data);
  return lines;
}

// Gives the address of each element by its tag. The pointers do not own anything and serve only to
// compare identity, as an element may be gone after the next step.
QMap<qint64, EditRibbonElement*> undoObjects(const EditAllRibbon& list) {
  QMap<qint64, EditRibbonElement*> objects;
  for (const auto& v : list.state()) objects.insert(v->tag(), v.get());
  return objects;
}

}  // namespace

// Lets the step functions be stored in a test data column. The macro has to stand at global scope,
// hence after the unnamed namespace.
Q_DECLARE_METATYPE(UndoStep)

class EditUndoTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  void freshHistory() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    EditRecord& history = doc.allRibbon()->recordProvider();
    // The state at opening is not a step, so there is nothing to go back to and applyUndo answers
    // false.
    QVERIFY(!history.hasUndo());
    QVERIFY(!history.hasRedo());
    QVERIFY(!history.isDirty());
    QVERIFY(!doc.allRibbon()->applyUndo());
  }

  void undoesAndRedoes_data() {
    QTest::addColumn<UndoStep>("step");
    QTest::addColumn<QList<qint64>>("touched");  // tags whose objects may change
    QTest::newRow("move") << UndoStep([](EditAllRibbon& l) {
      // Selecting is not a step: the history must still end with two nodes.
      l.updateTapRibbonUI({l.getTapRibbon(1)});
      editStep(l, [&] { l.getTapRibbon(1)->location().updateDX(40); });
    }) << QList<qint64>{};
    // The tags 0 to 2 are taken, so the new text gets 3. Undo removes its object and redo makes
    // another.
    QTest::newRow("addition") << UndoStep([](EditAllRibbon& l) { l.addNewRibbon({textAt(9, 9, 5, 5, 0, "new")}); })
                              << QList<qint64>{3};
    QTest::newRow("deletion in the middle") << UndoStep([](EditAllRibbon& l) {
      l.updateTapRibbonUI({l.getTapRibbon(1)});
      l.deleteRibbon({1});
    }) << QList<qint64>{1};
    QTest::newRow("kind change") << UndoStep([](EditAllRibbon& l) {
      EditRibbonBaseModel code = barcodeAt(4, 4, 0);
      code.tag = 1;
      code.useOriginalTag = true;
      // The deletion is told not to record, so together with the addition it makes one step.
      // useOriginalTag lets the barcode take over tag 1.
      l.deleteRibbon({1}, false);
      l.addNewRibbon({code});
    }) << QList<qint64>{1};
    // The new text gets tag 3 and not the 2 that has just become free, so both tags count as
    // touched.
    QTest::newRow("one removed, one added") << UndoStep([](EditAllRibbon& l) {
      l.deleteRibbon({2}, false);
      l.addNewRibbon({textAt(7, 7, 5, 5, 0, "other")});
    }) << QList<qint64>{2, 3};
    QTest::newRow("rotation") << UndoStep([](EditAllRibbon& l) { l.rotateRibbon({0}); }) << QList<qint64>{};
  }
  void undoesAndRedoes() {
    QFETCH(UndoStep, step);
    QFETCH(QList<qint64>, touched);
    DocumentScope doc(
        labelTemplate({textAt(1, 1, 10, 3, 0, "a"), textAt(2, 2, 10, 3, 1, "b"), textAt(3, 3, 10, 3, 2, "c")}));
    EditAllRibbon& list = *doc.allRibbon();
    EditRecord& history = list.recordProvider();
    const QStringList before = undoBoard(list);
    const auto objectsBefore = undoObjects(list);
    step(list);
    clock_->advance(200);
    // The state at opening and the one step.
    QCOMPARE(history.state().size(), 2);
    QVERIFY(history.hasUndo());
    QVERIFY(!history.hasRedo());
    QVERIFY(history.isDirty());
    const QStringList after = undoBoard(list);
    QVERIFY(after != before);
    const auto objectsAfter = undoObjects(list);

    QVERIFY(list.applyUndo());
    clock_->advance(50);
    QCOMPARE(undoBoard(list), before);
    QVERIFY(!history.hasUndo());
    QVERIFY(history.hasRedo());
    // The text snapshot cannot show an undo that rebuilds every element, so addresses are compared
    // as well.
    for (auto it = objectsBefore.begin(); it != objectsBefore.end(); ++it)
      if (!touched.contains(it.key())) QCOMPARE(undoObjects(list).value(it.key()), it.value());

    QVERIFY(list.applyRedo());
    clock_->advance(50);
    QCOMPARE(undoBoard(list), after);
    for (auto it = objectsAfter.begin(); it != objectsAfter.end(); ++it)
      if (!touched.contains(it.key())) QCOMPARE(undoObjects(list).value(it.key()), it.value());
  }

  void redoneAdditionIsANewObjectWithItsTag() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    EditAllRibbon& list = *doc.allRibbon();
    list.addNewRibbon({textAt(9, 9, 5, 5, 0)});
    clock_->advance(100);
    // Copied out now, because the element is removed by the undo.
    const QString firstUUID = list.getTapRibbon(1)->ribbonUUID();
    list.applyUndo();
    clock_->advance(50);
    QVERIFY(!list.getTapRibbon(1));
    list.applyRedo();
    clock_->advance(50);
    QVERIFY(list.getTapRibbon(1));
    QVERIFY(list.getTapRibbon(1)->ribbonUUID() != firstUUID);
    QCOMPARE(tagsOf(list.state()), (QList<qint64>{0, 1}));
  }

  void kindChangeReplacesTheObject() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0), textAt(2, 2, 10, 3, 1)}));
    EditAllRibbon& list = *doc.allRibbon();
    EditRibbonBaseModel code = barcodeAt(4, 4, 0);
    code.tag = 1;
    code.useOriginalTag = true;
    list.deleteRibbon({1}, false);
    list.addNewRibbon({code});
    clock_->advance(100);
    EditRibbonElement* barcode = list.getTapRibbon(1).get();
    QCOMPARE(barcode->typeEnum(), RibbonType::barcode);
    list.applyUndo();
    clock_->advance(50);
    QCOMPARE(list.getTapRibbon(1)->typeEnum(), RibbonType::text);
    // An element cannot change its kind in place, so going back to the text needs another object
    // under the same tag.
    QVERIFY(list.getTapRibbon(1).get() != barcode);
  }

  void newStepCutsTheRedoBranch() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    EditAllRibbon& list = *doc.allRibbon();
    EditRecord& history = list.recordProvider();
    // Three moves give nodes 0 to 3 with the index at 3, and two undos bring it to 1. The new step
    // drops nodes 2 and 3 and becomes node 2, so three nodes remain.
    for (int i = 0; i < 3; ++i) {
      editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(8); });
      clock_->advance(0);
    }
    list.applyUndo();
    clock_->advance(50);
    list.applyUndo();
    clock_->advance(50);
    const EditRecordNodePtr kept = history.nodeAt(1);
    editStep(list, [&] { list.getTapRibbon(0)->location().updateDY(8); });
    clock_->advance(0);
    QCOMPARE(history.state().size(), 3);
    QCOMPARE(history.nodeAt(1), kept);
    QVERIFY(!history.hasRedo());
    QCOMPARE(history.currentIndex(), 2);
  }

  void restoresTheBackgroundInForce_data() {
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("afterUndos");  // after 1, 2, 3 undos
    QTest::addColumn<QStringList>("afterRedos");  // then after 1, 2, 3 redos
    // The nodes hold A, B, nothing and C. The first undo lands on node 2, which has no background
    // of its own, so B from node 1 is in force; the third reaches A. The redos give B, B and C.
    QTest::newRow("opened with one") << "A" << QStringList{"B", "B", "A"} << QStringList{"B", "B", "C"};
    // The last undo has to empty the background again; keeping B because the first node names none
    // would be wrong.
    QTest::newRow("opened without") << "" << QStringList{"B", "B", ""} << QStringList{"B", "B", "C"};
  }
  void restoresTheBackgroundInForce() {
    QFETCH(QString, opened);
    QFETCH(QStringList, afterUndos);
    QFETCH(QStringList, afterRedos);
    TemplateModel t = labelTemplate({textAt(1, 1, 10, 3, 0)});
    t.bgColorImgStr = opened;
    DocumentScope doc(t);
    EditAllRibbon& list = *doc.allRibbon();
    EditTemplateViewModel& tvm = *doc.templateViewModel();
    auto setBackground = [&](const QString& bg) {
      // The background is set in the model and also handed to the step, so the node knows it and
      // undo can bring it back.
      editStep(list, [&] { tvm.updateModel(tvm.state().copyWith({.bgColorImgStr = bg})); }, {.background = bg});
      clock_->advance(0);
    };
    setBackground("B");                                                     // node 1
    editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(8); });  // node 2, no background
    clock_->advance(0);
    setBackground("C");  // node 3
    QStringList undone, redone;
    for (int i = 0; i < 3; ++i) {
      list.applyUndo();
      clock_->advance(50);
      undone << tvm.state().bgColorImgStr;
    }
    for (int i = 0; i < 3; ++i) {
      list.applyRedo();
      clock_->advance(50);
      redone << tvm.state().bgColorImgStr;
    }
    QCOMPARE(undone, afterUndos);
    QCOMPARE(redone, afterRedos);
  }

  void undoAndRedoCountAsChanges() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0)}));
    EditAllRibbon& list = *doc.allRibbon();
    EditRecord& history = list.recordProvider();
    editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(8); });
    clock_->advance(0);
    // Remembers the count as it stands, and the mark is cleared only if no change has come since.
    const quint64 saved = history.changeCount();
    history.clearDirtyIfUnchangedSince(saved);
    QVERIFY(!history.isDirty());
    // Undo goes back in the nodes but forward in the change count. The old count no longer
    // matches, so the second clearing has no effect and the board stays dirty.
    list.applyUndo();
    QVERIFY(history.isDirty());
    history.clearDirtyIfUnchangedSince(saved);
    QVERIFY(history.isDirty());
  }
};

ZANTRO_TEST(EditUndoTest)
#include "test_undo.moc"
