#pragma once
// Stand-ins for the screen scale and colours of the shell until those are
// available; every use goes through this namespace so the switch is one edit.
#include <QColor>
#include <QSizeF>

namespace ctlp {
inline double uiRatio(double units) { return units; }
inline QSizeF uiRatio(QSizeF s) { return {uiRatio(s.width()), uiRatio(s.height())}; }
inline const QColor kThemeColor = QColor::fromRgba(ZANTRO_BRAND_VELLUMO ? 0xFF267ECA : 0xFF04BF8A);
inline const QColor kSegmentColor = kThemeColor;
inline const QColor kDezirirThemeColor = QColor::fromRgba(ZANTRO_BRAND_VELLUMO ? 0xFFC0DAF0 : 0xFFE1F0E4);
inline const QColor kWhiteColor = QColor::fromRgba(0xFFFFFFFF);
inline const QColor kBlackColor = QColor::fromRgba(0xFF000000);
inline const QColor kBlackColor282828 = QColor::fromRgba(0xFF282828);
inline const QColor kGrayTextColor = QColor::fromRgba(0xFFBFBFBF);
inline const QColor kColorGreyEBEBEB = QColor::fromRgba(0xFFEBEBEB);
inline const QColor kHoverGreyBackgroundColor = QColor::fromRgba(0xFFF0F0F0);
inline const QColor kEditRibbonToolWidgetBg = QColor::fromRgba(0xFFF1F1F1);
inline const QColor kBoardColor = QColor::fromRgba(0xFFE0E0E0);
inline constexpr double kCornerRadiusUnits = 6;
inline constexpr bool kIsVellumo = ZANTRO_BRAND_VELLUMO;
}  // namespace ctlp
