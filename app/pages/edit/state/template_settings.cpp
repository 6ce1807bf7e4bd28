/*
 * Changes a label's own properties and stores copies of templates. Each setter takes the view
 * model's last state by value, alters it and hands the whole model back through updateModel, so
 * fields it does not touch keep their last values. Copying is a coroutine: it builds the new
 * record, fills a new folder, writes the record, and only then switches a still living view model
 * over to the copy.
 */
#include "app/pages/edit/state/template_settings.h"

#include "app/core/file_tool.h"
#include "app/core/file_tool_ex.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>

namespace EditTemplateSettings {

// Turns by 90 and wraps at 360: a 40 by 30 label at 270 becomes 30 by 40 at 0.
void updateRotation(EditTemplateViewModel& vm) {
  TemplateModel t = vm.getLastState();
  const qint64 next = t.rotation + 90;
  t.rotation = next < 360 ? next : 0;
  std::swap(t.width, t.height);
  vm.updateModel(t);
}

// Unlike updateRotation, this leaves width and height as they are and stores the rotation
// unchecked.
void updatePrintRotation(EditTemplateViewModel& vm, qint64 rotation) {
  TemplateModel t = vm.getLastState();
  t.rotation = rotation;
  vm.updateModel(t);
}

void updateLabelSize(EditTemplateViewModel& vm, double width, double height) {
  TemplateModel t = vm.getLastState();
  t.width = width;
  t.height = height;
  vm.updateModel(t);
}

void updateDevice(EditTemplateViewModel& vm, const QString& device) {
  TemplateModel t = vm.getLastState();
  t.device = device;
  vm.updateModel(t);
}

void updateBgColorImgStr(EditTemplateViewModel& vm, const QString& bgColorImgStr) {
  TemplateModel t = vm.getLastState();
  t.bgColorImgStr = bgColorImgStr;
  vm.updateModel(t);
}

QString getLocalUUID(const EditTemplateViewModel& vm) { return vm.state().localUUID; }

}  // namespace EditTemplateSettings

// The comparisons are exact, so 450 or -90 gets the unturned size and 0 turns. A 40 by 30 size at
// 90 gives 30, 40, 1.
QList<double> EditTemplateTool::getRotationSize(const QSizeF& size, double rotation) {
  if (rotation == 90) return {size.height(), size.width(), 1};
  if (rotation == 180) return {size.width(), size.height(), 2};
  if (rotation == 270) return {size.height(), size.width(), 3};
  return {size.width(), size.height(), 0};
}

// Fields not reset here carry over from the source, including any file names that still refer to
// its folder; copyTemplateToDB adjusts those afterwards with followTemplateFolder.
TemplateModel templateCopyRecord(const TemplateModel& source, const QString& name, const QString& newFolder,
                                 const QDateTime& now) {
  TemplateModel copy = source;
  copy.id = 0;
  copy.name = name;
  copy.version = 6;
  copy.updateTime = now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
  copy.updateTimeStamp = now.toMSecsSinceEpoch();
  copy.localUUID = uuidV4();
  copy.localDirectoryName = newFolder;
  copy.localStorageType = 0;
  copy.localTemplateID = std::nullopt;
  return copy;
}

// The vm reference is used only before the first co_await, since the view model may be gone once
// the coroutine resumes; after that only the QPointer is asked.
QCoro::Task<TemplateSaveResult<TemplateModel>> copyTemplateToDB(EditTemplateViewModel& vm, QString name) {
  // Everything is taken now: the caller drops the view model at once.
  const QPointer<EditTemplateViewModel> alive(&vm);
  EditGlobalScope& global = EditGlobalScope::instance();
  const TemplateStorage storage = global.storage();
  const QString base = storage.templateDir.isEmpty() ? FileTool::instance().templateDirPath() : storage.templateDir;
  const TemplateModel source = vm.getLastState();
  const QString newFolder = randomSHA1();
  const QString sourceFolder = source.localDirectoryName;
  TemplateModel copy = templateCopyRecord(source, name, newFolder, QDateTime::currentDateTime());

  // Checked before the folder is made, so this failure has nothing to clean up.
  if (!storage.kesto) co_return platform::failure(TemplateSaveFailure::boxRefused, {QStringLiteral("template")});
  // The folder first: the copy's names follow it before the record is stored.
  const QString folder = QDir(base).filePath(newFolder);
  if (!QDir().mkpath(folder)) co_return platform::failure(TemplateSaveFailure::folderNotMade, {folder});
  if (!sourceFolder.isEmpty()) {
    // Only a folder the program made is read, so a record cannot point the
    // copy at another place.
    if (!isTemplateFolderName(sourceFolder)) {
      // A refused name does not end the copy: the record is still stored, with a new folder into
      // which no files were copied.
      llog().e(QStringLiteral("copyTemplateToDB: folder name refused: %1").arg(sourceFolder));
    } else {
      auto copying = FileToolEX::copyDirectory(QDir(base).filePath(sourceFolder), folder);
      if (const FileToolResult<void> copied = co_await copying; !copied) {
        QDir(folder).removeRecursively();
        co_return platform::failure(TemplateSaveFailure::filesNotCopied, {failureText(copied.failure())});
      }
    }
  }
  copy = followTemplateFolder(copy, folder);
  const KestoWrite write = storage.kesto->addTemplateModel(copy);
  if (!co_await write.written()) {
    // No record names the folder: it goes.
    QDir(folder).removeRecursively();
    co_return platform::failure(TemplateSaveFailure::boxRefused, {QStringLiteral("template")});
  }
  // Reached only once the record is written, so after a failed copy the view model still holds the
  // source template. The signal below is sent even when the view model is gone.
  if (alive) alive->updateModel(copy);
  emit EditGlobalScope::instance().templateBoxChanged();
  co_return copy;
}
