#pragma once
// The grids of the library panel's tabs: the local templates (the filtered
// local list, the empty box, a click opens) and, over the paged cloud list,
// the signed-in user's cloud templates; each cell with its grid's menu.
#include "app/controls/paged_grid.h"
#include "app/model/template_model.h"
#include "app/pages/library/template_cell.h"

#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

class TemplateLibraryScope;

// Calls `onTap` for a left click released on the widget.
void onLeftClick(QWidget* widget, std::function<void()> onTap);
// Runs f once the event being handled is done: an action that rebuilds the
// grid must not delete the cell (or its menu) while it still handles a click.
void afterThisEvent(std::function<void()> f);

// A cell of a template kept by the service: preview by address, `menu` run
// after the click with the tapped entry, a left click opens it by id.
using NetCellMenu = QCoro::Task<void> (*)(TemplateLibraryScope&, TemplateCellMenuType, TemplateModel);
using NetCellOpen = QCoro::Task<bool> (*)(TemplateLibraryScope&, qint64);
TemplateCell* netTemplateCell(TemplateLibraryScope& ref, const TemplateModel& t, QWidget* host,
                              QList<TemplateCellMenuType> entries, NetCellMenu menu, NetCellOpen open);

class LocalTemplateListWidget : public QWidget {
  Q_OBJECT
 public:
  LocalTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
  PagedGrid* grid() const { return grid_; }
  // The cell of the index-th shown template (null when not built).
  TemplateCell* cell(int index) const;

 private:
  TemplateLibraryScope& ref_;
  PagingController<TemplateModel>* pages_;
  PagedGrid* grid_;
};

// The cloud tab: the cloud list's pages; a click opens the template by id.
class CloudTemplateListWidget : public QWidget {
  Q_OBJECT
 public:
  CloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
  PagedGrid* grid() const { return grid_; }

 private:
  TemplateLibraryScope& ref_;
  PagedGrid* grid_;
};

// The options every template grid shares: the cell layout and the empty box.
PagedGridOptions templateGridOptions();
QWidget* templateDivider(QWidget* parent);

CloudTemplateListWidget* cloudTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
LocalTemplateListWidget* localTemplateListWidget(TemplateLibraryScope& ref, double width, QWidget* parent = nullptr);
