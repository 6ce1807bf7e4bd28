/*
 * Mirrors the template box in memory and keeps a selection of folder names beside it. A save into
 * the box or a change of printer reads the whole box again and emits changed; filtering happens on
 * request, on copies. Every toggle of the selection goes first to the current stream and then
 * through a reload, so listeners of either signal see the new selection.
 */
#include "app/pages/library/template_data.h"

#include "app/controls/text_localize.h"
#include "app/core/llog.h"
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_filter.h"
#include "app/store/kesto_manager.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Parses the element list on every call and stops at the first spreadsheet element, so counting
// only uploadable templates parses each template the filter lets through.
bool hasSpreadsheetElement(const TemplateModel& model) {
  try {
    for (const EditRibbonBaseModel& w : ribbonTransformTool().getRibbonDataToModel(model.ribbonData))
      if (ribbonTraitsOfCode(w.type).sheet) return true;
  } catch (const std::exception&) {
    // An element list that does not read holds no binding to upload.
  }
  return false;
}

}  // namespace

TemplateLocalDataViewModel::TemplateLocalDataViewModel(LibraryServices& services, TemplateFilterViewModel& filter,
                                                       QObject* parent)
    : QObject(parent), services_(services), filter_(filter) {
  connect(&services_.edit(), &EditGlobalScope::templateBoxChanged, this, &TemplateLocalDataViewModel::reloadData);
  connect(&services_, &LibraryServices::printerChanged, this, &TemplateLocalDataViewModel::reloadData);
  // Fills the list before the constructor returns. Nobody outside can be connected to changed yet,
  // so a new user of this object reads state() first.
  reloadData();
}

void TemplateLocalDataViewModel::reloadData() {
  state_ = services_.kesto().getAllTemplateModel();
  emit changed();
}

QList<TemplateModel> TemplateLocalDataViewModel::filterModelList(const QList<TemplateModel>& list) const {
  return filterModel(list, filter_.inputs(services_.deviceName()));
}

// Searches the unfiltered list, so a selected template that the filter now hides is still
// returned. The result follows the order of the box, not of selection, and a selected name whose
// record is gone yields nothing.
QList<TemplateModel> TemplateLocalDataViewModel::selectModels() const {
  QList<TemplateModel> out;
  for (const TemplateModel& t : state_)
    if (selected_.contains(t.localDirectoryName)) out.push_back(t);
  return out;
}

bool TemplateLocalDataViewModel::isUploadable(const TemplateModel& model) {
  return !hasSpreadsheetElement(model) && model.paperCode != controlsMessage(QStringLiteral("papercodeCustom"));
}

QList<TemplateModel> TemplateLocalDataViewModel::counting(bool onlyUploadable) const {
  QList<TemplateModel> out;
  for (const TemplateModel& t : lastFilterState())
    if (!onlyUploadable || isUploadable(t)) out.push_back(t);
  return out;
}

void TemplateLocalDataViewModel::pushSelection() {
  if (stream_) emit stream_->selection(selected_);
}

void TemplateLocalDataViewModel::addSelectId(const QString& localDirectoryName) {
  if (selected_.contains(localDirectoryName))
    selected_.removeAll(localDirectoryName);
  else
    selected_.push_back(localDirectoryName);
  pushSelection();
  reloadData();
}

bool TemplateLocalDataViewModel::selectAll(bool onlyUploadable) const {
  return selected_.size() == counting(onlyUploadable).size();
}

// Works as a toggle over the filtered templates. With 5 shown and 3 of them uploadable, a call
// with true and 1 selected ends with 3 selected, and a second call with none.
void TemplateLocalDataViewModel::selectAllId(bool onlyUploadable) {
  if (selectAll(onlyUploadable)) {
    selected_.clear();
  } else {
    selected_.clear();
    for (const TemplateModel& t : counting(onlyUploadable)) selected_.push_back(t.localDirectoryName);
  }
  pushSelection();
  reloadData();
}

TemplateSelectStream* TemplateLocalDataViewModel::createStreamController() {
  // The old stream is deleted later, from the event loop, since it may still be in use by a
  // caller. The new one is not sent the current selection; it hears only of later changes.
  if (stream_) stream_->deleteLater();
  stream_ = new TemplateSelectStream(this);
  return stream_;
}

void deleteLocalTemplate(LibraryServices& services, const TemplateModel& model) {
  const QString name = model.localDirectoryName;
  if (name.isEmpty()) return;
  // The name becomes part of a path that is deleted with all its contents, so only a name of the
  // program's own form gets that far.
  if (isTemplateFolderName(name)) {
    QDir folder(QDir(services.templateDir()).filePath(name));
    // The removal itself is the last operand, so it runs only for an existing folder that is no
    // symbolic link, and the log line is written only when it fails.
    if (folder.exists() && !QFileInfo(folder.path()).isSymLink() && !folder.removeRecursively())
      llog().e(QStringLiteral("delete template: the folder was not removed completely: ") + name);
  } else {
    llog().w(QStringLiteral("delete template: a folder name the program did not make is left alone: ") + name);
  }
  // Runs whatever happened to the folder, so the template leaves the list even when files remain
  // on disk.
  services.kesto().deleteTemplateModel(model);
}
