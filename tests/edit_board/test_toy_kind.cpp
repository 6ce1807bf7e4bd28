// A kind the program does not have (the badge of fake_kind/), registered
// with the built-in kinds into tables of the test's own and used through the
// real editor area: its entry is on the insert bar in its place, one click
// there adds one, the one renderer paints it, the board offers its own
// handles and selecting it opens its panel. Nothing outside its folder names
// it.
#include "app/controls/image_btn_widget.h"
#include "app/controls/tool_buttons.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/board/board_tool.h"
#include "app/pages/edit/chrome/insert_bar_table.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/render/label_renderer.h"
#include "app/render/scene_builder.h"
#include "edit_board/fake_kind/fake_badge_kind.h"
#include "edit_board/own_kind_tables.h"
#include "edit_state/edit_state_fixture.h"
#include "support/test_registry.h"

#include <QImage>
#include <QTest>
#include <memory>

using namespace estest;
using board::BoardCanvas;

namespace toytest {

// The editor area over the test's tables, one empty label open.
struct ToyEditor {
  OwnKindTables own;
  std::unique_ptr<ScopedKindTablesStandIn> standIn;
  EditGlobalScope& global = EditGlobalScope::instance();
  std::unique_ptr<KeyboardListenerWidget> area;
  OpenBoardStack* stack = nullptr;

  ToyEditor() {
    registerElementKinds(own.all());
    registerFakeBadgeKind(own.all());
    standIn = std::make_unique<ScopedKindTablesStandIn>(own.all());
    global.homeSize().update(QSizeF(1600, 1000));
    area.reset(buildEditorArea(global));
    stack = area->findChild<OpenBoardStack*>();
    area->resize(1600, 1000);
    editorBoards(global).addEditorModel(labelTemplate({}));
    global.homeSwitch().showHome(false);
    area->show();
    (void)QTest::qWaitForWindowExposed(area.get(), ::ztest::kWaitMs);
  }
  // The boards and widgets go while the test's kinds still exist.
  ~ToyEditor() {
    area.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditGlobalScope::resetForTests();
  }
  ToyEditor(const ToyEditor&) = delete;
  ToyEditor& operator=(const ToyEditor&) = delete;

  ::OpenBoard& board() const { return *editorBoards(global).currentBoard(); }
  EditAllRibbon& list() const { return *board().allRibbon(); }
  BoardCanvas* canvas() const { return stack->pageOf(&board())->canvas(); }
  QList<ImageBtnWidget*> barButtons() const {
    auto* bar = area->findChild<NewRibbonToolWidget*>();
    return bar ? bar->findChildren<ImageBtnWidget*>() : QList<ImageBtnWidget*>{};
  }
  ImageBtnWidget* badgeButton() const {
    for (ImageBtnWidget* b : barButtons())
      if (b->objectName() == QStringLiteral("new:") + QLatin1String(fakebadge::kBarKey)) return b;
    return nullptr;
  }
  // Adds a badge with the bar's button; its element, or null.
  RibbonElementPtr addBadge() const {
    ImageBtnWidget* button = badgeButton();
    if (!button) return nullptr;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    for (const RibbonElementPtr& v : list().state())
      if (v->typeEnum() == fakebadge::kType) return v;
    return nullptr;
  }
  void tap(const RibbonElementPtr& e) const {
    const QPoint at = canvas()->toWidget(e->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, at);
    AppTimer::instance().advance(BoardCanvas::kPressDecisionMs);
  }
};

}  // namespace toytest

using namespace toytest;

class ToyKindTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // The bar is built from the tables in order: the badge (35) comes after
  // the 2-D code (30) with its own caption and icon; the built-in kinds keep
  // their places.
  void itsEntryIsOnTheBarInItsPlace() {
    ToyEditor t;
    QStringList names;
    for (ImageBtnWidget* b : t.barButtons()) names << b->objectName();
    QCOMPARE(names,
             (QStringList{"new:eidtor_ribbonText", "new:eidtor_ribbonBarcode", "new:eidtor_ribbonQRCode", "new:add",
                          "new:eidtor_ribbonImage", "new:eidtor_ribbonMaterial", "new:eidtor_ribbonFrame",
                          "new:eidtor_ribbonTime", "new:eidtor_ribbonSerial", "new:eidtor_ribbonLine",
                          "new:eidtor_ribbonShape", "new:eidtor_ribbonExcel", "new:eidtor_ribbonTable"}));
    ImageBtnWidget* badge = t.badgeButton();
    QVERIFY(badge);
    QCOMPARE(badge->tooltipKey(), QString::fromLatin1(fakebadge::kBarKey));
    QCOMPARE(badge->image(), insertBarIconPath(QString::fromLatin1(fakebadge::kBarIcon)));
    QVERIFY(QFile::exists(badge->image()));
  }

  // One click on its button adds one badge with its maker's defaults,
  // selected 100 ms later, one undo step; the board's scene holds it and the
  // one renderer paints it with its own painter (its ink at the box's
  // centre).
  void oneClickAddsItAndTheRendererPaintsIt() {
    ToyEditor t;
    const qsizetype steps = t.board().record()->state().size();
    const RibbonElementPtr badge = t.addBadge();
    QVERIFY(badge);
    QCOMPARE(t.list().state().size(), qsizetype(1));
    clock_->advance(100);
    QCOMPARE(t.board().selection()->getTapRibbonsTags(), QList<qint64>{badge->tag()});
    QCOMPARE(t.board().record()->state().size(), steps + 1);
    QCOMPARE(getRibbonModel(badge->getRibbonModel())->get<FakeBadge>().shade, qint64(1));

    const render::LabelScene scene = t.canvas()->scene();
    QCOMPARE(scene.elements.size(), qsizetype(1));
    QCOMPARE(scene.elements[0].type, fakebadge::kType);
    const QImage drawn = render::LabelRenderer::capture(scene, render::RenderMode::edit);
    QVERIFY(!drawn.isNull());
    const QPoint centre = badge->location().state().getRect().center().toPoint();
    QCOMPARE(drawn.pixelColor(centre), fakebadge::kInk);
  }

  // Selected on the board (a tap after the bar's own selection was
  // cleared), the badge offers the handles its registration gives (the four
  // corners, no sides): a press on a corner takes the handle, one on a
  // side's middle does not; and the panel host shows its panel.
  void selectedItHasItsHandlesAndItsPanel() {
    ToyEditor t;
    const RibbonElementPtr badge = t.addBadge();
    QVERIFY(badge);
    clock_->advance(100);
    t.board().allRibbon()->updateTapRibbonUI({});
    QVERIFY(t.board().selection()->getTapRibbonsTags().isEmpty());
    t.tap(badge);
    QCOMPARE(t.board().selection()->getTapRibbonsTags(), QList<qint64>{badge->tag()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    const double zoom = t.canvas()->zoom(), ps = kBoardPointsize();
    const QList<render::HitItem> items = board::boardHitItems(*t.canvas()->document(), zoom);
    QCOMPARE(items.size(), qsizetype(1));
    QCOMPARE(items[0].handles, (render::HandleSet{.corners = true}));
    for (render::Handle h : {render::Handle::topLeft, render::Handle::bottomRight}) {
      const QPointF at = render::handleRect(h, items[0].frame, zoom, ps).center();
      QCOMPARE(render::hitTest(at, items, zoom, ps), (render::Hit{render::Hit::Kind::handle, badge->tag(), h}));
    }
    const QPointF side = render::handleRect(render::Handle::right, items[0].frame, zoom, ps).center();
    QCOMPARE(render::hitTest(side, items, zoom, ps).kind, render::Hit::Kind::element);

    QWidget* panel = t.area->findChild<QWidget*>(QString::fromLatin1(fakebadge::kPanelName));
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
  }

  // Its handle facts come from its model through its own entry: a stored
  // badge of the darkest shade offers all eight handles on the board (the
  // editor's model) and in a stored scene (the model read where the scene
  // is built); a lighter one its corners.
  void itsHandlesFollowItsModel_data() {
    QTest::addColumn<qint64>("shade");
    QTest::addColumn<int>("handles");
    QTest::newRow("darkest") << fakebadge::kDarkest << 8;
    QTest::newRow("lighter") << fakebadge::kDarkest - 1 << 4;
  }
  void itsHandlesFollowItsModel() {
    QFETCH(qint64, shade);
    QFETCH(int, handles);
    ToyEditor t;
    const QString data = QStringLiteral(R"({"x":5,"y":5,"width":20,"height":10,"shade":%1})").arg(shade);
    const EditRibbonBaseModel stored = ribbonTransformTool().makeBaseModel(data, fakebadge::kCode);
    t.list().addNewRibbon({stored});
    const QList<render::HitItem> items = board::boardHitItems(*t.canvas()->document(), t.canvas()->zoom());
    QCOMPARE(items.size(), qsizetype(1));
    QCOMPARE(items[0].handles.count(), handles);

    const render::SceneElement el = render::sceneElementOf(stored, QRectF(0, 0, 400, 300));
    QCOMPARE(el.facts.form.value_or(-1), shade);
    QCOMPARE(render::handleSetFor(el.facts, 0, false).count(), handles);
  }

  // The top bar asks the kind's traits, not its type: the badge counts as a
  // picture, so the mirror command takes it alone, and not beside a text.
  void theTopBarAsksItsTraits() {
    ToyEditor t;
    const RibbonElementPtr badge = t.addBadge();
    QVERIFY(badge);
    t.list().addNewRibbon({textAt(20, 20, 10, 3, 0)});
    const RibbonElementPtr text = t.list().state().last();
    const auto mirror = [&t]() -> bool {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
      auto* button = t.area->findChild<TopMenuToolBtn*>(QStringLiteral("top:eidtor_toolMirror"));
      return button && button->isActive();
    };
    t.list().updateTapRibbonUI({badge});
    QVERIFY(mirror());
    t.list().updateTapRibbonUI({badge, text});
    QVERIFY(!mirror());
  }
};

ZANTRO_TEST(ToyKindTest)
#include "test_toy_kind.moc"
