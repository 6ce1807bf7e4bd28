/*
 * Picks one of two brand palettes at compile time and turns its values into the QColor constants
 * for the views. The constants from kThemeColor to menuEndColor follow the brand through
 * kBrandPalette; those after them are the same for both. The values are 0xAARRGGBB and go through
 * QColor::fromRgba, which keeps the alpha byte.
 */
#pragma once
// Named colours of the views. The brand colours follow the build's brand;
// palettes of both brands are reachable for the code that must know both.
#include "app/core/env.h"

#include <QColor>

// The palettes below fill these fields by position, so the order must match; as all are QRgb, the
// compiler can't notice a swap.
struct BrandPalette {
  QRgb themeColor;
  QRgb midThemeColor;
  QRgb dezirirThemeColor;
  QRgb dezirirBlueColor267ECA;
  QRgb menuStartColor;
  QRgb menuEndColor;
};

inline constexpr BrandPalette kZantroPalette{0xFF04BF8A, 0xFF9DDAC7, 0xFFE1F0E4, 0x6C26CA68, 0xFF04BF8A, 0xFF00AA7A};
// The alpha differs too: midThemeColor has alpha 0x32 here, 50 of 255 or about 20 %, where the
// other palette's is opaque.
inline constexpr BrandPalette kVellumoPalette{0xFF267ECA, 0x32267ECA, 0xFFC0DAF0, 0x6C267DCA, 0xFF48A6EF, 0xFF176FBB};
inline constexpr const BrandPalette& brandPalette(bool isVellumo) {
  return isVellumo ? kVellumoPalette : kZantroPalette;
}
inline constexpr const BrandPalette& kBrandPalette = brandPalette(kIsVellumo);

inline const QColor kThemeColor = QColor::fromRgba(kBrandPalette.themeColor);
inline const QColor kSegmentColor = QColor::fromRgba(kBrandPalette.themeColor);
inline const QColor kBoardNormalColor = QColor::fromRgba(kBrandPalette.themeColor);
inline const QColor kMidThemeColor = QColor::fromRgba(kBrandPalette.midThemeColor);
inline const QColor kDezirirThemeColor = QColor::fromRgba(kBrandPalette.dezirirThemeColor);
inline const QColor kDezirirBlueColor267ECA = QColor::fromRgba(kBrandPalette.dezirirBlueColor267ECA);
inline const QColor menuStartColor = QColor::fromRgba(kBrandPalette.menuStartColor);
inline const QColor menuEndColor = QColor::fromRgba(kBrandPalette.menuEndColor);

inline const QColor kBoardLockColor = QColor::fromRgba(0xFFF44336);
inline const QColor kWhiteColor = QColor::fromRgba(0xFFFFFFFF);
inline const QColor kBlackColor = QColor::fromRgba(0xFF000000);
// Fully transparent. The plain QColor(QRgb) constructor ignores alpha and would make this opaque
// black.
inline const QColor kClearColor = QColor::fromRgba(0x00000000);
inline const QColor kBlackColor282828 = QColor::fromRgba(0xFF282828);
inline const QColor kTextColorD1D1D = QColor::fromRgba(0xFF1D1D1D);
inline const QColor kGrayTextColor = QColor::fromRgba(0xFFBFBFBF);
inline const QColor kColorGreyAEAEAE = QColor::fromRgba(0xFFAEAEAE);
inline const QColor kColorGreyEBEBEB = QColor::fromRgba(0xFFEBEBEB);
inline const QColor kTabBarBg = QColor::fromRgba(0xFFEBEBEB);
// Same value as kColorGreyE8E8E8 but a constant of its own: changing one leaves the other.
inline const QColor kCutOffRuleColor = QColor::fromRgba(0xFFE8E8E8);
inline const QColor kColorGreyE8E8E8 = QColor::fromRgba(0xFFE8E8E8);
inline const QColor kColorGreyF8F8F8 = QColor::fromRgba(0xFFF8F8F8);
inline const QColor kHoverGreyBackgroundColor = QColor::fromRgba(0xFFF0F0F0);
inline const QColor kEditRibbonToolWidgetBg = QColor::fromRgba(0xFFF1F1F1);
inline const QColor kBoardColor = QColor::fromRgba(0xFFE0E0E0);
