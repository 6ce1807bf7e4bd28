// The picture picker with real mouse input offscreen: the clip-art grid is
// served by the loopback double (PNG tiles), the file chooser is replaced,
// the tap window runs on the virtual clock.
#include "app/controls/network_image.h"
#include "app/controls/paged_grid.h"
#include "app/controls/toast.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "app/pages/edit/chrome/new_ribbon_tool_widget.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/pages/edit/elements/image/image_material_dialog.h"
#include "app/pages/edit/elements/image/image_pictures.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/image_overlay_tool.h"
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

// What the pick callback was given.
struct MaterialPick {
  // A web address for a catalog tile, a local file path for a picture of the user's own.
  QString image;
  // For catalog tiles this is the width and height of the material's row, not the pixel size of
  // the downloaded PNG; for an own file it is the pixel size.
  QSizeF size;
  qint64 isVip = 0;
};

namespace {

// Answers with a fixed choice in place of a real file dialog. An empty optional plays the
// cancelled choice, a path plays the chosen file.
class PickerChooser final : public ImageFileChooser {
 public:
  explicit PickerChooser(std::optional<QString> answer) : answer_(std::move(answer)) {}
  QCoro::Task<std::optional<QString>> chooseFile(QStringList) override {
    // Counted before the answer is given, so a test can wait for the request even when the choice
    // is a cancel and nothing else visibly happens.
    ++asked;
    // Answers with a copy, so answer_ is still there if the chooser is asked again.
    std::optional<QString> answer = answer_;
    co_return answer;
  }
  int asked = 0;

 private:
  std::optional<QString> answer_;
};

}  // namespace

// Drives the picker inside a LayerWindow against a fresh server double and fresh boxes for each
// test. Two kinds of time are in play: clock_->advance() moves the tap window and the tab delay,
// while the QTRY_ macros spin the real event loop for network replies and image loading. A step
// that depends on both needs both, in that order.
class ImageMaterialDialogTest : public ztest::EditScopeTest {
  Q_OBJECT
  std::unique_ptr<TempBoxes> boxes_;
  std::unique_ptr<CloudDouble> cloud_;
  std::unique_ptr<NetService> net_;
  std::unique_ptr<ztest::LayerWindow> window_;
  QTemporaryDir files_;
  // Counts the calls of askSignIn; together with signedIn_ it is reset in init(), because one test
  // object serves all the slots.
  int signIns_ = 0;
  bool signedIn_ = false;

 public:
  ImageMaterialDialogTest() : EditScopeTest(ztest::Catalog::english) {}

 private:
  // "Animals" (id 5) with the children "Cats" (6) and "Dogs" (7); "all_tag"
  // holds materials 1..4 (4 at 90 x 30, VIP), category 6 material 60.
  void serveCatalog() {
    cloud_->on("GET", "/api/materialVip/typeList",
               CloudReply::envelope(
                   200, "",
                   nlohmann::ordered_json::array(
                       {{{"id", 5},
                         {"name", "Animals"},
                         {"children",
                          nlohmann::ordered_json::array(
                              {{{"id", 6}, {"name", "Cats"}, {"children", nlohmann::ordered_json::array()}},
                               {{"id", 7}, {"name", "Dogs"}, {"children", nlohmann::ordered_json::array()}}})}}})));
    // Copied into the handler below, which runs long after this function has returned.
    const std::string base = cloud_->baseUrl().toStdString();
    cloud_->on("POST", "/api/materialVip/materialList", [base](const ztest::RecordedRequest& r) {
      const qint64 type = r.jsonBody()["typeId"].get<qint64>();
      nlohmann::ordered_json rows = nlohmann::ordered_json::array();
      // Only type 6 gets the single material 60; any other type, so both 0 (all_tag) and 5
      // (Animals), gets materials 1 to 4.
      const QList<qint64> ids = type == 6 ? QList<qint64>{60} : QList<qint64>{1, 2, 3, 4};
      for (qint64 id : ids)
        rows.push_back({{"id", id},
                        {"width", id == 4 ? 90 : 40},
                        {"height", 30},
                        {"isVip", id == 4 ? 1 : 0},
                        {"image", base + "/m/" + std::to_string(id) + ".png"}});
      return CloudReply::envelope(200, "",
                                  nlohmann::ordered_json{{"total", rows.size()}, {"rows", rows}, {"pageCount", 1}});
    });
    // The PNGs are all 40 x 30, also for material 4 whose row says 90 x 30. A pick of 90 x 30
    // therefore proves that the size came from the row.
    for (int id : {1, 2, 3, 4, 60})
      cloud_->on("GET", QStringLiteral("/m/%1.png").arg(id), pictests::pngReply(QSize(40, 30)));
  }

