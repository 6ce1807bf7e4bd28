#pragma once
// The local template list (every record of the template box, unfiltered),
// its selection for uploading several at once, and the single operations
// on templates.
#include "app/model/template_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class LibraryServices;
class TemplateFilterViewModel;

// Pushes the multi-upload selection while the batch dialog listens.
class TemplateSelectStream : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 signals:
  void selection(const QStringList& localDirectoryNames);
};

class TemplateLocalDataViewModel : public QObject {
  Q_OBJECT
 public:
  // Reads the box at once, again after every save into it and whenever
  // another printer model is chosen.
  // The filter picks what lastFilterState() shows.
  TemplateLocalDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter, QObject* parent = nullptr);

  const QList<TemplateModel>& state() const { return state_; }
  void reloadData();

  QList<TemplateModel> filterModelList(const QList<TemplateModel>& list) const;
  QList<TemplateModel> lastFilterState() const { return filterModelList(state_); }
  QList<TemplateModel> selectModels() const;

  // ---- the multi-upload selection
  const QStringList& selectedIds() const { return selected_; }
  void addSelectId(const QString& localDirectoryName);
  void cleanSelect() { selected_.clear(); }
  bool selectAll(bool onlyUploadable) const;
  void selectAllId(bool onlyUploadable);
  // A new stream (the old one stops receiving).
  TemplateSelectStream* createStreamController();
  // Not bound to a spreadsheet and not of the custom paper.
  static bool isUploadable(const TemplateModel& model);

 signals:
  void changed();

 private:
  void pushSelection();
  QList<TemplateModel> counting(bool onlyUploadable) const;

  LibraryServices& services_;
  TemplateFilterViewModel& filter_;
  QList<TemplateModel> state_;
  QStringList selected_;
  QPointer<TemplateSelectStream> stream_;
};

// Deletes the template's record and, when its folder name is one the
// program makes (40 lower-case hex digits), that folder under the local
// templates folder with everything in it. Nothing without a folder name.
void deleteLocalTemplate(LibraryServices& services, const TemplateModel& model);
