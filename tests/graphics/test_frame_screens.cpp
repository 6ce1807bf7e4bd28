// Frames and icons in the program's window: a board holding a stretched
// frame, a mirrored one and two icons, and the frame or material panel with
// its catalog (from the loopback double) beside it once one is selected. With
// ZANTRO_GALLERY_DIR set, the screens are saved there.
#include "app/controls/paged_grid.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/image/catalog_panel.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"
#include "pictures/catalog_dialog_fixture.h"
#include "support/cloud_double.h"
#include "support/edit_scope_test.h"
#include "support/test_registry.h"

#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QTest>

using namespace estest;
using ztest::CloudDouble;
using ztest::CloudReply;

namespace {

// The frame goes through its JSON form with its kind named explicitly. The element's position is
// not set here; boardAndPanels numbers the elements once they are in a list.
EditRibbonBaseModel frameScreensFrame(const QString& address, double x, double y, double w, double h, bool mirror) {
  FrameRibbonModel m = makeFrameModel(address);
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.isMirror = mirror;
  // Frames are wrapped by their code: the transform tool leaves them empty.
  return ribbonTransformTool().makeBaseModel(ribbonModelToJson(RibbonModel{m}), value(RibbonType::frame));
}

// Unlike a frame, an icon is wrapped by the transform tool straight from its model, so no kind is
// passed. Rotation is in degrees, 0 and 90 in this test.
EditRibbonBaseModel frameScreensIcon(const QString& address, double x, double y, double w, double h, double rotation) {
  ResourceRibbonModel m = makeResourceModel(address);
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  m.rotation = rotation;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

// A frame drawn lopsided (thick on the left) so its mirror shows.
QByteArray frameScreensLopsided(QSize size, QColor colour) {
  QImage img(size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so without this fill the area the drawing leaves open
  // would show garbage.
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(colour, 4));
  // The 4 px pen straddles its path, 2 px to each side, so an inset of 3 keeps the whole stroke
  // inside the image with 1 px to spare.
  p.drawRoundedRect(QRectF(img.rect()).adjusted(3, 3, -3, -3), 10, 10);
  // This bar is the only difference between left and right: at a width of 320 it covers about 53
  // px on the left edge.
  p.fillRect(QRectF(0, 0, size.width() / 6.0, size.height()), colour);
  // Painting has to end before the image is read for saving.
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

}  // namespace

// Each data row runs the whole scenario afresh, with its own double, network service and window,
// and cleanup follows every row.
class FrameScreensTest : public ztest::EditScopeTest {
  Q_OBJECT

 public:
  FrameScreensTest() : EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // The test function's locals are already destroyed when this runs. Deletions still queued by
  // deleteLater are carried out before the scope ends.
  void cleanup() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    endScope();
  }

  // Each kind's element selected: its panel beside the board, the catalog
  // of its kind from the double.
  void boardAndPanels_data() {
    QTest::addColumn<qint64>("tag");
    QTest::addColumn<QString>("catalog");  // the list's path on the double
    QTest::addColumn<QString>("shot");
    // The tag is the element's index in the list built below: 0 is the unmirrored frame, and 2 is
    // the unrotated icon, since both frames come first.
    QTest::newRow("frame") << qint64(0) << "/api/templateVip/getBorderList" << "board_frame_panel.png";
    QTest::newRow("material") << qint64(2) << "/api/templateVip/getResourceList" << "board_material_panel.png";
  }
  void boardAndPanels() {
    QFETCH(qint64, tag);
    QFETCH(QString, catalog);
    QFETCH(QString, shot);
    CloudDouble cloud;
    // Locals are destroyed in reverse order, so the window goes before this service, whose address
    // the catalogs receive, and the service goes before the double it talks to.
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    const QString base = cloud.baseUrl();
    cloud.on("GET", "/art/frame.png",
             CloudReply::raw(frameScreensLopsided(QSize(320, 120), QColor(0xD0, 0x50, 0x70)), 200, "image/png"));
    cloud.on("GET", "/art/icon.png",
             CloudReply::raw(pictests::framePng(QSize(96, 64), QColor(0x30, 0x90, 0xD0)), 200, "image/png"));
    const auto types = CloudReply::envelope(
        200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}, {{"id", 10}, {"name", "Ribbons"}}}));
    cloud.on("GET", "/api/templateVip/getBorderTypeList", types);
    cloud.on("GET", "/api/templateVip/getResourceTypeList", types);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    // The tiles differ in height and hue: id 1 is 90 px high, id 2 is 120 and id 3 is 60, while id
    // 9 gets hue 369 % 360 = 9.
    for (int id = 1; id <= 12; ++id) {
      rows.push_back({{"id", id}, {"image", base.toStdString() + "/tile/" + std::to_string(id) + ".png"}});
      cloud.on("GET", QStringLiteral("/tile/%1.png").arg(id),
               CloudReply::raw(
                   pictests::framePng(QSize(160, 60 + (id % 3) * 30), QColor::fromHsv((id * 41) % 360, 160, 200)), 200,
                   "image/png"));
    }
    // The first reply carries all twelve rows and the second none, so a request for more does not
    // add the same pictures again and the count of 12 checked below holds.
    cloud.onSequence(
        "POST", catalog,
        {CloudReply::envelope(200, "", nlohmann::ordered_json{{"total", 12}, {"rows", rows}, {"pageCount", 1}}),
         CloudReply::envelope(
             200, "",
             nlohmann::ordered_json{{"total", 12}, {"rows", nlohmann::ordered_json::array()}, {"pageCount", 1}})});

    QList<EditRibbonBaseModel> w{frameScreensFrame(base + "/art/frame.png", 4, 4, 60, 20, false),
                                 frameScreensFrame(base + "/art/frame.png", 4, 30, 60, 20, true),
                                 frameScreensIcon(base + "/art/icon.png", 70, 4, 24, 20, 0),
                                 frameScreensIcon(base + "/art/icon.png", 70, 30, 24, 20, 90)};
    // Positions follow list order, which the tags in the data rows rely on; reordering the list
    // changes which element gets selected.
    for (int i = 0; i < w.size(); ++i) w[i].position = i;
    AppScope scope{nullptr, [] { return QLocale(QStringLiteral("en_US")); }};
    MyApp view{&scope};
    view.resize(1600, 1000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs));
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate(w, 100, 56));
    global.homeSwitch().showHome(false);
    QCoreApplication::processEvents();
    OpenBoard& doc = *editorBoards(global).currentBoard();
    // The panels' catalogs, the document's, ask the double.
    frameDataViewModelProvider(doc.templateModel().localUUID, doc.templateModel().device, &net);
    // Both catalogs are given the service before the press below brings up a panel, whichever kind
    // the row selects.
    resourceDataViewModelProvider(doc.templateModel().localUUID, doc.templateModel().device, &net);
    board::BoardPage* page = view.editorArea()->findChild<OpenBoardStack*>()->pageOf(&doc);
    QVERIFY(page);
    QVERIFY(cloud.waitForRequests(2));  // both pictures asked for by the board
    // Two frames share one address and two icons the other, so one request per picture is
    // expected, not two.
    QTRY_COMPARE(cloud.requestsTo("GET", "/art/frame.png").size(), 1);
    QTRY_COMPARE(cloud.requestsTo("GET", "/art/icon.png").size(), 1);
    // A request seen by the double does not mean its picture has arrived, so real time is left for
    // the replies.
    QTest::qWait(300);
    QCoreApplication::processEvents();

    board::BoardCanvas* canvas = page->canvas();
    // The press lands on the element's centre, (34, 14) for the frame and (82, 14) for the icon in
    // label units, which the canvas converts to its own pixels.
    const QPoint at =
        canvas->toWidget(doc.allRibbon()->getTapRibbon(tag)->location().state().getRect().center()).toPoint();
    QTest::mousePress(canvas, Qt::LeftButton, {}, at);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, at);
    // The press is decided on the application's timer, which the test moves by hand; without this
    // step the selection would stay pending.
    AppTimer::instance().advance(board::BoardCanvas::kPressDecisionMs);
    // Widgets awaiting deletion go first, so the searches below cannot find a replaced one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto* host = page->findChild<RibbonToolHost*>();
    QVERIFY(host);
    QCOMPARE(host->shown(), RibbonToolHost::Shown::panel);
    auto* grid = host->findChild<PagedGrid*>(QString::fromLatin1(kCatalogPanelGrid));
    QVERIFY(grid);
    // The panel exists before its list has come over HTTP, hence the retry.
    QTRY_COMPARE(grid->cellCount(), 12);
    QVERIFY(!cloud.requestsTo("POST", catalog).isEmpty());
    QTest::qWait(500);  // the tiles' pictures arrive, real time
    // Without the variable the row ends here, with every check above already made. With it, the
    // directory must exist, because filePath only joins names and a failed save fails the test.
    if (!qEnvironmentVariableIsSet("ZANTRO_GALLERY_DIR")) return;
    QVERIFY(view.grab().toImage().save(QDir(qEnvironmentVariable("ZANTRO_GALLERY_DIR")).filePath(shot)));
  }
};

ZANTRO_TEST(FrameScreensTest)
#include "test_frame_screens.moc"
