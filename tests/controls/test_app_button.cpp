/*
 * Builds buttons with appButton from sets of options and checks their size, colours, title,
 * tooltip and clicks. Looks are read from single pixels of a rendered button, while clicks go
 * through a real window, so that Qt's own delivery decides whether the button gets them. Buttons
 * made without a parent are held in a unique_ptr; the others belong to their window.
 */
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "support/controls_fixture.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>

class AppButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void defaults() {
    std::unique_ptr<AppButton> button(appButton({}));
    QCOMPARE(button->size(), QSize(100, 50));
    QVERIFY(button->titleView());
    QCOMPARE(button->titleView()->shownText(), QStringLiteral("btn"));
    QCOMPARE(button->titleView()->textStyle().color.rgba(), 0xFF000000u);
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    const QImage image = button->grab().toImage();
    // A point near the left edge at half height, clear of the title in the middle, so it shows the
    // plain background.
    QCOMPARE(image.pixel(3, 25), kThemeColor.rgba());
  }

  void sizeBorderAndCorners() {
    std::unique_ptr<AppButton> button(
        appButton({.bgColor = QColor(Qt::white), .borderColor = QColor(Qt::red), .radius = 20, .width = 200}));
    QCOMPARE(button->size(), QSize(200, 50));
    QImage image(button->size(), QImage::Format_ARGB32);
    // The blue ground shows wherever the button paints nothing. Rendering with DrawChildren alone
    // leaves out the window background, which would otherwise fill the corners.
    image.fill(Qt::blue);
    button->render(&image, {}, {}, QWidget::DrawChildren);
    QCOMPARE(image.pixel(1, 1), qRgb(0, 0, 255));  // outside the rounded corner
    QCOMPARE(image.pixel(20, 25), qRgb(255, 255, 255));
    // Ranges instead of exact values, because smoothing may blend the border's red with its
    // neighbours.
    QVERIFY(qRed(image.pixel(100, 0)) > 200 && qBlue(image.pixel(100, 0)) < 60);  // the border
  }

  void tapCallsBack_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("releaseInside");
    QTest::addColumn<int>("calls");
    QTest::newRow("tap") << true << true << 1;
    QTest::newRow("dragged off") << true << false << 0;
    QTest::newRow("disabled") << false << true << 0;
  }
  void tapCallsBack() {
    QFETCH(bool, enabled);
    QFETCH(bool, releaseInside);
    QFETCH(int, calls);
    int taps = 0;
    QWidget window;
    window.resize(300, 200);
    auto* button = appButton({.isEnable = enabled, .onTap = [&] { ++taps; }}, &window);
    button->move(10, 10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    // The button covers x 10 to 110 and y 10 to 60, so the press and the first release point are
    // inside it and (250, 150) is well outside. A tap counts only when both ends are inside.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, releaseInside ? QPoint(60, 30) : QPoint(250, 150));
    QCOMPARE(taps, calls);
  }

  // A disabled button keeps the enabled look.
  void disabledLooksTheSame() {
    ztest::ScopedCatalog catalog({{"button_ok", "OK"}});
    std::unique_ptr<AppButton> on(appButton({.title = "button_ok"}));
    std::unique_ptr<AppButton> off(appButton({.isEnable = false, .title = "button_ok"}));
    QCOMPARE(on->grab().toImage(), off->grab().toImage());
  }

  // There is nothing to compare: an exception that left the click handler would end the run, so
  // reaching the end is the check.
  void throwingCallbackIsContained() {
    QWidget window;
    auto* button = appButton({.onTap = [] { throw std::runtime_error("boom"); }}, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, ::ztest::kWaitMs));
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, button->geometry().center());
  }

  void customChildReplacesTitle() {
    auto* child = new QLabel("x");
    std::unique_ptr<AppButton> button(appButton({.customChild = child, .title = "ignored"}));
    QVERIFY(!button->titleView());
    // The button becomes the parent of the child it was given and deletes it along with itself, so
    // the test must not delete the label.
    QCOMPARE(child->parentWidget(), button.get());
  }

  void tipsBecomeTooltip() {
    std::unique_ptr<AppButton> with(appButton({.tips = "tips"}));
    std::unique_ptr<AppButton> without(appButton({}));
    QCOMPARE(with->tooltip()->message(), QStringLiteral("tips"));
    QVERIFY(without->tooltip()->shownText().isEmpty());
  }
};

ZANTRO_TEST(AppButtonTest)
#include "test_app_button.moc"
