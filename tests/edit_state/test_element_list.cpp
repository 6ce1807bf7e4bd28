/*
 * Checks how the editor's element list opens a stored label, changes it and writes it back.
 * Wrapper models go into a template, a DocumentScope opens it, and the tests drive its allRibbon()
 * list and read the outcome from the list, the selection, the history or the stored JSON.
 * Selection after adding and history steps are deferred, so clock_ has to be advanced before they
 * are read. Slots ending in _data supply the rows for the slot of the same name.
 */
#include "edit_state_fixture.h"
#include "support/stored_code_rows.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;

class EditElementListTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // The stored positions 9, 4 and 6 sort to 4, 6 and 9, so the contents come out as a, b, c
  // whatever order the template had.
  void opensByPositionAndRenumbers() {
    DocumentScope doc(
        labelTemplate({textAt(1, 1, 10, 3, 9, "c"), textAt(2, 2, 10, 3, 4, "a"), textAt(3, 3, 10, 3, 6, "b")}));
    EditAllRibbon& list = *doc.allRibbon();
    QStringList contents;
    for (const auto& v : list.state())
      contents << QString::fromUtf8(rec::parseJson(v->getRibbonModel().data)["content"].get<std::string>().c_str());
    QCOMPARE(contents, (QStringList{"a", "b", "c"}));
    const rec::Json data = rec::parseJson(list.getRibbonData());
    QCOMPARE(int(data.size()), 3);
    // Written positions are renumbered from 0, so 4, 6 and 9 become 0, 1 and 2.
    for (int i = 0; i < 3; ++i) QCOMPARE(data[i]["position"].get<int>(), i);
    // These checks hold the exact text, with the data key first and a comma and a space between
    // entries, which a parsed comparison would not notice.
    QVERIFY(list.getRibbonData().startsWith("[{\"data\":"));
    QVERIFY(list.getRibbonData().contains("}, {\"data\":"));
    DocumentScope empty(labelTemplate({}));
    QCOMPARE(empty.allRibbon()->getRibbonData(), QStringLiteral("[]"));
  }

  void addsAfterLargestTagAndPosition() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 6), textAt(2, 2, 10, 3, 2), textAt(3, 3, 10, 3, 1),
                                     textAt(4, 4, 10, 3, 3), textAt(5, 5, 10, 3, 5)}));
    EditAllRibbon& list = *doc.allRibbon();
    // Opening gives the five elements tags 0 to 4, while their locations keep the stored
    // positions, of which 6 is the largest. New tags and new positions therefore continue from
    // different numbers.
    QCOMPARE(list.getMaxTag(), 4);
    QSignalSpy steps(&list.recordProvider(), &EditRecord::changed);
    EditRibbonBaseModel kept = textAt(0, 0, 5, 5, 0);
    kept.tag = 40;
    // This element keeps its tag 40 but is still numbered by position like the others, which take
    // the tags 5, 6 and 7.
    kept.useOriginalTag = true;
    list.addNewRibbon({textAt(0, 0, 5, 5, 0), textAt(0, 0, 5, 5, 0), textAt(0, 0, 5, 5, 0), kept});
    const RibbonList all = list.state();
    QCOMPARE(all.size(), 9);
    QList<qint64> positions;
    for (int i = 5; i < 9; ++i) positions << all[i]->location().state().position;
    QCOMPARE(tagsOf(all.mid(5)), (QList<qint64>{5, 6, 7, 40}));
    QCOMPARE(positions, (QList<qint64>{7, 8, 9, 10}));
    QVERIFY(doc.selection()->state().isEmpty());
    // The added elements are selected after a delay of 100: at 99 the selection is still empty,
    // and one more fills it.
    clock_->advance(99);
    QVERIFY(doc.selection()->state().isEmpty());
    clock_->advance(1);
    QCOMPARE(doc.selection()->getTapRibbonsTags(), (QList<qint64>{5, 6, 7, 40}));
    // The four additions make one history step, which carries the four models to select.
    QCOMPARE(steps.count(), 1);
    QCOMPARE(list.recordProvider().state().last()->selectModels.size(), 4);

    DocumentScope empty(labelTemplate({}));
    empty.allRibbon()->addNewRibbon({textAt(0, 0, 5, 5, 0)}, {.recordAction = false});
    // In an empty list the first element gets tag 1 and position 1, not 0.
    QCOMPARE(empty.allRibbon()->state().front()->tag(), 1);
    QCOMPARE(empty.allRibbon()->state().front()->location().state().position, 1);
    clock_->advance(200);
    QCOMPARE(empty.allRibbon()->recordProvider().state().size(), 1);
  }

  void inertEntries_data() {
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("data");
    // The rows differ in why the entry cannot be shown: an unregistered type, the empty type, text
    // in a number field, and an unknown shape code.
    QTest::newRow("unknown kind") << qint64(99) << QStringLiteral("{\"x\":1.0}");
    QTest::newRow("empty kind") << qint64(0) << QStringLiteral("{}");
    QTest::newRow("refused data") << value(RibbonType::text) << QStringLiteral("{\"x\":\"left\"}");
    QTest::newRow("unknown stored code") << value(RibbonType::shape) << QStringLiteral("{\"shape\":77}");
  }
  void inertEntries() {
    QFETCH(qint64, type);
    QFETCH(QString, data);
    EditRibbonBaseModel odd;
    odd.type = type;
    odd.data = data;
    odd.position = 1;
    ErrorLog log;
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0), odd, textAt(2, 2, 10, 3, 2)}));
    EditAllRibbon& list = *doc.allRibbon();
    QCOMPARE(list.state().size(), 3);
    RibbonElementPtr inert = list.state()[1];
    QVERIFY(inert->isInert());
    // The log names the type number even in the rows where the type is known and its data is the
    // reason.
    QVERIFY(log.has(QStringLiteral("未支持类型 ") + QString::number(type)));
    // Selecting the whole list passes over the inert element, which leaves tags 0 and 2.
    list.updateTapRibbonUI(list.state());
    QCOMPARE(doc.selection()->getTapRibbonsTags(), (QList<qint64>{0, 2}));
    const rec::Json out = rec::parseJson(list.getRibbonData());
    // An inert element writes back the data and type it came with, so rewriting a label does not
    // lose an entry the editor cannot show.
    QCOMPARE(QString::fromStdString(out[1]["data"].get<std::string>()), data);
    QCOMPARE(out[1]["type"].get<qint64>(), type);
  }

  // The editor opens an element whose codes its kind's check knows and
  // keeps any other inert, by the same table.
  void storedCodesDecideInert_data() { ztest::storedCodeData(); }
  void storedCodesDecideInert() {
    QFETCH(qint64, kind);
    QFETCH(QString, data);
    QFETCH(bool, known);
    ErrorLog log;
    DocumentScope doc(labelTemplate({ribbonTransformTool().makeBaseModel(data, kind)}));
    QCOMPARE(doc.allRibbon()->state().size(), 1);
    QCOMPARE(doc.allRibbon()->state().front()->isInert(), !known);
  }

  void deletesAndStillRecords() {
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0), textAt(2, 2, 10, 3, 1)}));
    EditAllRibbon& list = *doc.allRibbon();
    list.updateTapRibbonUI(list.state());
    QSignalSpy selection(doc.selection(), &EditTapRibbonViewModel::changed);
    // No element has tag -1. The list and the selection stay as they are, yet a history step is
    // recorded once the zero-delay work has run.
    list.deleteRibbon({-1});
    QCOMPARE(list.recordProvider().state().size(), 1);  // never within the call
    clock_->advance(0);
    QCOMPARE(list.state().size(), 2);
    QCOMPARE(selection.count(), 0);
    QCOMPARE(list.recordProvider().state().size(), 2);
    // Tag 7 is ignored and tag 1 goes. The selection is emptied as a whole, although tag 0 was
    // selected and remains in the list.
    list.deleteRibbon({1, 7});
    clock_->advance(0);
    QCOMPARE(tagsOf(list.state()), (QList<qint64>{0}));
    QVERIFY(doc.selection()->state().isEmpty());
    QCOMPARE(list.recordProvider().state().size(), 3);
  }

  void rotates_data() {
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<bool>("swapped");
    // Angles wrap at 360: 270 + 90 gives 0 and 0 - 90 gives 270. The sides swap by the turn made
    // and not by the final angle, so 90 by 270 ends at 0 with its sides exchanged.
    QTest::newRow("270 by 90") << 270.0 << 90.0 << 0.0 << true;
    QTest::newRow("0 by 180") << 0.0 << 180.0 << 180.0 << false;
    QTest::newRow("0 by -90") << 0.0 << -90.0 << 270.0 << true;
    QTest::newRow("90 by 270") << 90.0 << 270.0 << 0.0 << true;
  }
  void rotates() {
    QFETCH(double, start);
    QFETCH(double, by);
    QFETCH(double, rotation);
    QFETCH(bool, swapped);
    DocumentScope doc(labelTemplate({textAt(1, 1, 20, 4, 0)}));
    EditAllRibbon& list = *doc.allRibbon();
    RibbonLocationViewModel& loc = list.state()[0]->location();
    loc.setState(loc.state().copyWith({.rotation = start}));
    const QSizeF before = loc.state().getRect().size();
    list.rotateRibbon({0}, by);
    QCOMPARE(loc.state().rotation, rotation);
    QCOMPARE(loc.state().getRect().size(), swapped ? before.transposed() : before);
  }

  void dividesVertically_data() {
    QTest::addColumn<bool>("zeroSpace");
    QTest::addColumn<QList<double>>("ys");
    // Each text is 2.5 mm high, or 20 on the board. Between top 0 and bottom 220 the three take
    // 60, which leaves two gaps of 80 and tops at 0, 100 and 200. Stacked, the tops step by 20.
    QTest::newRow("even gaps") << false << QList<double>{0, 100, 200};
    QTest::newRow("stacked") << true << QList<double>{0, 20, 40};
  }
  void dividesVertically() {
    QFETCH(bool, zeroSpace);
    QFETCH(QList<double>, ys);
    DocumentScope doc(labelTemplate({textAt(0, 0, 10, 2.5, 0), textAt(0, 0, 10, 2.5, 1), textAt(0, 0, 10, 2.5, 2)}));
    EditAllRibbon& list = *doc.allRibbon();
    const QList<double> start{200, 0, 50};
    for (int i = 0; i < 3; ++i) list.state()[i]->location().updateTop(start[i]);
    list.verticalDivideLayer({0, 1, 2}, false, zeroSpace);
    QList<double> got;
    // Tags 0, 1 and 2 start at 200, 0 and 50, so 1, 2, 0 reads from top to bottom. The division
    // follows that order, not the order of the tags passed in.
    for (int tag : {1, 2, 0}) got << list.getTapRibbon(tag)->location().state().y;
    QCOMPARE(got, ys);
  }

  void selectsAndEditsInPlace() {
    TextRibbonModel bound = makeTextModel();
    bound.excelFileName = QStringLiteral("a.xlsx");
    EditRibbonBaseModel boundWrapper = ribbonTransformTool().getRibbonBaseModel(bound);
    DocumentScope doc(labelTemplate({textAt(1, 1, 10, 3, 0), boundWrapper}));
    EditAllRibbon& list = *doc.allRibbon();
    KeyboardInEditorBoardFocus& focus = doc.global().keyboardFocus();
    // Tag 1 is bound to a spreadsheet, so it does not open for editing in place and the board's
    // keys stay on.
    list.setInPlaceEditing({}, {1});
    QVERIFY(!list.getTapRibbon(1)->doubleTap().state());
    QVERIFY(focus.isOn());
    // A plain text does open, and the board's keyboard focus goes off until a call with no tags
    // ends the editing.
    list.setInPlaceEditing({}, {0});
    QVERIFY(list.getTapRibbon(0)->doubleTap().state());
    QVERIFY(list.getTapRibbon(0)->combined().state().doubleInput);
    QVERIFY(!focus.isOn());
    list.setInPlaceEditing({}, {});
    QVERIFY(!list.getTapRibbon(0)->doubleTap().state());
    QVERIFY(focus.isOn());

    list.updateTapRibbonUI({list.getTapRibbon(0)});
    // The second argument adds to the selection instead of replacing it. With the third set as
    // well, the already selected tag 0 is taken out again.
    list.updateTapRibbonUI({list.getTapRibbon(1)}, true);
    QCOMPARE(doc.selection()->getTapRibbonsTags(), (QList<qint64>{0, 1}));
    QCOMPARE(list.selectRibbonData().size(), 2);
    list.updateTapRibbonUI({list.getTapRibbon(0)}, true, true);
    QCOMPARE(doc.selection()->getTapRibbonsTags(), (QList<qint64>{1}));
    QCOMPARE(list.selectRibbonData().size(), 1);
    // A selected text refreshes its frame facts from its model.
    QCOMPARE(list.getTapRibbon(1)->combined().state().text_textDir, std::optional<qint64>(0));
  }

  void registryCoversEveryKind() {
    for (RibbonType t : kRibbonTypeMembers) {
      // The empty type needs no editing kind. Another member of the table without a registered
      // kind fails here.
      if (t == RibbonType::empty) continue;
      const RibbonKindEdit* kind = ElementEditKinds::instance().find(t);
      QVERIFY2(kind, qPrintable(enumText(t)));
      QCOMPARE(kind->ribbonType(), t);
    }
  }

  // The model the board draws is the one the element's stored data gives,
  // and that data the text its content writes, as opened and after a move,
  // a resize and a quarter turn; an element the editor cannot show has no
  // model and keeps its text.
  void drawnModelIsTheStoredOne_data() {
    QTest::addColumn<qint64>("code");
    // Rows come from the registry, so a newly registered kind is covered without a change here.
    for (RibbonType t : ribbonKinds().types())
      if (t != RibbonType::excel) QTest::newRow(qPrintable(enumText(t))) << value(t);
  }
  void drawnModelIsTheStoredOne() {
    QFETCH(qint64, code);
    const RibbonKind& kind = *ribbonKinds().findByCode(code);
    DocumentScope doc(labelTemplate({ribbonTransformTool().makeBaseModel(ribbonModelToJson(kind.make()), code),
                                     EditRibbonBaseModel{.data = QStringLiteral("{}"), .position = 1, .type = 99}}));
    const RibbonElementPtr element = doc.allRibbon()->state().front();
    RibbonLocationViewModel& at = element->location();
    const auto sameAsStored = [&](const char* when) {
      const std::optional<RibbonModel>& drawn = element->modelNow();
      const EditRibbonBaseModel stored = element->getRibbonModel();
      // This comes first because the comparison below dereferences the model. A failed check
      // returns from the lambda only, and the test body goes on.
      QVERIFY2(drawn, when);
      QVERIFY2(*drawn == getRibbonModel(stored).value(),
               qPrintable(QString::fromUtf8(when) + QStringLiteral(": ") + drawn->toJson() + QStringLiteral(" / ") +
                          stored.data));
      // The stored text is the one the kind's content writes, byte for byte.
      QCOMPARE(stored.data, element->content()->toJson(at.originalLocationModel()));
    };
    sameAsStored("opened");
    // At 8 board units to the millimetre this moves the element 3 mm right and 1 mm down; the next
    // line makes it 2 mm wider and 1 mm higher.
    at.setState(at.state().copyWith({.x = at.state().x + 24, .y = at.state().y + 8}));
    at.updateSize(at.state().getRect().size() + QSizeF(16, 8));
    sameAsStored("moved and resized");
    at.updateRotation(90);
    sameAsStored("turned");
    QVERIFY(doc.allRibbon()->state().back()->isInert());
    QVERIFY(!doc.allRibbon()->state().back()->modelNow());
    QCOMPARE(doc.allRibbon()->state().back()->getRibbonModel().data, QStringLiteral("{}"));
  }

  void closingReleasesTheDocument() {
    EditGlobalScope& global = EditGlobalScope::instance();
    const TemplateModel t = labelTemplate({textAt(1, 1, 10, 3, 0)});
    auto doc = std::make_unique<DocumentScope>(t);
    QCOMPARE(global.templates.find(t).get(), doc->templateViewModel());
    QCOMPARE(global.locations.aliveCount(), std::size_t(1));
    // A selection is left in place before the release, so the empty one after reopening shows that
    // it did not carry over.
    doc->selection()->tapRibbons({{0, RibbonType::text, {}}});
    doc->release();
    // The scope lets go of the view models on release(), while the doc object itself still exists.
    QVERIFY(!global.templates.find(t));
    QCOMPARE(global.locations.aliveCount(), std::size_t(0));
    DocumentScope again(t);
    QVERIFY(again.selection()->state().isEmpty());
  }
};

// The class has Q_OBJECT inside a .cpp file, so moc's output must be included after the class
// definition, or its meta-object is missing at link time.
ZANTRO_TEST(EditElementListTest)
#include "test_element_list.moc"
