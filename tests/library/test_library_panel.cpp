/*
 * Drives the home page's template panel mostly with clicks by position: its size, printer and sort
 * pop-ups, its three tabs with their arrows and wheel, the category chips and the mirrored layout.
 * PanelParts supplies what lies beneath, a cloud double, temporary boxes and printer view models,
 * joined in the TemplateLibraryScope that the panel receives. Tests of the public tab register the
 * double's replies before selecting that tab and then inspect the requests it recorded. Pop-ups,
 * lists and previews arrive over time, so the tests wait for a widget to exist and the layer to
 * settle before clicking it. DefaultWindowPanel fixes the geometry for tests that depend on the
 * width.
 */
#include "app/controls/button_widget.h"
#include "app/controls/contained_tab_bar_view.h"
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/text_localize.h"
#include "app/net/api.h"
#include "app/net/net_service.h"
#include "app/pages/library/home_template_widget.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/template_cell.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_filter.h"
#include "app/pages/library/template_grids.h"
#include "app/pages/print/printer_models.h"
#include "library_fixture.h"
#include "support/cloud_double.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "support/text_fit.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include "app/controls/qz_text_style.h"
#include "app/core/screen_manage.h"

using namespace libtest;
using ztest::CloudDouble;
using ztest::CloudReply;
using Json = nlohmann::ordered_json;

namespace {

// Succeeds with an empty list, so the printer models come from the assets or from the box and not
// from a fetch.
QCoro::Task<CloudOutcome<QList<PrinterInfoModel>>> noDevices() { co_return QList<PrinterInfoModel>{}; }

// Draws a coloured band over two dark bars, so each template gets a preview that can be told apart
// in the screenshots.
QByteArray previewPng(const QColor& color) {
  QImage img(160, 120, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.fillRect(QRect(10, 10, 140, 30), color);
  p.fillRect(QRect(10, 60, 90, 12), Qt::black);
  p.fillRect(QRect(10, 80, 120, 12), Qt::darkGray);
  // Ends painting before the image is encoded; otherwise the painter would still be active on img
  // while save() reads it.
  p.end();
  QByteArray bytes;
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return bytes;
}

}  // namespace

// The panel over temporary boxes, the double, the asset printer list and
// local templates of three sizes.
namespace libtest_panel {
// Member order matters. The scope holds pointers to printer, net and models, and these use the
// boxes and the double's address, so ref is declared last and destroyed first. The destructor's
// wait runs before any member goes, while replies can still be delivered to living objects.
struct PanelParts {
  CloudDouble cloud;
  TempBoxes boxes;
  NetService net{cloud.baseUrl(), API::defHeaders(QStringLiteral("1"))};
  print::SelectPrinterViewModel printer{boxes.kesto(), [](const QString&) {}};
  print::PrinterInfoViewModel models{boxes.kesto(), noDevices};
  std::unique_ptr<TemplateLibraryScope> ref;

  // Requests still on their way finish before the client goes.
  ~PanelParts() { QTest::qWait(400); }

  PanelParts() {
    // The chosen printer's name comes back in the device of each template and in the category
    // route the double answers, so a change here has to be made there too.
    PrinterInfoModel p1;
    p1.deviceName = QStringLiteral("ZL-200");
    printer.update(p1, false);
    // Runs to its end here, so the model list is ready before a panel opens its printer pop-up.
    ztest::runTask(models.build());
    // Four templates in three sizes: 40 x 30 occurs twice, and 62.5 x 29 covers a size with a
    // fraction.
    const QList<QPair<double, double>> sizes{{40, 30}, {50, 25}, {62.5, 29}, {40, 30}};
    for (int i = 0; i < sizes.size(); ++i) {
      TemplateModel t = makeTemplateModel(QStringLiteral("Label %1").arg(i + 1));
      t.width = sizes[i].first;
      t.height = sizes[i].second;
      t.device = QStringLiteral("ZL-200");
      // Pads the number to 40 hexadecimal digits, so the first folder is 39 zeros followed by a 1.
      t.localDirectoryName = QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0'));
      QDir().mkpath(QDir(boxes.templateDir()).filePath(t.localDirectoryName));
      QFile f(QDir(boxes.templateDir()).filePath(t.localDirectoryName + "/preview.png"));
      // The preview is on disk before the template is added, so a cell finds it when it first
      // looks. The hues are 0, 60, 120 and 180.
      if (f.open(QIODevice::WriteOnly)) f.write(previewPng(QColor::fromHsv(60 * i, 200, 220)));
      boxes.kesto().addTemplateModel(t);
    }
    // Created last, when the boxes are filled, the printer chosen and the models built. It
    // receives plain addresses and owns none of the three.
    ref = std::make_unique<TemplateLibraryScope>(
        LibraryParts{.printer = &printer, .net = &net, .printerModels = &models});
  }
};

// The template panel as the home page places it in the default window
// (1530 x 920), in the interface's direction.
struct DefaultWindowPanel {
  // Declared before the window, so the window and the panel inside it are destroyed while the
  // scope they use still exists.
  PanelParts parts;
  ztest::LayerWindow window{QSize(1530, 920)};
  HomeTemplateWidget* panel = nullptr;

