#pragma once
// The right-click menus of the local and cloud template grids and what each
// entry does. No entry asks for a confirmation.
#include "app/model/template_model.h"
#include "app/pages/library/template_cell.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QString>
#include <functional>

class TemplateLibraryScope;

// edit, print, share, upload, uploadMulti, makeSystem (designers only),
// rename, copy, delete.
QList<TemplateCellMenuType> localMenuEntries(bool designer);
// downAsLocal, edit, share, rename, delete.
QList<TemplateCellMenuType> cloudMenuEntries();
// The system templates' cards: downAsLocal, edit, share.
QList<TemplateCellMenuType> systemMenuEntries();

QCoro::Task<void> onLocalMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model);
QCoro::Task<void> onCloudMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model);
QCoro::Task<void> onSystemMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model);

// The name dialog of rename and copy: shows the template's name under the
// title key and runs onConfirm with the typed name; the dialog closes when
// onConfirm gives true. The shared name dialog unless another is set.
using TemplateNameDialog =
    std::function<void(const TemplateModel& model, const QString& titleKey, std::function<QCoro::Task<bool>(QString)>)>;
void setTemplateNameDialog(TemplateNameDialog dialog);

// Opens the print panel for a template: the bound spreadsheet read first
// (a missing or unreadable one closes the loading box and says so).
QCoro::Task<void> printTemplateFromList(TemplateLibraryScope& ref, TemplateModel model, bool saveHistory);
