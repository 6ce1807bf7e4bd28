// The frame and resource dialogs with real mouse input offscreen: tiles are
// PNG pictures served by the loopback double, the tap window runs on the
// virtual clock, picks go to the handler and into the history box.
#include "app/controls/network_image.h"
#include "app/controls/paged_grid.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/elements/image/material_data_view_model.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/store/kesto_manager.h"
#include "edit_state/edit_state_fixture.h"
#include "pictures/catalog_dialog_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace estest;
using ztest::CloudDouble;
using ztest::CloudReply;

// What the pick handler was given.
struct FramePicked {
  // The full address of the picture as the list reply gave it, server included.
  QString address;
  // Stays QSize(), which is invalid and not 0 x 0, for resources, whose handler gets no size. A
  // frame that could not be loaded arrives as a true 0 x 0, so the two can be told apart.
  QSize size;
};

// The dialogs find their service, history box and device name through the global
// pictureCatalogAccess, which init fills and cleanup empties. Two kinds of time are in play: taps
// and the delay after a switch follow the virtual clock and need clock_->advance, while replies,
// pictures and closing take real time and are awaited with QTRY checks or waitSettled. Tiles and
// chips count from 0, so tile(2) is the picture with id 3.
class FrameDialogTest : public ztest::EditScopeTest {
  Q_OBJECT
  std::unique_ptr<TempBoxes> boxes_;
  std::unique_ptr<CloudDouble> cloud_;
  std::unique_ptr<NetService> net_;
  std::unique_ptr<ztest::LayerWindow> window_;

