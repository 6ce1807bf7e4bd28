#pragma once
// The signed-in user's cloud templates, 40 a page, and what the library
// does with template rows from the network: the row conversion, deleting
// and renaming cloud templates, and finding a template by folder name or id.
#include "app/controls/paged_grid.h"
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"
#include "app/net/cloud_outcome.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <optional>

class LibraryServices;
class TemplateFilterViewModel;

inline constexpr qint64 kCloudPageSize = 40;

// Each row as a new template (a fresh local id, stored-in-the-cloud kind);
// the row's bgColorImgStr, isGap and dev are not carried.
QList<TemplateModel> convertTemplateDetailsToTemplateModel(const QList<TemplateDetails>& rows);

class TemplateCloudDataViewModel : public QObject {
  Q_OBJECT
 public:
  // Starts over from page 1 whenever the token or the printer model
  // changes; the filter's committed sizes and search text pick the pages.
  TemplateCloudDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter, QObject* parent = nullptr);

  // The templates loaded so far.
  const QList<TemplateModel>& state() const { return controller_->items(); }
  PagingController<TemplateModel>* controller() const { return controller_; }
  // The page the next request asks for.
  qint64 pageNumber() const { return controller_->nextKey(); }
  QString selectDeviceName() const;
  void reloadData();

  // The raw rows of one page, each completed (an empty device becomes the
  // chosen model, a user id of 0 the signed-in user's); none when signed
  // out, or when the cloud gave none (cloudPageRows).
  static QCoro::Task<CloudOutcome<QList<TemplateDetails>>> loadData(LibraryServices* services,
                                                                    TemplateFilterViewModel* filter, qint64 pageNo);

 signals:
  void changed();

 private:
  LibraryServices& services_;
  PagingController<TemplateModel>* controller_;
};

// None when the box has no such folder and the id is empty, not a whole
// number, or not found in the cloud.
QCoro::Task<std::optional<TemplateModel>> getTemplateModel(LibraryServices& services, bool isSystem,
                                                           QString localDirectoryName = {},
                                                           QString templateModelID = {});
QCoro::Task<bool> delMyTmpl(LibraryServices& services, qint64 id);
QCoro::Task<bool> renameTemplateCloud(LibraryServices& services, qint64 id, QString name);
