/*
 * Reads the running program's package information through a replaceable reader and keeps the
 * outcome as a status. The first question about the status starts the reading, and the answer
 * releases the callbacks that queued up while it was loading.
 */
#include "app/pages/home/package_data_provider.h"

#include "app/core/llog.h"

#include <QMetaObject>
#include <QPointer>

PackageDataViewModel::PackageDataViewModel(Reader reader, QObject* parent)
    : QObject(parent), reader_(std::move(reader)) {
  if (!reader_) {
    // The host's declaration is at hand, but readers must not count on an
    // answer in the same call: it arrives from the event loop.
    reader_ = [this](std::function<void(std::optional<PackageInfo>)> done) {
      QMetaObject::invokeMethod(
          this, [done = std::move(done)] { done(PackageInfo::current()); }, Qt::QueuedConnection);
    };
  }
}

PackageDataViewModel::Status PackageDataViewModel::status() {
  if (status_ == Status::idle) start();
  return status_;
}

void PackageDataViewModel::whenSettled(std::function<void()> then) {
  if (status() == Status::ready || status_ == Status::error) {
    then();
    return;
  }
  waiting_.push_back(std::move(then));
}

void PackageDataViewModel::start() {
  status_ = Status::loading;
  // The answer can arrive after this object is gone; the guarded pointer then turns it into a
  // no-op.
  QPointer<PackageDataViewModel> self(this);
  reader_([self](std::optional<PackageInfo> info) {
    if (self) self->settle(std::move(info));
  });
}

void PackageDataViewModel::settle(std::optional<PackageInfo> info) {
  // Only the first answer counts: once ready or error, a repeated call changes nothing.
  if (status_ != Status::loading) return;
  if (info) {
    llog().d(QStringLiteral("包信息 : ") + info->appName + u' ' + info->packageName + QStringLiteral("   ") +
             info->version);
    info_ = *info;
    version_ = info->version;
    status_ = Status::ready;
  } else {
    status_ = Status::error;
  }
  emit changed();
  // The status is already settled here, so a callback that calls whenSettled again runs at once
  // and adds nothing to the list.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& then : waiting) then();
}
