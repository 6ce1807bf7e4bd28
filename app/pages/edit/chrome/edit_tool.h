#pragma once
// The editor's picture picking (EditTool.selectImage): one picker at a
// time; the picked file is stored under a safe name of its own in the
// given folder, never over a file that is already there.
#include "app/pages/edit/chrome/editor_services.h"

#include <qcoro/qcorotask.h>
#include <QString>
#include <optional>

class EditTool {
 public:
  static EditTool& instance();
  bool isBusy() const { return busy_; }
  // None while a picker is open, when no picker is installed, or when the
  // picture could not be read (after the failure toast). A cancelled pick
  // gives a result with isCancelled set.
  QCoro::Task<std::optional<ImageToolData>> selectImage(std::optional<QString> savePath = std::nullopt);

 private:
  bool busy_ = false;
};
inline EditTool& editTool() { return EditTool::instance(); }

// One file-name component from a picked or downloaded name: the last path
// segment, without control characters or separators; "image.jpg" when
// nothing is left.
QString safePictureName(const QString& name);
// folder/name, or folder/base(n).ext with the first free n when the name
// is taken or is one of the template's own files (template.json,
// preview.png).
QString freePicturePath(const QString& folder, const QString& name);
