// A frame imported through the frame picker, then its property panel on a
// real screen (xcb against the private Xvfb), the catalogs served by the
// loopback double: the panel's grid of frames lies whole inside the panel,
// every tile inside the grid's visible part, in English and Arabic and at
// the smallest window the program allows and a larger one.
#include "app/controls/dialog_layer.h"
#include "app/controls/paged_grid.h"
#include "app/controls/text_localize.h"
#include "app/core/app_timer.h"
#include "app/core/screen_manage.h"
#include "app/l10n/global_messages.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/edit/board/board_page.h"
#include "app/pages/edit/chrome/ribbon_tool_host.h"
#include "app/pages/edit/editor/open_board_stack.h"
#include "app/pages/edit/elements/image/catalog_access.h"
#include "app/pages/edit/elements/image/catalog_dialog_parts.h"
#include "app/pages/edit/elements/image/catalog_panel.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/state/editor_keyboard.h"
#include "app/shell/app_scope.h"
#include "app/shell/my_app.h"
#include "edit_state/edit_state_fixture.h"
#include "pictures/catalog_dialog_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

// Walks the whole route from catalog replies to finished layout: the double answers the category,
// list and picture requests, a NetService aimed at it is put where the catalog code looks for its
// access, and the test clicks through the import as a user would. Replies, dialogs and pictures
// arrive in their own time, so the steps are separated by waits on a condition rather than by
// fixed pauses. Once the panel has settled, widget rectangles in screen coordinates are compared
// with one another; no pixels are judged here. Language, layout direction and editor scope are
// shared by the process, so they are put back after each data row.
ZANTRO_TEST_ON_XVFB_SCREEN(ScreenFramePanel)

using ztest::CloudDouble;
using ztest::CloudReply;

namespace screenframepanel {

// Two categories and a whole page (80) of frames of a few proportions:
// more than the panel shows at once, so its grid scrolls.
void serveFrames(CloudDouble& cloud) {
  // The picture links in the rows are built on the double's own address, so the tiles are fetched
  // from it as well.
  const std::string base = cloud.baseUrl().toStdString();
  cloud.on(
      "GET", "/api/templateVip/getBorderTypeList",
      CloudReply::envelope(
          200, "", nlohmann::ordered_json::array({{{"id", 9}, {"name", "Lace"}}, {{"id", 10}, {"name", "Ribbons"}}})));
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int id = 1; id <= 80; ++id) {
    rows.push_back({{"id", id}, {"image", base + "/tile/" + std::to_string(id) + ".png"}});
    // Heights run through three values at a fixed width of 160: id 1 gives 60 + 1 * 30 = 90, id 2
    // gives 120, id 3 gives 60 again. The hue moves 41 degrees per id, so neighbouring tiles are
    // easy to tell apart in a saved screen.
    cloud.on(
        "GET", QStringLiteral("/tile/%1.png").arg(id),
        CloudReply::raw(pictests::framePng(QSize(160, 60 + (id % 3) * 30), QColor::fromHsv((id * 41) % 360, 160, 200)),
                        200, "image/png"));
  }
  // The total, the row count and the single page have to agree: the test waits for exactly 80
  // cells in both the picker and the panel, so a change to the loop above needs the same change
  // here and there.
  cloud.on("POST", "/api/templateVip/getBorderList",
           CloudReply::envelope(200, "", nlohmann::ordered_json{{"total", 80}, {"rows", rows}, {"pageCount", 1}}));
}

// Widgets under different parents can be compared only in shared coordinates. The corner is mapped
// and the size kept, so the result is a plain shift of the local rectangle.
QRect onScreen(const QWidget* w, const QRect& local) { return QRect(w->mapToGlobal(local.topLeft()), local.size()); }
QRect onScreen(const QWidget* w) { return onScreen(w, w->rect()); }

}  // namespace screenframepanel

using namespace screenframepanel;

class ScreenFramePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // A failure here makes Qt Test skip the class's test rows, so nothing is measured on another
    // platform plugin.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(initializeMessages(QStringLiteral("en")));
    QVERIFY(initializeMessages(QStringLiteral("ar")));
  }
  void init() {
    // The waits in the test run on real time, so the program's timers must do so too.
    AppTimer::instance().setVirtualClock(false);
    EditGlobalScope::resetForTests();
  }
  void cleanup() {
    // Objects handed to deleteLater may still be queued when the test function returns; they are
    // deleted now, before the editor scope they may refer to is reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // It holds the addresses of the test function's own NetService and boxes, which no longer
    // exist at this point, so it is emptied before the next row.
    pictureCatalogAccess() = {};
    EditGlobalScope::resetForTests();
    QApplication::setLayoutDirection(Qt::LeftToRight);
    // The language is set before the views are told to refresh, so that they pick up English and
    // not the Arabic of the last row.
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    relocalizeViews();
  }

  void importedFramesPanelFits_data() {
    QTest::addColumn<bool>("arabic");
    QTest::addColumn<QSize>("window");
    // Two languages by two sizes make four rows, tagged like "Arabic, 1600x1000"; the tag also
    // names the saved screen.
    for (bool arabic : {false, true})
      for (QSize size : {QSize(int(kAppMinWidth()), int(kAppMinHeight())), QSize(1600, 1000)})
        QTest::addRow("%s, %dx%d", arabic ? "Arabic" : "English", size.width(), size.height()) << arabic << size;
  }
  void importedFramesPanelFits() {
    QFETCH(bool, arabic);
    QFETCH(QSize, window);
    // Done before the main window is built, so its widgets start out in Arabic and right-to-left.
    if (arabic) {
      GlobalMessages::instance().setDefaultLocale(QStringLiteral("ar"));
      QApplication::setLayoutDirection(Qt::RightToLeft);
      relocalizeViews();
    }
    // The double, the NetService and the boxes are declared ahead of the view. Locals are
    // destroyed in reverse order, so they outlive the widgets that use them.
    CloudDouble cloud;
    serveFrames(cloud);
    NetService net(cloud.baseUrl(), API::defHeaders(QStringLiteral("1")));
    estest::TempBoxes boxes;
    pictureCatalogAccess() = {.net = &net, .boxes = &boxes.kesto(), .deviceName = [] { return QStringLiteral("P1"); }};

    AppScope scope{nullptr, [arabic] { return QLocale(arabic ? QStringLiteral("ar") : QStringLiteral("en_US")); }};
    MyApp view{&scope};
    // With no frame, the geometry set next is exactly the area the widgets get.
    view.setWindowFlag(Qt::FramelessWindowHint);
    view.setGeometry(QRect(QPoint(20, 20), window));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, ::ztest::kWaitMs));
    EditGlobalScope& global = EditGlobalScope::instance();
    // The label starts with no elements, which lets the element count further down prove the
    // import.
    editorBoards(global).addEditorModel(estest::labelTemplate({}, 100, 56));
    global.homeSwitch().showHome(false);
    QCoreApplication::processEvents();
    ::OpenBoard& doc = *editorBoards(global).currentBoard();
    // The result is dropped: the call is made so that this board's uuid and device are tied to the
    // test's NetService before the picker opens.
    frameDataViewModelProvider(doc.templateModel().localUUID, doc.templateModel().device, &net);
    board::BoardPage* page = view.editorArea()->findChild<OpenBoardStack*>()->pageOf(&doc);
    QVERIFY(page);

    // The toolbar's frame button opens the picker; a tile chosen, Import
    // places it.
    QWidget* button = view.findChild<QWidget*>(QStringLiteral("new:eidtor_ribbonFrame"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    DialogLayer* layer = DialogLayer::instance();
    QVERIFY(layer);
    QTRY_VERIFY(layer->isOpen(QString::fromLatin1(kFrameDialogTag)));
    // A click sent while the dialog is still moving or fading in could miss its tile, so the layer
    // has to come to rest first.
    QTRY_VERIFY_WITH_TIMEOUT(ztest::layerSettled(*layer), 10000);
    FramePage* picker = layer->openContent(QString::fromLatin1(kFrameDialogTag))->findChild<FramePage*>();
    QVERIFY(picker);
    // The cells can exist before their pictures have arrived, so both the count and the loaded
    // tile are awaited.
    QTRY_VERIFY_WITH_TIMEOUT(picker->grid()->cellCount() == 80 && picker->tile(3)->isLoaded(), 10000);
    QTest::mouseClick(picker->tile(3), Qt::LeftButton, {}, picker->tile(3)->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(picker->bottomBar()->importEnabled(), 10000);
    QWidget* import = picker->bottomBar()->importButton();
    QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(!layer->isOpen(QString::fromLatin1(kFrameDialogTag)), 10000);
    // Exactly one element on a label that began empty: the import placed the frame, and placed it
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(doc.allRibbon()->state().size(), qsizetype(1), 10000);

    auto* host = page->findChild<RibbonToolHost*>();
    QVERIFY(host);
    // Nothing on the board is clicked; the panel has to come up as a result of the import alone.
    QTRY_VERIFY_WITH_TIMEOUT(host->shown() == RibbonToolHost::Shown::panel, 10000);
    PagedGrid* grid = nullptr;
    // The lookup sits inside the condition, so it is repeated at each poll until the grid exists,
    // and the null check comes before the count is read.
    QTRY_VERIFY_WITH_TIMEOUT(
        (grid = host->findChild<PagedGrid*>(QString::fromLatin1(kCatalogPanelGrid))) && grid->cellCount() == 80, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(ztest::layerSettled(*layer), 10000);
    QTest::qWait(600);  // the tiles' pictures and the last repaints reach the screen

    // Saved ahead of the layout checks, so a failing row still leaves its picture. The tag
    // "Arabic, 1600x1000" becomes frame-panel-Arabic-1600x1000.png.
    const QString dir = qEnvironmentVariable("ZANTRO_SHOT_DIR");
    if (!dir.isEmpty())
      view.screen()->grabWindow(0).save(QDir(dir).filePath(
          QStringLiteral("frame-panel-%1.png")
              .arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-').replace(',', ""))));

    // The grid whole inside the panel host and the window; each tile of the
    // grid's first rows whole inside the grid's visible part.
    const QRect hostBox = onScreen(host);
    const QRect gridBox = onScreen(grid);
    QVERIFY2(hostBox.contains(gridBox), qPrintable(QStringLiteral("grid %1,%2 %3x%4 leaves the panel %5,%6 %7x%8")
                                                       .arg(gridBox.x())
                                                       .arg(gridBox.y())
                                                       .arg(gridBox.width())
                                                       .arg(gridBox.height())
                                                       .arg(hostBox.x())
                                                       .arg(hostBox.y())
                                                       .arg(hostBox.width())
                                                       .arg(hostBox.height())));
    // Being inside the host isn't enough, as the host itself could reach past the window.
    QVERIFY(onScreen(&view).contains(gridBox));
    // The category row whole inside the panel too, its "more" button beside
    // the names, not over them.
    QWidget* types = host->findChild<QWidget*>(QString::fromLatin1(kCatalogPanelTypes));
    QWidget* more = host->findChild<QWidget*>(QString::fromLatin1(kCatalogPanelMore));
    QWidget* names = host->findChild<QWidget*>(QStringLiteral("catalogTypeStrip"));
    QVERIFY(types && more && names);
    QVERIFY(onScreen(types).contains(onScreen(more)));
    QVERIFY(onScreen(types).contains(onScreen(names)));
    QVERIFY(!onScreen(more).intersects(onScreen(names)));
    QVERIFY(hostBox.contains(onScreen(types)));
    auto* scroll = grid->findChild<QScrollArea*>();
    QVERIFY(scroll);
    // The viewport leaves out the space a scroll bar takes up, so a tile running under the bar
    // counts as cut.
    const QRect visible = onScreen(scroll->viewport());
    QVERIFY(gridBox.contains(visible));
    // Cells 0 to columns() - 1 are checked, one row's worth. Later rows may rightly be cut at the
    // lower edge, since the grid scrolls.
    for (int i = 0; i < grid->columns(); ++i) {
      QWidget* cell = grid->cell(i);
      const QRect box = onScreen(cell);
      QVERIFY2(visible.contains(box), qPrintable(QStringLiteral("tile %1 at %2..%3 is cut by the grid's %4..%5")
                                                     .arg(i)
                                                     .arg(box.left())
                                                     .arg(box.right())
                                                     .arg(visible.left())
                                                     .arg(visible.right())));
    }
  }
};

ZANTRO_TEST(ScreenFramePanelTest)
#include "test_screen_frame_panel.moc"
