/*
 * Checks the tab controls at three levels: plain geometry and style functions called with numbers,
 * then TabContainer, then ContainedTabBarView, both driven by synthetic mouse or wheel events. The
 * widget tests collect the indices passed to the selection callback in a list, so a missing,
 * doubled or misordered report shows up as a wrong list. tabNextPreviousVMProvider hands out a
 * scroll offset that is shared while somebody holds it and starts over at 20 afterwards, so a test
 * that left a holder alive would change the start for a later one.
 */
#include "app/controls/contained_tab_bar_view.h"
#include "app/controls/tab_container.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

class TabFrameGeometryTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs slotLength once per row added here; column names and types must match the QFETCH
  // lines there.
  void slotLength_data() {
    QTest::addColumn<double>("width");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("length");
    // 600 / 3 would give 200 per tab, which the maximum of 150 cuts, so the tabs end at 450 and
    // the rest of the strip stays empty. In the next two rows 300 / 3 and 100 / 1 stay below the
    // maximum and the tabs fill the width.
    QTest::newRow("capped by max") << 600.0 << 3 << 150.0;
    QTest::newRow("fills exactly") << 300.0 << 3 << 100.0;
    QTest::newRow("one tab") << 100.0 << 1 << 100.0;
  }
  void slotLength() {
    QFETCH(double, width);
    QFETCH(int, count);
    QFETCH(double, length);
    // The values are frame width, tab count, strip height and maximum tab length, in that order.
    const TabFrameMetrics m{width, count, 40, 150};
    QCOMPARE(m.length(), length);
    QVERIFY(m.totalLength() <= width);
  }

  void hitTest_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("tab");  // -1: nothing
    QTest::newRow("start") << 0.0 << 0.0 << 0;
    QTest::newRow("slot 0 end") << 149.0 << 20.0 << 0;
    // Slots are half open: with 150 per tab, 149 still falls in slot 0 and 150 already starts slot
    // 1.
    QTest::newRow("slot 1 start") << 150.0 << 20.0 << 1;
    QTest::newRow("449") << 449.0 << 20.0 << 2;
    // 450 / 150 gives 3, one past the last index, but the closing edge of the last tab still
    // counts as that tab; from 451 on nothing is hit.
    QTest::newRow("450 limited to last") << 450.0 << 20.0 << 2;
    QTest::newRow("451 empty strip") << 451.0 << 20.0 << -1;
    // The strip's bottom edge is inclusive as well: y = 40 hits a tab, 41 does not.
    QTest::newRow("strip bottom edge") << 10.0 << 40.0 << 0;
    QTest::newRow("below strip") << 10.0 << 41.0 << -1;
    QTest::newRow("left of frame") << -1.0 << 10.0 << -1;
  }
  void hitTest() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, tab);
    const TabFrameMetrics m{600, 3, 40, 150};
    QCOMPARE(m.indexAt({x, y}).value_or(-1), tab);
  }

  void labelCentredInSlot() {
    const TabFrameMetrics m{600, 3, 40, 150};
    // Centred in a slot of 150 by 40: (150 - 80) / 2 = 35 and (40 - 20) / 2 = 10. Slot 2 adds 2 *
    // 150 to x, giving 335.
    QCOMPARE(m.labelOffset(0, {80, 20}), QPointF(35, 10));
    QCOMPARE(m.labelOffset(2, {80, 20}), QPointF(335, 10));
  }

  void outlineWithoutFeet() {
    // progress 1: the shape over [L, 2L]; zero bottom radii leave the page's
    // top edge straight on both sides of the tab.
    TabCornerRadii r;
    r.topLeft = r.topRight = {6, 6};
    const auto [s, e] = tabIndicatorBounds(1, 150);
    QCOMPARE(s, 150.0);
    QCOMPARE(e, 300.0);
    const QPainterPath path = tabFramePath({600, 300}, 40, s, e, r);
    QVERIFY(path.contains(QPointF(10, 100)));  // page box
    QVERIFY(path.contains(QPointF(590, 299)));
    QVERIFY(path.contains(QPointF(225, 20)));   // inside the selected tab
    QVERIFY(!path.contains(QPointF(100, 20)));  // unselected tab area
    QVERIFY(!path.contains(QPointF(350, 20)));
    // With radius 6 the corner's centre is (156, 6). The point lies about 7.1 away from it, so
    // outside the arc although inside the tab's rectangle.
    QVERIFY(!path.contains(QPointF(151, 1)));  // rounded corner cut
    QVERIFY(path.contains(QPointF(100, 41)));  // straight top edge, no feet
    QCOMPARE(path.boundingRect(), QRectF(0, 0, 600, 300));
  }

  void feetStayInsideTheFrame() {
    TabCornerRadii r;
    r.bottomLeft = r.bottomRight = {10, 10};
    // The first tab begins at x = 0, where a foot of radius 10 would reach to -10; the outline has
    // to stop at the frame instead. The last tab, ending at 300, is the same case on the right.
    const QPainterPath first = tabFramePath({300, 200}, 40, 0, 100, r);
    QCOMPARE(first.boundingRect().left(), 0.0);
    const QPainterPath last = tabFramePath({300, 200}, 40, 200, 300, r);
    QCOMPARE(last.boundingRect().right(), 300.0);
    // A foot in the middle fills the inner corner beside the tab.
    const QPainterPath mid = tabFramePath({300, 200}, 40, 100, 200, r);
    // The right foot curves around (210, 30) with radius 10. (205, 39.5) is about 10.7 from that
    // centre, so it lies in the filled corner between tab and page; x = 215 is already past the
    // foot.
    QVERIFY(mid.contains(QPointF(205, 39.5)));
    QVERIFY(!mid.contains(QPointF(215, 31)));
  }

  // The first four arguments are the label's index, the tab switched from, the tab switched to,
  // and the animated position between those two, counted in tabs.
  void labelStyles() {
    const TabTextStyle sel{Qt::black, 15, 700};
    const TabTextStyle unsel{Qt::gray, 15, 400};
    // No switch yet: the selected label has the selected style.
    QCOMPARE(tabLabelStyle(0, 0, 0, 0, sel, unsel), sel);
    QCOMPARE(tabLabelStyle(1, 0, 0, 0, sel, unsel), unsel);
    // After a switch from 0 to 2.
    QCOMPARE(tabLabelStyle(2, 0, 2, 2, sel, unsel), sel);
    QCOMPARE(tabLabelStyle(0, 0, 2, 2, sel, unsel), unsel);
    QCOMPARE(tabLabelStyle(1, 0, 2, 2, sel, unsel), unsel);
    // Equal font sizes never scale.
    QCOMPARE(tabLabelScale(2, 0, 2, 1, sel, unsel), 1.0);
    // Larger selected size shows by scale; the font size stays unselected.
    const TabTextStyle big{Qt::black, 30, 700};
    QCOMPARE(tabLabelScale(2, 0, 2, 2, big, unsel), 2.0);
    QCOMPARE(tabLabelScale(0, 0, 2, 2, big, unsel), 1.0);
    // Position 1 is halfway from tab 0 to tab 2, so the scale is halfway between 1 and 30 / 15 =
    // 2.
    QCOMPARE(tabLabelScale(2, 0, 2, 1, big, unsel), 1.5);
    QCOMPARE(tabLabelStyle(2, 0, 2, 2, big, unsel).fontSize, 15.0);
  }
};