  // Opens the picker and waits until its chips and grid are filled; returns null if it doesn't get
  // that far, so callers check the page first. The callback keeps a reference to picks, so the
  // list must live as long as a pick can still arrive.
  ImageMaterialPage* open(QList<MaterialPick>& picks) {
    showImageMaterialDialog("doc", [&picks](const QString& image, QSizeF size, qint64 vip) {
      picks << MaterialPick{image, size, vip};
    });
    const QString tag = QString::fromLatin1(kImageMaterialDialogTag);
    if (!window_->layer->isOpen(tag) || !window_->waitSettled()) return nullptr;
    auto* page = window_->layer->openContent(tag)->findChild<ImageMaterialPage*>();
    if (!page) return nullptr;
    // history, myFavorites, all_tag, Animals; the add cell and four materials.
    if (!QTest::qWaitFor([page] { return page->chips().size() == 4 && page->grid()->cellCount() == 5; },
                         ::ztest::kWaitMs))
      return nullptr;
    return page;
  }

  bool dialogOpen() const { return window_->layer->isOpen(QString::fromLatin1(kImageMaterialDialogTag)); }

 private slots:
  void init() {
    startScope();
    // The cache is a singleton that outlives a single test, so pictures from an earlier one are
    // dropped here.
    NetworkImageCache::instance().clearMemory();
    boxes_ = std::make_unique<TempBoxes>();
    cloud_ = std::make_unique<CloudDouble>();
    // Needs the address of the double, so cloud_ has to exist first.
    net_ = std::make_unique<NetService>(cloud_->baseUrl(), API::defHeaders(QStringLiteral("1")));
    signIns_ = 0;
    signedIn_ = false;
    // Holds raw pointers to net_ and boxes_ and lambdas that capture this, so it is filled after
    // both are created and emptied in cleanup() before they go.
    pictureCatalogAccess() = {.net = net_.get(),
                              .boxes = &boxes_->kesto(),
                              .deviceName = [] { return QString("AB1,AB2"); },
                              .isDesigner = {},
                              .hasLogin = [this] { return signedIn_; },
                              .askSignIn = [this] { ++signIns_; }};
    window_ = std::make_unique<ztest::LayerWindow>(QSize(1200, 800));
    serveCatalog();
  }
  void cleanup() {
    // Teardown runs from user to used: the window with its pages first, then the global access
    // that points at the service and boxes, then those objects themselves.
    window_.reset();
    setImageFileChooser(nullptr);
    pictureCatalogAccess() = {};
    net_.reset();
    cloud_.reset();
    boxes_.reset();
    endScope();
  }

  // A click selects once the window closed, a double click picks at once
  // (reference, size, isVip), records the pick and closes the dialog.
  void clickSelectsDoubleClickPicks() {
    QList<MaterialPick> picks;
    ImageMaterialPage* page = open(picks);
    QVERIFY(page);
    // The type list is asked with the whole device name "AB1,AB2", whereas the material list below
    // carries only its first part, "AB1".
    QCOMPARE(cloud_->requestsTo("GET", "/api/materialVip/typeList").first().query,
             (QList<QPair<QString, QString>>{{"model", "AB1,AB2"}}));
    QCOMPARE(cloud_->requestsTo("POST", "/api/materialVip/materialList").first().body,
             QByteArray(R"({"pageNo":1,"pageSize":40,"functionId":0,"model":"AB1","typeId":0,"word":""})"));
    // Chip 2 is all_tag, selected from the start, which matches the typeId 0 in the request above.
    QVERIFY(page->chips()[2]->isSelected());
    QVERIFY(!page->bottomBar()->importEnabled());
    QTRY_VERIFY(page->tile(1)->isLoaded());

    window_->click(pictests::centreIn(*window_, page->tile(1)));
    // Pins the tap window to exactly 180 ms: at 179 the click is still undecided, one more
    // millisecond makes it a selection.
    clock_->advance(179);
    QVERIFY(!page->tile(1)->isSelected());
    clock_->advance(1);
    QVERIFY(page->tile(1)->isSelected());
    QVERIFY(page->bottomBar()->importEnabled());

    const QPoint at = pictests::centreIn(*window_, page->tile(4));
    // The clock stands still between the two clicks, so both fall into one tap window and count as
    // a double click.
    window_->click(at);
    window_->click(at);
    clock_->advance(180);
    QTRY_COMPARE(picks.size(), qsizetype(1));
    QCOMPARE(picks[0].image, cloud_->baseUrl() + "/m/4.png");
    QCOMPARE(picks[0].size, QSizeF(90, 30));
    QCOMPARE(picks[0].isVip, qint64(1));
    QTRY_VERIFY(!dialogOpen());
    // The record is kept under the material's id written as text.
    QCOMPARE(boxes_->kesto().getMaterialDataModel("4").image, cloud_->baseUrl() + "/m/4.png");
  }

