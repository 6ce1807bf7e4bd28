/*
 * Decides which entries each template menu offers and carries out the chosen one for local, cloud
 * and system templates. A handler runs quick actions in place and turns a longer one into a single
 * task, which it awaits at its end. The upload, copy, cloud rename and cloud delete tasks hold the
 * scope through a QPointer and test it again after the wait before reloading a list. Rename and
 * copy go through a name dialog, and the bool their task gives back decides whether that dialog
 * closes.
 */
#include "app/pages/library/cell_menu.h"

#include "app/controls/toast.h"
#include "app/core/llog.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/pages/auth/login_dialog.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/edit/excel/excel_tool.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/template_settings.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/net_template.h"
#include "app/pages/library/save_name_dialog.h"
#include "app/pages/library/share_template.h"
#include "app/pages/library/template_cloud.h"
#include "app/pages/library/template_data.h"
#include "app/pages/library/template_opener.h"
#include "app/pages/library/upload_multi_dialog.h"
#include "app/pages/library/upload_template.h"
#include "app/pages/print/print_panel.h"
#include "app/store/kesto_manager.h"

#include <QPointer>
#include <QUuid>

namespace file_local {

// Created on first use and shared by the whole program. While it is empty, askName builds the
// dialog itself.
TemplateNameDialog& nameDialog() {
  static TemplateNameDialog dialog;
  return dialog;
}

QString freshUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

const QString kOperationFailed = QStringLiteral("TheOperationFailed,pleaseTryAgain");

// Signed out: the sign-in dialog with its notice, and true.
bool needsSignIn(TemplateLibraryScope& ref) {
  UserInfoViewModel* user = ref.services().user();
  if (user && user->hasLogin()) return false;
  // The dialog needs a user model to sign in with, so without one a toast has to do. Both ways end
  // in true, which stops the caller.
  if (user)
    loginDialog(*user, true);
  else
    showToastLocalize(QStringLiteral("tips_plsLogin"));
  return true;
}

QCoro::Task<void> uploadOne(TemplateLibraryScope& ref, TemplateModel model) {
  if (needsSignIn(ref)) co_return;
  showLoadingLocalize();
  QPointer<TemplateLibraryScope> scope(&ref);
  auto upload = uploadTemplateToCloud(ref.services(), model, false);
  const UploadTemplateModel result = co_await upload;
  if (!scope) co_return;
  // The local list is reloaded for each result, the cloud list further down only after a success.
  scope->local().reloadData();
  dismissTopDialog();
  switch (result.ret) {
    case UploadTemplateRet::failed:
      dismissDialog(QString::fromLatin1(kToastTag));
      showToastLocalize(QString::fromLatin1(info(result.ret).message));
      break;
    case UploadTemplateRet::success:
      scope->cloud().reloadData();
      showToastLocalize(QString::fromLatin1(info(result.ret).message));
      break;
    // The two callbacks can run after this task has ended, so they carry their own guard and a
    // copy of the model. One deletes the local template and reloads the list, the other opens the
    // template for editing.
    case UploadTemplateRet::noimage:
      showUploadFileFailedDialog(
          [scope, model] {
            if (!scope) return;
            deleteLocalTemplate(scope->services(), model);
            scope->local().reloadData();
          },
          [scope, model] {
            if (scope) scope->opener().openLocalTemplateWithID(model.localDirectoryName);
          },
          model.name, result);
      break;
    case UploadTemplateRet::canUpload: break;
  }
}

QCoro::Task<bool> copyUnderName(QPointer<TemplateLibraryScope> scope, TemplateModel model, QString name) {
  // True closes the name dialog, and with the library gone there is nothing left to retry. False,
  // as after a failed copy below, leaves the dialog open for another try.
  if (!scope) co_return true;
  TemplateModel copy = model;
  // The copy gets its own UUID before the edit model is built from it, so the two templates do not
  // share one.
  copy.localUUID = freshUuid();
  EditTemplateViewModel state(copy);
  auto copying = copyTemplateToDB(state, name);
  if (const TemplateSaveResult<TemplateModel> copied = co_await copying; !copied) {
    llog().e(QStringLiteral("copy template: ") + failureText(copied.failure()));
    showToastLocalize(kOperationFailed);
    co_return false;
  }
  if (scope) scope->local().reloadData();
  co_return true;
}

// Nothing is awaited here; it is a coroutine only to fit the callback that askName takes. The
// store is written before the reload, so the list reads the new name.
QCoro::Task<bool> renameLocal(QPointer<TemplateLibraryScope> scope, TemplateModel model, QString name) {
  if (!scope) co_return true;
  scope->services().kesto().updateTemplateModel(model.copyWith({.name = name}));
  scope->local().reloadData();
  co_return true;
}

QCoro::Task<bool> renameCloud(QPointer<TemplateLibraryScope> scope, qint64 id, QString name) {
  if (!scope) co_return true;
  showLoadingLocalize();
  auto renaming = renameTemplateCloud(scope->services(), id, name);
  const bool renamed = co_await renaming;
  // The loading box goes before the result is looked at, so success and failure both pass this
  // line.
  dismissTopDialog();
  if (!renamed) {
    showToastLocalize(kOperationFailed);
    co_return false;
  }
  if (scope) scope->cloud().reloadData();
  co_return true;
}

constexpr const char* kNameDialogTag = "templateNameDialog";

// Both parameters are taken by value: they then live in the coroutine until the task ends, even if
// the dialog that held the callback is gone by then.
QCoro::Task<void> confirmName(std::function<QCoro::Task<bool>(QString)> onConfirm, QString name) {
  auto confirming = onConfirm(name);
  const bool done = co_await confirming;
  if (done) dismissDialog(QString::fromLatin1(kNameDialogTag));
}

void askName(const TemplateModel& model, const QString& titleKey, std::function<QCoro::Task<bool>(QString)> onConfirm) {
  if (nameDialog()) return nameDialog()(model, titleKey, std::move(onConfirm));
  // The confirm callback drops the task that confirmName returns. QCoro tasks start at once and
  // run on without their handle, so the closing of the dialog still happens when the work is done.
  auto* dialog =
      new SaveNewNameDialog([] { dismissDialog(QString::fromLatin1(kNameDialogTag)); },
                            [onConfirm](const QString& name) { confirmName(onConfirm, name); }, model, titleKey);
  showSaveNewNameDialog(dialog, QString::fromLatin1(kNameDialogTag));
}

// An already finished task, so that the handlers have something to await when the entry ran in
// place.
QCoro::Task<void> nothing() { co_return; }

QCoro::Task<void> downAsLocal(QPointer<TemplateLibraryScope> scope, TemplateModel model) {
  if (!scope) co_return;
  showLoadingLocalize(QStringLiteral("tips_saving"));
  auto saving = saveNetTemplateToLocal(scope->services(), scope->local(), model);
  // Nothing after this wait uses the scope, so it is not tested a second time as it is in
  // deleteCloud.
  const bool saved = co_await saving;
  dismissTopDialog();
  if (saved) showToastLocalize(QStringLiteral("tips_saveSuccess"));
}

QCoro::Task<void> deleteCloud(QPointer<TemplateLibraryScope> scope, qint64 id) {
  if (!scope) co_return;
  showLoadingLocalize();
  auto deleting = delMyTmpl(scope->services(), id);
  const bool deleted = co_await deleting;
  dismissTopDialog();
  // If the library closed during the wait, neither the reload nor the failure toast takes place.
  if (!scope) co_return;
  if (deleted)
    scope->cloud().reloadData();
  else
    showToastLocalize(kOperationFailed);
}

}  // namespace file_local

