#pragma once
// What the library knows across its three sources (the local list, the
// loaded cloud pages, the loaded system pages): all templates, all names
// (search suggestions) and all label sizes (the size filter's choices).
// Each is worked out afresh whenever it is asked for.
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QStringList>

class TemplateLibraryScope;

QCoro::Task<QList<TemplateModel>> getAllTemplateProvider(TemplateLibraryScope& ref);
QCoro::Task<QStringList> getAllTemplateNameProvider(TemplateLibraryScope& ref);
// Signed in: the personal size categories first; then the system ones;
// then every local template's size. Each size once, first place kept.
QCoro::Task<QStringList> getAllTemplateSizeProvider(TemplateLibraryScope& ref);
