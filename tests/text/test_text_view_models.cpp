/*
 * Exercises the view models behind text, serial and date elements against a small in-memory
 * document. Each case builds a ribbon model, wraps it with a position and size, places it in a
 * Board, then drives the view model or the element's location and checks what happens to the
 * other. Horizontal text corrects its size as the location changes, while vertical text fits
 * itself later through the test clock, so those cases must advance clock_ before they read the
 * geometry.
 */
#include "app/model/table/text_sticker_item.h"
#include "app/pages/edit/elements/text/text_kinds.h"
#include "app/pages/edit/elements/text/text_view_models.h"
#include "edit_state/edit_state_fixture.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace estest;

namespace {

// The model is taken by value, so the caller's copy keeps its own geometry and can be reused, as
// contentAndBinding does. The fields must be set before getRibbonBaseModel builds the wrapper from
// them; position is set on the wrapper itself.
template <class M>
EditRibbonBaseModel wrapperOf(M m, double w = 30, double h = 4) {
  m.x = 2;
  m.y = 2;
  m.width = w;
  m.height = h;
  m.fontSize = 3;
  EditRibbonBaseModel wrapper = ribbonTransformTool().getRibbonBaseModel(m);
  wrapper.position = 1;
  return wrapper;
}

// dir is the raw textDir number: the cases below use 0 for horizontal, 1 for vertical and 2 for
// arc text. The starting angle of 180 differs from the -90 set in updatesChangeOneProperty, so
// that update is a real change.
EditRibbonBaseModel textWrapper(const QString& content, qint64 dir = 0, double w = 30, double h = 4) {
  TextRibbonModel m = makeTextModel();
  m.content = content;
  m.textDir = dir;
  m.angle = 180;
  return wrapperOf(m, w, h);
}

// A document holding one element, with its view model. vm is null for a kind that has none, so
// check it before use. text() needs a text element: on a serial or date view model the reference
// cast throws std::bad_cast. Members are destroyed in reverse order, so vm and element let go
// before doc.
struct Board {
  explicit Board(const EditRibbonBaseModel& wrapper) : doc(labelTemplate({wrapper}, 60, 40)) {
    element = doc.allRibbon()->state().front();
    vm = textLikeViewModel(doc, element);
  }
  DocumentScope doc;
  RibbonElementPtr element;
  std::shared_ptr<EditTextLikeViewModel> vm;
  RibbonLocationViewModel& location() { return element->location(); }
  EditTextRibbonViewModel& text() { return dynamic_cast<EditTextRibbonViewModel&>(*vm); }
};

}  // namespace

