/*
 * Compares both brand palettes with literal values, then checks that the global colour constants
 * come from the palette of the brand being built. The palette table asks for each brand by
 * argument, so both rows are checked in either build.
 */
#include "app/core/app_colors.h"
#include "support/test_registry.h"

#include <QTest>

class AppColorsTest : public QObject {
  Q_OBJECT

 private slots:
  void brandColours_data() {
    QTest::addColumn<bool>("vellumo");
    QTest::addColumn<uint>("theme");
    QTest::addColumn<uint>("mid");
    QTest::addColumn<uint>("menuStart");
    QTest::addColumn<uint>("menuEnd");
    QTest::addColumn<uint>("chosenEntry");
    // Values are 0xAARRGGBB. The u suffix matters for those below 0x80000000, such as the last one
    // here: without it they would be int and not match the uint column.
    QTest::newRow("Zantro") << false << 0xFF04BF8Au << 0xFF9DDAC7u << 0xFF04BF8Au << 0xFF00AA7Au << 0x6C26CA68u;
    QTest::newRow("Vellumo") << true << 0xFF267ECAu << 0x32267ECAu << 0xFF48A6EFu << 0xFF176FBBu << 0x6C267DCAu;
  }
  void brandColours() {
    QFETCH(bool, vellumo);
    QFETCH(uint, theme);
    QFETCH(uint, mid);
    QFETCH(uint, menuStart);
    QFETCH(uint, menuEnd);
    QFETCH(uint, chosenEntry);
    const BrandPalette& p = brandPalette(vellumo);
    QCOMPARE(p.themeColor, theme);
    QCOMPARE(p.midThemeColor, mid);
    QCOMPARE(p.menuStartColor, menuStart);
    QCOMPARE(p.menuEndColor, menuEnd);
    QCOMPARE(p.dezirirBlueColor267ECA, chosenEntry);
  }

  void buildUsesItsBrand() {
    const BrandPalette& p = brandPalette(kIsVellumo);
    // rgba() packs a QColor into the same alpha-first number that the palette stores.
    QCOMPARE(kThemeColor.rgba(), p.themeColor);
    QCOMPARE(kSegmentColor, kThemeColor);
    QCOMPARE(kBoardNormalColor, kThemeColor);
    QCOMPARE(menuStartColor.rgba(), p.menuStartColor);
    // Translucent only in the Vellumo build.
    QCOMPARE(kMidThemeColor.alpha(), kIsVellumo ? 0x32 : 0xFF);
    QCOMPARE(kBoardLockColor.rgba(), 0xFFF44336u);
    QCOMPARE(kClearColor.alpha(), 0);
    QCOMPARE(kBoardColor.rgba(), 0xFFE0E0E0u);
  }
};

ZANTRO_TEST(AppColorsTest)
#include "test_app_colors.moc"
