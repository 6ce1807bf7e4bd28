#pragma once
// The library's dialogs as the editor's toolbars reach them: the new-label
// dialog, the name dialog of save-as and the template settings.
#include "app/pages/edit/chrome/editor_services.h"

#include <QPointer>

class TemplateLibraryScope;

inline constexpr const char* kSaveNewNameTag = "saveNewNameDialog";

class LibraryEditorDialogs final : public EditorLibraryDialogs {
 public:
  explicit LibraryEditorDialogs(TemplateLibraryScope& ref);
  bool checkOpenTemplateMax() override;
  void showAddNewLabel() override;
  void showSaveNewNameDialog(const QString& titleKey, const TemplateModel& current,
                             std::function<void(const QString&)> onOk) override;
  void closeSaveNewNameDialog() override;
  void showTemplateSettingsDialog(const TemplateModel& current,
                                  std::function<void(const TemplateModel&)> onConfirm) override;
  void closeTemplateSettingsDialog() override;

 private:
  QPointer<TemplateLibraryScope> ref_;
};