 public:
  FrameDialogTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  // Frames 1..3 (number 2 cannot be loaded), category 9 holds frame 50.
  void serveCatalog(const QString& listPath) {
    // Both category routes are answered, so one function serves either dialog; only the list route
    // depends on the caller.
    cloud_->on("GET", "/api/templateVip/getBorderTypeList",
               CloudReply::envelope(200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}})));
    cloud_->on("GET", "/api/templateVip/getResourceTypeList",
               CloudReply::envelope(200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}})));
    // Copied into the handler, which runs long after this function has returned.
    const std::string base = cloud_->baseUrl().toStdString();
    cloud_->on("POST", listPath, [base](const ztest::RecordedRequest& r) {
      const qint64 type = r.jsonBody()["typeId"].get<qint64>();
      nlohmann::ordered_json rows = nlohmann::ordered_json::array();
      // Every type but 9 gets the three pictures, so the view opened first shows three tiles and
      // the "Lace" category exactly one.
      const QList<qint64> ids = type == 9 ? QList<qint64>{50} : QList<qint64>{1, 2, 3};
      for (qint64 id : ids) rows.push_back({{"id", id}, {"image", base + "/tile/" + std::to_string(id) + ".png"}});
      return CloudReply::envelope(200, "",
                                  nlohmann::ordered_json{{"total", rows.size()}, {"rows", rows}, {"pageCount", 1}});
    });
    for (int id : {1, 3, 50})
      cloud_->on("GET", QStringLiteral("/tile/%1.png").arg(id), pictests::pngReply(QSize(64, 32)));
    // The address is still listed among the rows; only its picture fails.
    cloud_->on("GET", "/tile/2.png", CloudReply::withStatus(404));
  }

  // Opens the dialog and waits for its categories and its first tiles.
  FramePage* open(bool frames, QList<FramePicked>& picked) {
    // The handlers write into the caller's list by reference, so the list has to live until the
    // dialog is done with them.
    if (frames)
      showFrameDialog("AB1", [&picked](const QString& a, QSize s) { picked << FramePicked{a, s}; });
    else
      showResourceDialog("AB1", [&picked](const QString& a) { picked << FramePicked{a, QSize()}; });
    const QString tag = QString::fromLatin1(frames ? kFrameDialogTag : kResourceDialogTag);
    // Each step that does not come about returns null, so callers must check the page before they
    // use it.
    if (!window_->layer->isOpen(tag) || !window_->waitSettled()) return nullptr;
    auto* page = window_->layer->openContent(tag)->findChild<FramePage*>();
    if (!page) return nullptr;
    // Three chips are the history, "all_tag" and "Lace"; the three cells are the rows served for
    // "all_tag". Both come by separate requests, so both are awaited.
    if (!QTest::qWaitFor([page] { return page->chips().size() == 3 && page->grid()->cellCount() == 3; },
                         ::ztest::kWaitMs))
      return nullptr;
    return page;
  }

 private slots:
  void init() {
    startScope();
    // Pictures kept in memory from an earlier test must not stand in for the replies of this
    // test's server, the 404 among them.
    NetworkImageCache::instance().clearMemory();
    boxes_ = std::make_unique<TempBoxes>();
    cloud_ = std::make_unique<CloudDouble>();
    net_ = std::make_unique<NetService>(cloud_->baseUrl(), API::defHeaders(QStringLiteral("1")));
    // The access holds bare pointers to objects this class owns. The device name has two models,
    // of which the list requests carry the first.
    pictureCatalogAccess() = {
        .net = net_.get(), .boxes = &boxes_->kesto(), .deviceName = [] { return QString("AB1,AB2"); }};
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1200, 800));
  }
  void cleanup() {
    // The order matters: the window and its dialogs go first because they use the services, then
    // the global access drops its pointers, and only after that are the objects behind them
    // destroyed.
    window_.reset();
    pictureCatalogAccess() = {};
    net_.reset();
    cloud_.reset();
    boxes_.reset();
    endScope();
  }

  // One click selects once the 180 ms window closed; a double click
  // imports: the frame with its pixel size, the resource by address; both
  // are recorded and the dialog closes.
  void clickSelectsDoubleClickImports_data() {
    QTest::addColumn<bool>("frames");
    QTest::addColumn<QString>("listPath");
    // The size of the served picture for frames, the invalid default for resources.
    QTest::addColumn<QSize>("pickedSize");
    QTest::newRow("frames") << true << "/api/templateVip/getBorderList" << QSize(64, 32);
    QTest::newRow("resources") << false << "/api/templateVip/getResourceList" << QSize();
  }
  void clickSelectsDoubleClickImports() {
    QFETCH(bool, frames);
    QFETCH(QString, listPath);
    QFETCH(QSize, pickedSize);
    serveCatalog(listPath);
    QList<FramePicked> picked;
    FramePage* page = open(frames, picked);
    QVERIFY(page);
    QVERIFY(!page->bottomBar()->importEnabled());
    QVERIFY(page->chips()[1]->isSelected());  // "all_tag"
    // Awaited before the double click below, so the expected 64 x 32 does not depend on how fast
    // the picture arrives.
    QVERIFY(QTest::qWaitFor([page] { return page->tile(2)->isLoaded(); }, ::ztest::kWaitMs));

    window_->click(pictests::centreIn(*window_, page->tile(0)));
    // One millisecond before the window closes the click may still become a double click, so
    // nothing is selected yet.
    clock_->advance(179);
    QVERIFY(!page->tile(0)->isSelected());
    QVERIFY(!page->bottomBar()->importEnabled());
    clock_->advance(1);
    QVERIFY(page->tile(0)->isSelected());
    QVERIFY(page->bottomBar()->importEnabled());

    const QPoint at = pictests::centreIn(*window_, page->tile(2));
    // The virtual clock stands still between the two clicks, so the second is sure to fall into
    // the window of the first.
    window_->click(at);
    window_->click(at);
    clock_->advance(180);
    QTRY_COMPARE(picked.size(), qsizetype(1));
    const QString address = cloud_->baseUrl() + "/tile/3.png";
    QCOMPARE(picked[0].address, address);
    QCOMPARE(picked[0].size, pickedSize);
    // The import goes on after the handler was called, so closing and recording are awaited one by
    // one.
    QTRY_VERIFY(!window_->layer->isOpen(QString::fromLatin1(frames ? kFrameDialogTag : kResourceDialogTag)));
    QTRY_COMPARE(boxes_->kesto().getAllResourceModel(frames).size(), qsizetype(1));
    QCOMPARE(boxes_->kesto().getAllResourceModel(frames)[0].id, qint64(3));
    // The record must carry the kind of the dialog it came from; the other kind's history stays
    // empty.
    QVERIFY(boxes_->kesto().getAllResourceModel(!frames).isEmpty());
  }

  // A switch of category clears the selection and disables Import; the
  // new category's first page is asked for 100 ms later.
  void switchDisablesImport() {
    serveCatalog("/api/templateVip/getBorderList");
    QList<FramePicked> picked;
    FramePage* page = open(true, picked);
    QVERIFY(page);
    window_->click(pictests::centreIn(*window_, page->tile(0)));
    clock_->advance(180);
    QVERIFY(page->bottomBar()->importEnabled());
    window_->click(pictests::centreIn(*window_, page->chips()[2]));
    // Checked before the clock moves, so the old selection is dropped by the click itself and not
    // by the arrival of the new page.
    QVERIFY(!page->bottomBar()->importEnabled());
    QVERIFY(!page->selected());
    clock_->advance(100);
    // Three tiles before, one now: the only row of category 9.
    QTRY_COMPARE(page->grid()->cellCount(), 1);
    QVERIFY(page->chips()[2]->isSelected());
    QCOMPARE(cloud_->requestsTo("POST", "/api/templateVip/getBorderList").last().body,
             QByteArray(R"({"device":"AB1","pageNo":1,"pageSize":80,"typeId":9,"word":""})"));
    // The new tile arriving must not bring the selection back.
    QVERIFY(!page->bottomBar()->importEnabled());
    QVERIFY(picked.isEmpty());
  }

  // A frame whose picture cannot be loaded shows the placeholder, can be
  // imported all the same and goes on as 0 x 0, recorded in the history.
  void unloadableFrameGoesOnAsZero() {
    serveCatalog("/api/templateVip/getBorderList");
    QList<FramePicked> picked;
    FramePage* page = open(true, picked);
    QVERIFY(page);
    // A picture counts as loaded once its attempt has ended, even in failure; the placeholder
    // tells the difference.
    QTRY_VERIFY(page->tile(1)->isLoaded());
    QVERIFY(page->tile(1)->showsPlaceholder());
    window_->click(pictests::centreIn(*window_, page->tile(1)));
    clock_->advance(180);
    // Imports through the button, which needs the single click to have become a selection first.
    window_->click(pictests::centreIn(*window_, page->bottomBar()->importButton()));
    QTRY_COMPARE(picked.size(), qsizetype(1));
    QCOMPARE(picked[0].address, cloud_->baseUrl() + "/tile/2.png");
    QCOMPARE(picked[0].size, QSize(0, 0));
    QTRY_COMPARE(boxes_->kesto().getAllResourceModel(true).size(), qsizetype(1));
    QTRY_VERIFY(!window_->layer->isOpen(QString::fromLatin1(kFrameDialogTag)));
  }

  // Cancel picks and records nothing; the history category then lists the
  // earlier picks, newest first, without the search row.
  void cancelRecordsNothingAndHistoryShowsPicks() {
    serveCatalog("/api/templateVip/getBorderList");
    ResourceItem older;
    older.id = 7;
    older.image = cloud_->baseUrl() + "/tile/1.png";
    older.isFrame = true;
    // A copy, so the two differ only in id and address and are both frames.
    ResourceItem newer = older;
    newer.id = 8;
    newer.image = cloud_->baseUrl() + "/tile/3.png";
    QList<FramePicked> picked;
    FramePage* page = open(true, picked);
    QVERIFY(page);
    // Recorded through the page's own view model, so the records take the same way into the box as
    // an ordinary pick.
    QVERIFY(driveTask(page->viewModel().addToHistory(older)));
    QTest::qWait(5);  // the records carry the wall clock's milliseconds
    QVERIFY(driveTask(page->viewModel().addToHistory(newer)));
    // The first chip is the history. Its switch waits 100 ms like that of any other category.
    window_->click(pictests::centreIn(*window_, page->chips()[0]));
    clock_->advance(100);
    QTRY_COMPARE(page->grid()->cellCount(), 2);
    QCOMPARE(page->viewModel().items()[0].id, qint64(8));
    QVERIFY(!page->searchRow()->isVisible());
    window_->click(pictests::centreIn(*window_, page->bottomBar()->cancelButton()));
    QTRY_VERIFY(!window_->layer->isOpen(QString::fromLatin1(kFrameDialogTag)));
    QVERIFY(picked.isEmpty());
    // Still the two records made above: cancelling added none.
    QCOMPARE(boxes_->kesto().getAllResourceModel(true).size(), qsizetype(2));
  }

  // Through the toolbar: its button opens the dialog, a double click on a
  // tile places a frame or an icon element on the board.
  void toolbarPlacesThePick_data() {
    QTest::addColumn<bool>("frames");
    QTest::addColumn<QString>("key");
    // The type number the placed element must carry.
    QTest::addColumn<qint64>("type");
    QTest::newRow("frame") << true << "eidtor_ribbonFrame" << qint64(4);
    QTest::newRow("icon") << false << "eidtor_ribbonMaterial" << qint64(6);
  }
  void toolbarPlacesThePick() {
    QFETCH(bool, frames);
    QFETCH(QString, key);
    QFETCH(qint64, type);
    serveCatalog(frames ? "/api/templateVip/getBorderList" : "/api/templateVip/getResourceList");
    ImagePictures pictures;
    // The services keep a pointer to this local object, so it is taken out again at the end of the
    // test.
    editorServices().setPictures(&pictures);
    EditGlobalScope& global = EditGlobalScope::instance();
    // The toolbar works on a board, so an empty label is opened before the bar is built.
    editorBoards(global).addEditorModel(labelTemplate({}));
    OpenBoard& board = *editorBoards(global).currentBoard();
    // The bar has no parent and is a window of its own, so its button is clicked in the button's
    // coordinates and not through window_.
    std::unique_ptr<QWidget> bar(EditorChromeParts::getNewRibbonToolWidget(board));
    bar->show();
    QWidget* button = bar->findChild<QWidget*>("new:" + key);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    const QString tag = QString::fromLatin1(frames ? kFrameDialogTag : kResourceDialogTag);
    QVERIFY(window_->layer->isOpen(tag));
    QVERIFY(window_->waitSettled());
    auto* page = window_->layer->openContent(tag)->findChild<FramePage*>();
    QVERIFY(page);
    QTRY_COMPARE(page->grid()->cellCount(), 3);
    const QPoint at = pictests::centreIn(*window_, page->tile(2));
    window_->click(at);
    window_->click(at);
    clock_->advance(180);
    QTRY_COMPARE(board.allRibbon()->state().size(), 1);
    const RibbonElementPtr added = board.allRibbon()->state().first();
    QCOMPARE(added->getRibbonModel().type, type);
    // The element's data holds the address of the third picture, which shows that the
    // double-clicked tile was placed and not merely any element of that type.
    QVERIFY(added->getRibbonModel().data.contains(cloud_->baseUrl() + "/tile/3.png"));
    QTRY_VERIFY(!window_->layer->isOpen(tag));
    editorServices().setPictures(nullptr);
  }

  // ZANTRO_SCREENSHOT_DIR names a folder for a picture of each dialog with
  // twenty tiles, the second one selected.
  void screenshot_data() {
    QTest::addColumn<bool>("frames");
    QTest::newRow("frames") << true;
    QTest::newRow("resources") << false;
  }
  void screenshot() {
    if (!qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) QSKIP("no screenshot folder");
    QFETCH(bool, frames);
    const auto types = CloudReply::envelope(
        200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}, {{"id", 10}, {"name", "Ribbons"}}}));
    cloud_->on("GET", frames ? "/api/templateVip/getBorderTypeList" : "/api/templateVip/getResourceTypeList", types);
    const std::string base = cloud_->baseUrl().toStdString();
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (int id = 1; id <= 20; ++id) {
      rows.push_back({{"id", id}, {"image", base + "/tile/" + std::to_string(id) + ".png"}});
      // Frames get four heights in turn, 40 to 100 pixels: id 3 gives 160 x 100 and id 4 gives 160
      // x 40. Resources are all square.
      const QSize size = frames ? QSize(160, 40 + (id % 4) * 20) : QSize(64, 64);
      // Steps of 37 degrees keep neighbouring colours apart and wrap at 360: id 10 gives 370, so
      // hue 10.
      cloud_->on("GET", QStringLiteral("/tile/%1.png").arg(id),
                 ztest::CloudReply::raw(pictests::framePng(size, QColor::fromHsv((id * 37) % 360, 160, 200)), 200,
                                        "image/png"));
    }
    cloud_->on("POST", frames ? "/api/templateVip/getBorderList" : "/api/templateVip/getResourceList",
               CloudReply::envelope(200, "", nlohmann::ordered_json{{"total", 20}, {"rows", rows}, {"pageCount", 1}}));
    QList<FramePicked> picked;
    if (frames)
      showFrameDialog("AB1", [&picked](const QString& a, QSize s) { picked << FramePicked{a, s}; });
    else
      showResourceDialog("AB1", [&picked](const QString& a) { picked << FramePicked{a, QSize()}; });
    QVERIFY(window_->waitSettled());
    const QString tag = QString::fromLatin1(frames ? kFrameDialogTag : kResourceDialogTag);
    auto* page = window_->layer->openContent(tag)->findChild<FramePage*>();
    QVERIFY(page);
    QTRY_COMPARE(page->grid()->cellCount(), 20);
    // The tiles load on their own, so the last one is awaited before the picture is taken.
    QTRY_VERIFY(page->tile(19)->isLoaded());
    window_->click(pictests::centreIn(*window_, page->tile(1)));
    clock_->advance(180);
    // Real time, unlike the step before it, so that pending events and repaints are handled before
    // the grab.
    QTest::qWait(50);
    const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
    QVERIFY(QDir().mkpath(dir));
    // One name for each row, or the second picture would overwrite the first.
    const QString name = frames ? QStringLiteral("frame_dialog.png") : QStringLiteral("resource_dialog.png");
    QVERIFY(window_->layer->openContent(tag)->grab().save(QDir(dir).filePath(name)));
  }
};

ZANTRO_TEST(FrameDialogTest)
#include "test_frame_dialog.moc"
