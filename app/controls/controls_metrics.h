#pragma once
// Design-unit scale and the few colours the shared controls draw with.
#include <QColor>

namespace controls_metrics {
// One design unit in toolkit pixels before the screen has been measured.
double uiRatio(double units);

QColor themeColor();
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kClear = 0x00000000;
inline constexpr QRgb kBlack = 0xFF000000;
inline constexpr QRgb kText282828 = 0xFF282828;
inline constexpr QRgb kGrayText = 0xFFBFBFBF;
inline constexpr QRgb kGreyEBEBEB = 0xFFEBEBEB;

// Dialog sizes in design units.
inline constexpr double kPrintDialogW = 1000;
inline constexpr double kPrintDialogH = 650;
inline constexpr double kDialogTitleWidgetHeight = 50;
}  // namespace controls_metrics
