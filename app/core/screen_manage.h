#pragma once
// Screen scale: views are laid out in design units for a display 1920 pixels
// wide; uiRatio turns design units into toolkit pixels so the interface keeps
// its proportion of the screen. The primary display is measured once at
// start-up (displaySize); the scale factor and the layout constants take
// their value at first use and keep it for the run.
#include <QPointF>
#include <QSizeF>

class ScreenManage {
 public:
  static ScreenManage& instance();

  double devicePixelRatio() const { return devicePixelRatio_; }
  QSizeF screenSize() const { return screenSize_; }
  double screenRatio() const { return screenRatio_; }

  // 1 / devicePixelRatio; prints the value on every call.
  double scaleUIFactor() const;

  // Measures the primary display and sets screenSize and screenRatio.
  void displaySize();
  // The measuring step for a display reported with the given size.
  void applyDisplay(const QSizeF& reported);

  // Starts over as if first used on a window with this device pixel ratio;
  // forgets the cached scale factor and constants.
  void resetForTesting(double devicePixelRatio);

 private:
  ScreenManage();
  void init(double devicePixelRatio);

  double devicePixelRatio_ = 1;
  QSizeF screenSize_{0, 0};
  double screenRatio_ = 1;
};

inline ScreenManage& screenIns() { return ScreenManage::instance(); }

// 1 / device pixel ratio, fixed at its first use.
double factorUI();

namespace NumEX {
double uiRatio(double n);
}
namespace SizeEX {
QSizeF uiRatio(const QSizeF& size);
}
namespace OffsetEX {
QPointF uiRatio(const QPointF& offset);
}

inline double uiRatio(double n) { return NumEX::uiRatio(n); }
inline QSizeF uiRatio(const QSizeF& size) { return SizeEX::uiRatio(size); }
inline QPointF uiRatio(const QPointF& offset) { return OffsetEX::uiRatio(offset); }

// Window limits: the screen ratio alone, without the scale factor (so they
// are in device pixels).
double kAppMinWidth();
double kAppMinHeight();
double kAppMaxWidth();
double kAppMaxHeight();

// Layout constants, design units through uiRatio.
double kPrintDialogW();
double kPrintDialogH();
double kDialogTitleWidgetHeight();
double kLabelRadius();
double kCornerRadius();
double kLabelBoardUIWidth();
double kLabelBoardUIHeight();
double kBaseLabelBoardPadding();
double kTopToolHeight();
double kBottomToolHeight();
double kLabelListWidgetHeight();
double kRibbonToolWidth();
double kRibbonLayerToolWidth();
double kNewRibbonToolWidth();
double kHomeLeftTabWidth();
double kHomeRightTabWidth();
double kPrinterInfoWidth();
double kLabelInfoSetDialogW();
double kLabelInfoSetWidth();
double kBoardPointsize();
double kGestureWidgetMinWidth();
double kGestureWidgetMinHeight();
QSizeF kLabelBoardUISize();

// The window limits in toolkit (logical) pixels. The minimum never exceeds
// the available screen area it is given.
QSizeF appMinimumWindowSize(const QSizeF& availableArea);
QSizeF appMaximumWindowSize();
