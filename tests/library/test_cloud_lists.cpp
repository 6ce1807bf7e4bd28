/*
 * Runs the cloud template, system template and label lists against a scripted HTTP double, and
 * checks both the requests sent and what ends up in the list state and on the grid. A test builds
 * CloudParts, scripts replies made with row, rows and page, then starts a fetch by showing a
 * widget or running the controller's fetchMore. In the template lists the chosen printer model
 * goes out as dev, filters the rows that come back and fills in those without a device. The last
 * tests save a fetched template as a local copy and open one by id.
 */
#include "app/controls/text_localize.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/new_label_view_model.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/print/printer_models.h"
#include "app/store/kesto_shell_boxes.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QRegularExpression>

using namespace libtest;
using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {

// Leaves "isLengthFixed" out on purpose: rowReading relies on its absence. An empty device and a
// userId of 0 are the gaps the list is expected to complete.
Json row(qint64 id, const QString& device, qint64 userId = 0) {
  return {{"id", id},
          {"preview", ""},
          {"name", QString("T%1").arg(id).toStdString()},
          {"width", 40},
          {"height", 30},
          {"device", device.toStdString()},
          {"userId", userId},
          {"updateTime", "2024-01-01"}};
}
// pageCount is 2 whatever the rows, yet the three P2 rows in stalePageIsDropped end their list on
// page 1, so the end of a list does not follow this field.
Json page(const Json& rows) { return {{"total", rows.size()}, {"rows", rows}, {"pageCount", 2}}; }
// Ids run from firstId to firstId + n - 1; callers pick ranges that do not meet, such as 1 to 10,
// 100 to 129 and 200 to 204.
Json rows(int n, qint64 firstId, const QString& device) {
  Json out = Json::array();
  for (int i = 0; i < n; ++i) out.push_back(row(firstId + i, device));
  return out;
}

// A real encoded picture, because saveAsLocal loads the stored preview back and expects an image
// that is not null.
QByteArray pngBytes() {
  QImage img(8, 6, QImage::Format_ARGB32);
  img.fill(Qt::green);
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes;
}

}  // namespace

// The program's parts over the double and the temporary boxes: the client,
// a signed-in (or not) user, the chosen printer model "P1". Named (not
// file-local): the tests' lambdas capture it.
namespace libtest_cloud {
// Member order matters: net takes its address from cloud, and userBox and printer take their box
// from boxes, so those two stand first. Destruction runs the other way, so ref goes before the
// user, printer and net it points to.
struct CloudParts {
  CloudDouble cloud;
  TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  KestoUserModelBox userBox{boxes.kesto()};
  // Made in the constructor body and not here, so that userBox already holds the signed-in user
  // when the view model receives it.
  std::unique_ptr<UserInfoViewModel> user;
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  std::unique_ptr<TemplateLibraryScope> ref;

  // Requests still on their way finish before the client goes.
  ~CloudParts() { QTest::qWait(400); }

  explicit CloudParts(bool signedIn) {
    if (signedIn) {
      UserModel u = UserModel::empty();
      // The same 9 that cloudPagesOnTheGrid expects on rows sent with userId 0.
      u.id = 9;
      u.accessToken = QStringLiteral("TOKEN-9");
      userBox.updateUserModel(u);
    }
    user = std::make_unique<UserInfoViewModel>(net, userBox);
    choose("P1");
    ref = std::make_unique<TemplateLibraryScope>(LibraryParts{.user = user.get(), .printer = &printer, .net = &net});
  }
  // May also be called while a scope is alive: the cloud list then goes back to fresh, as
  // stalePageIsDropped checks.
  void choose(const QString& device) {
    PrinterInfoModel m;
    m.deviceName = device;
    printer.update(m, false);
  }
  // Counts POST only. Lists are paged by POST, while categories and single templates come by GET,
  // so those never disturb the counts.
  QList<ztest::RecordedRequest> pagesAsked(const QString& path) const { return cloud.requestsTo("POST", path); }
};
}  // namespace libtest_cloud
using libtest_cloud::CloudParts;

namespace {

template <class C>
bool waitSettled(C* controller, int ms = 10000) {
  return QTest::qWaitFor([&] { return controller->status() != PagingList::Status::loading; }, ms);
}

}  // namespace

// Each test builds its own CloudParts, so scripted replies, boxes and request counts start anew
// and the tests do not depend on their order.
class CloudListsTest : public ztest::EditScopeTest {
  Q_OBJECT

