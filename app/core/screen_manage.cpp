/*
 * Holds the screen scale and derives the layout sizes from it. applyDisplay turns the reported
 * display size into device pixels and a ratio to a width of 1920; NumEX::uiRatio multiplies design
 * units by that ratio and by the scale factor. The factor and the set of constants are each
 * computed on first request into an optional slot, and a later displaySize does not refresh them.
 * Start-up therefore has to measure the display before anything asks for a size.
 */
#include "app/core/screen_manage.h"

#include "app/core/llog.h"
#include "platform/console/console.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <optional>

namespace {
// Doubles as the logs show them: whole values keep ".0".
QString screenNumberText(double v) {
  // The 'e' test leaves exponents alone and the 'n' test leaves "nan" and "inf" alone: 1 becomes
  // "1.0", 1.25 stays.
  QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
  if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n')) s += QStringLiteral(".0");
  return s;
}

// One snapshot of the layout sizes, filled in a single pass so that they share the same screen
// ratio and scale factor.
struct ScreenConstants {
  double appMinWidth, appMinHeight, appMaxWidth, appMaxHeight;
  double printDialogW, printDialogH, dialogTitleWidgetHeight, labelRadius, cornerRadius;
  double labelBoardUIWidth, labelBoardUIHeight, baseLabelBoardPadding, topToolHeight, bottomToolHeight;
  double labelListWidgetHeight, ribbonToolWidth, ribbonLayerToolWidth, newRibbonToolWidth;
  double homeLeftTabWidth, homeRightTabWidth, printerInfoWidth, labelInfoSetDialogW, labelInfoSetWidth;
  double boardPointsize, gestureWidgetMinWidth, gestureWidgetMinHeight;
};

// Empty until factorUI fills it; resetForTesting empties it again.
std::optional<double>& screenFactorSlot() {
  static std::optional<double> slot;
  return slot;
}

std::optional<ScreenConstants>& screenConstantsSlot() {
  static std::optional<ScreenConstants> slot;
  return slot;
}

// Computes the set when the slot is empty and otherwise returns the stored one. The four window
// limits are multiplied by the screen ratio alone, the other sizes go through uiRatio and so also
// carry 1 / devicePixelRatio.
const ScreenConstants& screenConstants() {
  auto& slot = screenConstantsSlot();
  if (!slot) {
    const double r = screenIns().screenRatio();
    ScreenConstants c{};
    c.appMinWidth = 1530 * r;
    c.appMinHeight = 920 * r;
    c.appMaxWidth = 1920 * r;
    c.appMaxHeight = 1080 * r;
    c.printDialogW = uiRatio(1000);
    c.printDialogH = uiRatio(650);
    c.dialogTitleWidgetHeight = uiRatio(50);
    c.labelRadius = uiRatio(6);
    c.cornerRadius = uiRatio(6);
    c.labelBoardUIWidth = uiRatio(600);
    c.labelBoardUIHeight = uiRatio(500);
    c.baseLabelBoardPadding = uiRatio(200);
    c.topToolHeight = uiRatio(86);
    c.bottomToolHeight = uiRatio(80);
    c.labelListWidgetHeight = uiRatio(45);
    c.ribbonToolWidth = uiRatio(340);
    c.ribbonLayerToolWidth = uiRatio(60);
    c.newRibbonToolWidth = uiRatio(100);
    c.homeLeftTabWidth = uiRatio(270);
    c.homeRightTabWidth = uiRatio(300);
    c.printerInfoWidth = uiRatio(450);
    c.labelInfoSetDialogW = uiRatio(1100);
    c.labelInfoSetWidth = uiRatio(580);
    c.boardPointsize = uiRatio(30);
    c.gestureWidgetMinWidth = uiRatio(32);
    c.gestureWidgetMinHeight = uiRatio(32);
    // Stored only when complete. uiRatio reads the factor slot and the screen but not this slot,
    // so filling it does not recurse.
    slot = c;
  }
  return *slot;
}

// Without a QGuiApplication, for instance under a plain QCoreApplication, the ratio is 1.
double screenWindowDevicePixelRatio() {
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return app->devicePixelRatio();
  return 1.0;
}
}  // namespace

// The pixel ratio is read once, at the first call of instance(), so the application object has to
// exist by then for its ratio to count.
ScreenManage::ScreenManage() { init(screenWindowDevicePixelRatio()); }

ScreenManage& ScreenManage::instance() {
  static ScreenManage screen;
  return screen;
}

void ScreenManage::init(double devicePixelRatio) {
  screenSize_ = QSizeF(0, 0);
  screenRatio_ = 1;
  // Later code divides by this value; zero, negative and not-a-number input all fail the
  // comparison and become 1.
  devicePixelRatio_ = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  llog().d(QStringLiteral("屏幕 Ratio ") + screenNumberText(devicePixelRatio_) + QStringLiteral("  缩放:") +
           screenNumberText(1 / devicePixelRatio_));
}

void ScreenManage::resetForTesting(double devicePixelRatio) {
  init(devicePixelRatio);
  // Both slots hold values derived from the previous ratio and would otherwise outlive it. The
  // screen ratio is back at 1 here, so a test that needs another one calls applyDisplay before
  // reading a size.
  screenFactorSlot().reset();
  screenConstantsSlot().reset();
}

double ScreenManage::scaleUIFactor() const {
  const double factor = 1 / devicePixelRatio_;
  platform::consolePrint(QStringLiteral("scaleUIFactor: ") + screenNumberText(factor));
  return factor;
}

