#pragma once
// Tables for the table tests: a grid of cells with texts, merges, a table
// element on a real document, and readers of what the element saves.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/elements/table/table_kind.h"
#include "app/pages/edit/elements/table/table_view_model.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "edit_state/edit_state_fixture.h"

#include <QTest>

Q_DECLARE_METATYPE(TableRibbonModel)

namespace tabletest {

// rows x columns cells of 15 x 5 mm, each holding its position as "r,c".
inline TableRibbonModel gridTable(int rows, int columns) {
  TableRibbonModel t = makeTableModel();
  t.dataArray.clear();
  for (int r = 0; r < rows; ++r) {
    QList<TableDetailRibbonModel> line;
    for (int c = 0; c < columns; ++c) {
      TableDetailRibbonModel cell;
      cell.content = QStringLiteral("%1,%2").arg(r).arg(c);
      line << cell;
    }
    t.dataArray << line;
  }
  return t;
}

// The table with its cells [r0..r1] x [c0..c1] stored as one merged area
// showing `text`.
inline TableRibbonModel withMerge(TableRibbonModel t, int r0, int c0, int r1, int c1, const QString& text) {
  QList<QList<qint64>> members;
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) members << QList<qint64>{r, c};
  TableDetailRibbonModel shown;
  shown.content = text;
  TableDetailRibbonModel& anchor = t.dataArray[r0][c0];
  anchor = anchor.copyWith({.mergeText = rec::box(shown), .joinModelPosition = members});
  return t;
}

inline std::unique_ptr<EditTableRibbonViewModel> bareViewModel(const TableRibbonModel& t) {
  return std::make_unique<EditTableRibbonViewModel>(t, QStringLiteral("label"), t.ribbonUUID);
}

inline EditRibbonBaseModel tableWrapper(const TableRibbonModel& t) {
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(t);
  w.position = 0;
  return w;
}

// The table as its element saves it.
inline TableRibbonModel savedTable(const RibbonElementPtr& e) {
  return tableRibbonModelFromJson(e->getRibbonModel().data);
}

// A document holding one table element.
struct TableBoard {
  explicit TableBoard(const TableRibbonModel& t, double labelW = 80, double labelH = 60)
      : doc(estest::labelTemplate({tableWrapper(t)}, labelW, labelH)) {
    element = doc.allRibbon()->state().front();
    vm = tableViewModel(doc, element);
  }
  DocumentScope doc;
  RibbonElementPtr element;
  std::shared_ptr<EditTableRibbonViewModel> vm;
  const EditRibbonLocationModel& geometry() const { return element->location().state(); }
};

inline QList<double> columnWidths(const EZITableGrid& grid) {
  QList<double> w;
  if (!grid.isEmpty())
    for (const EZITableCell& c : grid.first()) w << c->width;
  return w;
}

inline QList<double> rowHeights(const EZITableGrid& grid) {
  QList<double> h;
  for (const auto& row : grid) h << (row.isEmpty() ? 0 : row.first()->height);
  return h;
}

inline bool near(double a, double b, double eps = 1e-6) { return std::abs(a - b) < eps; }

inline bool nearAll(const QList<double>& a, const QList<double>& b, double eps = 1e-6) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (!near(a[i], b[i], eps)) return false;
  return true;
}

}  // namespace tabletest
