/*
 * Keeps one table element's cells as a live grid and moves changes between that grid, the model in
 * state_ and the element's content. Edits change cellGrid in place; updateStateDataArray then
 * writes the grid into state_.dataArray, and updateModel hands state_ to the element and emits
 * changed. Content set from elsewhere takes the opposite way, through takeOutsideContent, and the
 * element's geometry reaches the cells through followGeometry. Methods that alter sizes or
 * structure without publishing leave state_.dataArray at its earlier value until publish runs, so
 * the grid is the newer of the two.
 */
#include "app/pages/edit/elements/table/table_view_model.h"

#include "app/core/llog.h"
#include "app/model/edit_ribbon_location_model.h"
#include "app/pages/edit/elements/table/table_kind.h"
#include "app/pages/edit/state/document_scope.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Gives text such as "[1, 2]". Besides the log, addUniqueElement compares positions by this text,
// so the format must stay distinct for distinct positions.
QString tableVmPairText(const TableCellPos& p) {
  QStringList parts;
  for (qint64 v : p) parts << QString::number(v);
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString tableVmListText(const QList<TableCellPos>& list) {
  QStringList parts;
  for (const TableCellPos& p : list) parts << tableVmPairText(p);
  return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// In a merge all members have isJoined set, but just the top-left one, the anchor, also owns a
// joinModel, which holds the size, text and member list of the whole merged area.
bool tableVmIsAnchor(const EZITableModel& c) { return c.isJoined && c.joinModel; }

// Whether a merged cell lists a member.
bool tableVmHasMember(const EZITableModel& merged, const EZITableCell& cell) {
  // The members are weak pointers: one that has expired locks to null and so matches no live cell.
  return std::any_of(merged.joinCells.begin(), merged.joinCells.end(),
                     [&](const std::weak_ptr<EZITableModel>& w) { return w.lock() == cell; });
}

}  // namespace

EditTableRibbonViewModel::EditTableRibbonViewModel(const TableRibbonModel& model, QString local, QString ribbon,
                                                   RibbonElementPtr element, EditTapRibbonViewModel* selection,
                                                   QObject* parent)
    : QObject(parent),
      m(model),
      localUUID(std::move(local)),
      ribbonUUID(std::move(ribbon)),
      element_(std::move(element)),
      selection_(selection) {
  // The grid must exist before followGeometry runs below: with an empty grid computeNewSize
  // returns before it records the first size, and later drags would have no size to measure from.
  build(model);
  if (element_) {
    connections_ << connect(element_.get(), &EditRibbonElement::contentChanged, this, [this] {
      // updateModel stores the content in pushed_ before handing it over, so the view model's own
      // change stops here and does not rebuild the grid it came from.
      if (element_->content() == pushed_) return;
      if (const TableRibbonModel* outside = tableModelOf(*element_->content())) takeOutsideContent(*outside);
    });
    connections_ << connect(&element_->location(), &RibbonLocationViewModel::changed, this,
                            &EditTableRibbonViewModel::followGeometry);
    followGeometry();
  }
}

// Cut by hand because members are destroyed before the QObject base drops its connections; a
// signal arriving in between would run a lambda on dead members.
EditTableRibbonViewModel::~EditTableRibbonViewModel() {
  for (const auto& c : connections_) disconnect(c);
}

TableRibbonModel EditTableRibbonViewModel::build(const TableRibbonModel& model) {
  if (selection_) {
    // Seeds the tags that listenProvider compares with, so the first change signal is already
    // judged against the real earlier selection.
    lastTapTags = selection_->state();
    connections_ << connect(selection_.data(), &EditTapRibbonViewModel::changed, this,
                            [this] { listenProvider(selection_->state()); });
  }
  rowCount = model.dataArray.size();
  columnCount = model.dataArray.isEmpty() ? 0 : model.dataArray.first().size();
  cellGrid = TableTool::parserComponent(model.dataArray, model.boardW);
  (void)TableTool::getTableSize(cellGrid, model.rotation);
  state_ = model;
  return state_;
}

// The way out for a changed model: state_, then the element's content, then the changed signal.
// With reparseCells the grid and both counts are rebuilt from the model's dataArray; otherwise the
// grid is left alone and the model is taken as it is, even where its dataArray is older than the
// grid.
void EditTableRibbonViewModel::updateModel(const TableRibbonModel& model, bool reparseCells) {
  if (reparseCells) {
    cellGrid = TableTool::parserComponent(model.dataArray, model.boardW);
    rowCount = cellGrid.size();
    columnCount = cellGrid.isEmpty() ? 0 : cellGrid.first().size();
  }
  state_ = model;
  if (element_) {
    // Set before updateContent, since the contentChanged handler compares against it.
    pushed_ = std::make_shared<TableContent>(state_);
    element_->updateContent(pushed_);
  }
  emit changed();
}

void EditTableRibbonViewModel::publish() { updateStateDataArray(); }

void EditTableRibbonViewModel::updateStateDataArray() {
  // Brings the merged cells in line with their members before the cells are turned back into
  // stored data.
  TableTool::spanMergedCells(cellGrid);
  TableRibbonModel next = state_;
  next.dataArray = TableTool::dataArrayOf(cellGrid);
  updateModel(next);
}

// Cells come from the grid, not from state_, so that unpublished resizes and text are included.
// Position, size, rotation and lock come from the location passed in, which replaces the model's
// own values.
QString EditTableRibbonViewModel::jsonModel(const EditRibbonLocationModel& g) const {
  TableRibbonModel out = state_;
  out.dataArray = TableTool::dataArrayOf(cellGrid);
  out.x = g.x;
  out.y = g.y;
  out.width = g.width;
  out.height = g.height;
  out.rotation = g.rotation;
  out.isLock = g.isLock;
  return tableRibbonModelToJson(out);
}

// An undo or redo step's table: the element takes the grid's size, then
// the grid is built anew.
void EditTableRibbonViewModel::takeOutsideContent(const TableRibbonModel& model) {
  const EZITableGrid grid = TableTool::parserComponent(model.dataArray, model.boardW);
  const QRectF r = TableTool::getTableSize(grid, model.rotation);
  if (element_ && !r.isEmpty()) {
    // updateSize can lead back into followGeometry. The flag lets that call note the new size
    // without stretching cells, which already have their sizes from the stored table. The former
    // value is put back rather than false, so a nested call does not end an outer hold.
    const bool skip = std::exchange(skipCellRescale_, true);
    element_->location().updateSize(r.size());
    skipCellRescale_ = skip;
  }
  // Makes this size the base for the next drag. Without it the jump made by the undo step would
  // later be spread over the cells as if the user had dragged it.
  updateCurrentAndLast(r.width(), r.height(), model.rotation);
  state_ = model;
  cellGrid = grid;
  rowCount = grid.size();
  columnCount = grid.isEmpty() ? 0 : grid.first().size();
  // Marks this content as already taken, so a repeated signal for it is ignored.
  pushed_ = element_ ? element_->content() : nullptr;
  emit changed();
}

void EditTableRibbonViewModel::followGeometry() {
  const EditRibbonLocationModel& g = element_->location().state();
  // The location's signal also comes for changes such as a move; without a change of size or
  // rotation there is nothing to pass on to the cells.
  if (g.width == seenW_ && g.height == seenH_ && g.rotation == seenRotation_) return;
  seenW_ = g.width;
  seenH_ = g.height;
  seenRotation_ = g.rotation;
  // Tested after the seen values are stored, so a held-back size is not mistaken for a new one
  // when the next signal comes.
  if (skipCellRescale_) return;
  computeNewSize(g.width, g.height, g.rotation);
}

// ---- selection --------------------------------------------------------------------

QList<TableCellPos> EditTableRibbonViewModel::validSelection() const {
  // Deleting rows or columns leaves selectList untouched, so positions outside the grid are
  // dropped here. Each kept position is cut to row and column, which lets callers compare it with
  // a two-number position and use cellAt on it without a null test.
  QList<TableCellPos> valid;
  for (const TableCellPos& p : state_.selectList)
    if (p.size() >= 2 && cellAt(p[0], p[1])) valid << TableCellPos{p[0], p[1]};
  return valid;
}

EZITableCell EditTableRibbonViewModel::cellAt(qint64 row, qint64 column) const {
  if (row < 0 || row >= cellGrid.size()) return nullptr;
  const auto& line = cellGrid[row];
  if (column < 0 || column >= line.size()) return nullptr;
  return line[column];
}

// Compares by address, not by contents. A merged area's joinModel is not itself in the grid, so it
// gives no position.
std::optional<TableCellPos> EditTableRibbonViewModel::positionOf(const EZITableModel* cell) const {
  for (qsizetype i = 0; i < cellGrid.size(); ++i)
    for (qsizetype j = 0; j < cellGrid[i].size(); ++j)
      if (cellGrid[i][j].get() == cell) return TableCellPos{i, j};
  return std::nullopt;
}

// With nothing selected this falls back to the top-left position, which need not exist: an empty
// grid has no cell there, so callers still test the result of cellAt.
TableCellPos EditTableRibbonViewModel::getFirstSelectRowCol() const {
  const QList<TableCellPos> valid = validSelection();
  return valid.isEmpty() ? TableCellPos{0, 0} : valid.first();
}

// Works as a toggle: a position already listed is taken out, otherwise it is appended. Adding (0,
// 1) to [[0, 1]] gives an empty list; adding it to [[0, 0]] gives both, in the order of tapping.
QList<TableCellPos> EditTableRibbonViewModel::addUniqueElement(QList<TableCellPos> list, const TableCellPos& pair) {
  const QString key = tableVmPairText(pair);
  for (qsizetype i = 0; i < list.size(); ++i)
    if (tableVmPairText(list[i]) == key) {
      list.removeAt(i);
      return list;
    }
  list << pair;
  return list;
}

QPointF EditTableRibbonViewModel::convertRotatedPosition(const QPointF& p, double width, double height,
                                                         double rotation) {
  // Brings negative and large angles into 0 to 360, so -90 becomes 270. Width and height are those
  // of the unturned table: for a 60 by 20 table at 90 degrees, a tap at (5, 50) maps to (50, 15).
  // Angles other than 90, 180 and 270 leave the point as it is.
  const double a = std::fmod(std::fmod(rotation, 360.0) + 360.0, 360.0);
  if (a == 90) return {p.y(), height - p.x()};
  if (a == 180) return {width - p.x(), height - p.y()};
  if (a == 270) return {width - p.y(), p.x()};
  return p;
}

void EditTableRibbonViewModel::updateSelect(const QPointF& p, double rotation) {
  const QList<QList<QRectF>> rects = getTableCellSize();
  const QSizeF size = TableTool::getTableSize(cellGrid, 0, false).size();
  const QPointF q = convertRotatedPosition(p, size.width(), size.height(), rotation);
  // The probe's four corners must lie inside: left and top edges belong to
  // an area, its right and bottom edges do not.
  auto inside = [](const QRectF& area, const QPointF& c) {
    return c.x() >= area.left() && c.x() < area.right() && c.y() >= area.top() && c.y() < area.bottom();
  };
  // With an area from 0 to 10, a tap at 8.5 hits it, since 9.5 is still inside, while a tap at 9
  // does not, since 10 is already outside.
  const QPointF corners[] = {q, q + QPointF(1, 0), q + QPointF(0, 1), q + QPointF(1, 1)};
  for (qsizetype i = 0; i < cellGrid.size(); ++i) {
    for (qsizetype j = 0; j < cellGrid[i].size(); ++j) {
      const EZITableModel& c = *cellGrid[i][j];
      // An anchor is tested with the size of its whole merged area. It comes before its other
      // members in this row by row search, so a tap anywhere on the merged area finds the anchor
      // first.
      const bool anchor = tableVmIsAnchor(c);
      const QRectF area =
          anchor ? QRectF(rects[i][j].topLeft(), QSizeF(c.joinModel->width, c.joinModel->height)) : rects[i][j];
      if (!std::all_of(std::begin(corners), std::end(corners), [&](const QPointF& k) { return inside(area, k); }))
        continue;
      tapRow = i;
      tapColumn = j;
      QList<TableCellPos> sel = state_.selectList;
      // In multiple selection a second tap on a cell deselects it; otherwise the tapped cell
      // replaces the whole selection.
      if (state_.multiSelect)
        sel = addUniqueElement(sel, {i, j});
      else
        sel = {{i, j}};
      if (anchor) llog().d(QStringLiteral("点击了格子: row:%1  col:%2   是合并的格子").arg(i).arg(j));
      llog().d(QStringLiteral("tmpSelectList ") + tableVmListText(sel));
      TableRibbonModel next = state_;
      next.selectList = sel;
      updateModel(next);
      return;
    }
  }
}

// Switching off also drops the cell selection; switching on keeps the cells already picked.
void EditTableRibbonViewModel::multiSelect(bool on) {
  TableRibbonModel next = state_;
  next.multiSelect = on;
  if (!on) next.selectList.clear();
  updateModel(next);
}

void EditTableRibbonViewModel::listenProvider(const QList<RibbonTag>& now) {
  auto holdsThis = [this](const QList<RibbonTag>& tags) {
    return std::any_of(tags.begin(), tags.end(), [this](const RibbonTag& t) { return t.ribbonUUID == ribbonUUID; });
  };
  // Acts on the moment this element leaves the board's selection, not on each signal without it,
  // so an already deselected table is not published again and again.
  if (holdsThis(lastTapTags) && !holdsThis(now)) multiSelect(false);
  lastTapTags = now;
}

// ---- sizes ------------------------------------------------------------------------

void EditTableRibbonViewModel::updateCurrentAndLast(double width, double height, double rotation) {
  // Sizes are kept in the table's own unturned axes. A 60 by 20 table shown as 20 by 60 after a
  // quarter turn still counts as 60 by 20, so turning it adds nothing to the cells.
  const bool turned = TableTool::isQuarterTurned(rotation);
  const double tw = turned ? height : width;
  const double th = turned ? width : height;
  // A last size of 0 means none was recorded yet: both values then become the new size and the
  // difference is 0. If 40 was recorded and 46 arrives, last becomes 40 and current 46.
  lastW = lastW == 0 ? tw : currentW;
  lastH = lastH == 0 ? th : currentH;
  currentW = tw;
  currentH = th;
}

// Spreads the change in the element's size evenly over columns and rows: growing from 40 to 46
// with three columns gives each column 2 more. It changes the grid without publishing it.
void EditTableRibbonViewModel::computeNewSize(double width, double height, double rotation) {
  // Guards the divisions below by the number of rows and columns.
  if (cellGrid.isEmpty() || cellGrid.first().isEmpty()) return;
  updateCurrentAndLast(width, height, rotation);
  const double dw = (currentW - lastW) / double(cellGrid.first().size());
  const double dh = (currentH - lastH) / double(cellGrid.size());
  const QList<double> limits = dragMaxAndMinBase(rotation);
  if (element_) element_->combined().updateMinDrag(limits[1], limits[0]);
  updateTableData(dw, dh);
}

QList<double> EditTableRibbonViewModel::dragMaxAndMinBase(double rotation) const {
  return TableTool::dragMaxAndMinBase(cellGrid, rotation);
}

// Merged areas are spanned again after the cells grow, because their sizes follow from their
// members.
void EditTableRibbonViewModel::updateTableData(double dw, double dh) {
  TableTool::addToEveryCell(cellGrid, dw, dh);
  TableTool::spanMergedCells(cellGrid);
}

void EditTableRibbonViewModel::updateBoardWidth(double boardW) {
  const double b = std::max(boardW, 0.4);
  const double dots = b * kBoardDotsPerMM;
  auto reborder = [dots](EZITableModel& c) {
    // The content size must be taken while the cell still has its old border; after borderWidth is
    // changed the old content could no longer be worked out.
    const double cw = TableTool::contentWidth(c), ch = TableTool::contentHeight(c);
    c.borderWidth = dots;
    // A cell carries its left border, and the last column its right one as well. With content 50
    // and border 4 that makes 54, or 58 in the last column. Heights follow the same rule with the
    // last row.
    c.width = cw + dots * (c.isLastColumn ? 2 : 1);
    c.height = ch + dots * (c.isLastRow ? 2 : 1);
  };
  for (const auto& row : cellGrid)
    for (const EZITableCell& c : row) {
      reborder(*c);
      if (c->joinModel) c->joinModel->borderWidth = dots;
    }
  TableTool::spanMergedCells(cellGrid);
  TableRibbonModel next = state_;
  next.boardW = b;
  updateModel(next);
}

void EditTableRibbonViewModel::resizeSelectedCells(int kind, std::optional<double> width,
                                                   std::optional<double> height) {
  // Resizes whole rows and columns through the first selected cell, or the entire table with
  // nothing selected. Other cells of a multiple selection have no influence. Merge positions and
  // content sizes are read from state_.dataArray, so they are as of the last publish, while the
  // new sizes go into the grid and stay unpublished here.
  if (!width && !height) return;
  const TableCellPos first = getFirstSelectRowCol();
  const qint64 r0 = first[0], c0 = first[1];
  const TableRows& stored = state_.dataArray;
  auto storedAt = [&stored](qint64 r, qint64 c) -> const TableDetailRibbonModel* {
    if (r < 0 || r >= stored.size() || c < 0 || c >= stored[r].size()) return nullptr;
    return &stored[r][c];
  };
  const TableDetailRibbonModel* s = storedAt(r0, c0);
  if (!s) return;
  QList<qint64> rows, columns;
  // The smallest member size is sought, starting from an upper bound of 300.
  double mw = 300, mh = 300;
  const bool merged = !s->joinModelPosition.isEmpty();
  if (merged) {
    // Collects each row and column the merged area covers once, since those counts divide a given
    // total below.
    for (const QList<qint64>& p : s->joinModelPosition) {
      const TableDetailRibbonModel* member = p.size() >= 2 ? storedAt(p[0], p[1]) : nullptr;
      if (!member) continue;
      mw = std::min(mw, member->contentW);
      mh = std::min(mh, member->contentH);
      if (!rows.contains(p[0])) rows << p[0];
      if (!columns.contains(p[1])) columns << p[1];
    }
  }
  const bool all = validSelection().isEmpty();
  const double b = state_.boardW;
  if (width) {
    double content = *width;
    if (merged) {
      // For a merged area kind 0 and 1 step each covered column by 0.1 from the narrowest member:
      // 12 becomes 12.1 or 11.9. Other kinds take the width as a total, so 30 over three columns
      // gives 10 each. A cell that is not merged uses the given width whatever the kind.
      content = kind == 0 ? mw + 0.1 : kind == 1 ? mw - 0.1 : *width / double(std::max<qsizetype>(1, columns.size()));
    } else {
      columns << c0;
    }
    // Whole columns change together, so cells stacked in one column keep the same content width;
    // outerSize accounts for the extra border of the last column.
    for (const auto& row : cellGrid)
      for (const EZITableCell& c : row)
        if (all || columns.contains(c->column)) c->width = TableTool::outerSize(content, b, c->isLastColumn);
  }
  if (height) {
    double content = *height;
    if (merged) {
      content = kind == 0 ? mh + 0.1 : kind == 1 ? mh - 0.1 : *height / double(std::max<qsizetype>(1, rows.size()));
    } else {
      rows << r0;
    }
    for (const auto& row : cellGrid)
      for (const EZITableCell& c : row)
        if (all || rows.contains(c->row)) c->height = TableTool::outerSize(content, b, c->isLastRow);
  }
  TableTool::spanMergedCells(cellGrid);
}

// ---- rows and columns ---------------------------------------------------------------

bool EditTableRibbonViewModel::insertRowAtLast() {
  // Returns false, with the grid untouched, when the table is empty or already at kMaxRows.
  if (cellGrid.isEmpty() || cellGrid.size() >= kMaxRows || cellGrid.last().isEmpty()) return false;
  insertRowInLine(cellGrid.size() - 1, cellGrid.last().last());
  return true;
}

void EditTableRibbonViewModel::insertRowInLine(qsizetype i, const EZITableCell& reference) {
  const QList<EZITableCell>& first = cellGrid.first();
  // Read before the old last row gives up its bottom border. With height 58 and border 4 the new
  // last row gets 58 and the old one drops to 54; read later, the new row would lack its bottom
  // border.
  const double h = cellGrid[i].first()->height;
  QList<EZITableCell> added;
  for (qsizetype j = 0; j < first.size(); ++j)
    added << TableTool::blankCell(i + 1, j, first[j]->width, h, reference->borderWidth, true, j == first.size() - 1);
  for (const EZITableCell& c : cellGrid[i]) {
    c->isLastRow = false;
    c->height -= c->borderWidth;
  }
  for (const auto& row : cellGrid)
    for (const EZITableCell& c : row) {
      // A merged area that reached the old last row no longer touches the bottom edge, so its own
      // flag is cleared along with those of its members.
      if (!tableVmIsAnchor(*c)) continue;
      for (const EZITableCell& inRow : cellGrid[i])
        if (tableVmHasMember(*c->joinModel, inRow)) c->joinModel->isLastRow = false;
    }
  cellGrid << added;
  rowCount = cellGrid.size();
  TableTool::spanMergedCells(cellGrid);
}

bool EditTableRibbonViewModel::insertColumnAtLast() {
  if (cellGrid.isEmpty() || cellGrid.last().isEmpty() || cellGrid.first().size() >= kMaxColumns) return false;
  insertColumnInLine(cellGrid.first().size() - 1, cellGrid.last().last());
  return true;
}

void EditTableRibbonViewModel::insertColumnInLine(qsizetype c, const EZITableCell& reference) {
  // Taken before the old last column loses its right border below, as the new last column needs
  // that extra border in its width.
  const double w = cellGrid.first()[c]->width;
  QList<EZITableCell> inColumn;
  for (const auto& row : cellGrid) {
    if (row.isEmpty()) continue;
    row.last()->isLastColumn = false;
    row.last()->width -= row.last()->borderWidth;
    if (c < row.size()) inColumn << row[c];
  }
  for (const auto& row : cellGrid)
    for (const EZITableCell& cell : row) {
      if (!tableVmIsAnchor(*cell)) continue;
      // Merged areas that touched the old right edge have to give up their last-column flag too.
      for (const EZITableCell& member : inColumn)
        if (tableVmHasMember(*cell->joinModel, member)) cell->joinModel->isLastColumn = false;
    }
  const qsizetype last = cellGrid.size() - 1;
  for (qsizetype k = 0; k < cellGrid.size(); ++k) {
    const double h = cellGrid[k].isEmpty() ? 0 : cellGrid[k].first()->height;
    cellGrid[k] << TableTool::blankCell(k, c + 1, w, h, reference->borderWidth, k == last, true);
  }
  columnCount = cellGrid.first().size();
  TableTool::spanMergedCells(cellGrid);
}

// The last remaining row is kept. The order matters: the new last row must have its flag before
// handleJoinCell copies flags from the members, and merged areas are spanned once their member
// lists are right. The selection is not adjusted here; validSelection filters it later.
void EditTableRibbonViewModel::deleteLastRow() {
  if (cellGrid.size() <= 1) return;
  QList<EZITableCell> removed = cellGrid.takeLast();
  for (const EZITableCell& c : removed) c->isDelete = true;
  changeViewBoardWhenDeleteRow();
  handleJoinCell(removed);
  rowCount = cellGrid.size();
  TableTool::spanMergedCells(cellGrid);
}

// Same order as deleteLastRow, taking one cell from the end of each row. The removed list keeps
// those cells alive so that handleJoinCell can recognise them among the merge members.
void EditTableRibbonViewModel::deleteLastColumn() {
  if (cellGrid.isEmpty() || cellGrid.first().size() <= 1) return;
  QList<EZITableCell> removed;
  for (auto& row : cellGrid) {
    if (row.isEmpty()) continue;
    removed << row.takeLast();
    removed.last()->isDelete = true;
  }
  changeViewBoardWhenDeleteColumn();
  handleJoinCell(removed);
  if (!cellGrid.first().isEmpty()) columnCount = cellGrid.first().size();
  TableTool::spanMergedCells(cellGrid);
}

void EditTableRibbonViewModel::changeViewBoardWhenDeleteRow() {
  for (qsizetype i = 0; i < cellGrid.size(); ++i) {
    const bool last = i == cellGrid.size() - 1;
    for (const EZITableCell& c : cellGrid[i]) {
      // Height changes just where the flag does, so running this twice adds no second border. With
      // border 4, a row of 54 that becomes the last one grows to 58.
      if (last && !c->isLastRow) {
        c->isLastRow = true;
        c->height += c->borderWidth;
      } else if (!last && c->isLastRow) {
        c->isLastRow = false;
        c->height -= c->borderWidth;
      }
    }
  }
}

// The column counterpart of the row method, using the right border and the width; each row's own
// length decides which cell is last.
void EditTableRibbonViewModel::changeViewBoardWhenDeleteColumn() {
  for (const auto& row : cellGrid)
    for (qsizetype j = 0; j < row.size(); ++j) {
      const EZITableCell& c = row[j];
      const bool last = j == row.size() - 1;
      if (last && !c->isLastColumn) {
        c->isLastColumn = true;
        c->width += c->borderWidth;
      } else if (!last && c->isLastColumn) {
        c->isLastColumn = false;
        c->width -= c->borderWidth;
      }
    }
}

void EditTableRibbonViewModel::handleJoinCell(const QList<EZITableCell>& removed) {
  for (const auto& row : cellGrid)
    for (const EZITableCell& anchor : row) {
      if (!tableVmIsAnchor(*anchor) || anchor->joinModel->joinCells.isEmpty()) continue;
      EZITableModel& merged = *anchor->joinModel;
      // Drops expired members as well as removed ones, so the locks on the first and last member
      // below cannot be null.
      merged.joinCells.removeIf([&](const std::weak_ptr<EZITableModel>& w) {
        const EZITableCell member = w.lock();
        return !member || removed.contains(member);
      });
      // A merge needs two cells. An area two rows high and one column wide that loses a row is
      // dissolved, while one of two by two keeps two members and stays merged.
      if (merged.joinCells.size() < 2) {
        for (const auto& w : merged.joinCells)
          if (const EZITableCell member = w.lock()) member->isJoined = false;
        anchor->isJoined = false;
        anchor->joinModel.reset();
        continue;
      }
      // Members are listed row by row, so the first is the top-left corner, which gives the
      // position, and the last is the bottom-right corner, which gives the edge flags.
      const EZITableCell first = merged.joinCells.first().lock();
      const EZITableCell last = merged.joinCells.last().lock();
      merged.row = first->row;
      merged.column = first->column;
      merged.isLastRow = last->isLastRow;
      merged.isLastColumn = last->isLastColumn;
    }
}

QList<TableCellPos> EditTableRibbonViewModel::calculateIncludedPoints(const QList<TableCellPos>& all,
                                                                      const QList<TableCellPos>& selected) {
  if (all.isEmpty() || selected.isEmpty()) return {};
  // Finds the rectangle around the selected positions: (0, 2) and (2, 1) span rows 0 to 2 and
  // columns 1 to 2, six cells in all. The result keeps the order of the full list, so with a list
  // made row by row the first entry is the top-left cell.
  qint64 r0 = selected.first()[0], r1 = r0, c0 = selected.first()[1], c1 = c0;
  for (const TableCellPos& p : selected) {
    r0 = std::min(r0, p[0]);
    r1 = std::max(r1, p[0]);
    c0 = std::min(c0, p[1]);
    c1 = std::max(c1, p[1]);
  }
  QList<TableCellPos> inside;
  for (const TableCellPos& p : all)
    if (p[0] >= r0 && p[0] <= r1 && p[1] >= c0 && p[1] <= c1) inside << p;
  return inside;
}

void EditTableRibbonViewModel::mergeCell() {
  // Grows while the loop walks a separate copy of the selection. It takes in the members of merges
  // already selected, so that the new rectangle covers those areas whole.
  QList<TableCellPos> work = validSelection();
  for (const TableCellPos& p : validSelection()) {
    const EZITableCell cell = cellAt(p[0], p[1]);
    if (!tableVmIsAnchor(*cell)) continue;
    const EZITableCell merged = cell->joinModel;
    for (const auto& w : merged->joinCells)
      if (const EZITableCell member = w.lock())
        if (const auto at = positionOf(member.get())) work << *at;
    // The text of a merged area lives in its joinModel, so it is moved back to the anchor before
    // that model is released.
    cell->text = merged->text;
    cell->textItem = merged->textItem;
    cell->isJoined = false;
    cell->joinModel.reset();
  }
  QList<TableCellPos> all;
  for (qsizetype i = 0; i < cellGrid.size(); ++i)
    for (qsizetype j = 0; j < cellGrid[i].size(); ++j) all << TableCellPos{i, j};
  const QList<TableCellPos> area = calculateIncludedPoints(all, work);
  if (area.isEmpty()) return;

  const EZITableCell anchor = cellAt(area.first()[0], area.first()[1]);
  QList<EZITableCell> members;
  for (const TableCellPos& p : area) {
    const EZITableCell c = cellAt(p[0], p[1]);
    c->isJoined = true;
    members << c;
  }
  auto merged = std::make_shared<EZITableModel>();
  const EZITableCell& last = members.last();
  merged->row = anchor->row;
  merged->column = anchor->column;
  merged->isLastRow = last->isLastRow;
  merged->isLastColumn = last->isLastColumn;
  merged->borderWidth = last->borderWidth;
  merged->lineColor = Qt::black;
  merged->antiWhite = anchor->antiWhite;
  // The rectangle can begin at the anchor of a merge that was not itself selected; its joinModel
  // is then still there and holds the text to keep. Text of the other cells is not joined to it.
  const EZITableModel& source = anchor->joinModel ? *anchor->joinModel : *anchor;
  merged->text = source.text;
  merged->textItem = source.textItem;
  // Stored as weak pointers: the anchor owns the merged model and is itself a member, so strong
  // ones would form a cycle and never be freed.
  for (const EZITableCell& c : members) merged->joinCells << c;
  anchor->joinModel = merged;
  TableTool::spanMergedCells(cellGrid);
  llog().d(QStringLiteral("model  ") + tableVmPairText(area.first()));
  llog().d(QStringLiteral("subList  ") + tableVmListText(area));
  TableRibbonModel next = state_;
  // Leaves just the anchor selected, which is the state splitCell requires.
  next.selectList = {area.first()};
  updateModel(next);
}

void EditTableRibbonViewModel::splitCell() {
  const QList<TableCellPos> sel = validSelection();
  llog().d(QStringLiteral("first  %1").arg(sel.size()));
  if (sel.size() != 1) return;
  const EZITableCell anchor = cellAt(sel.first()[0], sel.first()[1]);
  // Works on exactly one selected anchor; a plain cell, or several cells, leave the table
  // unchanged.
  if (!tableVmIsAnchor(*anchor)) return;
  const EZITableCell merged = anchor->joinModel;
  for (const auto& w : merged->joinCells)
    if (const EZITableCell member = w.lock()) {
      // Clears the anchor's text too, as it is one of the members, so the merged text has to be
      // put back after this loop.
      member->isJoined = false;
      member->text.clear();
    }
  anchor->isJoined = false;
  anchor->text = merged->text;
  anchor->textItem = merged->textItem;
  anchor->joinModel.reset();
  for (qsizetype i = 0; i < cellGrid.size(); ++i)
    for (qsizetype j = 0; j < cellGrid[i].size(); ++j) {
      // Sets the edge flags from each cell's place in the grid; widths and heights are not
      // touched.
      cellGrid[i][j]->isLastRow = i == cellGrid.size() - 1;
      cellGrid[i][j]->isLastColumn = j == cellGrid[i].size() - 1;
    }
  TableRibbonModel next = state_;
  next.selectList.clear();
  updateModel(next);
}

// ---- text ---------------------------------------------------------------------------

EZITableCell EditTableRibbonViewModel::getSelectTextModel(bool needJoinModel) const {
  const TableCellPos p = getFirstSelectRowCol();
  const EZITableCell cell = cellAt(p[0], p[1]);
  if (!cell) return nullptr;
  // The text of a merged area is edited in its joinModel; callers that need the grid cell itself
  // pass false.
  if (needJoinModel && tableVmIsAnchor(*cell)) return cell->joinModel;
  return cell;
}

// The cells a style change reaches: every cell with nothing selected, the
// selection's text cell with one selected, the listed cells with more.
QList<EZITableCell> EditTableRibbonViewModel::styleTargets(bool forAntiWhite) const {
  const QList<TableCellPos> sel = validSelection();
  QList<EZITableCell> targets;
  if (sel.size() == 1) {
    // For the inverted colour the grid cell is returned instead of the joinModel, because
    // updateAntiWhite reaches the merged model and its members from the anchor.
    if (EZITableCell c = getSelectTextModel(!forAntiWhite)) targets << c;
    return targets;
  }
  for (qsizetype i = 0; i < cellGrid.size(); ++i)
    for (qsizetype j = 0; j < cellGrid[i].size(); ++j)
      if (sel.isEmpty() || sel.contains(TableCellPos{i, j})) targets << cellGrid[i][j];
  return targets;
}

void EditTableRibbonViewModel::updateTableTextStyle(const TextStyleChange& change) {
  // A missing alignment stays missing instead of being converted into some enum value.
  const std::optional<TextAlignmentType> alignment =
      change.textAlignment ? std::optional(fromValue<TextAlignmentType>(*change.textAlignment)) : std::nullopt;
  const bool single = validSelection().size() == 1;
  for (const EZITableCell& c : styleTargets(false)) {
    c->textItem = c->textItem.copyWith({.alignment = alignment,
                                        .bold = change.isBold,
                                        .lineSpacing = change.lineSpacing,
                                        .obliqueness = change.isItalic,
                                        .strikethrough = change.isStrikethrough,
                                        .underline = change.isUnderLine,
                                        .wordSpacing = change.wordSpacing});
    // With one cell selected the target is already the merged model. Otherwise the targets are
    // grid cells, and an anchor has to pass its style on to the model that holds the merged text.
    if (!single && tableVmIsAnchor(*c)) c->joinModel->textItem = c->textItem;
  }
  publish();
}

void EditTableRibbonViewModel::updateFont(const QString& fontName) {
  const bool single = validSelection().size() == 1;
  for (const EZITableCell& c : styleTargets(false)) {
    c->textItem = c->textItem.copyWith({.fontName = fontName});
    if (!single && tableVmIsAnchor(*c)) c->joinModel->textItem = c->textItem;
  }
  publish();
}

void EditTableRibbonViewModel::updateFontSize(double fontSize) {
  const bool single = validSelection().size() == 1;
  for (const EZITableCell& c : styleTargets(false)) {
    c->textItem = c->textItem.copyWith({.fontSize = fontSize});
    if (!single && tableVmIsAnchor(*c)) c->joinModel->textItem = c->textItem;
  }
  publish();
}

void EditTableRibbonViewModel::updateAntiWhite(bool on) {
  // The setting is kept on the cell, its text item, the merged model and the members. Setting them
  // together means that cells released by a later split still agree with each other.
  for (const EZITableCell& c : styleTargets(true)) {
    c->antiWhite = on;
    c->textItem.antiWhite = on;
    if (!tableVmIsAnchor(*c)) continue;
    c->joinModel->antiWhite = on;
    c->joinModel->textItem = c->textItem;
    for (const auto& w : c->joinModel->joinCells)
      if (const EZITableCell member = w.lock()) member->antiWhite = on;
  }
  publish();
}

// Without updateState the text goes into the grid alone: jsonModel already sees it, but the
// element's content and listeners do not until a publish.
void EditTableRibbonViewModel::updateContent(const QString& text, bool updateState) {
  if (EZITableCell c = getSelectTextModel()) c->text = text;
  if (updateState) publish();
}

// ---- the document's view model ------------------------------------------------------

std::shared_ptr<EditTableRibbonViewModel> tableViewModel(DocumentScope& scope, const RibbonElementPtr& element) {
  if (!element) return nullptr;
  const TableRibbonModel* model = tableModelOf(*element->content());
  if (!model) return nullptr;
  // Copied by value so that the factory below does not depend on a pointer into content the
  // element may replace.
  const TableRibbonModel first = *model;
  EditTapRibbonViewModel* selection = scope.selection();
  const QString local = scope.localUUID();
  // An element made again under the same id (undo of a deletion) gets a
  // view model of its own.
  const QString key = QStringLiteral("editTableRibbonViewModelProvider:%1:%2:%3")
                          .arg(local, element->ribbonUUID())
                          .arg(quintptr(element.get()));
  return scope.keep<EditTableRibbonViewModel>(key, [first, local, element, selection] {
    return std::make_shared<EditTableRibbonViewModel>(first, local, element->ribbonUUID(), element, selection);
  });
}
