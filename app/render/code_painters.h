#pragma once
// The painters of the barcode and 2-D code elements, shared by the board,
// previews, printing and export. Symbols come from the shared encoding
// cache: a repaint, a move or a resize encodes nothing.
#include "app/model/codes/barcode_tool.h"
#include "app/model/ribbons/barcode_ribbon_model.h"
#include "app/model/ribbons/qr_ribbon_model.h"
#include "app/render/kind_painter.h"

#include <QFont>

namespace render {

// Text heights of barcodes: fontSize (mm) x 203 / 25.4 x 1.05 dots.
inline constexpr double kBarcodeTextFactor = 8.391732283464567;
// Bars of an element whose text takes its whole frame.
inline constexpr double kBarcodeMinBarHeight = 20;
inline constexpr double kCodeErrorIconSize = 35;
inline constexpr const char* kCodeErrorTip = "编码错误 请检查";

// Where a barcode element's bars and text go in its unturned frame (origin
// at the frame's top-left corner).
struct BarcodeLayout {
  QString text;  // what the bars show; "" in the error state
  bool error = false;
  int position = 0;  // 0 none, 1 above, 2 below
  QFont font;
  QSizeF textSize;
  QRectF bars;
  QRectF textBox;
  codes::LinearResult symbol;  // the bars to draw; none in the error state (placeholder bars)
};
[[nodiscard]] BarcodeLayout barcodeLayout(const BarcodeRibbonModel& model, const QSizeF& frame);
[[nodiscard]] QFont barcodeTextFont(double fontSizeMm);

// What a 2-D code element draws in its unturned box.
struct QrLayout {
  bool error = false;          // empty content, unknown kind or refused content
  codes::MatrixResult symbol;  // none in the error state (placeholder bars)
  QRectF symbolBox;
};
[[nodiscard]] QrLayout qrLayout(const QrRibbonModel& model, const QSizeF& box);
[[nodiscard]] std::optional<platform::codes::MatrixKind> matrixKindOf(qint64 encodingType);

// The label's dots per inch: the canvas units codes are measured in.
inline constexpr double kCodeBoardDpi = 203;

// The code of any element printed on `grid` (printerDotsOver(), as the
// board paints and the print runs; no grid: the label's own dots), through
// its kind's painter; none for kinds that hold no code.
[[nodiscard]] std::optional<CodeCheck> codeCheckOf(const SceneElement& element, const PrinterDots& grid = {});
[[nodiscard]] CodeTrouble codeTrouble(const SceneElement& element, const PrinterDots& grid = {});

// The spreadsheet mark behind a bound element while it is selected on the
// board (never in previews or on paper).
void paintExcelMark(QPainter& painter, const QRectF& box, const PaintContext& ctx, bool bound);

class BarcodePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
  [[nodiscard]] QString toolTip(const SceneElement& element) const override;
  [[nodiscard]] std::optional<QRectF> paintedArea(const SceneElement& element, const PaintContext& ctx) const override;
  [[nodiscard]] std::optional<CodeCheck> codeCheck(const SceneElement& element, double perDot) const override;
};

class QrPainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
  [[nodiscard]] QString toolTip(const SceneElement& element) const override;
  [[nodiscard]] std::optional<QRectF> paintedArea(const SceneElement& element, const PaintContext& ctx) const override;
  [[nodiscard]] std::optional<CodeCheck> codeCheck(const SceneElement& element, double perDot) const override;
};

}  // namespace render
