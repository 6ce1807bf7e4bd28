/*
 * Connects the editor's dialog requests to the library's own dialogs. The object holds the library
 * scope through a QPointer, so once the scope is destroyed, requests that need it do nothing or
 * answer false. Opening functions build a dialog and pass the editor's callbacks on; closing works
 * by tag alone, so no pointer to an open dialog is kept here.
 */
#include "app/pages/library/new_label_services.h"

#include "app/controls/dialog_layer.h"
#include "app/pages/library/custom_label_dialog.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/new_label_dialog.h"
#include "app/pages/library/save_name_dialog.h"
#include "app/pages/library/template_opener.h"

namespace file_local {
void dismissTag(const char* tag) {
  if (DialogLayer* layer = DialogLayer::instance()) layer->dismiss(QString::fromLatin1(tag));
}
}  // namespace file_local

LibraryEditorDialogs::LibraryEditorDialogs(TemplateLibraryScope& ref) : ref_(&ref) {}

bool LibraryEditorDialogs::checkOpenTemplateMax() { return ref_ && ref_->opener().checkOpenTemplateMax(); }

void LibraryEditorDialogs::showAddNewLabel() {
  if (ref_) showNewSystemLabelDialog(*ref_);
}

void LibraryEditorDialogs::showSaveNewNameDialog(const QString& titleKey, const TemplateModel& current,
                                                 std::function<void(const QString&)> onOk) {
  // Only cancel closes the dialog from inside. OK just runs the caller's callback, and the dialog
  // stays until closeSaveNewNameDialog() is called.
  auto* dialog =
      new SaveNewNameDialog([] { file_local::dismissTag(kSaveNewNameTag); }, std::move(onOk), current, titleKey);
  ::showSaveNewNameDialog(dialog, QString::fromLatin1(kSaveNewNameTag));
}

void LibraryEditorDialogs::closeSaveNewNameDialog() { file_local::dismissTag(kSaveNewNameTag); }

void LibraryEditorDialogs::showTemplateSettingsDialog(const TemplateModel& current,
                                                      std::function<void(const TemplateModel&)> onConfirm) {
  if (!ref_) return;
  // The paper chooser callback may run after this object is gone, so it captures its own guarded
  // pointer instead of this.
  QPointer<TemplateLibraryScope> library = ref_;
  ::showTemplateSettingsDialog(*ref_, current, std::move(onConfirm),
                               [library](std::function<void(const TemplateModel&)> onBack) {
                                 if (library) showPaperCodeSelect(*library, std::move(onBack));
                               });
}

void LibraryEditorDialogs::closeTemplateSettingsDialog() { file_local::dismissTag(kTemplateSettingsTag); }
