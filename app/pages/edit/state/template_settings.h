#pragma once
// The setters through which the editor changes the label itself (turn,
// size, printer model, background), the size of a turned label, and the
// copy of a template into the local template store. None records an undo
// step or marks the document changed; their callers do.
#include "app/model/template_model.h"
#include "app/pages/edit/state/edit_template_view_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QSizeF>

struct TemplateStorage;

namespace EditTemplateSettings {
// A quarter turn: 0 after 270, width and height exchanged.
void updateRotation(EditTemplateViewModel& vm);
void updatePrintRotation(EditTemplateViewModel& vm, qint64 rotation);
void updateLabelSize(EditTemplateViewModel& vm, double width, double height);
void updateDevice(EditTemplateViewModel& vm, const QString& device);
void updateBgColorImgStr(EditTemplateViewModel& vm, const QString& bgColorImgStr);
QString getLocalUUID(const EditTemplateViewModel& vm);
}  // namespace EditTemplateSettings

namespace EditTemplateTool {
// [width, height, quarter turns] for a rotation; other rotations count as 0.
QList<double> getRotationSize(const QSizeF& size, double rotation);
}  // namespace EditTemplateTool

// The copy of the source under a new name: id 0, version 6, a fresh
// localUUID and folder, stored in the template box; the source's folder is
// copied file by file. Everything it needs is taken at the call, so the view
// model may be dropped at once; while it lives its state becomes the copy.
// Returns the stored copy; a copy that fails leaves neither its folder nor
// its record.
QCoro::Task<TemplateSaveResult<TemplateModel>> copyTemplateToDB(EditTemplateViewModel& vm, QString name);
// The copy's record as it is stored (for a given moment and folder).
TemplateModel templateCopyRecord(const TemplateModel& source, const QString& name, const QString& newFolder,
                                 const QDateTime& now);
