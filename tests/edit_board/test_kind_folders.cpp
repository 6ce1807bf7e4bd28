// A kind is one folder: its one registration fills its entry in the table of
// every layer (model, renderer, board hooks, panels, editing state), so that
// each layer's missing-kinds check passes for it, and leaving one entry out
// fails exactly that layer's check. The kinds go into tables of the test's
// own; the program's tables never see them.
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/board/element_hooks.h"
#include "app/pages/edit/chrome/ribbon_panel_registry.h"
#include "app/pages/edit/elements/element_kinds.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/render/kind_painters.h"
#include "edit_board/fake_kind/fake_badge_kind.h"
#include "edit_board/own_kind_tables.h"
#include "support/layer_kinds.h"
#include "support/test_registry.h"

#include <QImage>
#include <QTest>
#include <memory>

namespace {

using KindFolderTables = OwnKindTables;

// What each layer's check reports missing.
struct KindFolderMissing {
  QList<RibbonType> painters, hooks, panels, editing, insertBar;
};
KindFolderMissing missingOf(const KindFolderTables& t) {
  return {t.painters.missingKinds(), t.hooks.missingKinds(), t.panels.missingKinds(), t.editing.missingKinds(),
          t.insertBar.missingKinds()};
}

EditRibbonBaseModel badgeWrapper(qint64 shade) {
  const FakeBadge badge{.x = 1, .y = 2, .width = 10, .height = 5, .shade = shade};
  return ribbonTransformTool().makeBaseModel(rec::compactText(badge.toJson()), fakebadge::kCode);
}

}  // namespace

class KindFoldersTest : public QObject {
  Q_OBJECT

 private slots:
  // The program's registration leaves no kind of its model table missing in
  // any layer, and the lower layers' registration the tests below the pages
  // use gives the same kinds in the same order with the same handle policies.
  void theProgramsRegistrationHasEveryKind() {
    KindFolderTables own;
    registerElementKinds(own.all());
    QCOMPARE(own.model.types(), ribbonKinds().types());
    const KindFolderMissing missing = missingOf(own);
    QCOMPARE(missing.painters, QList<RibbonType>{});
    QCOMPARE(missing.hooks, QList<RibbonType>{});
    QCOMPARE(missing.panels, QList<RibbonType>{});
    QCOMPARE(missing.editing, QList<RibbonType>{});
    QCOMPARE(missing.insertBar, QList<RibbonType>{});
    QCOMPARE(own.sheetColumns.missingKinds(), QList<RibbonType>{});
    QCOMPARE(render::KindRegistry::instance().missingKinds(), QList<RibbonType>{});
    QCOMPARE(ElementEditKinds::instance().missingKinds(), QList<RibbonType>{});

    RibbonKindTable lower;
    ztest::addModelLayerKinds(lower);
    QCOMPARE(lower.types(), own.model.types());
    render::KindRegistry lowerPainters(lower);
    ztest::addRenderLayerKinds(lowerPainters);
    QCOMPARE(lowerPainters.missingKinds(), QList<RibbonType>{});
    for (RibbonType t : lower.types()) {
      const render::KindEntry& a = lowerPainters.entry(t);
      const render::KindEntry& b = own.painters.entry(t);
      QVERIFY(a.handles == b.handles);
      QCOMPARE(a.takesMouse, b.takesMouse);
      QVERIFY(a.readFacts == b.readFacts);
      QCOMPARE(lower.find(t)->code, own.model.find(t)->code);
      QCOMPARE(lower.find(t)->framed, own.model.find(t)->framed);
    }
  }

