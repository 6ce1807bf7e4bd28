// The frame and resource lists over real HTTP on the loopback double:
// exact requests, paging by 80, the client's categories and switches that
// supersede a page on its way.
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/elements/image/frame_data_view_model.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"
#include "edit_state/edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;
using ztest::CloudDouble;
using ztest::CloudReply;
using ztest::RecordedRequest;

namespace {

// Runs the view models of the picture catalogs against scripted replies and compares both what
// they hold afterwards and what they sent. A test sets the replies on a CloudDouble, builds a
// NetService on its address and a view model on that, and runs the returned tasks with driveTask.
// The locals are declared in that order, so the view model is destroyed before the service it
// points to. Frames and resources share one set of checks, since the resource view model is a
// FrameDataViewModel. The payload built here has ascending ids from firstId and says pageCount 1
// whatever the count.
nlohmann::ordered_json frameRows(int count, qint64 firstId) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"id", firstId + i}, {"image", "http://127.0.0.1/f/" + std::to_string(firstId + i) + ".png"}});
  return {{"total", count}, {"rows", rows}, {"pageCount", 1}};
}

// Keeps the order of the list, so one comparison checks the number of items, their ids and their
// order.
QList<qint64> frameIds(const FrameDataViewModel& vm) {
  QList<qint64> ids;
  for (const ResourceItem& m : vm.items()) ids << m.id;
  return ids;
}

}  // namespace

// Has no data members: the tests build their own server, service and view models, so no catalog
// state passes from one to the next.
class FrameCatalogTest : public ztest::EditScopeTest {
  Q_OBJECT

  static FrameDataViewModel::Setup setupFor(NetService& net, bool designer = false) {
    // The device name holds two models on purpose: list requests carry only the first, "AB1",
    // while the category request carries both. The service is held by pointer and must outlive the
    // view model. No boxes are set, so a test of the history adds them itself.
    FrameDataViewModel::Setup s;
    s.net = &net;
    s.deviceName = "AB1,AB2";
    s.isDesigner = designer;
    return s;
  }

 private slots:
  // Eighty rows make a full page: page 2 is asked for and ends the list.
  void pagesOfEightyAndTheirRequests_data() {
    QTest::addColumn<bool>("frames");
    QTest::addColumn<QString>("path");
    // Compared byte for byte, so the order of the keys counts as well. The two catalogs differ in
    // the name of the first key: "device" for frames, "model" for resources.
    QTest::addColumn<QByteArray>("firstBody");
    QTest::newRow("frames") << true << "/api/templateVip/getBorderList"
                            << QByteArray(R"({"device":"AB1","pageNo":1,"pageSize":80,"typeId":0,"word":""})");
    QTest::newRow("resources") << false << "/api/templateVip/getResourceList"
                               << QByteArray(R"({"model":"AB1","pageNo":1,"pageSize":80,"typeId":0,"word":""})");
  }
  void pagesOfEightyAndTheirRequests() {
    QFETCH(bool, frames);
    QFETCH(QString, path);
    QFETCH(QByteArray, firstBody);
    CloudDouble cloud;
    // Replies are used up in order: a full page first, then an empty one.
    cloud.onSequence("POST", path,
                     {CloudReply::envelope(200, "", frameRows(80, 1)), CloudReply::envelope(200, "", frameRows(0, 0))});
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    std::unique_ptr<FrameDataViewModel> vm = frames ? std::make_unique<FrameDataViewModel>(setupFor(net))
                                                    : std::make_unique<ResourceDataViewModel>(setupFor(net));
    driveTask(vm->fetchMore());
    QCOMPARE(vm->items().size(), qsizetype(80));
    QCOMPARE(vm->items().first().isFrame, frames);
    // The reply said total 80 and pageCount 1, yet more can be fetched: the full page decides, not
    // those numbers.
    QVERIFY(vm->canFetchMore());
    driveTask(vm->fetchMore());
    QVERIFY(!vm->canFetchMore());
    const QList<RecordedRequest> sent = cloud.requestsTo("POST", path);
    QCOMPARE(sent.size(), qsizetype(2));
    QCOMPARE(sent[0].body, firstBody);
    QCOMPARE(sent[1].jsonBody()["pageNo"].get<qint64>(), 2);
  }

