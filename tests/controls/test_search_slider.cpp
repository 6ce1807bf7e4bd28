/*
 * Exercises a search field with a suggestion list and a slider, through simulated input and
 * through the plain functions behind them. For the search field, text lives in a controller owned
 * by the test; typing changes it, the list is filtered from it, and a pick or a submit comes back
 * through a callback. For the slider, a position along the track becomes a stepped value, reported
 * while dragging and once more on release. Checks that type need an active window first, because
 * key handling depends on focus.
 */
#include "app/controls/search_suggestion_bar.h"
#include "app/controls/slider_drop_widget.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

class SearchSuggestionBarTest : public QObject {
  Q_OBJECT
  const QStringList sizes{"40x30", "50x30", "100x150"};

  using Host = ztest::FieldHost;

 private slots:
  void filter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("kept");
    // Matches anywhere in the entry, not just at its start: "0x3" occurs inside 40x30 and 50x30,
    // while 100x150 only has "0x1".
    QTest::newRow("0X3 ignores case") << "0X3" << QStringList{"40x30", "50x30"};
    QTest::newRow("empty keeps all") << "" << sizes;
    QTest::newRow("150") << "150" << QStringList{"100x150"};
    QTest::newRow("none") << "7" << QStringList{};
  }
  void filter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, kept);
    QCOMPARE(filterSuggestions(sizes, typed), kept);
  }

  void typingFiltersAndEnterPicksTheFirst() {
    TextEditingController ctrl;
    QStringList picked;
    auto* bar = searchSuggestionBar(&ctrl, sizes, [&](const QString& s) { picked << s; });
    // The controller and the list are declared before the host, so they are still alive while the
    // host is torn down.
    Host host(bar);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QTest::mouseClick(bar->input(), Qt::LeftButton);
    QVERIFY(bar->input()->hasFocus());
    QVERIFY(bar->suggestionsBox());
    QCOMPARE(bar->shownSuggestions(), sizes);
    QTest::keyClicks(bar->input(), QStringLiteral("0X3"));
    QCOMPARE(ctrl.text(), QStringLiteral("0X3"));
    QCOMPARE(bar->shownSuggestions(), (QStringList{"40x30", "50x30"}));
    // Filtering leaves the first entry highlighted, so Return alone would pick 40x30; the Down key
    // below moves on to 50x30.
    QCOMPARE(bar->highlighted(), 0);
    QTest::keyClick(bar->input(), Qt::Key_Down);
    QCOMPARE(bar->highlighted(), 1);
    QTest::keyClick(bar->input(), Qt::Key_Return);
    QCOMPARE(picked, QStringList{"50x30"});
    // A pick ends the whole interaction: the list closes and the field gives up the focus.
    QVERIFY(!bar->suggestionsBox());
    QVERIFY(!bar->input()->hasFocus());
  }

  void tapOnEntryPicksIt() {
    TextEditingController ctrl;
    QStringList picked;
    auto* bar = searchSuggestionBar(&ctrl, sizes, [&](const QString& s) { picked << s; });
    Host host(bar);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QTest::mouseClick(bar->input(), Qt::LeftButton);
    auto* list = bar->suggestionsBox()->findChild<QListWidget*>();
    QVERIFY(list);
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    QCOMPARE(picked, QStringList{"100x150"});
  }

  void noMatchShowsNoContentOnlyInSuggestionMode() {
    TextEditingController ctrl;
    auto* bar = searchSuggestionBar(&ctrl, sizes, {});
    Host host(bar);
    QVERIFY(QTest::qWaitForWindowActive(&host.window, ::ztest::kWaitMs));
    QTest::mouseClick(bar->input(), Qt::LeftButton);
    QTest::keyClicks(bar->input(), QStringLiteral("zz"));
    QVERIFY(bar->showsNoContent());
    QCOMPARE(bar->suggestionsRect().height(), 60.0);

    TextEditingController plainCtrl;
    QStringList submitted;
    SearchSuggestionOptions o;
    o.showSuggestion = false;
    o.onSubmit = [&](const QString& s) { submitted << s; };
    // With suggestions off, Return hands the typed text to onSubmit. The pick callback must stay
    // silent; QFAIL leaves only the lambda, but still marks the test as failed.
    auto* plain = searchSuggestionBar(
        &plainCtrl, sizes, [](const QString&) { QFAIL("no pick in plain mode"); }, o);
    Host plainHost(plain);
    QVERIFY(QTest::qWaitForWindowActive(&plainHost.window, ::ztest::kWaitMs));
    QTest::mouseClick(plain->input(), Qt::LeftButton);
    QTest::keyClicks(plain->input(), QStringLiteral("40"));
    // "40" would match 40x30, so the missing box comes from the option and not from an empty
    // result.
    QVERIFY(!plain->suggestionsBox());
    QTest::keyClick(plain->input(), Qt::Key_Return);
    QCOMPARE(submitted, QStringList{"40"});
  }

  void clearButtonEmptiesAndReportsOnce() {
    TextEditingController ctrl(QStringLiteral("abc"));
    int cleaned = 0;
    SearchSuggestionOptions o;
    o.onCleanTap = [&] { ++cleaned; };
    auto* bar = searchSuggestionBar(&ctrl, sizes, {}, o);
    Host host(bar);
    QVERIFY(bar->clearButton()->isVisible());
    QTest::mouseClick(bar->clearButton(), Qt::LeftButton);
    QCOMPARE(ctrl.text(), QString());
    QCOMPARE(cleaned, 1);
    QVERIFY(!bar->clearButton()->isVisible());
    // Text set from code brings the button back too, so its visibility follows the controller and
    // not just key presses.
    ctrl.setText(QStringLiteral("x"));
    QVERIFY(bar->clearButton()->isVisible());
  }

  void defaultGeometry() {
    TextEditingController ctrl;
    auto* bar = searchSuggestionBar(&ctrl, sizes, {});
    Host host(bar);
    QCOMPARE(bar->size(), QSize(300, 40));
    QCOMPARE(bar->input()->width(), 243);
    // The rectangle can be asked for without opening the list. Three entries give a height of 120,
    // thus 40 for each.
    const QRectF r = bar->suggestionsRect();
    QCOMPARE(r.width(), 200.0);
    QCOMPARE(r.left(), bar->input()->x() - 30.0);
    QCOMPARE(r.top(), bar->input()->y() + 45.0);
    // Five entries at the most, then the list scrolls.
    QCOMPARE(r.height(), 120.0);
    // A click focuses the field, the Tab key does not.
    QCOMPARE(bar->input()->focusPolicy(), Qt::ClickFocus);
  }
};

