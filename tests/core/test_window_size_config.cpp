/*
 * Checks the size limits computed for the main window and how they reach a real one.
 * windowSizeLimits() is tested by itself on several displays. The requests take two paths: made
 * before a host window is registered they are kept and applied by registerAll(), made afterwards
 * they take effect at once. The plugin registry, the kept requests and the screen scale are shared
 * state, so they are reset around the tests.
 */
#include "app/core/screen_manage.h"
#include "app/core/window_size_config.h"
#include "platform/plugins/plugin_registry.h"
#include "platform/window/window_size.h"
#include "support/test_registry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

// The window's starting size and limits, from the scale inputs and on the
// test's own window through the window-size service.
class WindowSizeConfigTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    platform::PluginRegistry::instance().resetForTesting();
    platform::clearWindowSizeRequestsForTesting();
  }
  // Runs after the test's local window is destroyed. Without the reset, the registry would go into
  // the next test still set up for that window.
  void cleanup() {
    platform::PluginRegistry::instance().resetForTesting();
    platform::clearWindowSizeRequestsForTesting();
    screenIns().resetForTesting(1);
  }

  void limitsFromTheScaleInputs_data() {
    QTest::addColumn<QSizeF>("reported");
    QTest::addColumn<double>("dpr");
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    QTest::newRow("ratio 1") << QSizeF(1920, 1080) << 1.0 << QSizeF(1920, 1080) << QSize(1530, 920)
                             << QSize(1920, 1080);
    QTest::newRow("ratio 2, 3840 wide") << QSizeF(3840, 2160) << 1.0 << QSizeF(3840, 2160) << QSize(3060, 1840)
                                        << QSize(3840, 2160);
    // Ratio 2 through a device pixel ratio of 2: twice the device pixels,
    // the same logical size.
    QTest::newRow("ratio 2, device ratio 2")
        << QSizeF(1920, 1080) << 2.0 << QSizeF(1920, 1080) << QSize(1530, 920) << QSize(1920, 1080);
    // 920 doesn't fit into the 880 available, so the minimum height is cut to 880. The maximum
    // ignores the available area and stays 1080.
    QTest::newRow("task bar leaves less height")
        << QSizeF(1920, 1080) << 1.0 << QSizeF(1920, 880) << QSize(1530, 880) << QSize(1920, 1080);
    QTest::newRow("very short screen") << QSizeF(1920, 300) << 1.0 << QSizeF(1920, 300) << QSize(1530, 300)
                                       << QSize(1920, 1080);
  }
  void limitsFromTheScaleInputs() {
    QFETCH(QSizeF, reported);
    QFETCH(double, dpr);
    QFETCH(QSizeF, available);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    screenIns().resetForTesting(dpr);
    screenIns().applyDisplay(reported);
    const WindowSizeLimits limits = windowSizeLimits(available);
    // The window starts at its minimum size, so both are compared with the same value.
    QCOMPARE(limits.size, minimum);
    QCOMPARE(limits.minimum, minimum);
    QCOMPARE(limits.maximum, maximum);
    // Minimum and maximum width scale by the same factor, so their quotient is the same on any
    // display.
    QCOMPARE(kAppMinWidth() / kAppMaxWidth(), 1530.0 / 1920);
  }

  // The entry asks before the host window has registered its services.
  void requestsWaitForTheHostWindow() {
    screenIns().resetForTesting(1);
    QVERIFY(windowSizeConfig());
    const QSizeF available = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The test machine's screen is not known in advance, so the expected limits are computed from
    // it, with the scale in force after windowSizeConfig() has run.
    const WindowSizeLimits expected = windowSizeLimits(available);
    const platform::WindowSizeRequests pending = platform::pendingWindowSizeRequests();
    // Comparing optionals makes a request that was never kept fail the test, instead of reading an
    // empty value.
    QCOMPARE(pending.size, std::optional<QSize>(expected.size));
    QCOMPARE(pending.minimum, std::optional<QSize>(expected.minimum));
    QCOMPARE(pending.maximum, std::optional<QSize>(expected.maximum));

    QWidget window;
    // An arbitrary size, so that the sizes checked below must come from registerAll().
    window.resize(300, 200);
    platform::PluginRegistry::instance().registerAll(&window);
    QCOMPARE(window.size(), expected.size);
    QCOMPARE(window.minimumSize(), expected.minimum);
    QCOMPARE(window.maximumSize(), expected.maximum);
    // Applied requests are removed, so a window registered later doesn't receive them a second
    // time.
    QVERIFY(!platform::pendingWindowSizeRequests().size);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    // Goes beyond both limits in turn; the window itself has to hold them after the requests are
    // applied.
    window.resize(expected.maximum + QSize(500, 500));
    QCOMPARE(window.size(), expected.maximum);
    window.resize(10, 10);
    QCOMPARE(window.size(), expected.minimum);
  }

  void requestsAfterRegistrationApplyAtOnce() {
    QWidget window;
    platform::PluginRegistry::instance().registerAll(&window);
    platform::setWindowMaxSize(QSize(900, 700));
    platform::setWindowMinSize(QSize(400, 300));
    platform::setWindowSize(QSize(1000, 100));
    QCOMPARE(window.maximumSize(), QSize(900, 700));
    QCOMPARE(window.minimumSize(), QSize(400, 300));
    // 1000 x 100 breaks both limits: the width is cut to the maximum 900 and the height raised to
    // the minimum 300.
    QCOMPARE(window.size(), QSize(900, 300));
  }
};

ZANTRO_TEST(WindowSizeConfigTest)
#include "test_window_size_config.moc"
