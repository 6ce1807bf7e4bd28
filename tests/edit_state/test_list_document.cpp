// The element list and its elements work on any ElementListDocument: here a
// recording fake, with no document scope and nothing of the global scope.
// What the list asks of its document and what it tells it (selection,
// keyboard, background, frame facts, label facts) is checked per command.
#include "app/pages/edit/state/edit_all_ribbon_layer.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_document.h"
#include "edit_state_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;

namespace {

// Gives the selection as one event line: tags 0 and 1 become "selection 0 1", and an empty
// selection is plain "selection" with no trailing space, so the expected lists can be compared as
// they are.
QString listDocumentTags(const EditTapRibbonViewModel& selection) {
  QStringList tags;
  for (qint64 tag : selection.getTapRibbonsTags()) tags << QString::number(tag);
  return tags.isEmpty() ? QStringLiteral("selection") : QStringLiteral("selection ") + tags.join(QLatin1Char(' '));
}

// Two texts, tags 0 and 1, as a document's list holds them.
QList<EditRibbonBaseModel> listDocumentTexts() {
  QList<EditRibbonBaseModel> wrappers{textAt(1, 1, 10, 3, 0), textAt(2, 2, 10, 3, 1)};
  // The tag is made equal to the index, so the tests can fetch an element by tag 0 or 1 and name
  // the same number in the expected events.
  for (int i = 0; i < wrappers.size(); ++i) wrappers[i].tag = i;
  return wrappers;
}

// Hands out view models of its own and writes down what it is told.
class RecordingDocument final : public ElementListDocument {
 public:
  // The selection is logged at each change signal, so states that last only a moment show up too.
  // The lambda may use events for as long as selection_ lives, because selection_ is declared last
  // and is destroyed first.
  RecordingDocument() {
    QObject::connect(&selection_, &EditTapRibbonViewModel::changed, [this] { events << listDocumentTags(selection_); });
  }

  // The flag model is made at the first request for a ribbonUUID and kept in the map, so a
  // repeated request gets the same object and the tests can compare addresses.
  std::shared_ptr<EditDoubleTapRibbonViewModel> doubleTap(const QString& ribbonUUID) override {
    auto& slot = flags[ribbonUUID];
    if (!slot) slot = std::make_shared<EditDoubleTapRibbonViewModel>(ribbonUUID);
    return slot;
  }
  // Only a weak pointer is kept, so the caller owns the watch and it ends with its element. A
  // second call for the same ribbonUUID replaces the entry.
  std::shared_ptr<RibbonCombinedWatch> watchCombined(const QString& ribbonUUID, qint64 typeCode) override {
    auto watch = std::make_shared<RibbonCombinedWatch>(ribbonUUID, typeCode);
    watches[ribbonUUID] = watch;
    return watch;
  }
  // Kept in order of creation: locations[i] belongs to the i-th element the list has built, which
  // elementsLiveOnTheDocument relies on.
  std::shared_ptr<RibbonLocationViewModel> watchLocation(const EditRibbonLocationModel& placed) override {
    locations.push_back(std::make_shared<RibbonLocationViewModel>(placed));
    return locations.back();
  }
  // With released set there is no selection any more, as for a document that has gone while its
  // list still gets commands.
  EditTapRibbonViewModel* selection() const override { return released ? nullptr : &selection_; }
  // The lookup itself is an event, which shows when the list asks for frame facts. An unknown
  // ribbonUUID or a watch that has ended gives null, and the type code is not looked at.
  std::shared_ptr<RibbonCombinedWatch> findCombined(const QString& ribbonUUID, qint64) const override {
    events << QStringLiteral("frame facts");
    return watches.value(ribbonUUID).lock();
  }
  void unfocusKeyboard() override { events << QStringLiteral("unfocus"); }
  void requestKeyboardFocus() override { events << QStringLiteral("focus"); }
  QRectF labelBgRect() const override { return label; }
  QRectF printableRect() const override { return printable; }
  // Differs from the label width on purpose of the result: a label of 320 gives a board of 520, so
  // the two cannot be taken for each other.
  double boardWidth() const override { return label.width() + 200; }
  bool isHalfInch() const override { return halfInch; }
  void setBackground(const QString& bgColorImgStr) override { events << QStringLiteral("background ") + bgColorImgStr; }