  DefaultWindowPanel() {
    // Set before the panel is built, so that its children are laid out in the right direction from
    // the start.
    window.root->setLayoutDirection(QApplication::layoutDirection());
    // The home page's centre in the default window, less its frame.
    const double width = 1530 - uiRatio(270) - uiRatio(300) - 2 * uiRatio(30);
    // With a ratio of 1 the panel would measure 1530 - 270 - 300 - 60 = 900 by 920 - 45 - 30 =
    // 845. The window's root is its parent and owns it.
    panel = new HomeTemplateWidget(*parts.ref, width, 920 - uiRatio(45) - 2 * uiRatio(15), window.root.get());
    panel->show();
  }
};
}  // namespace libtest_panel
using libtest_panel::DefaultWindowPanel;
using libtest_panel::PanelParts;

namespace {

// Gives the point in root's coordinates, the ones window.click() expects.
QPoint centreIn(QWidget* w, QWidget* root) { return w->mapTo(root, w->rect().center()); }

template <class T>
T* findNamed(QWidget* in, const QString& name) {
  // Skips hidden widgets, so a card that a search has filtered out counts as absent. Returns the
  // first visible match, or null if there is none.
  for (T* w : in->findChildren<T*>())
    if (w->objectName() == name && w->isVisible()) return w;
  return nullptr;
}

void shoot(QWidget* w, const QString& name) {
  const QString dir = QStringLiteral("/work/shots/library");
  // Pictures are written only when the variable is set and not empty; an ordinary run leaves no
  // files behind.
  if (qEnvironmentVariableIsEmpty("ZANTRO_SHOTS")) return;
  QDir().mkpath(dir);
  w->grab().save(dir + "/" + name);
}

}  // namespace

class LibraryPanelTest : public ztest::EditScopeTest {
  Q_OBJECT
 public:
  LibraryPanelTest() : ztest::EditScopeTest(ztest::Catalog::english) {}