 private slots:
  // Page 1: 40 rows of which 10 for P1; page 2: 5 rows without a device
  // (completed to P1): 15 cells, two requests, the first body exactly.
  void cloudPagesOnTheGrid() {
    CloudParts parts(true);
    // 10 + 30 rows fill the page size of 40. Only 10 pass the P1 filter, yet page 2 must still be
    // asked, so a full page is judged by the raw rows and not by those kept.
    Json first = rows(10, 1, "P1");
    for (const Json& r : rows(30, 100, "P2")) first.push_back(r);
    parts.cloud.onSequence(
        "POST", "/api/templateVip/getTmpl2",
        {CloudReply::envelope(200, "", page(first)), CloudReply::envelope(200, "", page(rows(5, 200, "")))});
    ztest::LayerWindow window(QSize(1200, 3000));
    // Nothing below scrolls or calls fetchMore: the shown grid has to ask for both pages by
    // itself.
    auto* grid = cloudTemplateListWidget(*parts.ref, 1200, window.root.get());
    grid->setFixedHeight(2900);
    grid->show();
    QVERIFY(
        QTest::qWaitFor([&] { return parts.ref->cloud().controller()->status() == PagingList::Status::ended; }, 15000));
    // Waited for apart from the status, since the grid may lay out its cells after the controller
    // has ended.
    QVERIFY(QTest::qWaitFor([&] { return grid->grid()->cellCount() == 15; }, ::ztest::kWaitMs));
    const auto asked = parts.pagesAsked("/api/templateVip/getTmpl2");
    QCOMPARE(asked.size(), 2);
    // Compared as bytes, so the order of the keys and the absence of further ones are checked too.
    QCOMPARE(asked[0].body, QByteArray(R"({"dev":"P1","pageNo":1,"pageSize":40,"orderBy":0})"));
    QCOMPARE(asked[1].jsonBody()["pageNo"].get<int>(), 2);
    for (const TemplateModel& t : parts.ref->cloud().state()) {
      QCOMPARE(t.device, QString("P1"));
      QCOMPARE(t.userId, 9);  // completed from the signed-in user
      QCOMPARE(t.localStorageType, 2);
      QVERIFY(!t.localUUID.isEmpty());
    }
  }

