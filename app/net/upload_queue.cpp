/*
 * Takes templates off a shared list and uploads them one after another through an uploader that
 * must be set beforehand. A finished runTask calls startNextTask again, which keeps the queue
 * moving until the list is empty; a noimage result breaks that chain instead.
 */
#include "app/net/upload_queue.h"

#include "app/core/llog.h"

#include <stdexcept>

namespace {
UploadTask::Uploader& uploadQueueUploader() {
  static UploadTask::Uploader uploader;
  return uploader;
}
}  // namespace

void UploadTask::setUploader(Uploader uploader) { uploadQueueUploader() = std::move(uploader); }

QCoro::Task<UploadTemplateModel> UploadTask::upload() const {
  const auto& uploader = uploadQueueUploader();
  if (!uploader) throw std::logic_error("no template uploader is set");
  co_return co_await uploader(model, makeSystem);
}

UploadQueue& UploadQueue::instance() {
  static UploadQueue queue;
  return queue;
}

void UploadQueue::startNextTask() {
  if (!isUploading && !tasks.isEmpty()) {
    isUploading = true;
    UploadTask task = tasks.takeFirst();
    // Detached: the queue lives for the run and drives itself on.
    runTask(std::move(task));
    return;
  }
  if (tasks.isEmpty() && onAllFinished) onAllFinished();
}

QCoro::Task<void> UploadQueue::runTask(UploadTask task) {
  UploadTemplateModel result;
  try {
    result = co_await task.upload();
  } catch (const std::exception& e) {
    llog().d(QStringLiteral("上传失败: ") + task.model.name + QStringLiteral(", 错误: ") + QString::fromUtf8(e.what()));
    // Must be cleared before startNextTask, which otherwise sees a running upload and starts
    // nothing, stalling the queue.
    isUploading = false;
    startNextTask();
    co_return;
  }
  isUploading = false;
  if (result.ret == UploadTemplateRet::noimage) {
    // Dropping the rest here means onAllFinished is not called, only onNoImage.
    cancelAll();
    if (onNoImage) onNoImage(result, task.model);
    co_return;
  }
  startNextTask();
}

void UploadQueue::cancelAll() {
  tasks.clear();
  llog().d(QStringLiteral("取消所有任务."));
  isUploading = false;
}
