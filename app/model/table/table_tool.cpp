/*
 * Builds the editing grid from stored rows, measures it, and writes it back. parserComponent makes
 * the cells, links merged regions and then calls spanMergedCells, which sizes each merged cell
 * from the rectangles of its members. Those rectangles come from getTableCellSize, which also
 * feeds the table size. Merged cells lie outside the grid, so after a change to cell sizes
 * spanMergedCells has to run again before their sizes are read.
 */
#include "app/model/table/table_tool.h"

#include "app/core/llog.h"
#include "app/model/edit_ribbon_location_model.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>

namespace TableTool {

namespace {
constexpr double kTableToolMargin = 8;    // 1 mm of content left by a drag
constexpr double kTableToolShrink = 300;  // the most a drag takes off a column or row
// 1600 dots, which is 200 mm.
constexpr double kTableToolMax = 200 * kTableToolMargin;

// The row is checked before it is used to index the grid, and the column against that row's own
// length, since rows may differ in length.
bool tableToolPairInGrid(const QList<qint64>& pair, const EZITableGrid& grid) {
  if (pair.size() < 2) return false;
  const qint64 r = pair[0], c = pair[1];
  return r >= 0 && r < grid.size() && c >= 0 && c < grid[r].size();
}
}  // namespace

// Content of 10 mm with a 0.5 mm border gives 8 x 10.5 = 84 dots, or 8 x 11 = 88 on the last line.
// getWidthMM and getHeightMM undo this when the cell's borderWidth is 8 x boardW.
double outerSize(double contentMm, double boardW, bool last) {
  return kBoardDotsPerMM * (contentMm + boardW * (last ? 2 : 1));
}

double contentWidth(const EZITableModel& cell) { return cell.width - cell.borderWidth * (cell.isLastColumn ? 2 : 1); }

double contentHeight(const EZITableModel& cell) { return cell.height - cell.borderWidth * (cell.isLastRow ? 2 : 1); }

// The second fmod brings negative angles into 0 to 360: -90 becomes 270 and counts as turned. The
// comparison is exact, so 90.5 does not.
bool isQuarterTurned(double rotation) {
  const double a = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  return a == 90 || a == 270;
}

// boardW is in millimetres, while the cell keeps its border in dots. The flags stored in the cell
// must be the ones given to outerSize, or contentWidth and contentHeight take off the wrong number
// of lines.
EZITableCell cellOf(const TableDetailRibbonModel& stored, qint64 row, qint64 column, bool isLastRow, bool isLastColumn,
                    double boardW) {
  EZITableCell cell = toTableModel(stored);
  cell->row = row;
  cell->column = column;
  cell->isLastRow = isLastRow;
  cell->isLastColumn = isLastColumn;
  cell->borderWidth = kBoardDotsPerMM * boardW;
  cell->width = outerSize(stored.contentW, boardW, isLastColumn);
  cell->height = outerSize(stored.contentH, boardW, isLastRow);
  return cell;
}

// Takes outer sizes and border already in dots, unlike cellOf, which converts from millimetres.
EZITableCell blankCell(qint64 row, qint64 column, double width, double height, double borderWidth, bool isLastRow,
                       bool isLastColumn) {
  auto cell = std::make_shared<EZITableModel>();
  cell->row = row;
  cell->column = column;
  cell->width = width;
  cell->height = height;
  cell->borderWidth = borderWidth;
  cell->isLastRow = isLastRow;
  cell->isLastColumn = isLastColumn;
  return cell;
}

// Works in two passes because a merge may name cells of later rows: first all cells are made, then
// the merges are linked.
EZITableGrid parserComponent(const TableRows& rows, double boardW) {
  EZITableGrid grid;
  const qsizetype lastRow = rows.size() - 1;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    if (rows[i].isEmpty()) continue;
    QList<EZITableCell> row;
    for (qsizetype j = 0; j < rows[i].size(); ++j)
      row << cellOf(rows[i][j], i, j, i == lastRow, j == rows[i].size() - 1, boardW);
    grid << row;
  }
  // Merges refer to stored positions; with no empty stored row they are the
  // grid's.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    for (qsizetype j = 0; j < rows[i].size(); ++j) {
      const TableDetailRibbonModel& stored = rows[i][j];
      if (stored.joinModelPosition.isEmpty()) continue;
      // All pairs and the anchor's own place are checked before anything is linked, so a rejected
      // merge leaves no half-joined cells. The anchor needs the check too, because skipped empty
      // rows make the grid shorter than the stored rows.
      if (!std::all_of(stored.joinModelPosition.begin(), stored.joinModelPosition.end(),
                       [&](const QList<qint64>& p) { return tableToolPairInGrid(p, grid); }) ||
          !tableToolPairInGrid({i, j}, grid)) {
        llog().e(QStringLiteral("表格合并数据无效 已忽略 row:%1 col:%2").arg(i).arg(j));
        continue;
      }
      QList<EZITableCell> members;
      for (const QList<qint64>& p : stored.joinModelPosition) members << grid[p[0]][p[1]];
      const EZITableCell& last = members.last();
      const EZITableCell anchor = grid[i][j];
      EZITableCell merged;
      // Without a mergeText the region starts from a default cell with empty text.
      merged = stored.mergeText ? toTableModel(*stored.mergeText) : std::make_shared<EZITableModel>();
      merged->antiWhite = anchor->antiWhite;
      // Position comes from the first pair, outer edges and border from the last, so the pairs
      // must run from top-left to bottom-right.
      merged->row = members.first()->row;
      merged->column = members.first()->column;
      merged->isLastRow = last->isLastRow;
      merged->isLastColumn = last->isLastColumn;
      merged->borderWidth = last->borderWidth;
      for (const EZITableCell& m : members) {
        m->isJoined = true;
        // The anchor owns the merged cell, and the merged cell holds its members weakly. A strong
        // link here would close a cycle, and the cells would never be freed.
        merged->joinCells << m;
      }
      anchor->isJoined = true;
      anchor->joinModel = merged;
    }
  }
  // Until this call the merged cells still have their initial 70 x 50 dots.
  spanMergedCells(grid);
  return grid;
}