  // Switching to a second-level tab empties the selection: Import is off
  // until a cell is chosen; the child's page follows 100 ms later.
  void switchDisablesImport() {
    QList<MaterialPick> picks;
    ImageMaterialPage* page = open(picks);
    QVERIFY(page);
    window_->click(pictests::centreIn(*window_, page->tile(1)));
    clock_->advance(180);
    QVERIFY(page->bottomBar()->importEnabled());
    window_->click(pictests::centreIn(*window_, page->chips()[3]));  // Animals
    // Checked before the clock moves: the selection must be gone with the click itself, not only
    // when the new page arrives 100 ms later.
    QVERIFY(!page->bottomBar()->importEnabled());
    clock_->advance(100);
    QTRY_COMPARE(page->subTabs().size(), 3);  // all_tag (Animals), Cats, Dogs
    // Four cells, not five: the add cell appears under all_tag but not under Animals, so cell 0
    // below is a material.
    QTRY_COMPARE(page->grid()->cellCount(), 4);
    window_->click(pictests::centreIn(*window_, page->grid()->cell(0)));
    clock_->advance(180);
    QVERIFY(page->bottomBar()->importEnabled());
    window_->click(pictests::centreIn(*window_, page->subTabs()[1]));  // Cats
    QVERIFY(!page->bottomBar()->importEnabled());
    clock_->advance(100);
    QTRY_COMPARE(page->grid()->cellCount(), 1);
    // The last list request must name the child's id 6; its single row, material 60, is the one
    // cell counted above.
    QCOMPARE(cloud_->requestsTo("POST", "/api/materialVip/materialList").last().jsonBody()["typeId"].get<qint64>(), 6);
    QVERIFY(picks.isEmpty());
  }

  // Signed out: "my collection" and a favourite mark open the sign-in
  // instead; the grid keeps its category. History hides the second row.
  void signedOutFavouritesAndHistoryRow() {
    QList<MaterialPick> picks;
    ImageMaterialPage* page = open(picks);
    QVERIFY(page);
    QVERIFY(page->tile(1)->favouriteButton());
    window_->click(pictests::centreIn(*window_, page->tile(1)->favouriteButton()));
    QCOMPARE(signIns_, 1);
    window_->click(pictests::centreIn(*window_, page->chips()[1]));
    QCOMPARE(signIns_, 2);
    // Twice the 100 ms tab delay, so a switch that was merely postponed would show up in the
    // checks below.
    clock_->advance(200);
    QCOMPARE(page->dataViewModel().typeId(), qint64(0));
    QVERIFY(page->chips()[2]->isSelected());
    QVERIFY(cloud_->requestsTo("POST", "/api/materialVip/getMyFavoriteMaterialList").isEmpty());
    QVERIFY(page->secondRow()->isVisible());
    window_->click(pictests::centreIn(*window_, page->chips()[0]));
    clock_->advance(100);
    QTRY_VERIFY(!page->secondRow()->isVisible());
    // The boxes are new for this test and nothing was picked, so the history has nothing to show.
    QTRY_COMPARE(page->grid()->shown(), PagedGrid::Shown::empty);
  }

