#pragma once
// The table's cell grid from its stored rows and back, and its rectangles.
//
// Sizes are board dots at the whole factor 8 per millimetre. Every cell
// carries its top and left border line; a cell of the last column also the
// right one and a cell of the last row the bottom one, so every inner line
// is drawn once. Merged areas are kept on their top-left cell (the anchor),
// whose joinModel is an extra cell outside the grid listing the members.
#include "app/model/table/ezi_table_model.h"

#include <QList>
#include <QRectF>

namespace TableTool {

// A cell's outer size from its content size in millimetres and the border
// width b (mm): 8 x (content + b), or 8 x (content + 2b) on the last line.
[[nodiscard]] double outerSize(double contentMm, double boardW, bool last);
// A cell's content size in dots: its outer size less the lines it draws.
[[nodiscard]] double contentWidth(const EZITableModel& cell);
[[nodiscard]] double contentHeight(const EZITableModel& cell);

// The cell a stored cell becomes at [row][column] of a table of the given
// size; no merge links.
[[nodiscard]] EZITableCell cellOf(const TableDetailRibbonModel& stored, qint64 row, qint64 column, bool isLastRow,
                                  bool isLastColumn, double boardW);
// A blank cell made by the structure operations: empty text, style of size
// 3 and otherwise defaults.
[[nodiscard]] EZITableCell blankCell(qint64 row, qint64 column, double width, double height, double borderWidth,
                                     bool isLastRow, bool isLastColumn);

// The grid of stored rows. A stored row without cells adds no grid row. A
// stored merge naming a pair shorter than two numbers or outside the grid
// is skipped whole: its cells stay ordinary. Throws the alignment lookup's
// error for an alignment code that is not 0, 1 or 2.
[[nodiscard]] EZITableGrid parserComponent(const TableRows& rows, double boardW);

// The rectangle of every cell, rows stacked from the top.
[[nodiscard]] QList<QList<QRectF>> getTableCellSize(const EZITableGrid& grid);
// The table's rectangle; for 90 and 270 degrees with x and y exchanged.
// Logs the size when `log` is set.
[[nodiscard]] QRectF getTableSize(const EZITableGrid& grid, double rotation, bool log = true);

// Each merged cell takes the rectangle its members span now.
void spanMergedCells(const EZITableGrid& grid);

// The stored rows of a grid.
[[nodiscard]] TableRows dataArrayOf(const EZITableGrid& grid);

// Every cell a step wider and taller (merged cells follow when spanned).
void addToEveryCell(const EZITableGrid& grid, double dw, double dh);

// [minimum width, minimum height, maximum width, maximum height] of a handle
// drag in dots, in the board's orientation for the rotation: each column
// and row may shrink until the narrowest content is 1 mm, by at most 300.
[[nodiscard]] QList<double> dragMaxAndMinBase(const EZITableGrid& grid, double rotation);

// The unturned size of a stored table in millimetres, from its cells; the
// stored width and height when it has none.
[[nodiscard]] QSizeF tableSizeMm(const TableRibbonModel& table);

// True for 90 and 270 degrees (and their turns).
[[nodiscard]] bool isQuarterTurned(double rotation);

}  // namespace TableTool