QList<QList<QRectF>> getTableCellSize(const EZITableGrid& grid) {
  QList<QList<QRectF>> rects;
  double top = 0;
  for (const auto& row : grid) {
    QList<QRectF> line;
    double left = 0;
    for (const EZITableCell& c : row) {
      line << QRectF(left, top, c->width, c->height);
      left += c->width;
    }
    // The last cell's height moves the next row down, so the cells of a row are expected to share
    // one height.
    if (!row.isEmpty()) top += row.last()->height;
    // An empty row still adds an empty line, which keeps the indexes equal to the grid's.
    rects << line;
  }
  return rects;
}

QRectF getTableSize(const EZITableGrid& grid, double rotation, bool log) {
  QRectF r;
  // A grid that is empty, or whose first or last row is empty, gives a 0 x 0 rectangle.
  if (!grid.isEmpty() && !grid.first().isEmpty() && !grid.last().isEmpty()) {
    const QList<QList<QRectF>> rects = getTableCellSize(grid);
    r = QRectF(rects.first().first().topLeft(), rects.last().last().bottomRight());
  }
  if (isQuarterTurned(rotation)) r = QRectF(r.top(), r.left(), r.height(), r.width());
  if (log) llog().d(QStringLiteral("表格总大小: %1 X %2").arg(r.width()).arg(r.height()));
  return r;
}

// Looks cells up by address, so a member that has left the grid has no rectangle. If the first or
// last member is gone, the merged cell keeps its former size.
void spanMergedCells(const EZITableGrid& grid) {
  const QList<QList<QRectF>> rects = getTableCellSize(grid);
  QHash<const EZITableModel*, QRectF> placed;
  for (qsizetype i = 0; i < grid.size(); ++i)
    for (qsizetype j = 0; j < grid[i].size(); ++j) placed.insert(grid[i][j].get(), rects[i][j]);
  auto rectOf = [&](const EZITableCell& cell) -> std::optional<QRectF> {
    const auto it = placed.constFind(cell.get());
    if (it == placed.constEnd()) return std::nullopt;
    return *it;
  };
  for (const auto& row : grid)
    for (const EZITableCell& c : row) {
      if (!c->isJoined || !c->joinModel || c->joinModel->joinCells.isEmpty()) continue;
      const EZITableCell first = c->joinModel->joinCells.first().lock();
      const EZITableCell last = c->joinModel->joinCells.last().lock();
      const auto a = first ? rectOf(first) : std::nullopt;
      const auto b = last ? rectOf(last) : std::nullopt;
      if (!a || !b) continue;
      // Members at 0 to 84 and 84 to 172 dots give a merged width of 172.
      c->joinModel->width = b->right() - a->left();
      c->joinModel->height = b->bottom() - a->top();
    }
}

TableRows dataArrayOf(const EZITableGrid& grid) {
  TableRows rows;
  for (const auto& row : grid) {
    QList<TableDetailRibbonModel> line;
    // The whole grid is passed because an anchor's member positions are looked up in it, not taken
    // from the cells' row and column.
    for (const EZITableCell& c : row) line << c->transformToRibbonModel(grid);
    rows << line;
  }
  return rows;
}

QSizeF tableSizeMm(const TableRibbonModel& table) {
  // Rotation 0 keeps width and height unexchanged.
  const QRectF r = getTableSize(parserComponent(table.dataArray, table.boardW), 0, false);
  if (r.isEmpty()) return {table.width, table.height};
  return r.size() / kBoardDotsPerMM;
}

void addToEveryCell(const EZITableGrid& grid, double dw, double dh) {
  for (const auto& row : grid)
    for (const EZITableCell& c : row) {
      c->width += dw;
      c->height += dh;
    }
}

// Finds one shrink shared by all columns and one by all rows. Contents 40 and 100 dots wide allow
// min(300, 32, 92) = 32, so the columns may go down to 8 and 68; with a 4-dot border the minimum
// width is 8 + 68 + 16 = 92. Content under 8 dots makes the shrink negative and puts the minimum
// above the present size.
QList<double> dragMaxAndMinBase(const EZITableGrid& grid, double rotation) {
  double sw = kTableToolShrink, sh = kTableToolShrink;
  for (const auto& row : grid)
    for (const EZITableCell& c : row) {
      // An anchor is measured by its merged cell, so a narrow cell under a wide region does not
      // limit the drag.
      const EZITableModel& m = c->isJoined && c->joinModel ? *c->joinModel : *c;
      sw = std::min(sw, contentWidth(m) - kTableToolMargin);
      sh = std::min(sh, contentHeight(m) - kTableToolMargin);
    }
  double minW = 0, minH = 0;
  if (!grid.isEmpty() && !grid.first().isEmpty()) {
    for (const EZITableCell& c : grid.first()) minW += contentWidth(*c) - sw;
    for (const auto& row : grid)
      if (!row.isEmpty()) minH += contentHeight(*row.first()) - sh;
    const double b = grid.first().first()->borderWidth;
    minW += 4 * b;
    minH += 4 * b;
  }
  const double a = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  if (a == 0 || a == 180) return {minW, minH, kTableToolMax, kTableToolMax};
  return {minH, minW, kTableToolMax, kTableToolMax};
}

}  // namespace TableTool
