// The frame and material kinds in the editing state and their panels, over
// real HTTP on the loopback double with real clicks offscreen on a virtual
// clock: the categories, a tap on a picture, the empty list, another kind's
// element, mirroring by the flag.
#include "app/controls/paged_grid.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/elements/frame/frame_kind.h"
#include "app/pages/edit/elements/image/catalog_panel.h"
#include "app/pages/edit/elements/image/frame_data_view_model.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"
#include "app/pages/edit/elements/material/material_kind.h"
#include "app/pages/edit/state/element_commands.h"
#include "edit_state/edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/edit_scope_test.h"
#include "support/run_task.h"
#include "support/test_registry.h"

#include <QTest>
#include <QUuid>

using namespace estest;
using ztest::CloudDouble;
using ztest::CloudReply;

namespace {

const QString kCatalogDevice = QStringLiteral("AB1,AB2");

// A frame (tag 0), a material (tag 1) and a text (tag 2).
TemplateModel catalogLabel() {
  FrameRibbonModel frame = makeFrameModel(QStringLiteral("http://127.0.0.1/old-frame.png"));
  frame.x = 2;
  frame.y = 3;
  frame.width = 30;
  frame.height = 10;
  // Frames are wrapped by their code: the transform tool leaves them empty.
  EditRibbonBaseModel f =
      ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{frame}), value(RibbonType::frame));
  f.position = 0;
  ResourceRibbonModel icon = makeResourceModel(QStringLiteral("http://127.0.0.1/old-icon.png"));
  icon.width = 12;
  icon.height = 12;
  EditRibbonBaseModel r = ribbonTransformTool().getRibbonBaseModel(icon);
  r.position = 1;
  EditRibbonBaseModel t = textAt(1, 20, 20, 5, 0);
  t.position = 2;
  return labelTemplate({f, r, t}, 60, 40);
}

nlohmann::ordered_json catalogRows(int count) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"id", i + 1}, {"image", "http://127.0.0.1/pic/" + std::to_string(i + 1) + ".png"}});
  return {{"total", count}, {"rows", rows}, {"pageCount", 1}};
}

// The panel of one element in a shown window; the document's catalogs ask
// the loopback double, which knows one category ("Lace", 9) and `rows`
// pictures in each list.
struct CatalogBench {
  explicit CatalogBench(qint64 tag, int rows = 3)
      : net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))), doc(catalogLabel()) {
    const auto types = CloudReply::envelope(200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}}));
    cloud.on("GET", "/api/templateVip/getBorderTypeList", types);
    cloud.on("GET", "/api/templateVip/getResourceTypeList", types);
    cloud.onSequence("POST", "/api/templateVip/getBorderList",
                     {CloudReply::envelope(200, "", catalogRows(rows)), CloudReply::envelope(200, "", catalogRows(0))});
    cloud.onSequence("POST", "/api/templateVip/getResourceList",
                     {CloudReply::envelope(200, "", catalogRows(rows)), CloudReply::envelope(200, "", catalogRows(0))});
    context.allRibbon = doc.allRibbon();
    context.global = &EditGlobalScope::instance();
    context.ribbon = doc.allRibbon()->getTapRibbon(tag);
    context.device = kCatalogDevice;
    // A document of its own, so the run-long catalogs start afresh.
    context.localUUID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    frameDataViewModelProvider(context.localUUID, kCatalogDevice, &net);
    resourceDataViewModelProvider(context.localUUID, kCatalogDevice, &net);
  }
  void show(QWidget* (*factory)(const RibbonPanelContext&)) {
    panel = factory(context);
    panel->setParent(win.root.get());
    panel->setGeometry(20, 20, 480, 700);
    panel->show();
    win.root->activateWindow();
    (void)QTest::qWaitForWindowActive(win.root.get(), ::ztest::kWaitMs);
  }
  EditAllRibbon& list() { return *doc.allRibbon(); }
  int steps() { return int(list().recordProvider().state().size()); }
  template <class M>
  M model(qint64 tag, M (*read)(const QString&)) {
    return read(list().getTapRibbon(tag)->getRibbonModel().data);
  }
  PagedGrid* grid() { return panel->findChild<PagedGrid*>(QString::fromLatin1(kCatalogPanelGrid)); }
  QWidget* typeName(qint64 id) { return panel->findChild<QWidget*>(QStringLiteral("catalogType:%1").arg(id)); }
  void settle(qint64 ms = 0) {
    AppTimer::instance().advance(ms);
    QCoreApplication::processEvents();
  }

  CloudDouble cloud;
  NetService net;
  ztest::LayerWindow win;
  DocumentScope doc;
  RibbonPanelContext context;
  QWidget* panel = nullptr;
};

}  // namespace

class CatalogPanelsTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  CatalogPanelsTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // A tap on a catalog picture gives the element that picture (after the
  // tile's double-tap window) and records one undo step; its box stays and
  // its other fields too.
  void tapReplacesThePicture_data() {
    QTest::addColumn<qint64>("tag");
    QTest::newRow("frame") << qint64(0);
    QTest::newRow("material") << qint64(1);
  }
  void tapReplacesThePicture() {
    QFETCH(qint64, tag);
    CatalogBench b(tag);
    b.show(tag == 0 ? &editFrameToolWidget : &editResourceToolWidget);
    QTRY_COMPARE(b.grid()->cellCount(), 3);
    const EditRibbonLocationModel box = b.list().getTapRibbon(tag)->location().state();
    const int before = b.steps();
    QTest::mouseClick(b.grid()->cell(1), Qt::LeftButton);
    b.settle(179);
    QCOMPARE(b.steps(), before);
    b.settle(1);
    QCOMPARE(b.steps(), before + 1);
    const QString picked = QStringLiteral("http://127.0.0.1/pic/2.png");
    if (tag == 0)
      QCOMPARE(b.model(0, &frameRibbonModelFromJson).imageSrc, picked);
    else
      QCOMPARE(b.model(1, &resourceRibbonModelFromJson).imageSrc, picked);
    const EditRibbonLocationModel after = b.list().getTapRibbon(tag)->location().state();
    QCOMPARE(after.getRect(), box.getRect());
    QCOMPARE(after.rotation, box.rotation);
    // The undo step brings the old picture back.
    QVERIFY(b.list().applyUndo());
    b.settle(50);  // the list takes the snapshot back after 50 ms
    const QString old =
        tag == 0 ? b.model(0, &frameRibbonModelFromJson).imageSrc : b.model(1, &resourceRibbonModelFromJson).imageSrc;
    QVERIFY(old.startsWith(QStringLiteral("http://127.0.0.1/old-")));
  }

  // The categories: the client's and the service's, "All" chosen first; a
  // tap on another asks for its first page and underlines it. The panel
  // of the next selection keeps the chosen category (the catalog is the
  // document's).
  void categories() {
    CatalogBench b(0);
    b.show(&editFrameToolWidget);
    QTRY_VERIFY(b.typeName(9));
    QVERIFY(b.typeName(kHistoryTypeId));
    QVERIFY(b.typeName(0));
    QTRY_COMPARE(b.grid()->cellCount(), 3);
    QCOMPARE(b.typeName(0)->property("chosen").toBool(), true);
    QCOMPARE(b.typeName(9)->property("chosen").toBool(), false);
    const qsizetype asked = b.cloud.requests().size();
    QTest::mouseClick(b.typeName(9), Qt::LeftButton);
    b.settle(99);
    QCOMPARE(b.cloud.requests().size(), asked);
    b.settle(1);  // the running page is let go, the new one follows 100 ms later
    QVERIFY(b.cloud.waitForRequests(asked + 1));
    QTRY_COMPARE(b.typeName(9)->property("chosen").toBool(), true);
    QCOMPARE(b.typeName(0)->property("chosen").toBool(), false);
    const auto lists = b.cloud.requestsTo("POST", "/api/templateVip/getBorderList");
    QCOMPARE(lists.last().jsonBody()["typeId"].get<qint64>(), 9);
    delete b.panel;
    b.show(&editFrameToolWidget);
    QTRY_VERIFY(b.typeName(9));
    QCOMPARE(b.typeName(9)->property("chosen").toBool(), true);
  }

  // An empty list shows the shared empty state.
  void emptyList() {
    CatalogBench b(1, 0);
    b.show(&editResourceToolWidget);
    QTRY_COMPARE(b.grid()->shown(), PagedGrid::Shown::empty);
    QVERIFY(b.grid()->findChild<QWidget*>(QStringLiteral("nullBox")));
  }

  // Either panel of another kind's element is an empty box.
  void otherKinds() {
    CatalogBench b(2);
    for (auto* factory : {&editFrameToolWidget, &editResourceToolWidget}) {
      std::unique_ptr<QWidget> w(factory(b.context));
      QCOMPARE(w->objectName(), QStringLiteral("emptyElementPanel"));
    }
    RibbonPanelContext frameForMaterial = b.context;
    frameForMaterial.ribbon = b.list().getTapRibbon(0);
    std::unique_ptr<QWidget> w(editResourceToolWidget(frameForMaterial));
    QCOMPARE(w->objectName(), QStringLiteral("emptyElementPanel"));
  }

  // Mirroring turns the flag over, one undo step for the command; the
  // element keeps its picture.
  void mirrorByTheFlag() {
    CatalogBench b(0);
    const int before = b.steps();
    driveTask(EditAllRibbonCommands::mirrorRibbon(b.list(), {0, 1}, std::nullopt));
    b.settle(100);  // the command's snapshot
    QVERIFY(b.model(0, &frameRibbonModelFromJson).isMirror);
    QVERIFY(b.model(1, &resourceRibbonModelFromJson).isMirror);
    QCOMPARE(b.model(0, &frameRibbonModelFromJson).imageSrc, QStringLiteral("http://127.0.0.1/old-frame.png"));
    QCOMPARE(b.steps(), before + 1);
    driveTask(EditAllRibbonCommands::mirrorRibbon(b.list(), {0}, std::nullopt));
    QVERIFY(!b.model(0, &frameRibbonModelFromJson).isMirror);
  }
};

ZANTRO_TEST(CatalogPanelsTest)
#include "test_catalog_panels.moc"