  // Every cloud list takes a failed page by one rule: a reply that cannot be
  // read fails the list (its note asks again on a click); no answer, one
  // past its time and a refusal, which the client has shown, give an empty
  // page that ends the list. The label list's All Sizes section then holds
  // its custom card alone.
  void failedPagesFollowOneRule_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("failure");
    // 3 lists by 6 failures give 18 rows. The texts are also the keys the test chooses by: one it
    // does not know falls through to the label path or to the unreadable reply, so rename them in
    // both places.
    const QStringList lists{"cloud templates", "system templates", "labels"};
    const QStringList failures{"nobody listens",        "no answer in time",
                               "refused with ret 500",  "refused with a code nobody knows",
                               "refused with HTTP 500", "reply not readable"};
    for (const QString& list : lists)
      for (const QString& failure : failures) QTest::newRow(qPrintable(list + ", " + failure)) << list << failure;
  }
  void failedPagesFollowOneRule() {
    QFETCH(QString, list);
    QFETCH(QString, failure);
    const QString path = list == "cloud templates"    ? "/api/templateVip/getTmpl2"
                         : list == "system templates" ? "/api/templateVip/getSysTmpl2"
                                                      : "/api/label/getLabelList";
    CloudParts parts(true);
    // "nobody listens" also falls through to the raw reply, which is never served, because the
    // client for that row points at a closed port.
    const CloudReply reply = failure == "no answer in time"                  ? CloudReply::never()
                             : failure == "refused with ret 500"             ? CloudReply::envelope(500, "no")
                             : failure == "refused with a code nobody knows" ? CloudReply::envelope(1234, "no")
                             : failure == "refused with HTTP 500"            ? CloudReply::withStatus(500)
                                                                             : CloudReply::raw("<html>busy</html>");
    // The second, good page is there for the click on the note that follows an unreadable reply.
    parts.cloud.onSequence("POST", path, {reply, CloudReply::envelope(200, "", page(rows(3, 1, "P1")))});
    const bool closed = failure == "nobody listens";
    const QString base =
        closed ? QStringLiteral("http://127.0.0.1:%1").arg(CloudDouble::closedPort()) : parts.cloud.baseUrl();
    // A client of its own, since the address differs for the closed port and the short limits let
    // a reply that never comes run out well inside the 15 second wait below.
    NetService net(
        base, API::defHeaders("1"),
        NetTimeouts{std::chrono::milliseconds(5000), std::chrono::milliseconds(300), std::chrono::milliseconds(5000)});
    // A second scope beside parts.ref, so that the lists use this client. The window is declared
    // after it, so the widgets go before the scope they show.
    TemplateLibraryScope ref(LibraryParts{.user = parts.user.get(), .printer = &parts.printer, .net = &net});
    ztest::LayerWindow window(QSize(1200, 900));
    // The three list widgets are of different types; the checks below need just their grid and
    // their paging state.
    PagedGrid* grid = nullptr;
    PagingList* pages = nullptr;
    if (list == "cloud templates") {
      auto* w = cloudTemplateListWidget(ref, 1200, window.root.get());
      w->setFixedHeight(800);
      w->show();
      grid = w->grid();
      pages = ref.cloud().controller();
    } else if (list == "system templates") {
      auto* w = netTemplateListWidget(ref, 1200, window.root.get());
      w->setFixedHeight(800);
      w->show();
      grid = w->grid();
      pages = ref.netData().controller();
    } else {
      auto* w = new SystemLabel(ref, false, {}, window.root.get());
      w->resize(1200, 800);
      w->show();
      grid = w->grid();
      // The label list's view model belongs to the widget, unlike the two template lists, whose
      // controllers live in the scope.
      pages = w->viewModel().controller();
    }
    // Accepts either final status, so a wrong outcome fails at the comparison below, with both
    // values shown, and not as a timeout.
    QVERIFY(QTest::qWaitFor(
        [&] { return pages->status() == PagingList::Status::ended || pages->status() == PagingList::Status::failed; },
        15000));
    QVERIFY(window.waitSettled());
    const bool unread = failure == "reply not readable";
    QCOMPARE(pages->status(), unread ? PagingList::Status::failed : PagingList::Status::ended);
    // For example, labels with ret 500 give 1 entry and cells, cloud templates with ret 500 give 0
    // and the empty state, and an unreadable reply gives 0 and the error state for each list.
    const bool customCard = list == "labels" && !unread;
    QCOMPARE(pages->count(), customCard ? 1 : 0);
    QCOMPARE(grid->shown(), unread       ? PagedGrid::Shown::error
                            : customCard ? PagedGrid::Shown::cells
                                         : PagedGrid::Shown::empty);
    QStringList texts;
    // Hidden texts are passed over, so a note that exists but is not on show does not count.
    for (auto* t : grid->findChildren<TextLocalize*>())
      if (t->isVisible()) texts << t->text();
    QCOMPARE(texts.contains(QStringLiteral("tips_nullTemplate")), !unread && !customCard);
    if (!unread) return;
    // A click on the note asks again; the next page lands.
    QWidget* note = grid->stateWidget()->findChild<QWidget*>();
    QVERIFY(note);
    QTest::mouseClick(note, Qt::LeftButton, {}, note->rect().center());
    QVERIFY(QTest::qWaitFor([&] { return pages->status() == PagingList::Status::ended; }, 15000));
    // The failed request and the one from the click: a failure must not be asked again by itself.
    QCOMPARE(parts.pagesAsked(path).size(), 2);
    // Not compared with 3, because the label list counts its custom card as well.
    QVERIFY(pages->count() > 0);
  }

  // Signed out: nothing is asked and the list ends empty.
  void signedOutAsksNothing() {
    // Signing in matters to the user's own list; systemPagesAndCategory pages the system list
    // signed out.
    CloudParts parts(false);
    PagingController<TemplateModel>* c = parts.ref->cloud().controller();
    ztest::runTask(c->fetchMore());
    QCOMPARE(c->status(), PagingList::Status::ended);
    QVERIFY(parts.ref->cloud().state().isEmpty());
    QVERIFY(parts.pagesAsked("/api/templateVip/getTmpl2").isEmpty());
  }

  // A page 1 still on its way when the model changes never lands and
  // advances nothing; the new model's page 1 does.
  void stalePageIsDropped() {
    CloudParts parts(true);
    // P1 is answered 800 ms late and P2 at once, so the newer page overtakes the older one.
    parts.cloud.on("POST", "/api/templateVip/getTmpl2", [](const ztest::RecordedRequest& r) {
      const QString dev = QString::fromStdString(r.jsonBody()["dev"].get<std::string>());
      return dev == "P1" ? CloudReply::envelope(200, "", page(rows(40, 1, "P1"))).after(800)
                         : CloudReply::envelope(200, "", page(rows(3, 500, "P2")));
    });
    PagingController<TemplateModel>* c = parts.ref->cloud().controller();
    // Started but not waited for; the task is kept so that it can be run to its end further down.
    auto first = c->fetchMore();
    // The P1 request must have reached the double before the model changes, or there would be no
    // stale page to drop.
    QVERIFY(parts.cloud.waitForRequests(1));
    parts.choose("P2");
    // The change itself resets the list, even with a request still open, so the next fetchMore is
    // free to ask page 1 again.
    QCOMPARE(c->status(), PagingList::Status::fresh);
    ztest::runTask(c->fetchMore());
    // The late P1 reply is awaited before any check; otherwise the test could pass simply because
    // it had not arrived yet.
    ztest::runTask(std::move(first));
    QCOMPARE(parts.ref->cloud().state().size(), 3);
    QCOMPARE(parts.ref->cloud().state()[0].device, QString("P2"));
    QCOMPARE(c->status(), PagingList::Status::ended);
    QCOMPARE(parts.ref->cloud().pageNumber(), 1);
  }

  // Rows read strictly: a row without "isLengthFixed" reads 1; one
  // without "name" makes the page unreadable: the grid's error state.
  void rowReading() {
    const TemplateDetails d = TemplateDetails::fromJson(row(1, "P1"));
    QCOMPARE(d.isLengthFixed, 1);
    QCOMPARE(convertTemplateDetailsToTemplateModel({d}).front().isLengthFixed, 1);
    CloudParts parts(true);
    // Only the second of two rows is damaged: one bad row fails the page as a whole, and the good
    // one is not shown.
    Json broken = rows(2, 1, "P1");
    broken[1].erase("name");
    parts.cloud.on("POST", "/api/templateVip/getTmpl2", CloudReply::envelope(200, "", page(broken)));
    ztest::LayerWindow window;
    auto* grid = cloudTemplateListWidget(*parts.ref, 1000, window.root.get());
    grid->setFixedHeight(700);
    grid->show();
    QVERIFY(QTest::qWaitFor([&] { return grid->grid()->shown() == PagedGrid::Shown::error; }, 10000));
    QCOMPARE(parts.ref->cloud().controller()->status(), PagingList::Status::failed);
  }

  // System pages: 12 raw rows ask for page 2 (of 12), 11 end the list;
  // after the first-level "All" chip the request carries typeId 0.
  void systemPagesAndCategory() {
    CloudParts parts(false);
    parts.cloud.onSequence("POST", "/api/templateVip/getSysTmpl2",
                           {CloudReply::envelope(200, "", page(rows(12, 1, "P9"))),
                            CloudReply::envelope(200, "", page(rows(11, 20, "")))});
    // With the "All" chip in front these make three first-level chips: All, Food, Retail. Retail's
    // second level then holds its own "all" and Shoes, which makes two.
    const Json cats =
        Json::array({{{"id", 4}, {"name", "Food"}, {"children", Json::array()}},
                     {{"id", 5},
                      {"name", "Retail"},
                      {"children", Json::array({{{"id", 51}, {"name", "Shoes"}, {"children", Json::array()}}})}}});
    parts.cloud.on("GET", "/api/templateVip/getCategory/P1", CloudReply::envelope(200, "", cats));
    PagingController<TemplateModel>* c = parts.ref->netData().controller();
    ztest::runTask(c->fetchMore());
    // More, though no row was kept: the 12 raw rows equal the page size of 12, and the filter
    // plays no part in that.
    QCOMPARE(c->status(), PagingList::Status::more);
    QVERIFY(parts.ref->netData().state().isEmpty());  // P9 rows do not pass P1
    ztest::runTask(c->fetchMore());
    QCOMPARE(c->status(), PagingList::Status::ended);
    QCOMPARE(parts.ref->netData().state().size(), 11);  // completed to P1
    const auto asked = parts.pagesAsked("/api/templateVip/getSysTmpl2");
    QCOMPARE(asked.size(), 2);
    // No typeId is sent before a category has been chosen.
    QCOMPARE(asked[0].body, QByteArray(R"({"dev":"P1","pageNo":1,"pageSize":12})"));
    QCOMPARE(asked[1].body, QByteArray(R"({"dev":"P1","pageNo":2,"pageSize":12})"));

    ztest::LayerWindow window;
    auto* browser = netTemplateListWidget(*parts.ref, 1000, window.root.get());
    browser->setFixedHeight(700);
    browser->show();
    QVERIFY(QTest::qWaitFor([&] { return browser->firstLevel().size() == 3; }, 10000));
    QTest::mouseClick(browser->firstLevel()[0], Qt::LeftButton);
    // Two requests were made before the browser existed, so a third means that the list was asked
    // anew.
    QVERIFY(QTest::qWaitFor([&] { return parts.pagesAsked("/api/templateVip/getSysTmpl2").size() >= 3; }, 10000));
    QCOMPARE(parts.pagesAsked("/api/templateVip/getSysTmpl2").last().jsonBody()["typeId"].get<int>(), 0);
    // A category with children chooses its own "all" child, of its id.
    QTest::mouseClick(browser->firstLevel()[2], Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return browser->secondLevel().size() == 2; }, ::ztest::kWaitMs));
    QCOMPARE(parts.ref->netCategory().selectedSubcategory().id, 5);
    QVERIFY(QTest::qWaitFor(
        [&] {
          const auto a = parts.pagesAsked("/api/templateVip/getSysTmpl2");
          // The size is tested first, so last() is not reached on an empty list while polling.
          return a.size() >= 4 && a.last().jsonBody()["typeId"].get<int>() == 5;
        },
        10000));
  }

  // Save as local of a user's template: fetched from the user path, stored
  // as a new local template; a reply naming an existing folder leaves it.
  void saveAsLocal() {
    CloudParts parts(true);
    // Forty times "e" has the form of a generated folder name, so it cannot be turned down for its
    // looks alone. The "mine" file inside shows whether anything wrote there.
    const QString existing = QString(40, u'e');
    QVERIFY(QDir(parts.ref->services().templateDir()).mkpath(existing));
    QFile keep(QDir(parts.ref->services().templateDir()).filePath(existing + "/template.json"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    TemplateModel reply = makeTemplateModel("Shared");
    reply.id = 31;
    reply.userId = 7;
    // The picture is served by the double too, so the save downloads it without leaving the test.
    reply.preview = parts.cloud.baseUrl() + "/preview.png";
    Json data = reply.toJson();
    // Both local fields are planted in the reply; the stored template must get a folder and a UUID
    // of its own instead.
    data["localDirectoryName"] = existing.toStdString();
    data["localUUID"] = "outside-uuid";
    parts.cloud.on("GET", "/api/templateVip/getTmpl2/31", CloudReply::envelope(200, "", data));
    parts.cloud.on("GET", "/preview.png", CloudReply::raw(pngBytes(), 200, "image/png"));

    TemplateModel shown = reply;
    qint64 start = -1;
    connect(&parts.cloud, &CloudDouble::requestReceived, this, [&](int) {
      // Keeps the virtual time of the first request; the later one for the preview must not move
      // it.
      if (start < 0) start = AppTimer::instance().virtualNow();
    });
    bool done = false, ok = false;
    // The coroutine reaches its captures through this lambda object, so run needs a name and must
    // outlive the task; a temporary called on the spot would leave them dangling.
    auto run = [&]() -> QCoro::Task<void> {
      ok = co_await saveNetTemplateToLocal(parts.ref->services(), parts.ref->local(), shown);
      done = true;
    };
    auto task = run();
    QString folder;
    // Stops as soon as the box has the template and its file is on disk, which may be before the
    // task returns.
    QVERIFY(advanceUntil([&] {
      for (const TemplateModel& t : parts.boxes.kesto().getAllTemplateModel()) folder = t.localDirectoryName;
      return !folder.isEmpty() &&
             QFile::exists(QDir(parts.ref->services().templateDir()).filePath(folder + "/template.json"));
    }));
    const qint64 writtenAt = AppTimer::instance().virtualNow() - start;
    // The file must appear from 1000 up to 1599 ms of virtual time after the first request; the
    // measured value is printed on failure.
    QVERIFY2(start >= 0 && writtenAt >= 1000 && writtenAt < 1600, qPrintable(QString::number(writtenAt)));
    QVERIFY(advanceUntil([&] { return done; }));
    QVERIFY(ok);
    QCOMPARE(parts.cloud.requestsTo("GET", "/api/templateVip/getTmpl2/31").size(), 1);
    QVERIFY(parts.cloud.requestsTo("GET", "/api/templateVip/getSysTmpl2/31").isEmpty());
    const QList<TemplateModel> stored = parts.boxes.kesto().getAllTemplateModel();
    QCOMPARE(stored.size(), 1);
    const TemplateModel t = stored.front();
    // Id, user and storage type are all 0, which cuts the copy off from the cloud; cloud rows
    // carry storage type 2.
    QCOMPARE(t.id, 0);
    QCOMPARE(t.userId, 0);
    QCOMPARE(t.localStorageType, 0);
    QVERIFY(t.localUUID != "outside-uuid" && !t.localUUID.isEmpty());
    QVERIFY(QRegularExpression("^[0-9a-f]{40}$").match(t.localDirectoryName).hasMatch());
    // Checked separately, because the existing name would match the pattern above as well.
    QVERIFY(t.localDirectoryName != existing);
    QVERIFY(!QImage(QDir(parts.ref->services().templateDir()).filePath(folder + "/preview.png")).isNull());
    QFile again(QDir(parts.ref->services().templateDir()).filePath(existing + "/template.json"));
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), QByteArray("mine"));
    // The list in memory has to show the copy too, not just the box.
    QCOMPARE(parts.ref->local().state().size(), 1);

    // Nothing fetched: false, nothing stored.
    TemplateModel gone = shown;
    // No reply is scripted for id 99, so the fetch brings nothing.
    gone.id = 99;
    QVERIFY(!driveTask(saveNetTemplateToLocal(parts.ref->services(), parts.ref->local(), gone)));
    QCOMPARE(parts.boxes.kesto().getAllTemplateModel().size(), 1);
  }

  // Opening by id: fetched twice without a local id, one board whose
  // localTemplateID is the id; fields the reply should not carry are gone.
  void openCloudById() {
    CloudParts parts(true);
    TemplateModel reply = estest::labelTemplate({});
    reply.id = 5012;
    Json data = reply.toJson();
    data["localUUID"] = "";
    // A planted folder name, which must be empty once the board is open.
    data["localDirectoryName"] = QString(40, u'c').toStdString();
    parts.cloud.on("GET", "/api/templateVip/getTmpl2/5012", CloudReply::envelope(200, "", data));
    ztest::LayerWindow window;
    QVERIFY(driveTask(parts.ref->opener().openCloudTemplateWithID(5012)));
    QVERIFY(advanceUntil([&] { return editorBoards(parts.ref->services().edit()).openBoards().size() == 1; }));
    // The second opening has to find the board through its localTemplateID and not add another.
    QVERIFY(driveTask(parts.ref->opener().openCloudTemplateWithID(5012)));
    QVERIFY(advanceUntil([&] { return !window.layer->isOpen(kLoadingTag); }));
    QCOMPARE(editorBoards(parts.ref->services().edit()).openBoards().size(), 1);
    const TemplateModel opened = editorBoards(parts.ref->services().edit()).openBoards()[0]->getLastState();
    QCOMPARE(opened.localTemplateID, std::optional<qint64>(5012));
    QCOMPARE(opened.localDirectoryName, QString());
    QCOMPARE(opened.localStorageType, 2);
    // No reply is scripted for 404: opening gives false, and the loading layer must close on this
    // path as well.
    QVERIFY(!driveTask(parts.ref->opener().openCloudTemplateWithID(404)));
    QVERIFY(!window.layer->isOpen(kLoadingTag));
    QVERIFY(driveTask(cloudTemplateExist(parts.ref->services(), 5012)));
    // Only the user path knows 5012, so the same id does not exist as a system template.
    QVERIFY(!driveTask(netTemplateExist(parts.ref->services(), 5012)));
    // A key that is no whole number gives none.
    QVERIFY(!driveTask(getTemplateModel(parts.ref->services(), false, QString(), "abc")).has_value());
  }
};

// The .moc include has to stay below the class: Q_OBJECT in a .cpp file takes its meta-object code
// from there, and that code needs the full definition.
ZANTRO_TEST(CloudListsTest)
#include "test_cloud_lists.moc"