class TabContainerTest : public QObject {
  Q_OBJECT
 private slots:
  void tapsSelectAndRebuildPages() {
    QList<int> changes;
    int builds[3] = {0, 0, 0};
    QList<TabContainer::PageBuilder> pages;
    // The builder takes i by value because the loop variable is gone when a page is built, and
    // builds by reference so that the counts reach the test.
    for (int i = 0; i < 3; ++i)
      pages << [&builds, i] {
        ++builds[i];
        return new QLabel(QStringLiteral("page %1").arg(i));
      };
    TabContainerStyle style;
    style.tabExtent = 40;
    style.tabMaxLength = 150;
    // A QPointer turns null when its object is destroyed, which lets the test see that the
    // replaced page is really deleted.
    QPointer<QWidget> firstPage;
    // Declared before construction because the callback captures the pointer by reference and
    // reads it through tc->page(); a report from inside the constructor would still find null.
    TabContainer* tc = nullptr;
    // A failing QCOMPARE in here leaves just the lambda, so the index is not added and the later
    // comparison of changes fails too.
    tc = new TabContainer({"a", "b", "c"}, pages, style, [&](int i) {
      // The page view is replaced before the report.
      QCOMPARE(static_cast<QLabel*>(tc->page())->text(), QStringLiteral("page %1").arg(i));
      changes << i;
    });
    tc->resize(600, 300);
    tc->show();
    firstPage = tc->page();
    QCOMPARE(builds[0], 1);
    QTest::mouseClick(tc, Qt::LeftButton, {}, QPoint(449, 20));
    QCOMPARE(tc->index(), 2);
    QCOMPARE(changes, QList<int>{2});
    // The page gets what the strip leaves: 300 - 40 = 260 high, starting at y = 40.
    QCOMPARE(tc->page()->geometry(), QRect(0, 40, 600, 260));
    // The same tab again changes nothing; taps in the empty strip or below it neither.
    QTest::mouseClick(tc, Qt::LeftButton, {}, QPoint(450, 20));
    QTest::mouseClick(tc, Qt::LeftButton, {}, QPoint(451, 20));
    QTest::mouseClick(tc, Qt::LeftButton, {}, QPoint(10, 41));
    QCOMPARE(changes, QList<int>{2});
    QTest::mouseClick(tc, Qt::LeftButton, {}, QPoint(10, 10));
    // The extra parentheses keep the macro from splitting the list at its comma.
    QCOMPARE(changes, (QList<int>{2, 0}));
    // Going back to tab 0 builds its page anew; pages are not kept while another tab is selected.
    QCOMPARE(builds[0], 2);
    // QTRY runs the event loop while it waits, so a deferred deletion of the old page counts as
    // well.
    QTRY_VERIFY(firstPage.isNull());
    QCOMPARE(tc->previousIndex(), 2);
    delete tc;
  }

