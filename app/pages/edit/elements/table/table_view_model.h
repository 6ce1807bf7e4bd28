#pragma once
// The view model of one table element: its stored model as the state and,
// beside it, the working cell grid in board dots that every table operation
// edits in place. The grid reaches the state (and through it the element,
// the board, undo and saving) only when an operation publishes it
// (updateStateDataArray). None of the operations records an undo step; the
// callers do.
//
// Positions that name no cell of the grid (a selection or a tapped cell
// left behind by a row or column deletion) are dropped before use: they
// never index the grid.
#include "app/model/ribbons/table_ribbon_model.h"
#include "app/model/table/table_tool.h"
#include "app/pages/edit/state/edit_ribbon_element.h"
#include "app/pages/edit/state/element_state.h"

#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <optional>

class DocumentScope;

using TableCellPos = QList<qint64>;  // [row, column]

class EditTableRibbonViewModel : public QObject {
  Q_OBJECT
 public:
  static constexpr qint64 kMaxRows = 20;
  static constexpr qint64 kMaxColumns = 20;

  // A view model of its own state; with an element it also hands every new
  // state to it and follows its geometry, its undo steps and the document
  // selection.
  EditTableRibbonViewModel(const TableRibbonModel& m, QString localUUID, QString ribbonUUID,
                           RibbonElementPtr element = nullptr, EditTapRibbonViewModel* selection = nullptr,
                           QObject* parent = nullptr);
  ~EditTableRibbonViewModel() override;

  const TableRibbonModel m;
  const QString localUUID;
  const QString ribbonUUID;
  qint64 rowCount = 3;
  qint64 columnCount = 2;
  EZITableGrid cellGrid;
  double currentW = 0, currentH = 0, lastW = 0, lastH = 0;
  qint64 tapRow = 0, tapColumn = 0;
  QList<RibbonTag> lastTapTags;

  const RibbonElementPtr& element() const { return element_; }

  // ---- state and geometry
  TableRibbonModel build(const TableRibbonModel& model);
  TableRibbonModel getLastState() const { return state_; }
  void updateModel(const TableRibbonModel& model, bool reparseCells = false);
  void updateStateDataArray();
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const;
  void updateSelect(const QPointF& p, double rotation);
  void multiSelect(bool on);
  void updateCurrentAndLast(double width, double height, double rotation);
  void computeNewSize(double width, double height, double rotation);
  QList<double> dragMaxAndMinBase(double rotation) const;
  void updateTableData(double dw, double dh);
  void updateBoardWidth(double boardW);
  void resizeSelectedCells(int kind, std::optional<double> width, std::optional<double> height);
  TableCellPos getFirstSelectRowCol() const;
  QRectF getTableSize(double rotation) const { return TableTool::getTableSize(cellGrid, rotation); }
  QList<QList<QRectF>> getTableCellSize() const { return TableTool::getTableCellSize(cellGrid); }
  static QList<TableCellPos> addUniqueElement(QList<TableCellPos> list, const TableCellPos& pair);
  static QPointF convertRotatedPosition(const QPointF& p, double width, double height, double rotation);
  // The document selection changed: leaving it ends the cell selection.
  void listenProvider(const QList<RibbonTag>& now);

  // ---- rows, columns, merging
  bool insertRowAtLast();
  void insertRowInLine(qsizetype row, const EZITableCell& reference);
  void deleteLastRow();
  bool insertColumnAtLast();
  void insertColumnInLine(qsizetype column, const EZITableCell& reference);
  void deleteLastColumn();
  void changeViewBoardWhenDeleteRow();
  void changeViewBoardWhenDeleteColumn();
  void handleJoinCell(const QList<EZITableCell>& removed);
  void mergeCell();
  void splitCell();
  static QList<TableCellPos> calculateIncludedPoints(const QList<TableCellPos>& all,
                                                     const QList<TableCellPos>& selected);

  // ---- cell text and style
  struct TextStyleChange {
    std::optional<bool> isBold = {};
    std::optional<bool> isItalic = {};
    std::optional<bool> isUnderLine = {};
    std::optional<bool> isStrikethrough = {};
    std::optional<qint64> textAlignment = {};
    std::optional<double> wordSpacing = {};
    std::optional<double> lineSpacing = {};
  };
  void updateTableTextStyle(const TextStyleChange& change);
  void updateFont(const QString& fontName);
  void updateFontSize(double fontSize);
  void updateAntiWhite(bool on);
  void updateContent(const QString& text, bool updateState = true);
  EZITableCell getSelectTextModel(bool needJoinModel = true) const;

  // The selection with every position outside the grid dropped.
  QList<TableCellPos> validSelection() const;
  // The grid cell at a position, or null outside the grid.
  EZITableCell cellAt(qint64 row, qint64 column) const;
  // While set, geometry changes keep the cells (the element is being sized
  // to its grid).
  void setSkipCellRescale(bool on) { skipCellRescale_ = on; }

 signals:
  void changed();

 private:
  void publish();
  void followGeometry();
  void takeOutsideContent(const TableRibbonModel& model);
  QList<EZITableCell> styleTargets(bool forAntiWhite) const;
  std::optional<TableCellPos> positionOf(const EZITableModel* cell) const;

  TableRibbonModel state_;
  RibbonElementPtr element_;
  QPointer<EditTapRibbonViewModel> selection_;
  RibbonContentPtr pushed_;
  bool skipCellRescale_ = false;
  double seenW_ = -1, seenH_ = -1, seenRotation_ = 0;
  QList<QMetaObject::Connection> connections_;
};

// The table view model of an element of a document: made on first use,
// kept while the document is open; null for an element of another kind.
std::shared_ptr<EditTableRibbonViewModel> tableViewModel(DocumentScope& scope, const RibbonElementPtr& element);
