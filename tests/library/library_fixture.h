#pragma once
// The template library's tests: the application's boxes in a temp folder
// (the editing-state tests' TempBoxes), a library scope over them, and
// small makers of bound elements and stored templates.
#include "app/model/ribbons/ribbon_model.h"
#include "app/pages/library/last_open_view_model.h"
#include "app/pages/library/library_scope.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/template_opener.h"
#include "app/pages/library/template_tool.h"
#include "edit_state/edit_state_fixture.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <utility>

namespace libtest {

using estest::advanceUntil;
using estest::driveTask;
using estest::TempBoxes;

inline EditRibbonBaseModel boundText(const QString& content, const QString& file, qint64 isVip = 0) {
  TextRibbonModel m = makeTextModel();
  m.content = content;
  m.font = QStringLiteral("Font ") + content;
  m.excelFileName = file;
  m.excelColumnName = QStringLiteral("Name");
  m.excelColumnCoordinate = QStringLiteral("A");
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.isVip = isVip;
  return w;
}

inline EditRibbonBaseModel excelElement(const QString& file) {
  ExcelRibbonModel binding;
  binding.fileName = file;
  return ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(binding), value(RibbonType::excel));
}

// A template kept in the box (and so openable by its folder name).
inline TemplateModel storedTemplate(TempBoxes& boxes, const QString& name, int index) {
  TemplateModel t = estest::labelTemplate({estest::textAt(1, 1, 10, 3, 0)});
  t.name = name;
  t.localDirectoryName = QStringLiteral("%1").arg(index, 40, 16, QLatin1Char('0'));
  boxes.kesto().addTemplateModel(t);
  return t;
}

// For its span, `folder` is a plain file, so it cannot be listed; an empty
// folder comes back after. `made` says the file took the folder's place.
struct UnlistedFolder {
  explicit UnlistedFolder(QString folder) : path(std::move(folder)) {
    QFile blocker(path);
    made = QDir(path).removeRecursively() && blocker.open(QIODevice::WriteOnly);
  }
  ~UnlistedFolder() {
    QFile::remove(path);
    QDir().mkpath(path);
  }
  UnlistedFolder(const UnlistedFolder&) = delete;
  UnlistedFolder& operator=(const UnlistedFolder&) = delete;
  QString path;
  bool made = false;
};

// The elements of a board as the editing state holds them.
inline QList<EditRibbonBaseModel> boardWrappers(const OpenBoard& board) {
  return ribbonTransformTool().getRibbonDataToModel(board.getLastState().ribbonData);
}

}  // namespace libtest