// askName looks at this on each call, so an empty function brings the shared dialog back.
void setTemplateNameDialog(TemplateNameDialog dialog) { file_local::nameDialog() = std::move(dialog); }

QList<TemplateCellMenuType> localMenuEntries(bool designer) {
  using T = TemplateCellMenuType;
  // makeSystem goes between uploadMulti and rename: designers get nine entries, others eight.
  QList<T> entries{T::edit, T::print, T::share, T::upload, T::uploadMulti};
  if (designer) entries << T::makeSystem;
  entries << T::rename << T::copy << T::remove;
  return entries;
}

QList<TemplateCellMenuType> cloudMenuEntries() {
  using T = TemplateCellMenuType;
  // Each of these has its case in onCloudMenu. An entry added here without one would fall to the
  // default there and do nothing.
  return {T::downAsLocal, T::edit, T::share, T::rename, T::remove};
}

// A template without a spreadsheet binding goes straight to the panel with no rows. With one, the
// file is looked up by name and checksum, read, and its sheets are put into the binding; `excel`
// is filled only when all of that worked.
QCoro::Task<void> printTemplateFromList(TemplateLibraryScope& ref, TemplateModel model, bool saveHistory) {
  showLoadingLocalize();
  TemplateModel copy = model;
  copy.localUUID = file_local::freshUuid();
  std::optional<ExcelRibbonModel> excel;
  // Problems are gathered here rather than ending the task on the spot, so the loading box is
  // closed in one place, after an exception from the reading too.
  QString failure;
  try {
    if (std::optional<ExcelRibbonModel> binding = sheetBindingOf(copy.ribbonData)) {
      auto finding = ExcelTool::getExcelFilePath(binding->fileName, binding->md5);
      const FileToolResult<QString> found = co_await finding;
      if (!found) {
        failure = failureText(found.failure());
      } else if (found->isEmpty()) {
        failure = QStringLiteral("the bound spreadsheet is not on this computer");
      } else {
        auto reading = ExcelTool::inOpenExcel(*found);
        const ExcelRibbonModel read = co_await reading;
        if (read.err || read.sheetModelList.isEmpty()) {
          failure = QStringLiteral("the bound spreadsheet does not read");
        } else {
          // The binding stored with the template stays; only its sheets and its path are replaced
          // by what was just found on this computer.
          binding->sheetModelList = read.sheetModelList;
          binding->filePath = *found;
          excel = std::move(binding);
        }
      }
    }
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  dismissDialog(QString::fromLatin1(kLoadingTag));
  if (!failure.isEmpty()) {
    // Printing the labels without their rows would print wrong labels.
    llog().w(QStringLiteral("print: ") + failure);
    showToastLocalize(QStringLiteral("openExcelError"));
    co_return;
  }
  // printPanel() gives a function that may be empty: it is tested here and called on the next
  // line.
  if (!ref.services().printPanel()) co_return;
  print::showPrintTemplateDialog(copy, excel, saveHistory, ref.services().printPanel()());
}

QCoro::Task<void> onLocalMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model) {
  QPointer<TemplateLibraryScope> scope(&ref);
  // One await after the choice (branches that each await miscompile).
  QCoro::Task<void> work = file_local::nothing();
  switch (type) {
    case TemplateCellMenuType::edit: ref.opener().openLocalTemplateWithID(model.localDirectoryName); break;
    case TemplateCellMenuType::print: work = printTemplateFromList(ref, model, true); break;
    case TemplateCellMenuType::share: work = shareFromList(ref.services(), model); break;
    case TemplateCellMenuType::upload: work = file_local::uploadOne(ref, model); break;
    case TemplateCellMenuType::uploadMulti:
    case TemplateCellMenuType::makeSystem:
      // Both entries open the same dialog and the flag says which one was chosen. A signed-out
      // user gets the sign-in notice instead.
      if (!file_local::needsSignIn(ref)) showUploadMultiDialog(ref, type == TemplateCellMenuType::makeSystem);
      break;
    case TemplateCellMenuType::copy:
      // The name may be confirmed after this handler has returned, so the callback holds the guard
      // and its own copy of the template.
      file_local::askName(model, QStringLiteral("templateCellMenuType_copy"),
                          [scope, model](QString name) { return file_local::copyUnderName(scope, model, name); });
      break;
    case TemplateCellMenuType::rename:
      file_local::askName(model, QStringLiteral("templateCellMenuType_rename"),
                          [scope, model](QString name) { return file_local::renameLocal(scope, model, name); });
      break;
    case TemplateCellMenuType::remove:
      deleteLocalTemplate(ref.services(), model);
      ref.local().reloadData();
      break;
    // Not part of the local menu; the case keeps the switch complete.
    case TemplateCellMenuType::downAsLocal: break;
  }
  co_await work;
}

