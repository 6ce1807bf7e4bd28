/*
 * Turns an editing cell into its stored form and a stored cell back into an editing cell. On the
 * way out sizes go from board dots to millimetres with the border lines taken off; on the way back
 * size, position and merge links are left for the table parser to set. A merged region is written
 * on its anchor alone: the master's text and style become mergeText, and the members' places
 * become joinModelPosition.
 */
#include "app/model/table/ezi_table_model.h"

#include "app/model/edit_ribbon_location_model.h"

namespace {
// The stored cell for a text, its inner size and a style; no region.
TableDetailRibbonModel eziStoredCell(const QString& content, double contentW, double contentH, bool antiWhite,
                                     const TextStickerItem& style) {
  // Designated initialisers must follow the declaration order of TableDetailRibbonModel, so
  // reordering its fields breaks this list.
  return TableDetailRibbonModel{.content = content,
                                .contentW = contentW,
                                .contentH = contentH,
                                .antiWhite = antiWhite,
                                .textAlignment = value(style.alignment),
                                .isBold = style.bold,
                                .isUnderline = style.underline,
                                .font = style.fontName,
                                .fontSize = style.fontSize,
                                .isStrikethrough = style.strikethrough,
                                .wordSpacing = style.wordSpacing,
                                .lineSpacing = style.lineSpacing,
                                .isObliqueness = style.obliqueness};
}
}  // namespace

// With the initial 70 dots and a border of 4, a last-column cell gives (70 - 8) / 8 = 7.75 mm and
// any other (70 - 4) / 8 = 8.25 mm.
double EZITableModel::getWidthMM() const { return (width - borderWidth * (isLastColumn ? 2 : 1)) / kBoardDotsPerMM; }

double EZITableModel::getHeightMM() const { return (height - borderWidth * (isLastRow ? 2 : 1)) / kBoardDotsPerMM; }

TableDetailRibbonModel EZITableModel::transformToRibbonModel(const EZITableGrid& grid) const {
  const TableDetailRibbonModel plain = eziStoredCell(text, getWidthMM(), getHeightMM(), antiWhite, textItem);
  // Members other than the anchor have isJoined set but no joinModel, so they are stored like
  // ordinary cells.
  if (!isJoined || !joinModel) return plain;

  const EZITableModel& master = *joinModel;
  // The region's size is written as a fixed 15 x 5 mm. Reading does not use it: spanMergedCells
  // works the size out again from the members.
  const TableDetailRibbonModel region =
      eziStoredCell(master.text, 15.0, 5.0, master.textItem.antiWhite, master.textItem);
  const TableDetailRibbonModel anchor =
      plain.copyWith({.antiWhite = master.textItem.antiWhite, .mergeText = rec::box(region)});
  if (master.joinCells.isEmpty()) return anchor;

  // The row-by-row scan lists a 2 x 2 region at the origin as [0,0], [0,1], [1,0], [1,1].
  // parserComponent relies on this order, taking the first pair as the top-left cell and the last
  // as the bottom-right. The null test keeps an expired member, which locks to null, from matching
  // an empty grid slot.
  QList<QList<qint64>> positions;
  for (qsizetype i = 0; i < grid.size(); ++i)
    for (qsizetype j = 0; j < grid[i].size(); ++j)
      for (const auto& member : master.joinCells)
        if (grid[i][j] && member.lock() == grid[i][j]) {
          positions.push_back({qint64(i), qint64(j)});
          break;
        }
  return anchor.copyWith({.joinModelPosition = positions});
}

// The alignment is converted first, so a bad code throws before a cell is made.
EZITableCell toTableModel(const TableDetailRibbonModel& stored) {
  const TextAlignmentType alignment = fromValue<TextAlignmentType>(stored.textAlignment);
  auto cell = std::make_shared<EZITableModel>();
  cell->text = stored.content;
  TextStickerItem& style = cell->textItem;
  style.fontSize = stored.fontSize;
  style.fontName = stored.font;
  style.wordSpacing = stored.wordSpacing;
  style.lineSpacing = stored.lineSpacing;
  style.bold = stored.isBold;
  style.obliqueness = stored.isObliqueness;
  style.underline = stored.isUnderline;
  style.strikethrough = stored.isStrikethrough;
  style.alignment = alignment;
  // The flag is kept in two places and both are read: a plain cell is stored from cell->antiWhite,
  // a region and its anchor from the master's textItem.
  style.antiWhite = stored.antiWhite;
  cell->antiWhite = stored.antiWhite;
  return cell;
}
