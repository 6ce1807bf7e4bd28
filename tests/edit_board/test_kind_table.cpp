// Element kinds reach every consumer through the kinds tables: a kind the
// program does not have, registered in the model's table alone (the test's
// own tables, standing in for the program's), opens in the editing state,
// shows on the board as a placeholder, is picked, moved and written back,
// prints, takes a panel, and is unknown to the program's own tables.
#include "app/model/record/record.h"
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_painters.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "edit_board/own_kind_tables.h"
#include "edit_state/edit_state_fixture.h"
#include "support/fake_kinds.h"
#include "support/test_registry.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace estest;

namespace {

using fakekinds::kNoteCode;
using fakekinds::kNoteType;
using fakekinds::kStampCode;
using fakekinds::kStampType;
const QColor kPlaceholderFill(0xF2, 0xF4, 0xF7);

EditRibbonBaseModel stampAt(double x, double y, qint64 ink, qint64 position) {
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(
      rec::compactText(FakeStamp{.x = x, .y = y, .width = 12, .height = 6, .ink = ink}.toJson()), kStampCode);
  w.position = position;
  return w;
}

EditRibbonBaseModel noteAt(qint64 position) {
  EditRibbonBaseModel w =
      ribbonTransformTool().makeBaseModel(rec::compactText(FakeNote{.note = QStringLiteral("n")}.toJson()), kNoteCode);
  w.position = position;
  return w;
}

// The pixels of a picture that have the placeholder's fill.
int placeholderPixels(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() == kPlaceholderFill.rgb()) ++n;
  return n;
}

QImage printed(const TemplateModel& t) {
  render::SceneSource source;
  source.templateModel = t;
  source.wrappers = ribbonTransformTool().getRibbonDataToModel(t.ribbonData);
  return render::LabelRenderer::capture(render::sceneFromTemplate(source, render::RenderMode::print),
                                        render::RenderMode::print);
}

// The test's own tables: the program's kinds and the stamp and the note,
// standing in for the program's while this lives.
struct KindTableOwnTables : OwnKindTables {
  std::optional<ScopedKindTablesStandIn> standIn;
  KindTableOwnTables() {
    const ElementKindTables all = OwnKindTables::all();
    registerElementKinds(all);
    model.add(fakekinds::stampSpec());
    model.add(fakekinds::noteSpec());
    standIn.emplace(all);
  }
};

// The editor area with one template open, 1600 x 1000.
struct OpenedBoard {
  EditGlobalScope& global = EditGlobalScope::instance();
  std::unique_ptr<KeyboardListenerWidget> area;
  OpenBoardStack* stack = nullptr;

  explicit OpenedBoard(const TemplateModel& t) {
    global.homeSize().update(QSizeF(1600, 1000));
    area.reset(buildEditorArea(global));
    stack = area->findChild<OpenBoardStack*>();
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(t, std::nullopt);
    global.homeSwitch().showHome(false);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs);
  }
  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  EditAllRibbon& list() const { return *board().allRibbon(); }
  board::BoardCanvas* canvas() const { return stack->pageOf(&board())->canvas(); }
  QPoint at(const RibbonElementPtr& e) const {
    return canvas()->toWidget(e->location().state().getRect().center()).toPoint();
  }
  void tap(QPoint p) const {
    QTest::mousePress(canvas(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, p);
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
  }
  void drag(QPoint from, QPoint to) const {
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) {
      const QPoint p = from + (to - from) * i / 4;
      QMouseEvent e(QEvent::MouseMove, QPointF(p), canvas()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton, {});
      QApplication::sendEvent(canvas(), &e);
    }
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to);
  }
  RibbonElementPtr ofType(RibbonType type) const {
    for (const RibbonElementPtr& v : list().state())
      if (v->typeEnum() == type) return v;
    return nullptr;
  }
};

}  // namespace

class KindTableTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    LLog::setSink([](LogLevel, const QString&) {});
    EditGlobalScope::resetForTests();
    clock_ = std::make_unique<VirtualClock>();
  }
  void cleanup() {
    clock_.reset();
    EditGlobalScope::resetForTests();
    LLog::setSink({});
  }

  // Every consumer's own entries cover the built-in kinds.
  void everyBuiltInKindHasItsEntries() {
    QVERIFY(ElementEditKinds::instance().entries().missingKinds().isEmpty());
    QVERIFY(render::KindRegistry::instance().entries().missingKinds().isEmpty());
    QCOMPARE(render::KindRegistry::instance().kinds(), ribbonKinds().types());
  }

  void aRegisteredKindReachesEveryConsumer() {
    const KindTableOwnTables own;
    const TemplateModel t =
        labelTemplate({textAt(2, 2, 8, 4, 0), stampAt(10, 8, 2, 1), stampAt(2, 20, 7, 2), noteAt(3)});
    {
      OpenedBoard o(t);
      // The editing state holds the stamp and the note; the stamp with an
      // ink the kind refuses is kept inert.
      QCOMPARE(o.list().state().size(), qsizetype(4));
      const RibbonElementPtr s = o.ofType(kStampType);
      QVERIFY(s && !s->isInert());
      QVERIFY(o.list().state()[2]->isInert());
      QVERIFY(!o.ofType(kNoteType)->isInert());
      QCOMPARE(s->location().state().getRect().size(), QSizeF(12 * 8, 6 * 8));

      // The board: drawn, picked and moved like any framed element.
      QList<RibbonType> shown;
      for (const render::SceneElement& e : o.canvas()->scene().elements) shown << e.type;
      QCOMPARE(shown, (QList<RibbonType>{RibbonType::text, kStampType, kNoteType}));
      const render::KindEntry& entry = render::kindEntry(kStampType);
      QVERIFY(dynamic_cast<const render::PlaceholderPainter*>(entry.painter.get()));
      QVERIFY(entry.takesMouse);
      QCOMPARE(render::handleSetFor(render::handleFactsOf(kStampType, {}), 0, false).handles().size(), 8);
      QVERIFY(!render::kindEntry(kNoteType).takesMouse);
      QVERIFY(!board::elementHooks(kStampType).onTapSelf);

      o.tap(o.at(s));
      QCOMPARE(o.board().selection()->getTapRibbonsTags(), QList<qint64>{s->tag()});
      const QPoint from = o.at(s);
      o.drag(from, from + QPoint(40, 0));
      clock_->advance(0);
      const auto stored = nlohmann::json::parse(s->getRibbonModel().data.toStdString());
      QVERIFY2(stored["x"].get<double>() > 10, s->getRibbonModel().data.toUtf8());
      QCOMPARE(stored["width"].get<double>(), 12.0);
      QCOMPARE(stored["ink"].get<qint64>(), qint64(2));

      // A panel registers for it like for a built-in kind; a kind without a
      // frame takes none.
      QVERIFY(!RibbonPanelRegistry::instance().find(kStampType));
      const ScopedRibbonPanel stampPanel(kStampType, [](const RibbonPanelContext&) { return new QLabel; });
      const ScopedRibbonPanel notePanel(kNoteType, [](const RibbonPanelContext&) { return new QLabel; });
      QVERIFY(RibbonPanelRegistry::instance().find(kStampType));
      QVERIFY(!RibbonPanelRegistry::instance().find(kNoteType));
      o.area.reset();
      EditGlobalScope::resetForTests();
    }
    QVERIFY(!RibbonPanelRegistry::instance().find(kStampType));

    // The print path draws its placeholder, about its 12 x 6 mm box.
    const int painted = placeholderPixels(printed(labelTemplate({stampAt(10, 8, 2, 0), noteAt(1)})));
    QVERIFY2(painted > 12 * 8 * 6 * 8 / 2 && painted < 12 * 8 * 6 * 8, qPrintable(QString::number(painted)));
  }

  // With the program's own tables the same document opens with the elements
  // inert and prints without them.
  void aKindGoneWithItsRegistrationIsInert() {
    const TemplateModel t = labelTemplate({textAt(2, 2, 8, 4, 0), stampAt(10, 8, 2, 1), noteAt(2)});
    OpenedBoard o(t);
    QCOMPARE(o.list().state().size(), qsizetype(3));
    QVERIFY(o.list().state()[1]->isInert());
    QVERIFY(o.list().state()[2]->isInert());
    QCOMPARE(o.canvas()->scene().elements.size(), qsizetype(1));
    QCOMPARE(o.list().state()[1]->getRibbonModel().data, stampAt(10, 8, 2, 1).data);
    QVERIFY(!render::KindRegistry::instance().has(kStampType));
    QVERIFY(!render::kindEntry(kStampType).takesMouse);
    QCOMPARE(placeholderPixels(printed(labelTemplate({stampAt(10, 8, 2, 0), noteAt(1)}))), 0);
  }

 private:
  std::unique_ptr<VirtualClock> clock_;
};

ZANTRO_TEST(KindTableTest)
#include "test_kind_table.moc"