  QRectF label{0, 0, 320, 240};
  QRectF printable{0, 0, 320, 240};
  bool halfInch = false;
  bool released = false;
  // Mutable because findCombined is const and still has to write down that it was asked.
  mutable QStringList events;
  QHash<QString, std::shared_ptr<EditDoubleTapRibbonViewModel>> flags;
  QHash<QString, std::weak_ptr<RibbonCombinedWatch>> watches;
  std::vector<std::shared_ptr<RibbonLocationViewModel>> locations;

 private:
  mutable EditTapRibbonViewModel selection_{QStringLiteral("doc")};
};

}  // namespace

class ListDocumentTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // Every element's shared view models come from the document; the run's
  // families are never asked. A new element is placed on the document's
  // label as it is now.
  void elementsLiveOnTheDocument() {
    // Declared before the list, so it is destroyed after the list that was handed a reference to
    // it.
    RecordingDocument doc;
    EditAllRibbon list(QStringLiteral("doc"), listDocumentTexts(), doc.label, std::nullopt, doc);
    QCOMPARE(doc.locations.size(), std::size_t(2));
    for (int i = 0; i < 2; ++i) {
      const RibbonElementPtr& element = list.state()[i];
      // Addresses are compared, not values: a model with equal content from somewhere else would
      // fail here.
      QCOMPARE(&element->location(), doc.locations[i].get());
      QCOMPARE(&element->doubleTap(), doc.flags.value(element->ribbonUUID()).get());
      QCOMPARE(&element->combined(), doc.watches.value(element->ribbonUUID()).lock().get());
    }
    EditGlobalScope& global = EditGlobalScope::instance();
    QCOMPARE(global.locations.aliveCount(), std::size_t(0));
    QCOMPARE(global.combined.aliveCount(), std::size_t(0));

    // The list was built with the label at (0, 0). The new text has the same own position as the
    // first one, so the whole difference of 100 and 40 comes from the moved label and shows that
    // it is read again for each addition.
    doc.label = QRectF(100, 40, 320, 240);
    list.addNewRibbon({textAt(1, 1, 10, 3, 0)}, {.recordAction = false});
    const EditRibbonLocationModel first = list.state().front()->location().state();
    const EditRibbonLocationModel added = list.state().back()->location().state();
    QCOMPARE(added.x - first.x, 100.0);
    QCOMPARE(added.y - first.y, 40.0);
    // Neither building the list nor an addition with recordAction off changes the selection, the
    // keyboard or the background.
    QVERIFY(doc.events.isEmpty());
  }

  // A frame is free to drag unless the document's printer is a half-inch one.
  void frameFollowsTheDocumentsPrinter_data() {
    QTest::addColumn<bool>("halfInch");
    QTest::newRow("half-inch printer") << true;
    QTest::newRow("other printer") << false;
  }
  void frameFollowsTheDocumentsPrinter() {
    QFETCH(bool, halfInch);
    RecordingDocument doc;
    doc.halfInch = halfInch;
    EditRibbonBaseModel frame;
    frame.type = value(RibbonType::frame);
    frame.data = frameRibbonModelToJson(makeFrameModel(QStringLiteral("a.png")));
    EditRibbonBaseModel text = textAt(1, 1, 10, 3, 1);
    text.tag = 1;
    EditAllRibbon list(QStringLiteral("doc"), {frame, text}, doc.label, std::nullopt, doc);
    QCOMPARE(list.getTapRibbon(0)->isHalfInch(), halfInch);
    QCOMPARE(list.getTapRibbon(0)->location().state().isFreeDrag, !halfInch);
    // The text stays false in both rows, so the half-inch fact reaches the frame only.
    QVERIFY(!list.getTapRibbon(1)->isHalfInch());
  }

  // What each command tells the document, in order.
  void commandsTellTheDocument_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QList<qint64>>("left");  // the element tags afterwards
    const QList<qint64> both{0, 1};
    QTest::newRow("tap") << "tap" << QStringList{"selection 1"} << both;
    // The first tap gives "selection 0". The second one, which adds, is signalled twice: once with
    // the selection emptied and once with both tags. A listener therefore sees an empty selection
    // in between.
    QTest::newRow("ctrl-tap adds") << "ctrl-tap" << QStringList{"selection 0", "selection", "selection 0 1"} << both;
    QTest::newRow("delete the selected") << "delete" << QStringList{"selection 1", "selection"} << QList<qint64>{0};
    // With no selection to update, the element is still removed from the list and nothing is told
    // to the document.
    QTest::newRow("delete after release") << "delete released" << QStringList{} << QList<qint64>{0};
    QTest::newRow("double press into a text") << "double press" << QStringList{"unfocus"} << both;
    QTest::newRow("leave in-place editing") << "leave editing" << QStringList{"focus"} << both;
    // The background comes back before the frame facts are asked for; the test fixes this order.
    QTest::newRow("undo brings the background back") << "undo" << QStringList{"background B", "frame facts"} << both;
  }
  void commandsTellTheDocument() {
    QFETCH(QString, command);
    QFETCH(QStringList, events);
    QFETCH(QList<qint64>, left);
    RecordingDocument doc;
    EditAllRibbon list(QStringLiteral("doc"), listDocumentTexts(), doc.label, std::nullopt, doc);
    if (command == "tap") {
      list.updateTapRibbonUI({list.getTapRibbon(1)});
    } else if (command == "ctrl-tap") {
      list.updateTapRibbonUI({list.getTapRibbon(0)});
      list.updateTapRibbonUI({list.getTapRibbon(1)}, true);
    } else if (command == "delete") {
      list.updateTapRibbonUI({list.getTapRibbon(1)});
      list.deleteRibbon({1}, false);
    } else if (command == "delete released") {
      doc.released = true;
      list.deleteRibbon({1}, false);
    } else if (command == "double press") {
      // Tag 1 enters editing and tag 0 must stay out of it, so the flag is checked on both.
      list.setInPlaceEditing({}, {1});
      QVERIFY(list.getTapRibbon(1)->doubleTap().state());
      QVERIFY(!list.getTapRibbon(0)->doubleTap().state());
    } else if (command == "leave editing") {
      list.setInPlaceEditing({}, {});
    } else if (command == "undo") {
      // This step carries background B and the next one only moves an element. Undoing the move
      // lands on the step with B, which is what the document must be told.
      finishEdit(list, {.background = QStringLiteral("B")});
      clock_->advance(0);
      editStep(list, [&] { list.getTapRibbon(0)->location().updateDX(8); });
      clock_->advance(0);
      QVERIFY(list.applyUndo());
      // Time runs on before the events are compared, so work that the undo puts off is counted as
      // well.
      clock_->advance(50);
    }
    QCOMPARE(doc.events, events);
    QCOMPARE(tagsOf(list.state()), left);
  }

  // The layer commands place against the document's label and printable
  // area.
  void alignsOnTheDocumentsLabel() {
    RecordingDocument doc;
    doc.label = QRectF(100, 40, 320, 240);
    doc.printable = QRectF(8, 4, 300, 230);
    EditAllRibbon list(QStringLiteral("doc"), listDocumentTexts(), doc.label, std::nullopt, doc);
    EditAllRibbonLayer::moveToLeft(list, {1});
    EditAllRibbonLayer::moveToTop(list, {0});
    // The printable area counts from the label's corner: 100 + 8 gives 108 and, for the top, 40 +
    // 4 gives 44. Using the label alone would give 100, the printable area alone 8.
    QCOMPARE(list.getTapRibbon(1)->location().state().x, 108.0);
    QCOMPARE(list.getTapRibbon(0)->location().state().y, 44.0);
  }
};

ZANTRO_TEST(ListDocumentTest)
#include "test_list_document.moc"
