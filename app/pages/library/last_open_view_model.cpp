/*
 * Keeps the sorted, shortened view of the last-opened box and decides where an entry's template is
 * to be found. Each change is written to the box first and then read back through a reload, which
 * replaces the state and signals the change. Opening and existence checks are static and work from
 * the entry's fields alone.
 */
#include "app/pages/library/last_open_view_model.h"

#include "app/core/llog.h"
#include "app/pages/library/library_services.h"
#include "app/pages/library/template_fetch.h"
#include "app/pages/library/template_opener.h"
#include "app/store/kesto_manager.h"

#include <QDateTime>
#include <algorithm>

namespace {

// Milliseconds since the epoch, never the same twice in a run: two
// openings within one millisecond still order as they happened.
qint64 lastOpenNow() {
  // If the clock reads 1000 twice, the results are 1000 and 1001; if it then falls back to 900,
  // the next is 1002.
  static qint64 issued = 0;
  issued = std::max(QDateTime::currentMSecsSinceEpoch(), issued + 1);
  return issued;
}

}  // namespace

LastOpenViewModel::LastOpenViewModel(KestoManager& kesto, QObject* parent) : QObject(parent), kesto_(kesto) {
  reloadData();
}

// Empty when the template has none of the three, which addTemplate takes as the sign not to record
// it.
QString LastOpenViewModel::entryKey(const TemplateModel& model) {
  if (model.id != 0) return QString::number(model.id);
  if (!model.localShareID.isEmpty()) return model.localShareID;
  return model.localDirectoryName;
}

void LastOpenViewModel::addTemplate(const TemplateModel& model) {
  const QString key = entryKey(model);
  if (key.isEmpty()) {
    llog().d(QStringLiteral("last open: a template without id, share id or folder is not recorded"));
    return;
  }
  LastOpenModel entry;
  if (kesto_.checkHasLastOpenModel(key)) {
    const LastOpenModel stored = kesto_.getLastOpenModel(key);
    // With 3 prints stored and 2 on the template, the entry gets 5; a print-history record with 2
    // sets it to 2, as its own count replaces the stored one.
    const qint64 printNum =
        model.localHistoryPrintDevice ? model.localHistoryPrintNum : model.localHistoryPrintNum + stored.printNum;
    entry = stored.copyWith({.name = model.name,
                             .width = model.width,
                             .height = model.height,
                             .preview = model.preview,
                             .printNum = printNum,
                             .openTimeMillis = lastOpenNow()});
  } else {
    entry.id = model.id;
    entry.userId = model.userId;
    entry.name = model.name;
    entry.width = model.width;
    entry.height = model.height;
    entry.preview = model.preview;
    // The key is stored in the entry itself, so deletion can find it again without the template.
    entry.kestoID = key;
    entry.isVip = model.isVip;
    entry.printNum = model.localHistoryPrintNum;
    entry.localHistoryPrintNum = model.localHistoryPrintNum;
    entry.localHistoryPrintDevice = model.localHistoryPrintDevice;
    entry.openTimeMillis = lastOpenNow();
    entry.localUUID = model.localUUID;
    entry.localDirectoryName = model.localDirectoryName;
    entry.localStorageType = model.localStorageType;
  }
  kesto_.addLastOpenModel(entry);
  reloadData();
}

void LastOpenViewModel::reloadData() {
  QList<LastOpenModel> all = kesto_.getAllLastOpenModel();
  std::sort(all.begin(), all.end(),
            [](const LastOpenModel& a, const LastOpenModel& b) { return a.openTimeMillis > b.openTimeMillis; });
  // Only this copy is cut. The box keeps older entries, so with 21 of them, deleting a shown one
  // brings the last into view.
  if (all.size() > kLastOpenShown) all.resize(kLastOpenShown);
  state_ = std::move(all);
  emit changed();
}

void LastOpenViewModel::deleteLastOpenModel(const LastOpenModel& entry) {
  QString key = entry.kestoID;
  // The fallback serves only entries that carry no key of their own.
  if (key.isEmpty()) {
    if (entry.id != 0)
      key = QString::number(entry.id);
    else if (!entry.localUUID.isEmpty())
      key = entry.localUUID;
    else
      key = entry.localDirectoryName;
  }
  kesto_.deleteLastModel(key);
  reloadData();
}

// The id decides first: id 42 with user 7 opens from the cloud, id 42 with user 0 from the system
// templates. Only without a positive id does the print device choose between history and template
// box. The entry is held by reference, so the caller must keep it alive until the task ends.
QCoro::Task<bool> LastOpenViewModel::openLastTemplate(const LastOpenModel& entry, TemplateOpener& opener) {
  if (entry.id > 0) {
    auto opening = entry.userId > 0 ? opener.openCloudTemplateWithID(entry.id) : opener.openNetTemplateWithID(entry.id);
    co_return co_await opening;
  }
  if (!entry.localHistoryPrintDevice) co_return opener.openLocalTemplateWithID(entry.localDirectoryName);
  co_return opener.openLocalHistoryTemplateWithID(entry.localDirectoryName);
}

// Follows the same branches as openLastTemplate; a change to one must be made in the other, or the
// check would look in a different place from the opening.
QCoro::Task<bool> LastOpenViewModel::entryExists(const LastOpenModel& entry, LibraryServices& services) {
  if (entry.id > 0) {
    auto asking = entry.userId > 0 ? cloudTemplateExist(services, entry.id) : netTemplateExist(services, entry.id);
    co_return co_await asking;
  }
  if (!entry.localHistoryPrintDevice) co_return services.kesto().checkHasTemplateModel(entry.localDirectoryName);
  co_return services.kesto().checkHasTemplateHistoryModel(entry.localDirectoryName);
}
