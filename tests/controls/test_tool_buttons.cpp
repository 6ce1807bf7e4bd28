/*
 * Builds real toolbar, tile, style and layer buttons, sends them mouse and enter events, and reads
 * back tooltips, geometry and grabbed pixels. The English messages are loaded before the other
 * slots run, because several tooltip checks expect "Copy" for the key eidtor_toolCopy. Clicks are
 * counted through lambdas that capture a local counter declared before the widgets, so the counter
 * outlives them. The caption table alone needs no widget: it feeds numbers straight into
 * tileLayout.
 */
#include "app/controls/text_localize.h"
#include "app/controls/tool_buttons.h"
#include "app/core/app_colors.h"
#include "app/l10n/global_messages.h"
#include "support/controls_fixture.h"
#include "support/field_host.h"
#include "support/test_registry.h"

#include <QLabel>
#include <QTest>

namespace {
// The style button checks need this picture to contain the grey 0x999999, so replacing the asset
// can break them.
const QString kToolIcon = QStringLiteral(":/assets/icons/search@3x.png");

}  // namespace

class ToolButtonsTest : public QObject {
  Q_OBJECT
 private slots:
  // Qt Test runs this slot first and skips the test slots if it fails, so a missing catalogue
  // shows up once and not as many wrong tooltips.
  void initTestCase() {
    QVERIFY(initializeMessages(QStringLiteral("en")));
    GlobalMessages::instance().setDefaultLocale(QStringLiteral("en"));
  }

  void topMenuTooltipAddsTheShortcut() {
    TopMenuToolBtnOptions o;
    // The extra tip goes on a line of its own below the translated label.
    o.moreTips = QStringLiteral("(Ctrl+C)");
    TopMenuToolBtn copy(
        kToolIcon, [] {}, QStringLiteral("eidtor_toolCopy"), o);
    QCOMPARE(copy.tooltipText(), QStringLiteral("Copy\n(Ctrl+C)"));
    TopMenuToolBtn plain(
        kToolIcon, [] {}, QStringLiteral("eidtor_toolCopy"));
    QCOMPARE(plain.tooltipText(), QStringLiteral("Copy"));
    TopMenuToolBtnOptions none;
    // Switching tips off wins over the text key, which is still passed and would otherwise give
    // "Copy".
    none.needTips = false;
    TopMenuToolBtn noTips(
        kToolIcon, [] {}, QStringLiteral("eidtor_toolCopy"), none);
    QCOMPARE(noTips.tooltipText(), QString());
    QCOMPARE(plain.size(), QSize(70, 80));
  }

  void textsFollowALanguageSwitch() {
    ztest::ScopedCatalog cat({{"eidtor_toolCopy", "Copy"}, {"setting_language", "Language"}});
    TopMenuToolBtnOptions o;
    o.moreTips = QStringLiteral("(Ctrl+C)");
    TopMenuToolBtn copy(
        kToolIcon, [] {}, QStringLiteral("eidtor_toolCopy"), o);
    TileWidgetOptions t;
    t.text = QStringLiteral("setting_language");
    TileWidget row(50, t);
    QCOMPARE(static_cast<TextLocalize*>(row.captionView())->shownText(), QStringLiteral("Language"));
    // Both widgets already exist here and nothing rebuilds them, so the next checks pass only if
    // live widgets take up the new texts. The tooltip must also keep its shortcut line.
    cat.switchTo({{"eidtor_toolCopy", "Kopieren"}, {"setting_language", "Sprache"}});
    QCOMPARE(copy.tooltipText(), QStringLiteral("Kopieren\n(Ctrl+C)"));
    QCOMPARE(static_cast<TextLocalize*>(row.captionView())->shownText(), QStringLiteral("Sprache"));
  }

  void topMenuEnabledAndDisabled() {
    int runs = 0;
    TopMenuToolBtn on(
        kToolIcon, [&] { ++runs; }, QStringLiteral("x"));
    on.show();
    // Hover is tracked for the icon and not the whole button, hence the centre of iconRect().
    QTest::mouseMove(&on, on.iconRect().center().toPoint());
    QVERIFY(on.hoversIcon());
    QVERIFY(ztest::imageHasColour(on.grab().toImage(), kDezirirThemeColor));
    QTest::mouseClick(&on, Qt::LeftButton);
    QCOMPARE(runs, 1);

    TopMenuToolBtnOptions o;
    o.enable = false;
    // Black is requested so that its absence from the grab below shows that the disabled button
    // does not paint its icon in imageColor.
    o.imageColor = Qt::black;
    TopMenuToolBtn off(
        kToolIcon, [&] { ++runs; }, QStringLiteral("x"), o);
    off.show();
    QTest::mouseMove(&off, off.iconRect().center().toPoint());
    QVERIFY(!off.hoversIcon());
    QTest::mouseClick(&off, Qt::LeftButton);
    // Both buttons share the counter, so a click that got through the disabled one would make this
    // 2.
    QCOMPARE(runs, 1);
    // The tooltip still shows.
    QCOMPARE(off.tooltipText(), QStringLiteral("x"));
    const QImage img = off.grab().toImage();
    QVERIFY(!ztest::imageHasColour(img, Qt::black));
  }