 private slots:
  // Size pop-up: a chip chosen and OK remembers it, reloads all three lists
  // and names the size on the button; a click on the mask restores.
  void sizeFilterRemembersAndRestores() {
    PanelParts parts;
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    // Collects the tab index of each reload, so {0, 1, 2} means that all three lists reloaded
    // once, in that order.
    QList<int> reloaded;
    connect(panel, &HomeTemplateWidget::listReloaded, this, [&](int i) { reloaded << i; });
    QVERIFY(QTest::qWaitFor([&] { return panel->isVisible(); }, ::ztest::kWaitMs));
    QCOMPARE(panel->sizeButton()->titleView()->text().trimmed(), QString("home_allSize"));

    window.click(centreIn(panel->sizeButton(), window.root.get()));
    QVERIFY(window.layer->isOpen(kSizeDialogTag));
    QWidget* popup = window.layer->openContent(kSizeDialogTag);
    QWidget* chip = nullptr;
    // Chips are named after their size, and the pop-up fills after it opens, so the chip has to be
    // awaited.
    QVERIFY(QTest::qWaitFor([&] { return (chip = findNamed<QWidget>(popup, "40x30")) != nullptr; }, 10000));
    QVERIFY(findNamed<QWidget>(popup, "62.5x29"));
    QVERIFY(window.waitSettled());
    shoot(window.root.get(), "size_popup_window.png");
    shoot(popup, "size_popup_open.png");
    window.click(centreIn(chip, window.root.get()));
    // The filter has two sides: state() is the choice in progress, last() the remembered one. A
    // chip changes only state(), which is why the button keeps its old text until OK.
    QCOMPARE(parts.ref->filter().state().sizeList, QStringList({"40x30"}));
    QCOMPARE(panel->sizeButton()->titleView()->text().trimmed(), QString("home_allSize"));  // not yet remembered
    window.click(centreIn(findNamed<QWidget>(popup, "button_ok"), window.root.get()));
    QCOMPARE(parts.ref->filter().last().sizeList, QStringList({"40x30"}));
    QCOMPARE(reloaded, QList<int>({0, 1, 2}));
    QCOMPARE(panel->sizeButton()->titleView()->text().trimmed(), QString("40x30"));
    QVERIFY(window.waitSettled());
    QVERIFY(!window.layer->isOpen(kSizeDialogTag));

    // A further chip without OK, then the mask: the remembered filter returns.
    window.click(centreIn(panel->sizeButton(), window.root.get()));
    popup = window.layer->openContent(kSizeDialogTag);
    QWidget* other = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (other = findNamed<QWidget>(popup, "50x25")) != nullptr; }, 10000));
    QVERIFY(window.waitSettled());
    window.click(centreIn(other, window.root.get()));
    // Chips add up: the second size joins the remembered one instead of replacing it.
    QCOMPARE(parts.ref->filter().state().sizeList, QStringList({"40x30", "50x25"}));
    // Close to the bottom right corner of the 1500 x 900 window, outside the pop-up, so the click
    // lands on the mask.
    window.click(QPoint(1480, 880));
    QVERIFY(window.waitSettled());
    QVERIFY(!window.layer->isOpen(kSizeDialogTag));
    QCOMPARE(parts.ref->filter().state().sizeList, QStringList({"40x30"}));
    // Still the three reloads from OK: neither the further chip nor the restoring caused another.
    QCOMPARE(reloaded.size(), 3);
  }

  // The printer pop-up: a card resets both filters, chooses the model and
  // stores it as the last used one; the search text is emptied on close.
  void printerChoiceResetsTheFilter() {
    PanelParts parts;
    // Makes state() and last() differ from the default and from each other, with the size in both
    // and the sort only in state(). The card's reset of each can then be seen separately.
    parts.ref->filter().selectSize("40x30");
    parts.ref->filter().updateLast();
    parts.ref->filter().setSort(2);
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    window.click(centreIn(panel->printerButton(), window.root.get()));
    QVERIFY(window.layer->isOpen(kPrinterDialogTag));
    QWidget* popup = window.layer->openContent(kPrinterDialogTag);
    // The lower-case text must still match ZL-210 and drop ZL-200, so the search ignores case.
    parts.models.searchField()->setText("zl-21");
    QWidget* card = nullptr;
    QVERIFY(QTest::qWaitFor([&] { return (card = findNamed<QWidget>(popup, "ZL-210")) != nullptr; }, 5000));
    QVERIFY(!findNamed<QWidget>(popup, "ZL-200"));
    QVERIFY(window.waitSettled());
    window.click(centreIn(card, window.root.get()));
    QVERIFY(window.waitSettled());
    QVERIFY(!window.layer->isOpen(kPrinterDialogTag));
    QCOMPARE(parts.printer.getState().deviceName, QString("ZL-210"));
    QCOMPARE(parts.boxes.kesto().getLastUsePrinter()->deviceName, QString("ZL-210"));
    QCOMPARE(parts.ref->filter().state(), TemplateDataFilterModel());
    QCOMPARE(parts.ref->filter().last(), TemplateDataFilterModel());
    // The field belongs to the models, not to the pop-up, so text left in it would outlast the
    // closing.
    QCOMPARE(parts.models.searchField()->text(), QString());
    QCOMPARE(panel->printerButton()->titleView()->text().trimmed(), QString("ZL-210"));
  }

  // The printer pop-up's grid: three cards a row, inside the pop-up's width
  // with no sideways scrolling, also when a long list scrolls down.
  void printerCardsFitTheirRow_data() {
    QTest::addColumn<int>("count");
    // 0 keeps the asset list; any other count stores that many models, here M-00 to M-19, to be
    // shown in its place.
    QTest::newRow("the asset list") << 0;
    QTest::newRow("a long stored list") << 20;
  }
  void printerCardsFitTheirRow() {
    QFETCH(int, count);
    PanelParts parts;
    if (count > 0) {
      QList<PrinterInfoModel> many;
      for (int i = 0; i < count; ++i) {
        PrinterInfoModel m;
        m.deviceName = QStringLiteral("M-%1").arg(i, 2, 10, QLatin1Char('0'));
        many << m;
      }
      parts.boxes.kesto().addPrinterInfoModels(many);
      // Publishes the models just stored; without it the pop-up would go on showing the list built
      // earlier.
      ztest::runTask(parts.models.refreshConfig());
    }
    const QList<PrinterInfoModel> models = parts.models.published();
    // At three cards a row, five models make at least two rows, so the row check below has
    // something to compare.
    QVERIFY(models.size() >= 5);
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    window.click(centreIn(panel->printerButton(), window.root.get()));
    QWidget* popup = window.layer->openContent(kPrinterDialogTag);
    // The loop below looks up a card for each model, so the wait is for the last one.
    QVERIFY(QTest::qWaitFor([&] { return findNamed<QWidget>(popup, models.last().deviceName) != nullptr; }, 5000));
    QVERIFY(window.waitSettled());
    auto* scroll = popup->findChild<QScrollArea*>();
    QVERIFY(scroll);
    // A maximum of 0 means there is nothing to scroll sideways. Downwards only the list of 20,
    // which takes seven rows, may scroll.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, count > 0);
    for (int i = 0; i < models.size(); ++i) {
      QWidget* card = findNamed<QWidget>(popup, models[i].deviceName);
      QVERIFY(card);
      // Measured against the viewport, and only from left to right, since cards of a long list may
      // lie below the visible part. QRect::right() is the last pixel inside, hence the strict
      // comparison.
      const QRect shown(card->mapTo(scroll->viewport(), QPoint(0, 0)), card->size());
      QVERIFY2(shown.left() >= 0 && shown.right() < scroll->viewport()->width(), qPrintable(models[i].deviceName));
      // The second and third card of a row must lie level with the one before. Indexes 0, 3, 6 and
      // so on begin a row and are not compared.
      if (i % 3) QCOMPARE(card->y(), findNamed<QWidget>(popup, models[i - 1].deviceName)->y());
    }
  }

  // Sort: a row sets the order and reloads everything; refresh reloads the
  // current tab; the tab labels' width follows the language.
  void sortRefreshAndTabs() {
    PanelParts parts;
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    QList<int> reloaded;
    connect(panel, &HomeTemplateWidget::listReloaded, this, [&](int i) { reloaded << i; });
    window.click(centreIn(panel->sortButton(), window.root.get()));
    QWidget* popup = window.layer->openContent(kSortDialogTag);
    QVERIFY(popup);
    QVERIFY(window.waitSettled());
    window.click(centreIn(findNamed<QWidget>(popup, "sort_nameAtoz"), window.root.get()));
    QCOMPARE(parts.ref->filter().state().sort, 2);
    QCOMPARE(reloaded, QList<int>({0, 1, 2}));
    // Emptied so that the next comparison sees only what the refresh button caused.
    reloaded.clear();
    window.click(centreIn(panel->refreshButton(), window.root.get()));
    QCOMPARE(reloaded, QList<int>({0}));
    // 3 is no tab's index but asks for all of them: 0, 1 and 2 follow the single 0 from the
    // refresh button.
    panel->reloadData(3);
    QCOMPARE(reloaded, QList<int>({0, 0, 1, 2}));
    QCOMPARE(HomeTemplateWidget::tabsWidth(true), 900.0);
    QCOMPARE(HomeTemplateWidget::tabsWidth(false), 1160.0);
    // A trailing ".0" is dropped from each side on its own, so 40.5 keeps its fraction while 30.0
    // becomes 30.
    QCOMPARE(normalizedSizeText("40.0x30.0"), QString("40x30"));
    QCOMPARE(normalizedSizeText("40.5x30.0"), QString("40.5x30"));
    auto* local = panel->findChild<LocalTemplateListWidget*>();
    // Checks the count before asking for cells, then waits for the previews, which load after
    // their cells appear.
    QVERIFY(QTest::qWaitFor(
        [&] {
          if (local->grid()->cellCount() != 4) return false;
          for (int i = 0; i < 4; ++i)
            if (local->cell(i)->previewState() != TemplateCell::PreviewState::shown) return false;
          return true;
        },
        10000));
    QVERIFY(window.waitSettled());
    shoot(window.root.get(), "local_tab.png");
  }

  // The public tab with both category rows and template cards whose
  // previews come from the double.
  void systemTabShows() {
    PanelParts parts;
    // Food has no children and Retail has two, so only a click on Retail can fill the second row.
    const Json cats =
        Json::array({{{"id", 4}, {"name", "Food"}, {"children", Json::array()}},
                     {{"id", 5},
                      {"name", "Retail"},
                      {"children", Json::array({{{"id", 51}, {"name", "Shoes"}, {"children", Json::array()}},
                                                {{"id", 52}, {"name", "Clothing"}, {"children", Json::array()}}})}}});
    parts.cloud.on("GET", "/api/templateVip/getCategory/ZL-200", CloudReply::envelope(200, "", cats));
    Json rows = Json::array();
    // The preview addresses point back at the double, which serves the six pictures registered
    // below.
    for (int i = 0; i < 6; ++i)
      rows.push_back({{"id", 300 + i},
                      {"preview", (parts.cloud.baseUrl() + QString("/p%1.png").arg(i)).toStdString()},
                      {"name", QString("Shelf label %1").arg(i + 1).toStdString()},
                      {"width", i % 2 ? 50 : 40},
                      {"height", 30},
                      {"device", ""}});
    parts.cloud.on("POST", "/api/templateVip/getSysTmpl2",
                   CloudReply::envelope(200, "", Json{{"total", 6}, {"rows", rows}, {"pageCount", 1}}));
    for (int i = 0; i < 6; ++i)
      parts.cloud.on("GET", QString("/p%1.png").arg(i),
                     CloudReply::raw(previewPng(QColor::fromHsv(50 * i, 180, 230)), 200, "image/png"));
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    panel->tabs()->select(2);
    auto* browser = panel->findChild<NetTemplateListWidget*>();
    QVERIFY(browser);
    // Two categories give three chips: the first is an extra one, so index 2 is Retail. The second
    // row is built alike, with one chip more than Retail's two children.
    QVERIFY(QTest::qWaitFor([&] { return browser->firstLevel().size() == 3; }, 10000));
    window.click(centreIn(browser->firstLevel()[2], window.root.get()));
    QVERIFY(QTest::qWaitFor([&] { return browser->secondLevel().size() == 3; }, 5000));
    QVERIFY(QTest::qWaitFor([&] { return browser->grid()->cellCount() == 6; }, 10000));
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (int i = 0; i < 6; ++i)
            if (static_cast<TemplateCell*>(browser->grid()->cell(i))->previewState() !=
                TemplateCell::PreviewState::shown)
              return false;
          return true;
        },
        10000));
    // The double keeps all requests; the latest one has to carry the id of the clicked chip, 5 for
    // Retail.
    const auto asked = parts.cloud.requestsTo("POST", "/api/templateVip/getSysTmpl2");
    QCOMPARE(asked.last().jsonBody()["typeId"].get<int>(), 5);
    QVERIFY(window.waitSettled());
    QTest::qWait(100);
    shoot(window.root.get(), "system_tab.png");
  }

  // In the default window the strip is wider than its room: the next arrow
  // brings "Public Templates" out from under the sort and refresh buttons,
  // and a click on it opens its tab; the wheel moves the strip as well.
  void thirdTabByItsArrowsInTheDefaultWindow() {
    DefaultWindowPanel shown;
    ztest::LayerWindow& window = shown.window;
    HomeTemplateWidget* panel = shown.panel;
    QVERIFY(window.waitSettled());
    ContainedTabBarView* tabs = panel->tabs();
    QWidget* root = window.root.get();
    QVERIFY(tabs->nextButton() && tabs->previousButton());
    QWidget* strip = tabs->strip();
    const QString label = controlsMessage(QStringLiteral("home_NetTemplate"));
    // Measured in the font size and weight used for the tab labels, to know how far the text
    // reaches to both sides of its centre.
    const double labelWidth =
        QFontMetricsF(appTextStyle({.fontSize = 16, .fontWeight = QFont::Medium}).font()).horizontalAdvance(label);
    // The strip has three equal slots, so the middle of the third is at 5/6 of its width: 750 on a
    // strip 900 wide.
    const QPointF slotCentre(strip->width() * 5.0 / 6.0, strip->height() / 2.0);
    // The whole label lies where the strip takes clicks, clear of the arrows and the corner buttons.
    auto reachable = [&] {
      // Tests both ends and the middle of the label. childAt() returns the topmost widget, so an
      // arrow or corner button over any of the three points makes the label unreachable. The
      // points are mapped anew on each call because the strip moves.
      for (double dx : {-labelWidth / 2, 0.0, labelWidth / 2}) {
        const QPoint at = strip->mapTo(root, (slotCentre + QPointF(dx, 0)).toPoint());
        if (root->childAt(at) != strip) return false;
      }
      return true;
    };
    // The starting condition; if the label were reachable already, the arrow clicks below would
    // prove nothing.
    QVERIFY(!reachable());
    // The arrow itself is not under the corner buttons.
    QWidget* underArrow = root->childAt(centreIn(tabs->nextButton(), root));
    // The hit may be a widget inside the button, which counts as the button too.
    QVERIFY(underArrow == tabs->nextButton() || tabs->nextButton()->isAncestorOf(underArrow));
    // The bound ends the loop even if the arrow moves nothing; the check after it then fails.
    for (int i = 0; i < 6 && !reachable(); ++i) window.click(centreIn(tabs->nextButton(), root));
    QVERIFY(reachable());
    window.click(strip->mapTo(root, slotCentre.toPoint()));
    QCOMPARE(tabs->index(), 2);
    // Back to the start by the other arrow, then on again by the wheel.
    for (int i = 0; i < 6; ++i) window.click(centreIn(tabs->previousButton(), root));
    // At the start the strip rests at an offset of 20, not 0. Going back takes as many clicks as
    // the most allowed forward, and surplus ones stop there.
    QCOMPARE(tabs->stripOffset(), 20.0);
    QVERIFY(!reachable());
    for (int i = 0; i < 10 && !reachable(); ++i) {
      const QPoint over = centreIn(tabs->tabBarArea(), root);
      // One notch downwards, as an angle delta of -120. The event is sent straight to the tabs, so
      // its position is mapped into their coordinates.
      QWheelEvent notch(tabs->mapFrom(root, over), root->mapToGlobal(over), {}, QPoint(0, -120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(tabs, &notch);
    }
    QVERIFY(reachable());
  }

  // The panel in the default window, English and Arabic: its texts fit,
  // and each tab label fits its slot of the strip.
  void textsFit_data() { ztest::addTextFitRows(); }
  void textsFit() {
    // Declared before the panel, so the panel is built in the row's language and is gone before
    // this object is.
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    DefaultWindowPanel shown;
    ztest::LayerWindow& window = shown.window;
    HomeTemplateWidget* panel = shown.panel;
    QVERIFY(window.waitSettled());
    const QStringList bad = ztest::textsThatDoNotFit(panel);
    // On failure the message lists all the texts that do not fit, one per line.
    QVERIFY2(bad.isEmpty(), qPrintable(bad.join(u'\n')));
    const QFontMetricsF tabFont(appTextStyle({.fontSize = 16, .fontWeight = QFont::Medium}).font());
    // Each label gets a third of the strip, so its width is checked against that and not against
    // the whole strip.
    const double slot = panel->tabs()->strip()->width() / 3.0;
    for (const char* key : {"home_localTemplate", "home_cloudTemplate", "home_NetTemplate"})
      QVERIFY2(tabFont.horizontalAdvance(controlsMessage(QString::fromLatin1(key))) <= slot, key);
  }

  // The panel mirrors as a whole in a right-to-left interface: the sort and
  // refresh buttons at the strip's end (its left there), the strip's first
  // label and the first template of the grid at the right.
  void mirrorsRightToLeft_data() { ztest::addTextFitRows(); }
  void mirrorsRightToLeft() {
    const ztest::RowLanguage language;
    QVERIFY(language.ok());
    // Read after the row's language is in force, since the expectations below turn on it.
    const bool rtl = QApplication::layoutDirection() == Qt::RightToLeft;
    DefaultWindowPanel shown;
    ztest::LayerWindow& window = shown.window;
    HomeTemplateWidget* panel = shown.panel;
    QVERIFY(window.waitSettled());
    // Rectangles in the panel's own coordinates, where the left edge is 0 and the last pixel is
    // width() - 1.
    auto inPanel = [panel](QWidget* w) { return QRect(w->mapTo(panel, QPoint(0, 0)), w->size()); };
    const QRect sort = inPanel(panel->sortButton()), refresh = inPanel(panel->refreshButton());
    const QRect corner = sort.united(refresh);
    if (rtl)
      QCOMPARE(corner.left(), 0);
    else
      QCOMPARE(corner.right(), panel->width() - 1);
    // The refresh button is the outer one in both directions.
    QCOMPARE(refresh.center().x() < sort.center().x(), rtl);
    // The strip's first label: a tap at the strip's visible start picks it.
    panel->tabs()->select(1);
    QWidget* strip = panel->tabs()->strip();
    const QRect area = inPanel(panel->tabs()->tabBarArea());
    // 60 pixels in from the side where reading starts, which falls on the first label: from the
    // left normally, from the right when mirrored.
    const QPoint start(rtl ? area.right() - 60 : area.left() + 60, area.center().y());
    QVERIFY2(inPanel(strip).contains(start), "the strip covers its start");
    window.click(panel->mapTo(window.root.get(), start));
    // Tab 1 was selected just before, so index 0 can only come from this click.
    QCOMPARE(panel->tabs()->index(), 0);
    auto* local = panel->findChild<LocalTemplateListWidget*>();
    QVERIFY(QTest::qWaitFor([&] { return local->grid()->cellCount() == 4; }, 10000));
    const QRect first = inPanel(local->cell(0)), second = inPanel(local->cell(1));
    // The order from side to side means something only if both cells are in the same row.
    QCOMPARE(first.top(), second.top());
    QCOMPARE(first.center().x() > second.center().x(), rtl);
  }

  // A category reply whose leaves lack "children" (missing, null or empty)
  // still gives the chips, and a chip asks for its templates.
  void categoriesWithoutChildrenGiveChips_data() {
    QTest::addColumn<int>("leafKind");  // 0 key missing, 1 null, 2 empty list
    QTest::newRow("leaf without children") << 0;
    QTest::newRow("leaf with null children") << 1;
    QTest::newRow("leaf with empty children") << 2;
  }
  void categoriesWithoutChildrenGiveChips() {
    QFETCH(int, leafKind);
    PanelParts parts;
    // Builds a category with "children" in the row's form; for kind 0 the key is left out
    // altogether.
    auto leaf = [leafKind](int id, const char* name) {
      Json j{{"id", id}, {"name", name}};
      if (leafKind == 1) j["children"] = nullptr;
      if (leafKind == 2) j["children"] = Json::array();
      return j;
    };
    // Starts as a leaf and then gets real children, so Food, Shoes and Clothing are the ones that
    // lack them.
    Json retail = leaf(5, "Retail");
    retail["children"] = Json::array({leaf(51, "Shoes"), leaf(52, "Clothing")});
    parts.cloud.on("GET", "/api/templateVip/getCategory/ZL-200",
                   CloudReply::envelope(200, "", Json::array({leaf(4, "Food"), retail})));
    // No templates come back, as this test looks at the request and not at the grid.
    parts.cloud.on("POST", "/api/templateVip/getSysTmpl2",
                   CloudReply::envelope(200, "", Json{{"total", 0}, {"rows", Json::array()}, {"pageCount", 0}}));
    ztest::LayerWindow window(QSize(1500, 900));
    auto* panel = new HomeTemplateWidget(*parts.ref, 1500, 880, window.root.get());
    panel->show();
    panel->tabs()->select(2);
    auto* browser = panel->findChild<NetTemplateListWidget*>();
    QVERIFY(browser);
    QVERIFY(QTest::qWaitFor([&] { return browser->firstLevel().size() == 3; }, 10000));
    window.click(centreIn(browser->firstLevel()[2], window.root.get()));
    QVERIFY(QTest::qWaitFor([&] { return browser->secondLevel().size() == 3; }, 5000));
    // Index 0 is the extra chip and 1 is Shoes, so this is Clothing with id 52.
    window.click(centreIn(browser->secondLevel()[2], window.root.get()));
    QVERIFY(QTest::qWaitFor(
        [&] {
          // Polled, because the click on Retail has its own request and the latest may still be
          // that one. The key and its type are checked before the value is read, since get<int>()
          // throws on a null.
          const auto asked = parts.cloud.requestsTo("POST", "/api/templateVip/getSysTmpl2");
          if (asked.isEmpty()) return false;
          const Json body = asked.last().jsonBody();
          return body.contains("typeId") && body["typeId"].is_number() && body["typeId"].get<int>() == 52;
        },
        10000));
  }
};

ZANTRO_TEST(LibraryPanelTest)
#include "test_library_panel.moc"