  void disabledIgnoresTaps() {
    int calls = 0;
    TabContainer tc({"a", "b"}, {[] { return new QWidget; }, [] { return new QWidget; }}, {}, [&](int) { ++calls; });
    tc.resize(300, 100);
    tc.setEnabled(false);
    tc.show();
    QTest::mouseClick(&tc, Qt::LeftButton, {}, QPoint(200, 10));
    QCOMPARE(calls, 0);
    QCOMPARE(tc.index(), 0);
  }
};

class ContainedTabBarViewTest : public QObject {
  Q_OBJECT
 private slots:
  void offsetsSequence() {
    QList<double> seq{20};
    double o = 20;
    // A step moves by 200, limited at both ends. Forward: 20, -180, -380, then -580 is limited to
    // -480, which is 700 - 1160 - 20 and leaves the strip's end 20 short of the area. Backward:
    // -280, -80, then 120 is limited to 20.
    for (int i = 0; i < 4; ++i) seq << (o = tabStripNextOffset(o, 700, 1160));
    for (int i = 0; i < 4; ++i) seq << (o = tabStripPreviousOffset(o));
    QCOMPARE(seq, (QList<double>{20, -180, -380, -480, -480, -280, -80, 20, 20}));
  }

  void arrowButtonsPageTheStrip() {
    TabBarProperties p;
    p.width = 700;
    p.tabsWidth = 1160;
    p.height = 40;
    p.alignment = TabBarAlignment::start;
    ContainedTabBarView v({"t1", "t2", "t3"}, p, {new QWidget, new QWidget, new QWidget});
    v.resize(800, 400);
    v.show();
    // The arrows exist because the 1160 wide strip overflows the area of 700.
    QVERIFY(v.previousButton() && v.nextButton());
    QCOMPARE(v.strip()->x(), 20);
    // Collects the strip's position after each click; the clicks must give the same numbers as
    // offsetsSequence.
    QList<int> xs;
    for (int i = 0; i < 4; ++i) {
      QTest::mouseClick(v.nextButton(), Qt::LeftButton);
      xs << v.strip()->x();
    }
    for (int i = 0; i < 4; ++i) {
      QTest::mouseClick(v.previousButton(), Qt::LeftButton);
      xs << v.strip()->x();
    }
    QCOMPARE(xs, (QList<int>{-180, -380, -480, -480, -280, -80, 20, 20}));
  }