void ScreenManage::displaySize() {
  // Used when there is no QGuiApplication or no primary screen; with a pixel ratio of 1 it gives a
  // screen ratio of 1.
  QSizeF reported(1920, 1080);
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = app->primaryScreen()) reported = screen->size();
  }
  applyDisplay(reported);
}

// Only the width sets the ratio. A display reported as 1280 x 720 with pixel ratio 2 measures 2560
// x 1440, so the ratio is 2560 / 1920 = 1.333.
void ScreenManage::applyDisplay(const QSizeF& reported) {
  screenSize_ = QSizeF(reported.width() * devicePixelRatio_, reported.height() * devicePixelRatio_);
  screenRatio_ = screenSize_.width() / 1920;
  platform::consolePrint(
      QStringLiteral("_primaryDisplay  Size(%1, %2)  w:%3 x h:%4    | devicePixelRatio:%5 |  screenRatio:%6")
          .arg(screenNumberText(reported.width()), screenNumberText(reported.height()),
               screenNumberText(screenSize_.width()), screenNumberText(screenSize_.height()),
               screenNumberText(devicePixelRatio_), screenNumberText(screenRatio_)));
}

double factorUI() {
  auto& slot = screenFactorSlot();
  // Without the slot each uiRatio call would print a console line, since scaleUIFactor does.
  if (!slot) slot = screenIns().scaleUIFactor();
  return *slot;
}

// On a display with pixel ratio 2 and screen ratio 1.333, 300 design units become 300 * 0.5 *
// 1.333 = 200 toolkit pixels.
double NumEX::uiRatio(double n) { return n * factorUI() * screenIns().screenRatio(); }
QSizeF SizeEX::uiRatio(const QSizeF& size) { return {NumEX::uiRatio(size.width()), NumEX::uiRatio(size.height())}; }
QPointF OffsetEX::uiRatio(const QPointF& offset) { return {NumEX::uiRatio(offset.x()), NumEX::uiRatio(offset.y())}; }

// Whichever of these accessors runs first freezes the whole set, so one early call, even for an
// unrelated size, fixes them all at the ratio of that moment.
double kAppMinWidth() { return screenConstants().appMinWidth; }
double kAppMinHeight() { return screenConstants().appMinHeight; }
double kAppMaxWidth() { return screenConstants().appMaxWidth; }
double kAppMaxHeight() { return screenConstants().appMaxHeight; }
double kPrintDialogW() { return screenConstants().printDialogW; }
double kPrintDialogH() { return screenConstants().printDialogH; }
double kDialogTitleWidgetHeight() { return screenConstants().dialogTitleWidgetHeight; }
double kLabelRadius() { return screenConstants().labelRadius; }
double kCornerRadius() { return screenConstants().cornerRadius; }
double kLabelBoardUIWidth() { return screenConstants().labelBoardUIWidth; }
double kLabelBoardUIHeight() { return screenConstants().labelBoardUIHeight; }
double kBaseLabelBoardPadding() { return screenConstants().baseLabelBoardPadding; }
double kTopToolHeight() { return screenConstants().topToolHeight; }
double kBottomToolHeight() { return screenConstants().bottomToolHeight; }
double kLabelListWidgetHeight() { return screenConstants().labelListWidgetHeight; }
double kRibbonToolWidth() { return screenConstants().ribbonToolWidth; }
double kRibbonLayerToolWidth() { return screenConstants().ribbonLayerToolWidth; }
double kNewRibbonToolWidth() { return screenConstants().newRibbonToolWidth; }
double kHomeLeftTabWidth() { return screenConstants().homeLeftTabWidth; }
double kHomeRightTabWidth() { return screenConstants().homeRightTabWidth; }
double kPrinterInfoWidth() { return screenConstants().printerInfoWidth; }
double kLabelInfoSetDialogW() { return screenConstants().labelInfoSetDialogW; }
double kLabelInfoSetWidth() { return screenConstants().labelInfoSetWidth; }
double kBoardPointsize() { return screenConstants().boardPointsize; }
double kGestureWidgetMinWidth() { return screenConstants().gestureWidgetMinWidth; }
double kGestureWidgetMinHeight() { return screenConstants().gestureWidgetMinHeight; }

// What the smallest window leaves beside the tool columns and between the bars. With both ratios
// at 1 that is 1530 - 100 - 60 - 340 = 1030 by 920 - 45 - 86 - 80 = 709.
QSizeF kLabelBoardUISize() {
  return {kAppMinWidth() - kNewRibbonToolWidth() - kRibbonLayerToolWidth() - kRibbonToolWidth(),
          kAppMinHeight() - kLabelListWidgetHeight() - kTopToolHeight() - kBottomToolHeight()};
}

QSizeF appMinimumWindowSize(const QSizeF& availableArea) {
  const double dpr = screenIns().devicePixelRatio();
  // The limits are in device pixels, hence the division: at screen ratio 1.333 and pixel ratio 2
  // the width is 2040 / 2 = 1020.
  QSizeF size(kAppMinWidth() / dpr, kAppMinHeight() / dpr);
  // A side of 0 or less counts as unknown and sets no bound; width and height are judged
  // separately.
  if (availableArea.width() > 0) size.setWidth(std::min(size.width(), availableArea.width()));
  if (availableArea.height() > 0) size.setHeight(std::min(size.height(), availableArea.height()));
  return size;
}

QSizeF appMaximumWindowSize() {
  const double dpr = screenIns().devicePixelRatio();
  return {kAppMaxWidth() / dpr, kAppMaxHeight() / dpr};
}
