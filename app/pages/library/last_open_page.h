#pragma once
// The home page's page of recently opened templates: the newest entries as
// cells; a click opens the template again, the menu opens, prints, shares or
// deletes; an entry whose template is gone offers to delete the entry.
#include "app/model/last_open_model.h"

#include <qcoro/qcorotask.h>
#include <QWidget>
#include <memory>

class TemplateLibraryScope;
class LastOpenViewModel;
class PagedGrid;
template <class T>
class PagingController;

class LastOpenPage : public QWidget {
  Q_OBJECT
 public:
  LastOpenPage(TemplateLibraryScope& ref, double width, double height, QWidget* parent = nullptr);

  PagedGrid* grid() const { return grid_; }
  const std::shared_ptr<LastOpenViewModel>& model() const { return model_; }
  // What a click (or Edit) runs: the template is looked for first, so a
  // missing one gets the invalid-entry dialog and the open-board limit only
  // its own notice.
  QCoro::Task<void> openEntry(LastOpenModel entry);
  QCoro::Task<void> printEntry(LastOpenModel entry);
  QCoro::Task<void> shareEntry(LastOpenModel entry);

 private:
  void showInvalidEntryDialog(const LastOpenModel& entry);
  TemplateLibraryScope& ref_;
  std::shared_ptr<LastOpenViewModel> model_;
  PagingController<LastOpenModel>* pages_;
  PagedGrid* grid_;
};
