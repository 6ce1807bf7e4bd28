#pragma once
// The dialog that asks for a template name (rename, copy, save as): one
// field holding the template's name; OK hands its text, untrimmed and
// possibly empty, to the caller, who does the work and closes the dialog.
#include "app/model/template_model.h"

#include <QWidget>
#include <functional>

class AppButton;
class OneLineTextField;
class TextEditingController;

inline constexpr const char* kSaveNewNameOkName = "saveNewNameOk";
inline constexpr const char* kSaveNewNameCancelName = "saveNewNameCancel";

class SaveNewNameDialog : public QWidget {
  Q_OBJECT
 public:
  SaveNewNameDialog(std::function<void()> onCancel, std::function<void(const QString&)> onOk,
                    const TemplateModel& model, QString titleKey, QWidget* parent = nullptr);

  const QString& titleKey() const { return titleKey_; }
  OneLineTextField* field() const { return field_; }
  QString text() const;

 private:
  QString titleKey_;
  TextEditingController* controller_;
  OneLineTextField* field_;
};

// Frames the dialog (500 x 300) and shows it on the dialog layer under the
// tag; the frame's cross closes it without calling either action.
void showSaveNewNameDialog(SaveNewNameDialog* dialog, const QString& tag);