  // The first cell picks a file of the user's own: a cancelled choice
  // leaves the dialog open without a toast; a picture goes on as a local
  // path with its pixel size, its copy lands in the history.
  void localPick_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("picture") << false;
  }
  void localPick() {
    QFETCH(bool, cancel);
    QImage img(120, 80, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    const QString path = files_.filePath("own.png");
    QVERIFY(img.save(path, "PNG"));
    // The explicit optional type is needed because std::nullopt and a QString have no common type.
    // The shared pointer lets the test go on reading asked after handing the chooser over.
    auto chooser = std::make_shared<PickerChooser>(cancel ? std::nullopt : std::optional<QString>(path));
    setImageFileChooser(chooser);
    QList<MaterialPick> picks;
    ImageMaterialPage* page = open(picks);
    QVERIFY(page);
    QCOMPARE(page->grid()->cell(0)->objectName(), QString("addLocalImage"));
    window_->click(pictests::centreIn(*window_, page->grid()->cell(0)));
    QTRY_COMPARE(chooser->asked, 1);
    if (cancel) {
      // The checks below hold from the start, so a retrying macro would pass at once; a real wait
      // gives a late pick, close or toast the time to appear.
      QTest::qWait(50);
      QVERIFY(picks.isEmpty());
      QVERIFY(dialogOpen());
      QVERIFY(!window_->layer->isOpen(QString::fromLatin1(kToastTag)));
      return;
    }
    QTRY_COMPARE(picks.size(), qsizetype(1));
    // The callback gets the path that was chosen, not that of the history copy, which is named
    // after its localHistoryId.
    QCOMPARE(picks[0].image, path);
    QCOMPARE(picks[0].size, QSizeF(120, 80));
    QTRY_VERIFY(!dialogOpen());
    QTRY_COMPARE(boxes_->kesto().getAllMaterialDataModel().size(), qsizetype(1));
    const MaterialDataModel rec = boxes_->kesto().getAllMaterialDataModel().first();
    QVERIFY(rec.image.endsWith(rec.localHistoryId + ".png"));
    // Compares the bytes, so the history must hold an unchanged copy of the file, not a newly
    // encoded one.
    QCOMPARE(readAll(rec.image), readAll(path));
  }

  // The toolbar's image button opens the picker; a double click puts the
  // web picture on the board at once, its isVip value carried.
  void toolbarPlacesThePick() {
    ImagePictures pictures;
    // The services keep a pointer to this local object, so it is taken out again at the end of the
    // test.
    editorServices().setPictures(&pictures);
    EditGlobalScope& global = EditGlobalScope::instance();
    editorBoards(global).addEditorModel(labelTemplate({}));
    OpenBoard& board = *editorBoards(global).currentBoard();
    std::unique_ptr<QWidget> bar(EditorChromeParts::getNewRibbonToolWidget(board));
    bar->show();
    // Found by object name, so the spelling has to match the toolbar's exactly.
    QWidget* button = bar->findChild<QWidget*>("new:eidtor_ribbonImage");
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    const QString tag = QString::fromLatin1(kImageMaterialDialogTag);
    QVERIFY(window_->layer->isOpen(tag));
    QVERIFY(window_->waitSettled());
    // open() can't be used here since it shows the dialog itself; the button has already done
    // that, so the page is looked up and awaited by hand.
    auto* page = window_->layer->openContent(tag)->findChild<ImageMaterialPage*>();
    QVERIFY(page);
    QTRY_COMPARE(page->grid()->cellCount(), 5);
    const QPoint at = pictests::centreIn(*window_, page->tile(4));
    window_->click(at);
    window_->click(at);
    clock_->advance(180);
    QTRY_COMPARE(board.allRibbon()->state().size(), 1);
    const EditRibbonBaseModel added = board.allRibbon()->state().first()->getRibbonModel();
    QCOMPARE(added.type, qint64(value(RibbonType::image)));
    QCOMPARE(added.isVip, qint64(1));
    const ImageRibbonModel image = imageRibbonModelFromJson(added.data);
    QCOMPARE(image.imageSrc, cloud_->baseUrl() + "/m/4.png");
    // Compares the proportion rather than the size: 90 / 30 from the row gives 3.0, while the
    // PNG's 40 / 30 would give about 1.33.
    QCOMPARE(image.width / image.height, 3.0);
    QTRY_VERIFY(!dialogOpen());
    editorServices().setPictures(nullptr);
  }

  // ZANTRO_SCREENSHOT_DIR names a folder for a picture of the picker on
  // "Animals" with its second row and a selected cell.
  void screenshot() {
    if (!qEnvironmentVariableIsSet("ZANTRO_SCREENSHOT_DIR")) QSKIP("no screenshot folder");
    QList<MaterialPick> picks;
    ImageMaterialPage* page = open(picks);
    QVERIFY(page);
    window_->click(pictests::centreIn(*window_, page->chips()[3]));  // Animals
    clock_->advance(100);
    QTRY_COMPARE(page->subTabs().size(), 3);
    QTRY_COMPARE(page->grid()->cellCount(), 4);
    // Tiles load over the network in real time, so the picture waits for one of them before it is
    // taken.
    QTRY_VERIFY(page->tile(3)->isLoaded());
    window_->click(pictests::centreIn(*window_, page->tile(1)));
    clock_->advance(180);
    QTest::qWait(50);
    const QString dir = qEnvironmentVariable("ZANTRO_SCREENSHOT_DIR");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(window_->layer->openContent(QString::fromLatin1(kImageMaterialDialogTag))
                ->grab()
                .save(QDir(dir).filePath("image_material_dialog.png")));
  }
};

ZANTRO_TEST(ImageMaterialDialogTest)
#include "test_image_material_dialog.moc"
