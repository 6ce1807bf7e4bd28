/*
 * Lays out a stored table for its box and draws it cell by cell. TablePainter parses the model
 * into a grid and spreads the cells over the box; paintTableGrid then draws the plain cells first
 * and the merged areas over them. A cell's text is measured and drawn with the same style and
 * width, so its wrapping agrees. Data that fails to parse ends in the placeholder, not in an
 * exception.
 */
#include "app/render/table_painter.h"

#include "app/render/text_painters.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

Qt::Alignment tablePtAlignment(TextAlignmentType a) {
  switch (a) {
    case TextAlignmentType::center: return Qt::AlignHCenter;
    case TextAlignmentType::right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

// Draws one cell in its own coordinates, clipped to its rectangle. The order matters: tint, border
// bars, black ground, then text on top. A cell draws its top and left bars; the bottom and right
// ones are drawn only in the last row and column, so neighbours share a single bar.
void tablePtCell(QPainter& p, const EZITableModel& c, const QRectF& at, bool selected, const TableDrawing& d) {
  const double b = c.borderWidth, u = d.hairline, w = at.width(), h = at.height();
  p.save();
  p.translate(at.topLeft());
  p.setClipRect(QRectF(0, 0, w, h), Qt::IntersectClip);
  if (selected && d.tintSelected) p.fillRect(QRectF(0, 0, w, h), QColor::fromRgba(kTableSelectTint));
  const QColor line = c.lineColor;
  p.fillRect(QRectF(0, 0, w, b), line);
  if (c.isLastRow) p.fillRect(QRectF(u, h - b, w - u, b), line);
  p.fillRect(QRectF(0, u, b, h - u), line);
  if (c.isLastColumn) p.fillRect(QRectF(w - b, u, b, h - u), line);

  // In a cell 100 wide with borders of 2 the text gets 98, or 96 in the last column, which has a
  // bar on its right as well.
  const double cw = w - b * (c.isLastColumn ? 2 : 1);
  const double ch = h - b * (c.isLastRow ? 2 : 1);
  const TextStyle style = tableTextStyle(c.textItem);
  const double th = TextMeasure::size(c.text, style, std::max(cw, 0.0)).height();
  // Centres the text's height: ch 28 and th 10 put the top at 9. Taller text gets a negative top
  // and is cut by the clip.
  const QRectF box(b, (ch - th) / 2, std::max(cw, 0.0), std::max(ch, 0.0));
  // The black ground follows the cell's flag, the white text its text item's flag.
  if (c.antiWhite && !selected) p.fillRect(box, Qt::black);
  TextMeasure::draw(p, c.text, style, box, tablePtAlignment(c.textItem.alignment));
  p.restore();
}

}  // namespace

TextStyle tableTextStyle(const TextStickerItem& item) {
  TextStyle s;
  s.family = item.fontName.isEmpty() ? QString::fromLatin1(kDefaultTextFamily) : item.fontName;
  s.fontSize = item.fontSize * kTableFontFactor;
  s.bold = item.bold;
  s.italic = item.obliqueness;
  s.color = item.antiWhite ? Qt::white : Qt::black;
  s.letterSpacing = item.wordSpacing > 0 ? item.wordSpacing : 0;
  s.lineHeight = TextTool::lineSpacingConvert(value(item.textDirec), item.lineSpacing);
  s.underline = item.underline;
  s.strikeOut = item.strikethrough;
  return s;
}

void paintTableGrid(QPainter& p, const EZITableGrid& grid, const TableDrawing& d) {
  const QList<QList<QRectF>> rects = TableTool::getTableCellSize(grid);
  auto isSelected = [&d](qsizetype i, qsizetype j) {
    return std::any_of(d.selected.begin(), d.selected.end(),
                       [&](const QList<qint64>& s) { return s.size() >= 2 && s[0] == i && s[1] == j; });
  };
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing);
  for (qsizetype i = 0; i < grid.size(); ++i)
    for (qsizetype j = 0; j < grid[i].size(); ++j)
      if (!grid[i][j]->isJoined) tablePtCell(p, *grid[i][j], rects[i][j], isSelected(i, j), d);
  for (qsizetype i = 0; i < grid.size(); ++i)
    for (qsizetype j = 0; j < grid[i].size(); ++j) {
      const EZITableModel& c = *grid[i][j];
      // A joined cell without a list of joinCells draws nothing itself; one that has it draws the
      // area from its own corner with the merged size.
      if (!c.isJoined || !c.joinModel || c.joinModel->joinCells.isEmpty()) continue;
      const EZITableModel& merged = *c.joinModel;
      tablePtCell(p, merged, QRectF(rects[i][j].topLeft(), QSizeF(merged.width, merged.height)), isSelected(i, j), d);
    }
  p.restore();
}

EZITableGrid tableGridForBox(const TableRibbonModel& table, const QSizeF& box) {
  EZITableGrid grid = TableTool::parserComponent(table.dataArray, table.boardW);
  // first() needs a row, and the division by columns below needs a column.
  if (grid.isEmpty() || grid.first().isEmpty()) return grid;
  const QSizeF size = TableTool::getTableSize(grid, 0, false).size();
  // A table 200 wide with 4 columns in a box of 240 gives each cell 10 more.
  const double dw = (box.width() - size.width()) / double(grid.first().size());
  const double dh = (box.height() - size.height()) / double(grid.size());
  if (std::abs(dw) > 1e-9 || std::abs(dh) > 1e-9) {
    TableTool::addToEveryCell(grid, dw, dh);
    // Merged cells carry a size of their own, which has to follow the changed cells.
    TableTool::spanMergedCells(grid);
  }
  return grid;
}

void TablePainter::paint(QPainter& p, const SceneElement& element, const PaintContext& ctx) const {
  const TableRibbonModel* table = element.modelIf<TableRibbonModel>();
  std::optional<EZITableGrid> grid;
  try {
    if (table) grid = tableGridForBox(*table, ctx.contentRect.size());
  } catch (const std::exception&) {
  }
  if (!grid) {
    PlaceholderPainter().paint(p, element, ctx);
    return;
  }
  TableDrawing d;
  // An export draws the board in edit mode with no element selected: the
  // cells' tint belongs to a selected table on the board only.
  d.tintSelected = ctx.mode == RenderMode::edit && ctx.selected;
  // Stays empty outside edit mode, so a cell selected on the board keeps its black ground there.
  if (d.tintSelected) d.selected = element.selectedCells;
  p.save();
  p.translate(ctx.contentRect.topLeft());
  paintTableGrid(p, *grid, d);
  p.restore();
}

std::optional<QSizeF> TablePainter::minDragSize(const SceneElement& element) const {
  const TableRibbonModel* table = element.modelIf<TableRibbonModel>();
  if (!table) return std::nullopt;
  try {
    const EZITableGrid grid = TableTool::parserComponent(table->dataArray, table->boardW);
    if (grid.isEmpty()) return std::nullopt;
    // Taken from the stored grid, before any spreading over the box.
    const QList<double> limits = TableTool::dragMaxAndMinBase(grid, element.geometry.rotation);
    return QSizeF(limits[0], limits[1]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace render
