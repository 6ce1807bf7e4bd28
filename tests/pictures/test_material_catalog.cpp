// The clip-art list over real HTTP on the loopback double: exact requests,
// paging by 40, the favourite toggle and category switches that supersede
// a page still on its way.
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"
#include "edit_state/edit_state_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTest>

using namespace estest;
using ztest::CloudDouble;
using ztest::CloudReply;
using ztest::RecordedRequest;

namespace {

// Builds the data part of a list reply with consecutive ids from firstId. total is just the rows
// of this reply and pageCount stays 1, even where a test goes on to page 2, so the paging checks
// rest on how many rows arrive, not on these two fields.
nlohmann::ordered_json catalogRows(int count, qint64 firstId, qint64 favourite = 0) {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i)
    rows.push_back({{"id", firstId + i},
                    {"width", 64},
                    {"height", 32},
                    {"image", "http://127.0.0.1/pic/" + std::to_string(firstId + i) + ".png"},
                    {"isMyFavorite", favourite}});
  return {{"total", count}, {"pageCount", 1}, {"rows", rows}};
}

// The "add_local_image" cell shows up here as id 0, so a list that has it starts with 0 and one
// without it starts with the first server id.
QList<qint64> catalogIds(const MaterialDataViewModel& vm) {
  QList<qint64> ids;
  for (const MaterialDataModel& m : vm.items()) ids << m.id;
  return ids;
}

}  // namespace

// The scope is started before the window and ended after it, so the window never outlives the
// scope it was created in.
class MaterialCatalogTest : public ztest::EditScopeTest {
  Q_OBJECT
  std::unique_ptr<ztest::LayerWindow> window_;

  MaterialDataViewModel::Setup setupFor(NetService& net, bool login = true, bool designer = false) {
    MaterialDataViewModel::Setup s;
    s.net = &net;
    // Two names are given on purpose: the expected request bodies carry only the first, "AB1".
    s.deviceName = "AB1,AB2";
    s.isDesigner = designer;
    // The flag is captured by value because the callback is called after setupFor has returned.
    s.hasLogin = [login] { return login; };
    return s;
  }

 private slots:
  void init() {
    startScope();
    window_ = std::make_unique<ztest::LayerWindow>();
  }
  void cleanup() {
    window_.reset();
    endScope();
  }

