#pragma once
// Uploads templates one after another. A failed template does not stop the
// queue; one with a missing file stops it and drops the waiting ones.
#include "app/model/template_model.h"
#include "app/model/upload_template_model.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <functional>

struct UploadTask {
  TemplateModel model;
  bool makeSystem = false;

  // The template library's upload of one template.
  using Uploader = std::function<QCoro::Task<UploadTemplateModel>(TemplateModel, bool)>;
  static void setUploader(Uploader uploader);
  QCoro::Task<UploadTemplateModel> upload() const;
};

class UploadQueue {
 public:
  static UploadQueue& instance();

  QList<UploadTask> tasks;
  bool isUploading = false;
  std::function<void()> onAllFinished;
  std::function<void(const UploadTemplateModel&, const TemplateModel&)> onNoImage;

  // Starts the next task when idle; when idle with nothing left, reports
  // that all are done.
  void startNextTask();
  void cancelAll();

 private:
  UploadQueue() = default;
  QCoro::Task<void> runTask(UploadTask task);
};
