#pragma once
// The batch upload dialog: the filtered local templates to pick from, the
// count, OK and Select All. Ordinary mode uploads the picks as the user's
// cloud templates; designer mode first asks for a language and system
// categories and publishes them as system templates (templates bound to a
// spreadsheet or of the custom paper cannot be picked there). The picks go
// one after another through the upload queue.
#include "app/model/template_model.h"
#include "app/pages/library/system_setting_dialog.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class TemplateLibraryScope;
class TemplateSelectStream;
class PagedGrid;
class AppButton;
class TextLocalize;
template <class T>
class PagingController;

class UploadMultiDialogWidget : public QWidget {
  Q_OBJECT
 public:
  UploadMultiDialogWidget(TemplateLibraryScope& ref, bool makeSystem, QWidget* parent = nullptr);
  ~UploadMultiDialogWidget() override;

  const bool makeSystem;
  PagedGrid* grid() const { return grid_; }
  AppButton* okButton() const { return ok_; }
  AppButton* selectAllButton() const { return selectAll_; }
  TextLocalize* countText() const { return count_; }
  // Whether the index-th shown template can be picked.
  bool eligible(const TemplateModel& model) const;

 private:
  void showSelection(const QStringList& selected);
  TemplateLibraryScope& ref_;
  PagingController<TemplateModel>* pages_;
  QPointer<TemplateSelectStream> stream_;
  PagedGrid* grid_;
  QWidget* bar_;
  TextLocalize* count_;
  AppButton* ok_ = nullptr;
  AppButton* selectAll_ = nullptr;
  bool published_ = false;
};

// Opens the dialog (a click outside does not close it); returns its content.
QWidget* showUploadMultiDialog(TemplateLibraryScope& ref, bool makeSystem);

// Queues the selected templates in the local list's order (hidden ones
// too) and starts the queue; a designer choice makes them system templates.
void uploadSelectedTemplates(TemplateLibraryScope& ref, std::optional<DesignerUploadChoice> typeModel = std::nullopt);
