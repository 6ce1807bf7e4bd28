#pragma once
// The table editor's mutable cell: sizes in printer dots with the border
// lines the cell draws, its style in a TextStickerItem, merged regions as
// links between cells. Cells have identity, not value equality: a grid
// holds them by shared pointer and every search compares objects.
#include "app/model/ribbons/table_ribbon_model.h"
#include "app/model/table/text_sticker_item.h"

#include <QColor>
#include <memory>

class EZITableModel;
using EZITableCell = std::shared_ptr<EZITableModel>;
using EZITableGrid = QList<QList<EZITableCell>>;

class EZITableModel {
 public:
  EZITableModel() = default;
  EZITableModel(const EZITableModel&) = delete;
  EZITableModel& operator=(const EZITableModel&) = delete;

  qint64 row = 0;
  qint64 column = 0;
  double width = 70.0;   // dots, border lines included
  double height = 50.0;  // dots, border lines included
  QString text;
  bool isLastRow = true;     // also draws the bottom line
  bool isLastColumn = true;  // also draws the right line
  double borderWidth = 4.0;  // dots
  bool isJoined = false;
  bool isDelete = false;  // dropped by a row or column deletion
  bool antiWhite = false;
  QColor lineColor = Qt::black;
  TextStickerItem textItem{false, 3.0};
  // On a region's anchor: the region's master cell, which is not in the grid.
  EZITableCell joinModel;
  // On a master: the region's cells. They belong to the grid, so the master
  // only watches them (a cell dropped from the grid drops out of its region).
  QList<std::weak_ptr<EZITableModel>> joinCells;

  // Inner size in millimetres: without the border lines the cell draws, at
  // the integer 8 dots per millimetre.
  [[nodiscard]] double getWidthMM() const;
  [[nodiscard]] double getHeightMM() const;

  // The cell's stored form; an anchor also carries its region.
  [[nodiscard]] TableDetailRibbonModel transformToRibbonModel(const EZITableGrid& grid) const;
};

// A new editing cell from a stored one: text and style; position, sizes and
// merge links stay at their initial values for the editor to set. Throws the
// TextAlignmentType error for an alignment that is not 0, 1 or 2.
EZITableCell toTableModel(const TableDetailRibbonModel& stored);
