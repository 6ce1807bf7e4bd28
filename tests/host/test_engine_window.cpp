/*
 * Drives the host window from construction to its first frame and checks what can be observed
 * around it: when it becomes visible, which plugins are set up and in what order, and whether the
 * printer-settings channel answers. The plugin registry and the method channels are shared by the
 * whole process, so init and cleanup reset state around each test. Hooks installed by init write
 * to setUpOrder, which tests compare with the plugin table. openWindow asks the factory for a
 * view; a null view makes it fail with no plugin set up and no channel handler.
 */
#include "host/engine_window.h"
#include "platform/plugins/method_channels.h"
#include "platform/plugins/plugin_registry.h"
#include "support/test_registry.h"

#include <QPaintEvent>
#include <QTest>

// A view that counts its frames and notes whether its window was already on
// screen when it painted.
class EngineWindowProbeView : public QWidget {
 public:
  int frames = 0;
  int framesWhileHidden = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++frames;
    // window() is the top-level ancestor, so once the view sits in the host window this asks about
    // that window and not about the view.
    if (!window()->isVisible()) ++framesWhileHidden;
  }
};

class EngineWindowTest : public QObject {
  Q_OBJECT
  QList<platform::PluginKind> setUpOrder;
  const QString kSettingsChannel = QStringLiteral("com.vellumo.printer_settings");

 private slots:
  void init() {
    auto& registry = platform::PluginRegistry::instance();
    registry.resetForTesting();
    // Qt Test runs the slots on one object, so the entries of the previous test would still be in
    // the list.
    setUpOrder.clear();
    // Each hook appends its kind when the registry calls it, so the list shows the order of set-up
    // and not the order of these setHook calls.
    for (platform::PluginKind kind : platform::kPluginOrder)
      registry.setHook(kind, [this, kind](QWidget*) { setUpOrder << kind; });
  }
  void cleanup() {
    platform::PluginRegistry::instance().resetForTesting();
    platform::MethodChannels::instance().resetForTesting();
  }

  void showsTheViewAfterItsFirstFrame() {
    // Both locals are declared before the window because its factory holds references to them.
    QStringList received;
    EngineWindowProbeView* view = nullptr;
    host::EngineWindow window(
        [&](const QStringList& args) {
          received = args;
          view = new EngineWindowProbeView;
          return view;
        },
        {"a", "b c"});
    QSignalSpy frames(&window, &host::EngineWindow::frameDrawn);
    QVERIFY(window.openWindow("Zantro", QPoint(10, 10), QSize(1280, 720)));
    QCOMPARE(received, QStringList({"a", "b c"}));
    QCOMPARE(window.centralWidget(), view);
    QCOMPARE(window.windowTitle(), QStringLiteral("Zantro"));
    QVERIFY(!window.isVisible());
    QCOMPARE(frames.count(), 0);

    // Up to here the test has not gone back to the event loop; this wait lets it run, and the
    // window shows only then.
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(frames.count(), 1);
    // Painted for the screen only: no offscreen frame first.
    QTRY_VERIFY(view->frames >= 1);
    QCOMPARE(view->framesWhileHidden, 0);
    QCOMPARE(window.pos(), QPoint(10, 10));
    QCOMPARE(window.size(), QSize(1280, 720));
    QVERIFY(window.windowState() == Qt::WindowNoState);
  }

  void servicesAreSetUpOnceInOrder() {
    host::EngineWindow window([](const QStringList&) { return new QWidget; }, {});
    QVERIFY(window.openWindow("Zantro", QPoint(10, 10), QSize(1280, 720)));
    // Registered twice by the window, set up once each, in the table's order.
    QCOMPARE(setUpOrder.size(), int(platform::kPluginOrder.size()));
    // The size check above leaves the test on a mismatch, so the index stays in range for both
    // lists.
    for (size_t i = 0; i < platform::kPluginOrder.size(); ++i) QCOMPARE(setUpOrder[int(i)], platform::kPluginOrder[i]);
    QCOMPARE(platform::hostWindow(), &window);
    QVERIFY(platform::PluginRegistry::instance().isRegistered(platform::PluginKind::singleInstance));
    // The window has already registered itself, so a further call for it finds nothing left to set
    // up.
    QCOMPARE(platform::PluginRegistry::instance().registerAll(&window), 0);
  }

  void noViewNoWindow() {
    host::EngineWindow window([](const QStringList&) { return nullptr; }, {"x"});
    QVERIFY(!window.openWindow("Zantro", QPoint(10, 10), QSize(1280, 720)));
    // Gives the event loop time to run, so that a show that was merely delayed would be caught by
    // the next check.
    QTest::qWait(50);
    QVERIFY(!window.isVisible());
    QVERIFY(setUpOrder.isEmpty());
    QCOMPARE(platform::hostWindow(), nullptr);
    QVERIFY(!platform::MethodChannels::instance().hasHandler(kSettingsChannel));
  }

  // The window answers the printer-settings channel once it has a view
  // (calls that would open a dialog are left to the channel's own tests).
  void answersThePrinterSettingsChannel() {
    auto& channels = platform::MethodChannels::instance();
    QVERIFY(!channels.hasHandler(kSettingsChannel));
    host::EngineWindow window([](const QStringList&) { return new QWidget; }, {});
    QVERIFY(window.openWindow("Zantro", QPoint(10, 10), QSize(1280, 720)));
    QVERIFY(channels.hasHandler(kSettingsChannel));
    using K = platform::MethodReply::Kind;
    const platform::MethodReply noName = channels.invoke(kSettingsChannel, "openPrinterSettings", QVariantMap{});
    QCOMPARE(noName.kind, K::error);
    QCOMPARE(noName.code, QStringLiteral("Invalid argument"));
    QCOMPARE(noName.message, QStringLiteral("printerName is required"));
    // The method name lacks its final "s": even with a printerName the reply is notImplemented,
    // not an argument error.
    QCOMPARE(channels.invoke(kSettingsChannel, "openPrinterSetting", QVariantMap{{"printerName", "x"}}).kind,
             K::notImplemented);
  }

  void newWindowIsSetUpAgain() {
    auto& registry = platform::PluginRegistry::instance();
    QWidget first;
    QWidget second;
    // registerAll returns how many plugins it set up for this window: 9 for the first, 0 when
    // repeated, 9 for the second, so the hooks ran 9 + 0 + 9 = 18 times. The counts are written
    // out and must follow a change in the number of plugins.
    QCOMPARE(registry.registerAll(&first), 9);
    QCOMPARE(registry.registerAll(&first), 0);
    QCOMPARE(registry.registerAll(&second), 9);
    QCOMPARE(setUpOrder.size(), 18);
    QCOMPARE(platform::hostWindow(), &second);
  }
};

ZANTRO_TEST(EngineWindowTest)
#include "test_engine_window.moc"