  // 39 rows and the "add_local_image" cell make a full page: page 2 is
  // asked for, and its empty reply ends the list.
  void firstPageAndItsRequest() {
    CloudDouble cloud;
    // The replies are handed out in order, the 39 rows to the first request and the empty list to
    // the second.
    cloud.onSequence(
        "POST", "/api/materialVip/materialList",
        {CloudReply::envelope(200, "", catalogRows(39, 1)), CloudReply::envelope(200, "", catalogRows(0, 0))});
    // The cloud double, the service and the view model are declared in this order because each
    // uses the one before it; they are destroyed in reverse, so the pointer to the service in the
    // setup stays valid.
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net));
    driveTask(vm.fetchMore());
    // 39 rows plus the local cell make 40, which equals the page size and so counts as full. With
    // 38 rows the list would end here.
    QCOMPARE(vm.items().size(), qsizetype(40));
    QCOMPARE(vm.items().first().image, QString("add_local_image"));
    // The local cell takes index 0, so server row i sits at index i + 1.
    QCOMPARE(vm.items()[1].id, qint64(1));
    QVERIFY(vm.canFetchMore());
    QCOMPARE(vm.page(), qint64(2));
    driveTask(vm.fetchMore());
    QVERIFY(!vm.canFetchMore());
    const QList<RecordedRequest> sent = cloud.requestsTo("POST", "/api/materialVip/materialList");
    QCOMPARE(sent.size(), qsizetype(2));
    // The body is compared byte for byte, so the order of the keys is part of the check. pageSize
    // stays 40 although the local cell takes one place of the first page.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"pageNo":1,"pageSize":40,"functionId":0,"model":"AB1","typeId":0,"word":""})"));
    QCOMPARE(sent[1].body,
             QByteArray(R"({"pageNo":2,"pageSize":40,"functionId":0,"model":"AB1","typeId":0,"word":""})"));
  }

  void designerOpensOnTheirDesigns() {
    CloudDouble cloud;
    cloud.on("POST", "/api/materialVip/materialList", CloudReply::envelope(200, "", catalogRows(3, 10)));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net, true, true));
    QCOMPARE(vm.typeId(), kMyDesignsTypeId);
    driveTask(vm.fetchMore());
    // The designer's own list has no local cell, so the ids start with the first server row. Three
    // entries are less than a page of 40, which ends the list.
    QCOMPARE(catalogIds(vm), (QList<qint64>{10, 11, 12}));
    QVERIFY(!vm.canFetchMore());
    QCOMPARE(cloud.requests().first().jsonBody()["typeId"].get<qint64>(), -1);
  }

  // The favourite flag flips after a good reply only; while favourites are
  // shown an un-favoured entry leaves the list.
  void favouriteToggle() {
    CloudDouble cloud;
    cloud.on("POST", "/api/materialVip/materialList", CloudReply::envelope(200, "", catalogRows(2, 7)));
    // The first toggle of material 8 meets a server error and the second succeeds, so one test
    // sees both outcomes.
    cloud.onSequence("PUT", "/api/materialVip/favorite/8",
                     {CloudReply::withStatus(500), CloudReply::envelope(200, "", true)});
    cloud.on("POST", "/api/materialVip/getMyFavoriteMaterialList", CloudReply::envelope(200, "", catalogRows(2, 7, 1)));
    cloud.on("PUT", "/api/materialVip/favorite/7", CloudReply::envelope(200, "", true));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net));
    driveTask(vm.fetchMore());
    QVERIFY(!driveTask(vm.collectionMaterial(8)));
    // Index 0 is the local cell and index 1 is material 7, so material 8 is at index 2. After the
    // failed request its flag must still be 0.
    QCOMPARE(vm.items()[2].isMyFavorite, qint64(0));
    QVERIFY(driveTask(vm.collectionMaterial(8)));
    QCOMPARE(vm.items()[2].isMyFavorite, qint64(1));
    QCOMPARE(vm.items()[1].isMyFavorite, qint64(0));
    // The id travels in the path, and the request has an empty body.
    QCOMPARE(cloud.requestsTo("PUT", "/api/materialVip/favorite/8").first().body, QByteArray());

    // Favourites come from their own endpoint, whose body holds only the page fields, and are
    // shown without the local cell.
    driveTask(vm.setTypeId({}, kMyFavoritesTypeId));
    QCOMPARE(catalogIds(vm), (QList<qint64>{7, 8}));
    QCOMPARE(cloud.requestsTo("POST", "/api/materialVip/getMyFavoriteMaterialList").first().body,
             QByteArray(R"({"pageNo":1,"pageSize":40})"));
    // The favourites reply marks both rows as favoured, so this toggle takes the mark off 7 and
    // only 8 stays in the list.
    QVERIFY(driveTask(vm.collectionMaterial(7)));
    QCOMPARE(catalogIds(vm), QList<qint64>{8});
  }

  void favouritesWhileSignedOutCallTheHandler() {
    CloudDouble cloud;
    cloud.on("POST", "/api/materialVip/materialList", CloudReply::envelope(200, "", catalogRows(2, 1)));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net, false));
    driveTask(vm.fetchMore());
    int asked = 0;
    // Signed out, the switch is refused: the handler runs once, the type stays 0, the two rows and
    // the local cell remain, and no second request is sent.
    driveTask(vm.setTypeId([&] { ++asked; }, kMyFavoritesTypeId));
    QCOMPARE(asked, 1);
    QCOMPARE(vm.typeId(), qint64(0));
    QCOMPARE(vm.items().size(), qsizetype(3));
    QCOMPARE(cloud.requests().size(), qsizetype(1));
  }

  // A switch cancels the page on its way; its result never lands, and the
  // new category's first page is asked for 100 ms later.
  void switchSupersedesTheRunningPage() {
    CloudDouble cloud;
    // The type decides the reply: the page of type 0 is held back while that of type 55 comes at
    // once. Without the cancel, the old page would arrive after the new one and could mix into it.
    cloud.on("POST", "/api/materialVip/materialList", [](const RecordedRequest& r) {
      const qint64 type = r.jsonBody()["typeId"].get<qint64>();
      return type == 0 ? CloudReply::envelope(200, "", catalogRows(40, 100)).after(3000)
                       : CloudReply::envelope(200, "", catalogRows(5, 500));
    });
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net));
    // QCoro tasks start running when called, so the request goes out although nothing awaits the
    // task yet. Keeping the task lets the test finish it later.
    QCoro::Task<void> first = vm.fetchMore();
    // The switch has to meet a page that is really on its way, so the test first waits until the
    // request has reached the server.
    QVERIFY(cloud.waitForRequests(1));
    QCoro::Task<void> switching = vm.setTypeId({}, 55);
    QVERIFY(vm.lastRequestCancelled());
    // One millisecond short of the 100 ms pause, neither the new request nor the new type may be
    // visible yet.
    AppTimer::instance().advance(99);
    QCOMPARE(cloud.requests().size(), qsizetype(1));
    QCOMPARE(vm.typeId(), qint64(0));
    driveTask(std::move(switching));
    QCOMPARE(vm.typeId(), qint64(55));
    QCOMPARE(catalogIds(vm), (QList<qint64>{500, 501, 502, 503, 504}));
    // The superseded task is run to its end as well, to show that finishing it leaves the new list
    // unchanged.
    driveTask(std::move(first));
    QCOMPARE(catalogIds(vm), (QList<qint64>{500, 501, 502, 503, 504}));
    // One request for type 0 and one for 55: the five rows of the new category are less than a
    // page, so no page 2 follows.
    QCOMPARE(cloud.requests().size(), qsizetype(2));
    QCOMPARE(cloud.requests()[1].jsonBody()["typeId"].get<qint64>(), 55);
    QCOMPARE(cloud.requests()[1].jsonBody()["pageNo"].get<qint64>(), 1);
  }

  // A search starts again at page 1 with the word; a page of the earlier
  // word that arrives late is dropped.
  void searchDropsTheEarlierWordsPage() {
    CloudDouble cloud;
    // The reply without a word is delayed and the one for "cat" is not, so the earlier page would
    // come in after the search result.
    cloud.on("POST", "/api/materialVip/materialList", [](const RecordedRequest& r) {
      const std::string word = r.jsonBody()["word"].get<std::string>();
      return word.empty() ? CloudReply::envelope(200, "", catalogRows(40, 1)).after(1500)
                          : CloudReply::envelope(200, "", catalogRows(2, 900));
    });
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net));
    QCoro::Task<void> first = vm.fetchMore();
    QVERIFY(cloud.waitForRequests(1));
    driveTask(vm.doSearch("cat"));
    driveTask(std::move(first));
    // The search result keeps the local cell, seen as id 0, and none of the 40 rows of the earlier
    // page.
    QCOMPARE(catalogIds(vm), (QList<qint64>{0, 900, 901}));
    QCOMPARE(cloud.requests()[1].jsonBody()["word"].get<std::string>(), std::string("cat"));
  }

  // Picks recorded: a cloud material under its id, a local file copied
  // into the history folder under the digest of its content; the same
  // material or the same content twice leaves one record, with the later
  // time; a file that cannot be read records nothing.
  void pickedHistory() {
    TempBoxes boxes;
    QVERIFY(boxes.started);
    QTemporaryDir files;
    CloudDouble cloud;
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel::Setup s = setupFor(net);
    s.boxes = &boxes.kesto();
    // This folder does not exist yet; adding the first local file has to create it.
    s.historyFolder = files.filePath("ImageHistory");
    MaterialDataViewModel vm(s);
    MaterialDataModel cloudPick;
    cloudPick.id = 42;
    cloudPick.image = "http://127.0.0.1/pic/42.png";
    QVERIFY(driveTask(vm.addToHistory(cloudPick)));
    const qint64 first = boxes.kesto().getMaterialDataModel("42").localAddHistoryTime;
    // Real time has to pass between the two picks, or both could carry the same time and the
    // strict comparison below would fail.
    QTest::qWait(5);
    QVERIFY(driveTask(vm.addToHistory(cloudPick)));
    QVERIFY(boxes.kesto().getMaterialDataModel("42").localAddHistoryTime > first);

    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // One image saved twice as PNG gives equal bytes under two names, so both picks lead to the
    // same digest.
    for (const char* name : {"a.png", "copy of a.png"}) QVERIFY(img.save(files.filePath(name), "PNG"));
    const QByteArray bytes = readAll(files.filePath("a.png"));
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    for (const char* name : {"a.png", "copy of a.png"}) {
      MaterialDataModel local;
      local.image = files.filePath(name);
      local.width = 8;
      local.height = 4;
      QVERIFY(driveTask(vm.addToHistory(local)));
    }
    MaterialDataModel missing;
    missing.image = files.filePath("gone.png");
    QVERIFY(!driveTask(vm.addToHistory(missing)));

    const QList<MaterialDataModel> all = boxes.kesto().getAllMaterialDataModel();
    // Five picks leave two records: 42 was picked twice, the equal files share one digest, and the
    // missing file recorded nothing.
    QCOMPARE(all.size(), qsizetype(2));
    const MaterialDataModel stored = boxes.kesto().getMaterialDataModel(digest);
    QCOMPARE(stored.image, files.filePath("ImageHistory/" + digest + ".png"));
    QCOMPARE(readAll(stored.image), bytes);
    QCOMPARE(stored.width, qint64(8));

    // The history category shows them newest first as one page.
    driveTask(vm.setTypeId({}, kHistoryTypeId));
    QCOMPARE(vm.items().size(), qsizetype(2));
    // The local file was picked after the cloud material, so it comes first, and its history id is
    // the digest.
    QCOMPARE(vm.items()[0].localHistoryId, digest);
    QVERIFY(!vm.canFetchMore());
    // Recording picks and showing the history work without any request to the server.
    QVERIFY(cloud.requests().isEmpty());
  }

  void failedPageEndsTheList() {
    CloudDouble cloud;
    cloud.on("POST", "/api/materialVip/materialList", CloudReply::withStatus(502));
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    MaterialDataViewModel vm(setupFor(net));
    driveTask(vm.setTypeId({}, 3));
    // With a failed first page not even a local cell is shown, and the list counts as finished, so
    // no further page is offered.
    QVERIFY(vm.items().isEmpty());
    QVERIFY(!vm.canFetchMore());
  }
};

ZANTRO_TEST(MaterialCatalogTest)
#include "test_material_catalog.moc"
