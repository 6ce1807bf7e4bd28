#pragma once
// The table element's painter: every cell with its border bars and text,
// merged areas drawn over their members, in the table's unturned frame.
// The board, previews, printing and export all draw through it. Selected
// cells are tinted on the editing board only: a preview, a saved picture,
// an export or a print never shows the tint.
#include "app/model/table/table_tool.h"
#include "app/render/kind_painter.h"
#include "app/render/text_measure.h"

#include <QList>
#include <QPainter>

namespace render {

// Text heights of table cells: fontSize (mm) x 203 / 25.4 x 1.05 dots.
inline constexpr double kTableFontFactor = 8.391732283464567;
// The tint of a selected cell.
inline constexpr QRgb kTableSelectTint = 0x3C000000;

// The text style of a cell's style record (TextStickerItem.getTextStyle).
[[nodiscard]] TextStyle tableTextStyle(const TextStickerItem& item);

struct TableDrawing {
  QList<QList<qint64>> selected;  // [row, column] pairs; an anchor stands for its area
  bool tintSelected = false;      // edit mode only
  double hairline = 0.5;          // u: where the bottom and side bars start
};

// Draws the grid with its top-left corner at the painter's origin; merged
// cells must be spanned already (TableTool::spanMergedCells).
void paintTableGrid(QPainter& painter, const EZITableGrid& grid, const TableDrawing& drawing);

// The grid a stored table draws in a box of the given unturned size: its
// cells spread evenly over the difference, as a handle drag spreads it.
[[nodiscard]] EZITableGrid tableGridForBox(const TableRibbonModel& table, const QSizeF& box);

class TablePainter : public KindPainter {
 public:
  void paint(QPainter& painter, const SceneElement& element, const PaintContext& ctx) const override;
  [[nodiscard]] std::optional<QSizeF> minDragSize(const SceneElement& element) const override;
};

}  // namespace render