  void tileCaptionBand_data() {
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("value");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<double>("captionLeft");
    QTest::addColumn<double>("captionRightInset");
    // The margin is 10 on both sides. A 20 wide left icon moves the caption to 10 + 20 = 30; on
    // the right, a 35 wide icon gives 10 + 35 = 45, and a 40 wide value beside it gives 85.
    QTest::newRow("text only") << false << false << false << 10.0 << 10.0;
    QTest::newRow("value and icon") << false << true << true << 10.0 << 85.0;
    QTest::newRow("left icon") << true << false << false << 30.0 << 10.0;
    QTest::newRow("icon only") << false << false << true << 10.0 << 45.0;
  }
  void tileCaptionBand() {
    QFETCH(bool, left);
    QFETCH(bool, value);
    QFETCH(bool, icon);
    QFETCH(double, captionLeft);
    QFETCH(double, captionRightInset);
    const TileLayout l = tileLayout({300, 50}, left, {20, 20}, value, {40, 40}, icon, {35, 40});
    QCOMPARE(l.caption.left(), captionLeft);
    // Measured from the right edge of the 300 wide tile, so the table holds insets and not
    // absolute positions.
    QCOMPARE(300 - l.caption.right(), captionRightInset);
    QCOMPARE(l.caption.top(), 2.0);
    QCOMPARE(l.caption.height(), 46.0);
    // The icon ends at the margin, 300 - 10 - 35 = 255, and is centred vertically, (50 - 40) / 2 =
    // 5.
    if (icon) QCOMPARE(l.rightIcon, QRectF(255, 5, 35, 40));
    if (value) QCOMPARE(l.rightWidget.right(), icon ? 255.0 : 290.0);
    // The divider is the last pixel row of the 50 high tile and keeps the margin of 10 at both
    // ends.
    QCOMPARE(l.divider, QRectF(10, 49, 280, 1));
  }

  void tileRowTapsAndDraws() {
    int taps = 0;
    TileWidgetOptions o;
    o.width = 300;
    o.text = QStringLiteral("My row");
    o.showCutOffLine = true;
    o.borderRadiusTop = true;
    o.onTap = [&] { ++taps; };
    o.rightIconWidget = [] { return new QLabel(QStringLiteral(">")); };
    TileWidget row(50, o);
    row.show();
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(290, 25));  // on the trailing icon
    QTest::mouseClick(&row, Qt::LeftButton, {}, QPoint(50, 25));
    QCOMPARE(taps, 2);
    const QImage img = row.grab().toImage();
    // Pixel positions equal widget positions only at a device pixel ratio of 1, which these checks
    // rely on.
    QCOMPARE(img.pixelColor(150, 49), QColor(0xFFE7E7E7));  // divider
    QCOMPARE(img.pixelColor(5, 49), QColor(Qt::white));     // divider inset 10
    QVERIFY(img.pixelColor(0, 0) != QColor(Qt::white));     // rounded top corner
    QCOMPARE(img.pixelColor(0, 49), QColor(Qt::white));     // square bottom corner
  }

  void styleButtonLook() {
    int taps = 0;
    StyleBtn plain(
        kToolIcon, false, [&] { ++taps; }, true);
    plain.show();
    QCOMPARE(plain.size(), QSize(40, 40));
    // The default picture is 20 wide and centred: (40 - 20) / 2 = 10.
    QCOMPARE(plain.imageRect(), QRectF(10, 10, 20, 20));
    QTest::mouseClick(&plain, Qt::LeftButton);
    QCOMPARE(taps, 1);
    StyleBtn on(kToolIcon, true, {}, true, 35);
    on.show();
    QCOMPARE(on.imageRect().width(), 35.0);
    const QImage img = on.grab().toImage();
    // A 35 pixel picture centred in 40 starts 2.5 from the edge, so row 1 shows the selection
    // background and not the picture.
    QCOMPARE(img.pixelColor(20, 1), kSegmentColor);
    // Tinted white while selected: no grey of the picture's own left.
    QVERIFY(!ztest::imageHasColour(img, QColor(0x99, 0x99, 0x99)));
    // The counterpart to the tint check: with the fourth argument false the selected button keeps
    // the grey, which proves that the picture has some to lose.
    StyleBtn own(kToolIcon, true, {}, false);
    own.show();
    QVERIFY(ztest::imageHasColour(own.grab().toImage(), QColor(0x99, 0x99, 0x99)));
  }

  void layerButtonHighlightOnlyWhenEnabled() {
    int taps = 0;
    LayerBtnWidget on(
        kToolIcon, QStringLiteral("eidtor_toolCopy"), Qt::black, [&] { ++taps; }, true);
    LayerBtnWidget off(
        kToolIcon, QStringLiteral("eidtor_toolCopy"), QColor(0xFFBFBFBF), [&] { ++taps; }, false);
    on.show();
    off.show();
    // Sent directly to each widget, so the result does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&on, &enter);
    QApplication::sendEvent(&off, &enter);
    QVERIFY(on.showsHighlight());
    QVERIFY(!off.showsHighlight());
    QTest::mouseClick(&on, Qt::LeftButton);
    QTest::mouseClick(&off, Qt::LeftButton);
    // Unlike the top menu button, a disabled layer button still runs its callback; disabling it
    // takes away the highlight.
    QCOMPARE(taps, 2);
    QCOMPARE(off.tooltipText(), QStringLiteral("Copy"));
  }
};

ZANTRO_TEST(ToolButtonsTest)
#include "test_tool_buttons.moc"
