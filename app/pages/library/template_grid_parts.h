#pragma once
// What every template grid of the library shares: the cell layout and the
// empty box, the divider over a grid, the left-click hook and the deferral
// of an action until the click is handled, and the cell of a template kept
// by the service. Knows no list and no menu: those come in as callbacks.
#include "app/controls/paged_grid.h"
#include "app/model/template_model.h"
#include "app/pages/library/template_cell.h"

#include <QWidget>
#include <functional>

// Calls `onTap` for a left click released on the widget.
void onLeftClick(QWidget* widget, std::function<void()> onTap);
// Runs f once the event being handled is done: an action that rebuilds the
// grid must not delete the cell (or its menu) while it still handles a click.
void afterThisEvent(std::function<void()> f);

// The options every template grid shares: the cell layout and the empty box.
PagedGridOptions templateGridOptions();
QWidget* templateDivider(QWidget* parent);

// A cell of a template kept by the service: preview by address, `menu` run
// after the click with the tapped entry, a left click opens it by id.
using NetCellMenu = std::function<void(TemplateCellMenuType, const TemplateModel&)>;
using NetCellOpen = std::function<void(qint64)>;
TemplateCell* netTemplateCell(const TemplateModel& t, QWidget* host, QList<TemplateCellMenuType> entries,
                              NetCellMenu menu, NetCellOpen open);