  // The whole model name goes to the categories; the client's entries lead.
  void categoriesWithTheClientsEntries() {
    CloudDouble cloud;
    cloud.on("GET", "/api/templateVip/getBorderTypeList",
             CloudReply::envelope(200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}})));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    FrameDataViewModel designer(setupFor(net, true));
    // A designer starts in the category of their own designs, before any list was asked for.
    QCOMPARE(designer.selectType().id, kMyDesignsTypeId);
    const QList<ResourceType> types = driveTask(designer.typeList());
    // The cloud sent only "Lace". The three entries before it come from the client, and the one
    // with id -1 is there because the setup says designer.
    QCOMPARE(types, (QList<ResourceType>{{kHistoryTypeId, "history"}, {-1, "我的设计"}, {0, "all_tag"}, {9, "Lace"}}));
    QCOMPARE(cloud.requests().first().query, (QList<QPair<QString, QString>>{{"device", "AB1,AB2"}}));
    // Replaces the reply set above for the same route. With the categories refused by a 500, the
    // client's own entries must still come, here without the designer's.
    cloud.on("GET", "/api/templateVip/getBorderTypeList", CloudReply::withStatus(500));
    FrameDataViewModel plain(setupFor(net));
    QCOMPARE(driveTask(plain.typeList()), (QList<ResourceType>{{kHistoryTypeId, "history"}, {0, "all_tag"}}));
  }

  // The page may close while its categories are on their way: the list
  // still comes, read from nothing of the view model that is gone.
  void categoriesOutliveTheirViewModel() {
    CloudDouble cloud;
    CloudReply late = CloudReply::envelope(200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}}));
    // Holds the reply back long enough for the view model to be destroyed while the request is
    // still open.
    late.delayMs = 100;
    cloud.on("GET", "/api/templateVip/getBorderTypeList", late);
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    auto vm = std::make_unique<FrameDataViewModel>(setupFor(net, true));
    // A QCoro task starts running when it is called, so the request is under way before the reset
    // below. The designer's entry expected at the end depends on the setup of the destroyed view
    // model, so the task needs its own copy of that.
    QCoro::Task<QList<ResourceType>> asking = vm->typeList();
    vm.reset();
    QCOMPARE(driveTask(std::move(asking)),
             (QList<ResourceType>{{kHistoryTypeId, "history"}, {-1, "我的设计"}, {0, "all_tag"}, {9, "Lace"}}));
  }

  // A switch cancels the page on its way: it never lands, and page 1 of the
  // new category is asked for 100 ms later.
  void switchSupersedesTheRunningPage() {
    CloudDouble cloud;
    // The first category answers slowly with ids from 1, the other at once with ids from 700, so
    // the ids in the list tell which page landed.
    cloud.on("POST", "/api/templateVip/getBorderList", [](const RecordedRequest& r) {
      return r.jsonBody()["typeId"].get<qint64>() == 0 ? CloudReply::envelope(200, "", frameRows(80, 1)).after(3000)
                                                       : CloudReply::envelope(200, "", frameRows(3, 700));
    });
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    FrameDataViewModel vm(setupFor(net));
    QCoro::Task<void> first = vm.fetchMore();
    // The first request must have reached the server before the switch; otherwise the count of one
    // below could not tell a sent page from one cancelled earlier.
    QVERIFY(cloud.waitForRequests(1));
    QCoro::Task<void> switching = vm.updateSelectTypeModel({4, "Dots"});
    // True as soon as the call returns: the cancelling does not wait for the 100 ms delay.
    QVERIFY(vm.lastRequestCancelled());
    // One millisecond short of the delay, so the second request must not be out yet.
    AppTimer::instance().advance(99);
    QCOMPARE(cloud.requests().size(), qsizetype(1));
    driveTask(std::move(switching));
    // The superseded task has to finish as well, not hang on its cancelled request.
    driveTask(std::move(first));
    // Exactly the three new rows: had the old page landed too, its 80 rows would show here.
    QCOMPARE(frameIds(vm), (QList<qint64>{700, 701, 702}));
    QCOMPARE(cloud.requests()[1].jsonBody()["typeId"].get<qint64>(), 4);
    QCOMPARE(cloud.requests()[1].jsonBody()["pageNo"].get<qint64>(), 1);
  }

  // The reply itself is well formed, but its only row has no id. The row is dropped and the list
  // ends, although total says 1; it does not fail the way a reply with rows of another type does.
  void unreadableRowsEndTheList() {
    CloudDouble cloud;
    cloud.on("POST", "/api/templateVip/getResourceList",
             CloudReply::envelope(
                 200, "",
                 nlohmann::ordered_json{
                     {"total", 1}, {"rows", nlohmann::ordered_json::array({{{"image", "no id"}}})}, {"pageCount", 1}}));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    ResourceDataViewModel vm(setupFor(net));
    driveTask(vm.fetchMore());
    QVERIFY(vm.items().isEmpty());
    QVERIFY(!vm.canFetchMore());
  }

  // The picture catalogs take a failed page by the cloud lists' one rule: a
  // reply that cannot be read (no JSON, or rows of the wrong shape) fails
  // the list; no answer, one past its time and a refusal end it empty.
  void failedPagesFollowTheListsRule_data() {
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("fails");
    // Three catalogs times five failures make fifteen rows. Only the last two failures are replies
    // that arrive and cannot be read.
    for (const QString catalog : {"frames", "resources", "materials"}) {
      QTest::newRow(qPrintable(catalog + ", nobody listens")) << catalog << "nobody listens" << false;
      QTest::newRow(qPrintable(catalog + ", no answer in time")) << catalog << "no answer in time" << false;
      QTest::newRow(qPrintable(catalog + ", refused")) << catalog << "refused" << false;
      QTest::newRow(qPrintable(catalog + ", no JSON")) << catalog << "no JSON" << true;
      QTest::newRow(qPrintable(catalog + ", rows not a list")) << catalog << "rows not a list" << true;
    }
  }
  void failedPagesFollowTheListsRule() {
    QFETCH(QString, catalog);
    QFETCH(QString, failure);
    QFETCH(bool, fails);
    const QString path = catalog == "frames"      ? "/api/templateVip/getBorderList"
                         : catalog == "resources" ? "/api/templateVip/getResourceList"
                                                  : "/api/materialVip/materialList";
    CloudDouble cloud;
    // "nobody listens" falls through to the last reply, which is never used, because that row asks
    // a closed port instead of this server.
    cloud.on("POST", path,
             failure == "no answer in time" ? CloudReply::never()
             : failure == "refused"         ? CloudReply::envelope(2001, "no")
             : failure == "no JSON"
                 ? CloudReply::raw("<html>busy</html>")
                 : CloudReply::envelope(200, "", nlohmann::ordered_json{{"total", 1}, {"rows", "none"}}));
    const QString base = failure == "nobody listens"
                             ? QStringLiteral("http://127.0.0.1:%1").arg(CloudDouble::closedPort())
                             : cloud.baseUrl();
    // One limit is cut to 300 ms so that the row whose reply never comes runs out quickly.
    NetService net(
        base, API::defHeaders(QStringLiteral("1")),
        NetTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(300), std::chrono::milliseconds(5000)});
    // Points into the view model held below, so it is valid only as long as that one. The owner is
    // a plain QObject pointer because materials and frames are handled here as unrelated types.
    PagingList* pages = nullptr;
    std::unique_ptr<QObject> vm;
    if (catalog == "materials") {
      MaterialDataViewModel::Setup setup;
      setup.net = &net;
      setup.deviceName = "AB1";
      auto* materials = new MaterialDataViewModel(setup);
      vm.reset(materials);
      pages = &materials->pagingList();
      // Materials load their first page when a type is set; the other two catalogs are asked
      // through fetchMore.
      driveTask(materials->setTypeId({}, 3));
    } else {
      auto* frames =
          catalog == "frames" ? new FrameDataViewModel(setupFor(net)) : new ResourceDataViewModel(setupFor(net));
      vm.reset(frames);
      pages = &frames->pagingList();
      driveTask(frames->fetchMore());
    }
    QCOMPARE(pages->status(), fails ? PagingList::Status::failed : PagingList::Status::ended);
    // Both outcomes leave the list empty, so only the status tells a failure from an ordinary end.
    QCOMPARE(pages->count(), 0);
  }

  // The history: the 100 newest of the catalog's own kind, newest first,
  // as one last page; re-picking replaces the record; the other kind's
  // record of the same id stays.
  void historyOfEachKind_data() {
    QTest::addColumn<bool>("frames");
    QTest::newRow("frames") << true;
    QTest::newRow("resources") << false;
  }
  void historyOfEachKind() {
    QFETCH(bool, frames);
    TempBoxes boxes;
    QVERIFY(boxes.started);
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    FrameDataViewModel::Setup setup = setupFor(net);
    setup.boxes = &boxes.kesto();
    std::unique_ptr<FrameDataViewModel> vm =
        frames ? std::make_unique<FrameDataViewModel>(setup) : std::make_unique<ResourceDataViewModel>(setup);
    // The records get the times 1001 to 1150, so a higher id means a newer pick.
    for (int i = 1; i <= 150; ++i) {
      ResourceItem item;
      item.id = i;
      item.image = QStringLiteral("http://127.0.0.1/h/%1.png").arg(i);
      item.isFrame = frames;
      item.localAddHistoryTime = 1000 + i;
      QVERIFY(driveTask(boxes.kesto().addResource(item)));
    }
    ResourceItem other;
    other.id = 150;
    other.image = QStringLiteral("http://127.0.0.1/other.png");
    other.isFrame = !frames;
    // Later than the times in the loop: if the kinds were mixed, this record would stand ahead of
    // id 150 in the list.
    other.localAddHistoryTime = 999999;
    QVERIFY(driveTask(boxes.kesto().addResource(other)));
    // Id 3 had the time 1003, among the oldest. Picking it again must stamp it later than 1150 and
    // leave the count at 150, so the old record is replaced and not doubled.
    ResourceItem again = boxes.kesto().getResourceModel(3, frames);
    QVERIFY(driveTask(vm->addToHistory(again)));
    QCOMPARE(boxes.kesto().getAllResourceModel(frames).size(), qsizetype(150));
    QVERIFY(boxes.kesto().getResourceModel(3, frames).localAddHistoryTime > 1150);
    QCOMPARE(boxes.kesto().getAllResourceModel(!frames).size(), qsizetype(1));

    driveTask(vm->updateSelectTypeModel({kHistoryTypeId, "history"}));
    QCOMPARE(vm->items().size(), qsizetype(100));
    QCOMPARE(vm->items()[0].id, qint64(3));
    QCOMPARE(vm->items()[1].id, qint64(150));
    // Id 3 leads, then 150 downwards, so index i holds 151 - i: index 99 is 52, and ids 51 and
    // below, apart from 3, fall outside the hundred.
    QCOMPARE(vm->items()[99].id, qint64(52));
    QVERIFY(!vm->canFetchMore());
    QVERIFY(!vm->lastRequestCancelled());
    // The history is read from the box alone; not one request went out, so there was none to
    // cancel either.
    QVERIFY(cloud.requests().isEmpty());
  }
};

ZANTRO_TEST(FrameCatalogTest)
#include "test_frame_catalog.moc"
