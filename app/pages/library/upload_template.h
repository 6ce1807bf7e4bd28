#pragma once
// Copies one local template to the cloud: its preview, pictures, background
// and spreadsheet go to object storage first, and the record sent carries
// their storage addresses in place of the local paths. The local record and
// folder are never changed.
//
// Local files are read only where drawing reads them (the template's own
// folder, the cache, the picture history); any other path counts as
// missing, so a crafted template cannot send a file from elsewhere.
#include "app/model/template_model.h"
#include "app/model/upload_template_model.h"
#include "app/net/storage_credentials.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <functional>
#include <optional>

class LibraryServices;
class QWidget;

// The title row of the batch dialog (and of the bind-data dialog).
double titleH();

// canUpload, or noimage with the template's name when the preview or a
// local picture is missing.
QCoro::Task<UploadTemplateModel> checkTemplateFileExist(LibraryServices& services, TemplateModel model);

// success, failed or noimage (never canUpload). makeSystem sends a system
// template (the caller has put language and templateType into the model).
// Any refused or failed step ends it failed: nothing with an empty address
// is ever sent.
QCoro::Task<UploadTemplateModel> uploadTemplateToCloud(LibraryServices& services, TemplateModel model, bool makeSystem);

// The readable path of a template's local file reference, or none (see the
// top of this file). A relative reference names a file of its folder.
std::optional<QString> templateLocalFile(LibraryServices& services, const TemplateModel& model,
                                         const QString& reference);
// The template's preview.png when it is there.
std::optional<QString> templatePreviewFile(LibraryServices& services, const TemplateModel& model);

// One file to object storage: its address, or none when the file is gone,
// the store refused it or the transfer failed.
QCoro::Task<std::optional<QString>> storeTemplateFile(QString path, StorageCredentials credentials);
QString newDeviceId();

// The missing-files dialog: Cancel, Edit (runs onEdit) and Delete (runs
// onDelete), each closing it first. Returns the dialog's content.
QWidget* showUploadFileFailedDialog(std::function<void()> onDelete, std::function<void()> onEdit, const QString& name,
                                    const UploadTemplateModel& result);

// The upload queue's tasks run uploadTemplateToCloud over these services
// (none: every task fails).
void installTemplateUploader(LibraryServices* services);
// The queue's uploads that did not succeed since the last reset, so a batch
// with a failure is not reported as a success.
int queuedUploadFailures();
void resetQueuedUploadFailures();
