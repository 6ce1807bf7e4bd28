#pragma once
// The new-label dialog: for one printer model, the label-paper sections on
// the left (recently used, all sizes, the service's types) and their cards
// on the right; a card opens a blank document of that label (or, for the
// custom card, the custom-label dialog) and remembers the label. The same
// body serves as the paper chooser of the template settings, handing the
// chosen card back instead.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ArrowListButton;
class NewTemplateViewModel;
class PagedGrid;
class TemplateLibraryScope;
class QHBoxLayout;
class QVBoxLayout;

inline constexpr const char* kNewSystemLabelTag = "showNewSystemLabelDialog";
inline constexpr const char* kPaperCodeSelectTag = "showNewSystemLabelDialogPapercode";
// Clicks on a card within this window after the first one are one click.
inline constexpr int kLabelCardTapMs = 180;
inline constexpr const char* kLabelTypeRowName = "labelTypeRow";
inline constexpr const char* kLabelRefreshName = "labelRefresh";

class SystemLabel : public QWidget {
  Q_OBJECT
 public:
  SystemLabel(TemplateLibraryScope& ref, bool isSelectPapercode,
              std::function<void(const TemplateModel&)> onBackPapercode = {}, QWidget* parent = nullptr);
  ~SystemLabel() override;

  NewTemplateViewModel& viewModel() const { return *vm_; }
  PagedGrid* grid() const { return grid_; }
  // The left column's rows as shown (empty while the list loads).
  const QList<QWidget*>& typeRows() const { return typeRows_; }
  ArrowListButton* deviceList() const { return devices_; }
  // The text the left column shows instead of rows ("error"), or none.
  QWidget* typeNotice() const { return typeNotice_; }

 private:
  void buildDeviceRow();
  QCoro::Task<void> loadTypes();
  void showTypes();
  QWidget* card(int index, QWidget* host);
  void tapped(const TemplateModel& card);

  TemplateLibraryScope& ref_;
  bool isSelectPapercode_;
  std::function<void(const TemplateModel&)> onBack_;
  std::shared_ptr<NewTemplateViewModel> vm_;
  QHBoxLayout* deviceRow_ = nullptr;
  ArrowListButton* devices_ = nullptr;
  QVBoxLayout* typeColumn_ = nullptr;
  QList<QWidget*> typeRows_;
  QWidget* typeNotice_ = nullptr;
  QString typesFor_;
  QList<LabelTypeModel> types_;
  bool typesFailed_ = false;
  quint64 typesAsked_ = 0;
  PagedGrid* grid_ = nullptr;
};

// Refused with "maxOpen5Template" when five boards are open; nothing when
// the dialog shows already.
void showNewSystemLabelDialog(TemplateLibraryScope& ref);
void showPaperCodeSelect(TemplateLibraryScope& ref, std::function<void(const TemplateModel&)> onBackPapercode);
