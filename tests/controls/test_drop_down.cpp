/*
 * Drives the arrow list button and DropDownBtn with simulated mouse clicks and checks the list
 * panel that opens in a layered window. Tests that open a list take one path: build the button,
 * parent and show it, click it, then use openedTag() to fetch the panel from the window's layer.
 * Positions and viewport heights are read only once the panel is visible, because layout must have
 * run by then. Each test builds its own widgets and counters, so no result carries over to the
 * next.
 */
#include "app/controls/button_widget.h"
#include "app/controls/text_localize.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {
// Labels use the zero-based index, so "entry 2" is the third row and a picked text can be matched
// with the index reported beside it. The type goes into every entry: the tests below expect a pick
// to close a type 1 list and to leave a type 2 list open.
QList<ArrowListModel> dropDownEntries(int n, int type = 1) {
  QList<ArrowListModel> out;
  for (int i = 0; i < n; ++i) out << ArrowListModel{type, QStringLiteral("entry %1").arg(i), QString()};
  return out;
}
}  // namespace

class DropDownTest : public QObject {
  Q_OBJECT
 private slots:
  void panelHeights_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("lineHeight");
    QTest::addColumn<double>("listHeight");
    QTest::addColumn<double>("panel");
    // With at most 5 rows shown, the expected panel is the shown rows times 50, plus 20: 3 * 50 +
    // 20 = 170. Twelve entries stop at 5 * 50 + 20 = 270.
    QTest::newRow("3 entries") << 3 << 50.0 << 50.0 << 170.0;
    QTest::newRow("12 entries scroll") << 12 << 50.0 << 50.0 << 270.0;
    // A single line of 30 still gets the full list height of 50, hence 50 + 20 = 70 and not 30 +
    // 20. An empty list expects the same 70.
    QTest::newRow("1 short entry") << 1 << 30.0 << 50.0 << 70.0;
    QTest::newRow("none") << 0 << 50.0 << 50.0 << 70.0;
  }
  void panelHeights() {
    QFETCH(int, count);
    QFETCH(double, lineHeight);
    QFETCH(double, listHeight);
    QFETCH(double, panel);
    QCOMPARE(dropDownListHeights(count, 5, lineHeight, listHeight).panel, panel);
  }

  void emptyListReportsMinusOneAndOpensNothing() {
    ztest::LayerWindow win;
    QList<QPair<int, QString>> picks;
    auto* b = buttonArrowListWidget(
        {}, [&](int i, const QString& t) { picks << qMakePair(i, t); }, "font", 0);
    b->setParent(win.root.get());
    b->move(100, 100);
    b->show();
    // The width argument was 0, which gives the button its default width of 200.
    QCOMPARE(b->width(), 200);
    QCOMPARE(b->height(), 40);
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseClick(b, Qt::LeftButton);
    // Each click on an empty list reports index -1 with an empty text, so two clicks leave two
    // equal records and no attached layer.
    QCOMPARE(picks, (QList<QPair<int, QString>>{{-1, ""}, {-1, ""}}));
    QVERIFY(win.layer->openTags(LayerEntryKind::attach).isEmpty());
  }

  void choosingCallsBackBeforeClosing() {
    ztest::LayerWindow win;
    QList<QPair<int, QString>> picks;
    bool openDuringCallback = false;
    auto* b = buttonArrowListWidget(
        dropDownEntries(12),
        [&](int i, const QString& t) {
          picks << qMakePair(i, t);
          // Samples the layer from inside the callback, which is the only moment that can tell
          // "call back, then close" from the reverse order. The final check then proves the list
          // did close.
          openDuringCallback = !win.layer->openTags(LayerEntryKind::attach).isEmpty();
        },
        "font", 0);
    // The list takes its parent's width: a parent narrower than the window
    // leaves the list room to be centred on the button inside the window.
    auto* parent = new QWidget(win.root.get());
    parent->setGeometry(100, 80, 400, 300);
    parent->show();
    b->setParent(parent);
    b->move(200, 20);
    b->show();
    QTest::mouseClick(b, Qt::LeftButton);
    const QString tag = b->openedTag();
    QVERIFY(win.layer->isOpen(tag));
    QWidget* panel = win.layer->openContent(tag);
    QCOMPARE(panel->sizeHint().height(), 270 + 10);  // panel plus its outer margin
    // Below the button, centred on it.
    QTRY_VERIFY(panel->isVisible());
    // The panel and the button have different parents, so both rectangles are mapped through
    // global coordinates into the root widget before they are compared.
    const QRect pr(win.root->mapFromGlobal(panel->mapToGlobal(QPoint(0, 0))), panel->size());
    const QRect br(win.root->mapFromGlobal(b->mapToGlobal(QPoint(0, 0))), b->size());
    // QRect::bottom() is top + height - 1, so the first row of pixels below the button is bottom()
    // + 1. A button 40 high at y 100 ends at 139 and the panel starts at 140.
    QCOMPARE(pr.top(), br.bottom() + 1);
    // QRect::center() works in whole pixels, so even and odd widths may differ by one when
    // centred.
    QVERIFY(std::abs(pr.center().x() - br.center().x()) <= 1);
    auto* scroll = panel->findChild<QScrollArea*>();
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    auto* rows = panel->findChild<QWidget*>(QStringLiteral("dropDownRows"));
    // Layout index 2 must come back as index 2 in the callback, with the text "entry 2".
    QWidget* third = rows->layout()->itemAt(2)->widget();
    QTest::mouseClick(third, Qt::LeftButton);
    QCOMPARE(picks, (QList<QPair<int, QString>>{{2, "entry 2"}}));
    QVERIFY(openDuringCallback);
    QVERIFY(!win.layer->isOpen(tag));
  }

  // Up to the shown count every row fits the list's visible height; only a
  // longer list scrolls.
  void listScrollsOnlyPastTheShownCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("3 of 5") << 3 << false;
    // Five and six entries sit on either side of the limit, so an off-by-one in the row count or a
    // few lost pixels of height shows up here.
    QTest::newRow("5 of 5") << 5 << false;
    QTest::newRow("6 of 5") << 6 << true;
  }
  void listScrollsOnlyPastTheShownCount() {
    QFETCH(int, count);
    QFETCH(bool, scrolls);
    ztest::LayerWindow win;
    auto* b = buttonArrowListWidget(dropDownEntries(count), {}, "x", 0);
    b->setParent(win.root.get());
    b->move(300, 100);
    b->show();
    QTest::mouseClick(b, Qt::LeftButton);
    QWidget* panel = win.layer->openContent(b->openedTag());
    QTRY_VERIFY(panel->isVisible());
    auto* scroll = panel->findChild<QScrollArea*>();
    QCOMPARE(scroll->verticalScrollBar()->maximum() > 0, scrolls);
    // Without scrolling the viewport is exactly as high as its rows, such as 3 * 50 = 150.
    if (!scrolls) QCOMPARE(scroll->viewport()->height(), count * 50);
  }

  void typeTwoStaysOpenAndOutsideCallsNothing() {
    ztest::LayerWindow win;
    int picks = 0;
    auto* b = buttonArrowListWidget(
        dropDownEntries(3, 2), [&](int, const QString&) { ++picks; }, "x", 0);
    b->setParent(win.root.get());
    b->move(300, 100);
    b->show();
    QTest::mouseClick(b, Qt::LeftButton);
    const QString tag = b->openedTag();
    QWidget* panel = win.layer->openContent(tag);
    QTRY_VERIFY(panel->isVisible());
    QWidget* first = panel->findChild<QWidget*>(QStringLiteral("dropDownRows"))->layout()->itemAt(0)->widget();
    QTest::mouseClick(first, Qt::LeftButton);
    QCOMPARE(picks, 1);
    QVERIFY(win.layer->isOpen(tag));
    // A click away from the list closes it without a callback: the count stays at 1, so dismissal
    // is not reported as a pick.
    win.click(QPoint(1100, 700));
    QCOMPARE(picks, 1);
    QVERIFY(!win.layer->isOpen(tag));
  }

  void listWidthFromTheParent() {
    ztest::LayerWindow win;
    // Declared after the window so that it is destroyed first and leaves its parent; a parent
    // still holding it would try to delete a stack object.
    QWidget holder(win.root.get());
    holder.resize(500, 60);
    auto* b = buttonArrowListWidget(dropDownEntries(2), {}, "x", 120);
    b->setParent(&holder);
    holder.show();
    QCOMPARE(b->defaultListWidth(), 500.0);
    QTest::mouseClick(b, Qt::LeftButton);
    // The list takes the holder's 500, not the 120 given to the button, and the panel adds 10 for
    // its outer margin.
    QCOMPARE(win.layer->openContent(b->openedTag())->sizeHint().width(), 510);
  }

  void titlesCarryThePrefixAndElide() {
    ztest::ScopedCatalog cat({{"tips", "Prompt"}});
    ArrowListButtonOptions o;
    o.titleLeft = 10;
    ArrowListButton b({}, {}, QStringLiteral("tips"), 150, o);
    QCOMPARE(b.titleView()->shownText(), QStringLiteral("   Prompt"));
    QCOMPARE(b.titleView()->geometry().width(), 110);
    QCOMPARE(b.titleView()->args().overflow, TextOverflow::ellipsis);
    DropDownBtn d(QStringLiteral("tips"), nullptr, {}, 35, 10, 30, 240);
    QCOMPARE(d.titleView()->shownText(), QStringLiteral("   Prompt"));
    // Of the 240 width, the title starts at 30 and ends at 210, which leaves 30 free on the right
    // as well.
    QCOMPARE(d.titleView()->geometry(), QRect(30, 0, 180, 35));
  }

  void dropDownBtnTaps() {
    int taps = 0;
    DropDownBtn d(
        QStringLiteral("filter"), new QWidget, [&] { ++taps; }, 35, 10, 30, 240);
    d.show();
    QTest::mouseClick(&d, Qt::LeftButton);
    QCOMPARE(taps, 1);
    // A disabled button must swallow the click, so the count stays at the 1 reached while it was
    // enabled.
    d.setEnabled(false);
    QTest::mouseClick(&d, Qt::LeftButton);
    QCOMPARE(taps, 1);
  }
};

ZANTRO_TEST(DropDownTest)
#include "test_drop_down.moc"