// QTest finds the cases as private slots through the meta-object, and a slot ending in _data
// supplies the rows for the slot it is named after.
class TextViewModelsTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // One view model per element of the three kinds; other kinds have none.
  void viewModelsByKind() {
    Board text(textWrapper(QStringLiteral("x")));
    QVERIFY(dynamic_cast<EditTextRibbonViewModel*>(text.vm.get()));
    // Compares pointers: a second lookup must return the same view model, not a new one for the
    // same element.
    QCOMPARE(textLikeViewModel(text.doc, text.element), text.vm);
    Board serial(wrapperOf(makeSerialModel()));
    QVERIFY(dynamic_cast<EditSerialRibbonViewModel*>(serial.vm.get()));
    Board time(wrapperOf(makeTimeModel()));
    QVERIFY(dynamic_cast<EditTimeRibbonViewModel*>(time.vm.get()));
    Board code(barcodeAt(1, 1, 1));
    QVERIFY(!code.vm);
  }

  // Every update changes its own property and nothing else.
  void updatesChangeOneProperty_data() {
    QTest::addColumn<int>("op");
    // Each row is an index into ops, so this bound must equal the number of entries there. An
    // operation added without raising it would not run, and a larger bound would index past the
    // end.
    for (int i = 0; i < 12; ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
  }
  void updatesChangeOneProperty() {
    QFETCH(int, op);
    using L = render::TextLook;
    using Op = std::pair<std::function<void(EditTextLikeViewModel&)>, std::function<void(L&)>>;
    // Pairs each view model call with the same edit made by hand on a plain look. Comparing whole
    // looks afterwards also catches an update that touches a second property.
    const QList<Op> ops = {
        {[](auto& v) { v.updateBold(true); }, [](L& l) { l.isBold = true; }},
        {[](auto& v) { v.updateItalic(true); }, [](L& l) { l.isObliqueness = true; }},
        {[](auto& v) { v.updateUnderLine(true); }, [](L& l) { l.isUnderline = true; }},
        {[](auto& v) { v.updateStrikethrough(true); }, [](L& l) { l.isStrikethrough = true; }},
        {[](auto& v) { v.updateAntiWhite(true); }, [](L& l) { l.antiWhite = true; }},
        {[](auto& v) { v.updateTextAlignment(value(TextAlignmentType::right)); },
         [](L& l) { l.textAlignment = value(TextAlignmentType::right); }},
        {[](auto& v) { v.updateTextDir(value(TextDirectionAlignmentType::arcAngle)); },
         [](L& l) { l.textDir = value(TextDirectionAlignmentType::arcAngle); }},
        {[](auto& v) { v.updateAngle(-90); }, [](L& l) { l.angle = -90; }},
        {[](auto& v) { v.updateFont(QStringLiteral("DejaVu Sans")); },
         [](L& l) { l.font = QStringLiteral("DejaVu Sans"); }},
        {[](auto& v) { v.updateFontSize(7.5); }, [](L& l) { l.fontSize = 7.5; }},
        {[](auto& v) { v.updatelineSpacing(1.5); }, [](L& l) { l.lineSpacing = 1.5; }},
        {[](auto& v) { v.updateWordSpacing(0.4); }, [](L& l) { l.wordSpacing = 0.4; }},
    };
    for (const EditRibbonBaseModel& w :
         {textWrapper(QStringLiteral("x")), wrapperOf(makeSerialModel()), wrapperOf(makeTimeModel())}) {
      Board b(w);
      L expected = b.vm->look();
      const QString before = b.element->getRibbonModel().data;
      QSignalSpy changed(b.vm.get(), &EditTextLikeViewModel::changed);
      const EditRibbonLocationModel geometry = b.location().state();
      ops[op].first(*b.vm);
      ops[op].second(expected);
      QCOMPARE(b.vm->look(), expected);
      QCOMPARE(changed.count(), 1);
      // No refit, no geometry change.
      clock_->advance(500);
      // The clock has moved far beyond the one frame a deferred vertical fit takes, so a fit
      // wrongly scheduled by the update would show here.
      QCOMPARE(b.location().state().getRect(), geometry.getRect());
      // The update must also reach the element's serialized data, not just the view model's state.
      QVERIFY(b.element->getRibbonModel().data != before);
    }
  }

  void contentAndBinding() {
    TextRibbonModel m = makeTextModel();
    m.content = QStringLiteral("row 1");
    m.excelFileName = QStringLiteral("sheet.xlsx");
    m.excelColumnName = QStringLiteral("Name");
    m.excelColumnCoordinate = QStringLiteral("B");
    Board b(wrapperOf(m));
    QVERIFY(b.text().hasBindExcel());
    QSignalSpy changed(b.vm.get(), &EditTextLikeViewModel::changed);
    b.text().updateContent(QStringLiteral("row 1"));
    QCOMPARE(changed.count(), 1);  // the same text still notifies
    const TextRibbonModel before = b.text().getLastState();
    b.text().unBindExcel();
    // Unbinding clears the three binding fields only; the content "row 1" taken from the sheet has
    // to survive.
    TextRibbonModel expected = before;
    expected.excelFileName.clear();
    expected.excelColumnName.clear();
    expected.excelColumnCoordinate.clear();
    QCOMPARE(b.text().getLastState(), expected);
    QVERIFY(!b.text().hasBindExcel());
    // A column name alone is no binding.
    m.excelFileName.clear();
    Board half(wrapperOf(m));
    QVERIFY(!half.text().hasBindExcel());
  }

  // The saved form takes the geometry given and everything else from the
  // state.
  void jsonTakesTheGeometry() {
    Board b(textWrapper(QStringLiteral("saved")));
    b.vm->updateBold(true);
    EditRibbonLocationModel g;
    g.x = 1.5, g.y = 2.5, g.width = 11, g.height = 3.5, g.rotation = 90, g.isLock = true;
    // The board was built at x 2 with width 30, so reading back 1.5 and 11 proves the values came
    // from g.
    const TextRibbonModel saved = textRibbonModelFromJson(b.text().jsonModel(g));
    QCOMPARE(saved.x, 1.5);
    QCOMPARE(saved.width, 11.0);
    QCOMPARE(saved.rotation, 90.0);
    QVERIFY(saved.isLock && saved.isBold);
    QCOMPARE(saved.content, QStringLiteral("saved"));
  }

  void serialAndDate() {
    SerialRibbonModel s = makeSerialModel();
    s.prefix = QStringLiteral("N");
    s.startValue = QStringLiteral("009");
    Board serial(wrapperOf(s));
    auto& svm = dynamic_cast<EditSerialRibbonViewModel&>(*serial.vm);
    // The copy number is set by printing and previews, never stored.
    QCOMPARE(svm.getLastState().index, 0);
    s = svm.getLastState();
    s.index = 3;
    svm.updateModel(s);
    QCOMPARE(svm.getContent(), QStringLiteral("N009"));
    // Copy 3 of a series starting at 009 prints 011: copies count from 1, so two steps are added
    // and the zero padding is kept. Without the argument the index is ignored. fittingText follows
    // the first form and drawnText the second.
    QCOMPARE(svm.getContent(true), QStringLiteral("N011"));
    QCOMPARE(svm.fittingText(), QStringLiteral("N009"));
    QCOMPARE(svm.drawnText(), QStringLiteral("N011"));

    Board time(wrapperOf(makeTimeModel()));
    auto& tvm = dynamic_cast<EditTimeRibbonViewModel&>(*time.vm);
    tvm.updateDateFormat(value(DateFormatType::type9));
    tvm.updateTimeFormat(value(TimeFormatType::hm));
    tvm.updateTimestamp(946684800);
    // Even with this flag on, getFormatDateString below is expected to format the stored
    // timestamp, not the current time.
    tvm.updateRealTime(true);
    const TimeRibbonModel t = tvm.getLastState();
    QCOMPARE(t.dateFormatType, 9);
    QCOMPARE(t.timeFormatType, 2);
    QVERIFY(t.realTime);
    // 946684800 is midnight at the start of 2000 in UTC. The zone is fixed before formatting
    // because local time five hours behind would give 1999-12-31 19:00.
    qputenv("TZ", "UTC");
    tzset();
    QCOMPARE(tvm.getFormatDateString(), QStringLiteral("2000-01-01 00:00"));
  }

  // Horizontal text keeps the dimension that carries its height equal to
  // the laid-out text: an outside change is set back, a new line width
  // re-wraps.
  void horizontalSizeFollowsTheText() {
    Board b(textWrapper(QStringLiteral("one two three four five six")));
    b.vm->setLocationProvider(&b.location());
    const double width = b.location().state().width;
    const double fitted = b.vm->fitSize(width).height();
    // Starts from the fitted height, so the tripled height that follows is the only wrong value to
    // be set back.
    b.location().updateH(fitted);
    QCOMPARE(b.location().state().height, fitted);
    b.location().updateH(fitted * 3);
    QCOMPARE(b.location().state().height, fitted);
    // Narrower: more lines, a taller element.
    b.location().updateW(width / 3);
    const double narrow = b.location().state().height;
    QCOMPARE(narrow, b.vm->fitSize(width / 3).height());
    QVERIFY(narrow > fitted * 1.5);
    // A check that measures the current height changes nothing.
    QSignalSpy moved(&b.location(), &RibbonLocationViewModel::changed);
    // Passes line width, height and rotation as they already stand. The spy is created after the
    // earlier resizes, so it counts this call alone.
    b.vm->checkWH(width / 3, narrow, 0);
    QCOMPARE(moved.count(), 0);
  }

  // At a quarter turn the board width carries the text's height and the
  // board height is the line width.
  void quarterTurnedHorizontal() {
    Board b(textWrapper(QStringLiteral("one two three four five six")));
    // The turn comes before the location is handed over, so the view model meets the swapped axes
    // from the start. The extra 40 on the width is then replaced by the height of text wrapped at
    // g.height.
    b.location().updateRotation(90);
    b.vm->setLocationProvider(&b.location());
    const EditRibbonLocationModel g = b.location().state();
    b.location().updateW(g.width + 40);
    QCOMPARE(b.location().state().width, b.vm->fitSize(g.height).height());
  }

  // Arc text sizes itself elsewhere: checks leave it alone.
  void arcIsLeftAlone() {
    Board b(textWrapper(QStringLiteral("arc"), 2));
    b.vm->setLocationProvider(&b.location());
    // 99 and 77 have no relation to the text's size, so a check that acted on arc text would
    // replace them.
    b.location().updateH(99);
    b.location().updateW(77);
    clock_->advance(100);
    QCOMPARE(b.location().state().height, 99.0);
    QCOMPARE(b.location().state().width, 77.0);
  }

  // Vertical text: its width follows the block one frame later.
  void verticalFitsAfterTheFrame() {
    Board b(textWrapper(QStringLiteral("中文"), 1, 30, 60));
    // Stays zero until the first deferred fit has run; building the board does not measure.
    QCOMPARE(b.vm->measuredWidth(), 0.0);
    const double before = b.location().state().width;
    b.text().updateContent(QStringLiteral("中文标签"));
    QCOMPARE(b.location().state().width, before);
    clock_->advance(16);
    const double block = b.vm->verticalBlock().size.width();
    QCOMPARE(b.vm->measuredWidth(), block);
    QCOMPARE(b.location().state().width, block);
    // Unchanged: nothing, unless asked once.
    QSignalSpy moved(&b.location(), &RibbonLocationViewModel::changed);
    b.vm->fitVerticalSize(0);
    clock_->advance(16);
    QCOMPARE(moved.count(), 0);
    // The second argument forces one update although the width is the same, taking the count from
    // 0 to 1.
    b.vm->fitVerticalSize(0, true);
    clock_->advance(16);
    QCOMPARE(moved.count(), 1);
    // At a quarter turn the block's width is the board height.
    b.vm->fitVerticalSize(270, true);
    clock_->advance(16);
    // The element itself was never turned: the fit picks the axis from the rotation it is given.
    QCOMPARE(b.location().state().height, block);

    // Straight text schedules no fit on new content.
    Board flat(textWrapper(QStringLiteral("flat")));
    QSignalSpy flatMoved(&flat.location(), &RibbonLocationViewModel::changed);
    flat.text().updateContent(QStringLiteral("flat and longer"));
    clock_->advance(100);
    QCOMPARE(flatMoved.count(), 0);
  }

  // A dropped view model's pending measurement does nothing.
  void droppedViewModelSkipsItsFit() {
    Board b(textWrapper(QStringLiteral("中文"), 1, 30, 60));
    const double before = b.location().state().width;
    // A second view model, separate from the one the board holds. Being the sole owner, reset
    // destroys it while its fit is still waiting, and the callback must cope with that when the
    // clock reaches it.
    auto vm = std::make_unique<EditTextRibbonViewModel>(b.element);
    vm->updateContent(QStringLiteral("中文标签字"));
    vm.reset();
    clock_->advance(50);
    QCOMPARE(b.location().state().width, before);
  }
};

// The moc output is included after the class because Q_OBJECT is used in a source file, and the
// generated code needs the full declaration.
ZANTRO_TEST(TextViewModelsTest)
#include "test_text_view_models.moc"