  // The built-in kinds and the badge registered into the test's own tables:
  // with every entry each layer misses nothing; with one left out (given to
  // a scratch table instead) that layer, and only that one, misses the badge.
  void oneRegistrationFillsEveryLayer_data() {
    QTest::addColumn<QString>("leftOut");
    QTest::newRow("nothing") << QString();
    QTest::newRow("painter") << QStringLiteral("painters");
    QTest::newRow("board hooks") << QStringLiteral("hooks");
    QTest::newRow("panel") << QStringLiteral("panels");
    QTest::newRow("editing entry") << QStringLiteral("editing");
    QTest::newRow("insert-bar entry") << QStringLiteral("insert bar");
  }
  void oneRegistrationFillsEveryLayer() {
    QFETCH(QString, leftOut);
    KindFolderTables own;
    registerElementKinds(own.all());
    KindFolderTables scratch;
    // The layer's own table, or the scratch one for the layer left out.
    const auto pick = [&leftOut](const char* layer, auto& mine, auto& other) -> decltype(mine) {
      return leftOut == QLatin1String(layer) ? other : mine;
    };
    const ElementKindTables badgeTables{own.model,
                                        pick("painters", own.painters, scratch.painters),
                                        pick("hooks", own.hooks, scratch.hooks),
                                        pick("panels", own.panels, scratch.panels),
                                        pick("editing", own.editing, scratch.editing),
                                        pick("insert bar", own.insertBar, scratch.insertBar),
                                        own.sheetColumns};
    registerFakeBadgeKind(badgeTables);

    QCOMPARE(own.model.types().size(), ribbonKinds().types().size() + 1);
    const KindFolderMissing missing = missingOf(own);
    const QList<RibbonType> badge{fakebadge::kType};
    QCOMPARE(missing.painters, leftOut == QLatin1String("painters") ? badge : QList<RibbonType>{});
    QCOMPARE(missing.hooks, leftOut == QLatin1String("hooks") ? badge : QList<RibbonType>{});
    QCOMPARE(missing.panels, leftOut == QLatin1String("panels") ? badge : QList<RibbonType>{});
    QCOMPARE(missing.editing, leftOut == QLatin1String("editing") ? badge : QList<RibbonType>{});
    QCOMPARE(missing.insertBar, leftOut == QLatin1String("insert bar") ? badge : QList<RibbonType>{});
    // The program's tables never had the badge.
    QVERIFY(!ribbonKinds().find(fakebadge::kType));
    QVERIFY(!render::KindRegistry::instance().has(fakebadge::kType));
    QVERIFY(!RibbonPanelRegistry::instance().find(fakebadge::kType));
    QVERIFY(!InsertBarTable::instance().find(fakebadge::kType));
  }

  // Each layer's entry is the badge's own: its model decodes and checks,
  // the editing state holds it and writes it back, the renderer paints it
  // with its ink and its handles, the panel and the hook are its own.
  void theEntriesAreTheKindsOwn() {
    KindFolderTables own;
    registerElementKinds(own.all());
    registerFakeBadgeKind(own.all());

    const EditRibbonBaseModel wrapper = badgeWrapper(2);
    const std::optional<RibbonModel> model = RibbonTransformTool(own.model).decodeRibbon(wrapper);
    QVERIFY(model);
    QCOMPARE(model->get<FakeBadge>().shade, qint64(2));
    QCOMPARE(&model->kind(), own.model.find(fakebadge::kType));

    const RibbonContentPtr content = own.editing.decodeOrInert(wrapper);
    QCOMPARE(content->ribbonType(), fakebadge::kType);
    QVERIFY(content->isShown());
    QCOMPARE(content->toJson(content->storedLocation(0, 0)), wrapper.data);
    // A shade the kind's check refuses keeps the element inert.
    QVERIFY(!own.editing.decodeOrInert(badgeWrapper(9))->isShown());
    // The program's editing state knows no such kind.
    QVERIFY(!ElementEditKinds::instance().decodeOrInert(wrapper)->isShown());

    const render::KindEntry& entry = own.painters.entry(fakebadge::kType);
    QCOMPARE(entry.handles({}, 0, false).handles().size(), 4);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    render::PaintContext ctx;
    ctx.contentRect = QRectF(0, 0, 20, 10);
    entry.painter->paint(p, render::SceneElement{}, ctx);
    p.end();
    QCOMPARE(image.pixelColor(10, 5), fakebadge::kInk);

    const std::unique_ptr<QWidget> panel(own.panels.find(fakebadge::kType)(RibbonPanelContext{}));
    QCOMPARE(panel->objectName(), QString::fromLatin1(fakebadge::kPanelName));
    QVERIFY(own.hooks.find(fakebadge::kType).onTapSelf);
    QVERIFY(!own.hooks.find(fakebadge::kType).inPlaceEditor);
  }
};

ZANTRO_TEST(KindFoldersTest)
#include "test_kind_folders.moc"

// The board's tests drive the canvas with no kind's own board code.
ZANTRO_TEST_KINDS(ztest::useProgramKindsWithoutBoardCode)
