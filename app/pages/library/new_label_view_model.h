#pragma once
// The new-label dialog's view model: for one printer model, the chosen
// section (recently used labels, all sizes, or a label type of the
// service) and its cards, 40 catalogue labels a page, the custom card
// first where it belongs; and the recently used labels, one per paper.
//
// The new-label dialog and the paper chooser each have their own, made when
// the dialog opens and dropped when it closes (TemplateLibraryScope::
// newTemplate).
#include "app/controls/paged_grid.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

class LibraryServices;

inline constexpr qint64 kLabelPageSize = 40;
// The card that stands for a label of a free size.
inline constexpr const char* kCustomCardName = "custom";

// The dialog's choice.
struct NewSizeModel {
  qint64 id = 0;         // the chosen label type
  QString printName;     // the printer model whose labels show
  qint64 typeIndex = 0;  // 0 recently used, 1 all sizes, 2 and on the types
  bool operator==(const NewSizeModel&) const = default;
};

// A new template named "custom", 0 x 0: the custom card.
TemplateModel customCardTemplate();
bool isCustomCard(const TemplateModel& card);

class NewTemplateViewModel : public QObject {
  Q_OBJECT
 public:
  // The first state: the chosen printer model, the recently used section
  // when it has labels for it, else all sizes.
  NewTemplateViewModel(LibraryServices& services, bool isSelectPapercode, QObject* parent = nullptr);

  bool isSelectPapercode() const { return isSelectPapercode_; }
  const NewSizeModel& state() const { return state_; }
  QString dev() const { return state_.printName; }
  PagingController<TemplateModel>* controller() const { return controller_; }
  // The page the next request asks for.
  qint64 pageNumber() const { return controller_->nextKey(); }

  // The cards of one request; a failure when the service's reply does not
  // read (cloudPageRows).
  QCoro::Task<CloudOutcome<QList<TemplateModel>>> loadData(qint64 pageNo);
  void updateDev(const QString& deviceName);
  void updateTypeId(qint64 id, qint64 index);
  // Back to page 1; a page still on its way is dropped.
  void refresh();
  // Some recently used label names the model (default: the chosen one).
  bool checkHasLastUse(const std::optional<QString>& deviceName = std::nullopt) const;
  void addToLastUse(const TemplateModel& model);

 signals:
  void changed();

 private:
  QCoro::Task<PagingController<TemplateModel>::PageOutcome> loadNextPage(qint64 pageNo);

  LibraryServices& services_;
  bool isSelectPapercode_;
  NewSizeModel state_;
  PagingController<TemplateModel>* controller_;
};

// The left column's rows for a model: "lastUse" and "allSize" first, then
// the service's label types. An empty list of types when the request
// failed; throws when the reply does not read.
QCoro::Task<QList<LabelTypeModel>> getTypeList(LibraryServices& services, QString deviceName);
