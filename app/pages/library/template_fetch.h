#pragma once
// One template from the network by id, as the library takes it in: without
// this computer's fields, so nothing from outside picks what a save writes;
// and the checks whether a template behind a key still exists.
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

class LibraryServices;

// A template that arrived from the network (by id, a page, a share code)
// carries none of this computer's fields: no local id, folder, share id or
// print-history fields.
TemplateModel withoutLocalFields(const TemplateModel& model);

// One template from the network by id (the system templates' path, or the
// user's), without any of this computer's fields; none when the service
// gives nothing or the reply does not read.
QCoro::Task<std::optional<TemplateModel>> fetchNetworkTemplate(LibraryServices& services, qint64 id, bool isSystem);

// A folder name asks the template box only; else the network by id.
QCoro::Task<bool> checkTemplateExist(LibraryServices& services, bool isSystem, QString localDirectoryName, qint64 id);
QCoro::Task<bool> cloudTemplateExist(LibraryServices& services, qint64 id);
QCoro::Task<bool> netTemplateExist(LibraryServices& services, qint64 id);