class SliderDropWidgetTest : public QObject {
  Q_OBJECT
 private slots:
  void valueAt_data() {
    QTest::addColumn<double>("fraction");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("value");
    QTest::newRow("middle angle") << 0.5 << -360.0 << 360.0 << 1.0 << 0.0;
    QTest::newRow("right end") << 1.0 << -360.0 << 360.0 << 1.0 << 360.0;
    QTest::newRow("beyond end") << 1.3 << -360.0 << 360.0 << 1.0 << 360.0;
    // The value is min + fraction * (max - min), held within the range and then rounded to the
    // step: -360 + 0.5012 * 720 = 0.864, which becomes 1.
    QTest::newRow("whole numbers") << 0.5012 << -360.0 << 360.0 << 1.0 << 1.0;
    QTest::newRow("tenths exact") << 0.3 << 0.2 << 3.0 << 0.1 << 1.0;
    // 0.2 + 0.123 * 2.8 = 0.5444, which becomes 0.5 at a step of 0.1.
    QTest::newRow("tenths") << 0.123 << 0.2 << 3.0 << 0.1 << 0.5;
  }
  void valueAt() {
    QFETCH(double, fraction);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, step);
    QFETCH(double, value);
    QCOMPARE(sliderValueAt(fraction, min, max, step), value);
  }

  void dragToTheEndReports360() {
    QList<double> dragging, completed;
    auto* s = sliderDropWidget([&](int, double v, double) { completed << v; },
                               [&](int, double v, double) { dragging << v; }, {0}, 360, -360);
    s->show();
    QCOMPARE(s->size(), QSize(300, 50));
    QCOMPARE(s->handleCentre().x(), 150.0);
    const QPoint c = s->handleCentre().toPoint();
    QTest::mousePress(s, Qt::LeftButton, {}, c);
    QTest::mouseMove(s, QPoint(200, c.y()));
    QTest::mouseMove(s, QPoint(299, c.y()));
    QTest::mouseRelease(s, Qt::LeftButton, {}, QPoint(299, c.y()));
    QVERIFY(!dragging.isEmpty());
    QCOMPARE(dragging.last(), 360.0);
    // Release reports exactly once, however many moves came before it.
    QCOMPARE(completed, QList<double>{360.0});
    for (double v : dragging) QCOMPARE(v, std::round(v));
    delete s;
  }

  void disabledIgnoresDrags() {
    int calls = 0;
    // Both callbacks raise the same counter, so a report from dragging or from release would be
    // noticed.
    SliderDropWidget s([&](int, double, double) { ++calls; }, [&](int, double, double) { ++calls; }, 0, 10, 0);
    s.setEnabled(false);
    s.show();
    QTest::mousePress(&s, Qt::LeftButton, {}, QPoint(200, 25));
    QTest::mouseRelease(&s, Qt::LeftButton, {}, QPoint(200, 25));
    QCOMPARE(calls, 0);
  }
};

ZANTRO_TEST(SearchSuggestionBarTest)
ZANTRO_TEST(SliderDropWidgetTest)
#include "test_search_slider.moc"
