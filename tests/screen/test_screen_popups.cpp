// Drop-downs and pop-up menus opened at the edges of a 1280 x 720 window on
// a real screen (xcb against the private Xvfb): each opens where it fits
// inside the window (above its anchor when there is no room below, moved in
// from the right edge, cut and scrolling when neither side has room), and
// what the screen shows there is what it paints.
#include "app/controls/button_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/core/app_timer.h"
#include "app/l10n/global_messages.h"
#include "screen/pattern_window.h"
#include "screen/screen_match.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"
#include "support/xvfb_screen.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

// Opens five kinds of pop-up at five anchor places, 25 rows in all, in a new patterned window per
// row. Lists and plain attachments go through the dialog layer and sit in its scroll area inside
// the window, while a menu is a window of its own, so the two are found and rendered differently.
// Both then face the same two checks, that the placed rectangle lies inside the window and that
// the screen matches the render. Lists are also checked for scrolling exactly when cut and for
// leaving their anchor uncovered.
ZANTRO_TEST_ON_XVFB_SCREEN(ScreenPopups)

namespace screenpopups {

// The window the pop-ups open in: a pattern, so a pop-up that paints
// nothing cannot pass.
using PopupWindow = PatternWindow;

// Carried through the data table as an int and cast back in the test.
enum class Kind { listShort, listLong, attachAbove, attachTall, menu };

// A plain list like the crop dialog's ratio choices: rows of fixed height,
// no scroll area of its own.
QWidget* plainList(int rows) {
  auto* list = new QWidget;
  list->setObjectName(QStringLiteral("popupPlainList"));
  // The rows paint nothing themselves, so without a filled background the window's pattern would
  // show through the list.
  list->setAutoFillBackground(true);
  auto* col = new QVBoxLayout(list);
  col->setContentsMargins(0, 6, 0, 6);
  col->setSpacing(0);
  for (int i = 0; i < rows; ++i) {
    auto* row = new QWidget;
    // Fixed rows make the wanted height easy to work out: 40 per row plus 12 of margins, so 7 rows
    // ask for 292 and 30 rows for 1212.
    row->setFixedSize(160, 40);
    col->addWidget(row);
  }
  return list;
}

QList<ArrowListModel> entries(int n) {
  QList<ArrowListModel> out;
  for (int i = 0; i < n; ++i) {
    ArrowListModel m;
    m.title = QStringLiteral("Entry %1").arg(i + 1);
    out << m;
  }
  return out;
}

}  // namespace screenpopups

using namespace screenpopups;

class ScreenPopupsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<PopupWindow> window_;
  // Owned by the window and gone with it; init makes a new one for each row.
  QWidget* anchor_ = nullptr;

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(initializeMessages(QStringLiteral("en")));
  }
  void init() {
    AppTimer::instance().setVirtualClock(false);
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
    window_ = std::make_unique<PopupWindow>();
    // Set away from the screen's corner, so window and screen coordinates differ and mixing them
    // up shows as a failure.
    window_->setGeometry(QRect(QPoint(120, 90), QSize(1280, 720)));
    // Made before the window is shown, as a child added later would stay hidden.
    anchor_ = new QWidget(window_.get());
    anchor_->resize(180, 36);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    DialogLayer::install(window_.get());
  }
  void cleanup() {
    if (DialogLayer* layer = DialogLayer::instance()) {
      while (!layer->openTags(LayerEntryKind::attach).isEmpty()) layer->dismiss();
      // Closing may take a moment to finish, so the layer has to be empty before the window under
      // it is destroyed.
      QTRY_COMPARE_WITH_TIMEOUT(layer->shownCount(), 0, 10000);
    }
    window_.reset();
  }

  void popupStaysInsideTheWindow_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("anchorAt");
    const QList<std::pair<const char*, Kind>> kinds = {{"short list", Kind::listShort},
                                                       {"long list", Kind::listLong},
                                                       {"list asked above", Kind::attachAbove},
                                                       {"list taller than the window", Kind::attachTall},
                                                       {"menu", Kind::menu}};
    // Positions are in window coordinates for an anchor of 180 x 36. "Bottom right" starts at 1220
    // and so runs 120 past the right edge, "bottom left" ends exactly at 720, and "near the
    // bottom" spans 570 to 606, which leaves 114 below it and 570 above.
    const QList<std::pair<const char*, QPoint>> places = {{"bottom right", QPoint(1280 - 60, 720 - 40)},
                                                          {"bottom left", QPoint(0, 720 - 36)},
                                                          {"right middle", QPoint(1280 - 180, 330)},
                                                          {"top right", QPoint(1280 - 100, 0)},
                                                          {"near the bottom", QPoint(600, 720 - 150)}};
    for (const auto& [kindName, kind] : kinds)
      for (const auto& [placeName, at] : places) QTest::addRow("%s, %s", kindName, placeName) << int(kind) << at;
  }
  void popupStaysInsideTheWindow() {
    QFETCH(int, kind);
    QFETCH(QPoint, anchorAt);
    anchor_->move(anchorAt);
    DialogLayer* layer = DialogLayer::instance();
    QVERIFY(layer);
    const QRect inside(window_->mapToGlobal(QPoint(0, 0)), window_->size());
    // QRect's bottom() is top + height - 1, hence the + 1 in the beside-the-anchor check: an
    // anchor at 0 with height 36 has its bottom at 35, and a list may start at 36.
    const QRect anchorOnScreen(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    // Stays null for whatever goes through the layer; only the menu sets it in the switch, which
    // decides the branch taken afterwards.
    QWidget* shown = nullptr;
    QRect placed;
    std::unique_ptr<QMenu> menu;
    switch (Kind(kind)) {
      case Kind::listShort:
      case Kind::listLong: {
        DropDownListOptions o;
        o.itemForShow = Kind(kind) == Kind::listShort ? 5 : 20;
        dropDownlistDialog({}, anchor_, entries(Kind(kind) == Kind::listShort ? 5 : 20), {}, o);
        break;
      }
      case Kind::attachAbove:
        // Above is only a wish: at "top right" the anchor sits at 0 with no room over it, so the
        // later check accepts either side.
        layer->showAttach(plainList(7), anchor_, {.alignment = AttachAlignment::aboveCenter});
        break;
      // At 1212 it is taller than the 720 window, so it can't show whole at any of the places.
      case Kind::attachTall: layer->showAttach(plainList(30), anchor_); break;
      case Kind::menu: {
        menu = std::make_unique<QMenu>(window_.get());
        for (int i = 0; i < 14; ++i) menu->addAction(QStringLiteral("Menu entry number %1").arg(i + 1));
        popupInsideWindow(menu.get(), anchor_, QPoint(0, anchor_->height()));
        QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
        shown = menu.get();
        placed = menu->geometry();
        break;
      }
    }
    if (!shown) {
      QVERIFY(QTest::qWaitFor([&] { return ztest::layerSettled(*layer); }, 10000));
      const QWidgetList contents = layer->openContents(LayerEntryKind::attach);
      QVERIFY(!contents.isEmpty());
      QWidget* content = contents.last();
      // A scroll area keeps its content inside a viewport, so the area is the content's
      // grandparent. Its rectangle is the one to measure, since the content may be taller than the
      // part that shows.
      auto* scroll =
          qobject_cast<QScrollArea*>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr);
      QVERIFY(scroll);
      shown = scroll;
      placed = QRect(scroll->mapToGlobal(QPoint(0, 0)), scroll->size());
      // Cut to the room it has, it scrolls (the holder's bar, or the bar of a
      // list that scrolls by itself); else it shows whole.
      const bool cut = placed.height() < content->sizeHint().height();
      bool scrolls = scroll->verticalScrollBar()->isVisible();
      for (QAbstractScrollArea* own : content->findChildren<QAbstractScrollArea*>())
        scrolls = scrolls || own->verticalScrollBar()->isVisible();
      if (auto* ownArea = qobject_cast<QAbstractScrollArea*>(content))
        scrolls = scrolls || ownArea->verticalScrollBar()->isVisible();
      // Holds both ways: a cut list without a bar fails, and so does a bar beside a list that
      // shows whole.
      QCOMPARE(scrolls, cut);
      if (Kind(kind) == Kind::attachTall) QVERIFY(cut);
      // Beside its anchor, never over it.
      QVERIFY(placed.top() >= anchorOnScreen.bottom() + 1 || placed.bottom() + 1 <= anchorOnScreen.top());
    }
    QTest::qWait(250);  // the last repaints reach the screen
    QVERIFY2(inside.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4 leaves the window")
                                                     .arg(placed.x())
                                                     .arg(placed.y())
                                                     .arg(placed.width())
                                                     .arg(placed.height())));
    // A render of the test window would not contain the menu, so the menu is its own root;
    // everything else is painted within the window.
    QWidget* root = Kind(kind) == Kind::menu ? static_cast<QWidget*>(menu.get()) : window_.get();
    const screentest::ScreenMatch m = screentest::matchOnScreen(root, shown);
    if (m.differingShare() > 0.02 && qEnvironmentVariableIsSet("ZANTRO_SHOT_DIR")) {
      m.shown.save(qEnvironmentVariable("ZANTRO_SHOT_DIR") +
                   QStringLiteral("/popup-%1.png").arg(QTest::currentDataTag()));
    }
    // At 0.02 a whole list of 160 x 292, which is 46,720 pixels, may differ in 934 of them.
    QVERIFY2(m.differingShare() <= 0.02,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(m.differing).arg(m.compared)));
    if (menu) menu->hide();
  }
};

ZANTRO_TEST(ScreenPopupsTest)
#include "test_screen_popups.moc"