  // An overflowing strip with room kept at its end for corner buttons, in
  // both directions: in a right-to-left interface the strip starts at the
  // area's right, its first label is the rightmost, the arrow back to the
  // start is at the right and the kept room at the left.
  void stripMirrorsRightToLeft_data() {
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<int>("stripX");
    QTest::addColumn<int>("firstLabelX");
    QTest::addColumn<int>("previousX");
    QTest::addColumn<int>("nextX");
    QTest::addColumn<int>("stripXAfterNext");
    // Area 700 wide, strip 1180 of three 393 px labels at offset 20, 120 px
    // kept at the end, arrows 20 wide.
    QTest::newRow("left to right") << false << 20 << 20 << 0 << 560 << -180;
    // Mirrored in the 700 wide area: the strip at 700 - 20 - 1180 = -500, its first label at 680 -
    // 393 = 287, the previous arrow at 700 - 20 = 680, the next arrow right after the kept 120.
    // After one step the offset is -180, so the strip is at 700 + 180 - 1180 = -300.
    QTest::newRow("right to left") << true << -500 << 287 << 680 << 120 << -300;
  }
  void stripMirrorsRightToLeft() {
    QFETCH(bool, rightToLeft);
    QFETCH(int, stripX);
    QFETCH(int, firstLabelX);
    QFETCH(int, previousX);
    QFETCH(int, nextX);
    QFETCH(int, stripXAfterNext);
    TabBarProperties p;
    p.width = 700;
    p.tabsWidth = 1180;
    p.height = 40;
    p.alignment = TabBarAlignment::start;
    p.endInset = 120;
    // Declared before host, so it outlives the view whose callback writes to it.
    QList<int> changes;
    QWidget host;
    host.setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    auto* v = new ContainedTabBarView(
        {"t1", "t2", "t3"}, p, {new QWidget, new QWidget, new QWidget}, [&](int i) { changes << i; }, &host);
    v->resize(700, 400);
    host.resize(700, 400);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(v->strip()->x(), stripX);
    QCOMPARE(v->previousButton()->x(), previousX);
    QCOMPARE(v->nextButton()->x(), nextX);
    // The first label, found where it is drawn: a tap at its middle picks it
    // (after another tab, so that the pick is a change).
    v->select(2);
    // Drops whatever select() reported, so that the list holds the tap's report alone.
    changes.clear();
    // Left to right, 20 + 196 = 216 in the area is 196 in the strip. Right to left, 287 + 196 =
    // 483 becomes 983, inside the rightmost third of the 1180.
    const QPoint firstMiddle = v->strip()->mapFrom(v->tabBarArea(), QPoint(firstLabelX + 393 / 2, 20));
    QTest::mouseClick(v->strip(), Qt::LeftButton, {}, firstMiddle);
    QCOMPARE(changes, QList<int>{0});
    QTest::mouseClick(v->nextButton(), Qt::LeftButton);
    QCOMPARE(v->strip()->x(), stripXAfterNext);
    QTest::mouseClick(v->previousButton(), Qt::LeftButton);
    QCOMPARE(v->strip()->x(), stripX);
  }

  void sharedOffsetStartsOverWhenUnwatched() {
    {
      // While vm is held, a second call to the provider sees the same state; leaving the block
      // releases it.
      auto vm = tabNextPreviousVMProvider();
      vm->setState(-300);
      QCOMPARE(tabNextPreviousVMProvider()->state(), -300.0);
    }
    QCOMPARE(tabNextPreviousVMProvider()->state(), 20.0);
  }

  void noOverflowNoArrows() {
    auto vm = tabNextPreviousVMProvider();
    // A held offset of -100 must not move a strip that fits: 500 is less than 700, so it stays at
    // its aligned place.
    vm->setState(-100);
    TabBarProperties p;
    p.width = 700;
    p.tabsWidth = 500;
    p.alignment = TabBarAlignment::start;
    ContainedTabBarView v({"a", "b"}, p, {new QWidget, new QWidget});
    v.resize(800, 300);
    v.show();
    QVERIFY(!v.previousButton() && !v.nextButton());
    QCOMPARE(v.strip()->x(), 30);
    TabBarProperties fill;
    // Without a tabsWidth the strip takes the full 700, with the default height of 40.
    fill.width = 700;
    ContainedTabBarView f({"a", "b"}, fill, {new QWidget, new QWidget});
    f.resize(800, 300);
    f.show();
    QVERIFY(!f.previousButton());
    QCOMPARE(f.strip()->geometry(), QRect(0, 0, 700, 40));
  }

  void selectionReportsOncePerChange() {
    QList<int> changes;
    TabBarProperties p;
    p.width = 300;
    ContainedTabBarView v({"a", "b", "c"}, p, {new QWidget, new QWidget, new QWidget}, [&](int i) { changes << i; });
    v.resize(300, 200);
    v.show();
    // Three tabs share 300, so x = 150 is in tab 1; the repeated click is no change and must not
    // be reported.
    QTest::mouseClick(v.strip(), Qt::LeftButton, {}, QPoint(150, 20));
    QTest::mouseClick(v.strip(), Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(changes, QList<int>{1});
    QCOMPARE(v.pages()->currentIndex(), 1);
    // A horizontal wheel step of -120 over the pages, below the strip, moves on to the next tab,
    // from 1 to 2.
    QWheelEvent swipe(QPointF(150, 100), v.mapToGlobal(QPointF(150, 100)), {}, QPoint(-120, 0), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&v, &swipe);
    QCOMPARE(changes, (QList<int>{1, 2}));
  }
};

ZANTRO_TEST(TabFrameGeometryTest)
ZANTRO_TEST(TabContainerTest)
ZANTRO_TEST(ContainedTabBarViewTest)
#include "test_tabs.moc"