QCoro::Task<void> onCloudMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model) {
  QPointer<TemplateLibraryScope> scope(&ref);
  // Cloud edit, rename and delete address the template by this id alone, while download and share
  // take the whole model.
  const qint64 id = model.id;
  QCoro::Task<void> work = file_local::nothing();
  switch (type) {
    case TemplateCellMenuType::downAsLocal: work = file_local::downAsLocal(scope, model); break;
    case TemplateCellMenuType::edit: ref.opener().openCloudTemplateWithID(id); break;
    case TemplateCellMenuType::share: work = shareFromList(ref.services(), model); break;
    case TemplateCellMenuType::rename:
      file_local::askName(model, QStringLiteral("templateCellMenuType_rename"),
                          [scope, id](QString name) { return file_local::renameCloud(scope, id, name); });
      break;
    case TemplateCellMenuType::remove: work = file_local::deleteCloud(scope, id); break;
    // Entries of the local menu only, such as print or copy, do nothing here.
    default: break;
  }
  co_await work;
}

QList<TemplateCellMenuType> systemMenuEntries() {
  using T = TemplateCellMenuType;
  return {T::downAsLocal, T::edit, T::share};
}

QCoro::Task<void> onSystemMenu(TemplateLibraryScope& ref, TemplateCellMenuType type, TemplateModel model) {
  QCoro::Task<void> work = file_local::nothing();
  // An entry outside systemMenuEntries matches no branch and leaves the finished task to be
  // awaited.
  if (type == TemplateCellMenuType::edit) {
    llog().d(QString::fromUtf8("点击了  ") + model.name);
    ref.opener().openNetTemplateWithID(model.id);
  } else if (type == TemplateCellMenuType::downAsLocal) {
    work = file_local::downAsLocal(&ref, model);
  } else if (type == TemplateCellMenuType::share) {
    work = shareFromList(ref.services(), model);
  }
  co_await work;
}
