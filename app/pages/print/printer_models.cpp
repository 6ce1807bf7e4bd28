/*
 * Keeps the printer models a user can pick from, the model picked last, and the print server's
 * queues behind a placeholder. Models start from the stored or built-in list and give way to a
 * cloud list that is not empty; queues are asked for on the work pool and copied into the list
 * once the answer is back. The coroutines hold a QPointer to their object and test it before
 * touching members after a wait, because the object may be deleted meanwhile. State is set before
 * changed is emitted, so slots read the new values.
 */
#include "app/pages/print/printer_models.h"

#include "app/controls/text_editing_controller.h"
#include "app/core/llog.h"
#include "app/core/work_pool.h"
#include "app/model/record/record.h"
#include "app/pages/print/print_server.h"
#include "app/store/kesto_manager.h"

#include <qcoro/qcorofuture.h>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace print {

// With a comma this is a plain substring test: the text "M1,M2" matches the names "M1" and "M2",
// while the text "M1" matches only "M1".
bool deviceMatches(const QString& deviceText, const QString& deviceName) {
  if (!deviceText.contains(QLatin1Char(','))) return deviceName == deviceText;
  return deviceName == deviceText || deviceText.contains(deviceName);
}

// List order decides when a joined text fits several models: the earliest one wins.
std::optional<PrinterInfoModel> firstMatching(const QList<PrinterInfoModel>& models, const QString& deviceText) {
  for (const PrinterInfoModel& m : models)
    if (deviceMatches(deviceText, m.deviceName)) return m;
  return std::nullopt;
}

// Matching goes both ways, so typing "ab" finds "AB12", and so does the longer "ab12 label".
QList<PrinterInfoModel> searchModels(const QList<PrinterInfoModel>& models, const QString& text) {
  if (text.isEmpty()) return models;
  const QString needle = text.toLower();
  QList<PrinterInfoModel> out;
  for (const PrinterInfoModel& m : models) {
    const QString name = m.deviceName.toLower();
    if (name.contains(needle) || needle.contains(name)) out << m;
  }
  return out;
}

// ---- printer models ------------------------------------------------------------------

PrinterInfoViewModel::PrinterInfoViewModel(KestoManager& kesto, DeviceListFetch fetch, QObject* parent)
    : QObject(parent), kesto_(kesto), fetch_(std::move(fetch)), search_(new TextEditingController(QString(), this)) {}

QList<PrinterInfoModel> PrinterInfoViewModel::loadLocalPrinterInfo() const {
  QList<PrinterInfoModel> stored = kesto_.getAllPrinterInfoModels();
  // Only the cloud's lists are stored: a box holding nothing but the copy of
  // the last-used model was never filled, and that one model alone would
  // leave no other to pick.
  const std::optional<PrinterInfoModel> last = kesto_.getLastUsePrinter();
  // Compares the whole model, not just its name: a single stored model that differs from the
  // last-used one counts as a real list.
  const bool onlyTheLastUsed = stored.size() == 1 && last && stored.first() == *last;
  if (!stored.isEmpty() && !onlyTheLastUsed) return stored;
  QFile asset(assetPath_);
  if (!asset.open(QIODevice::ReadOnly))
    throw rec::ReadError(QStringLiteral("the printer list %1 cannot be read").arg(assetPath_).toStdString());
  QList<PrinterInfoModel> assets = printerInfoModelReqFromJson(QString::fromUtf8(asset.readAll())).data;
  // The last-used model stays pickable even if the asset lacks it: with A stored and B and C in
  // the asset, the result is B, C, A.
  if (onlyTheLastUsed && !firstMatching(assets, last->deviceName)) assets << *last;
  return assets;
}

QCoro::Task<QList<PrinterInfoModel>> PrinterInfoViewModel::cloudList() {
  QPointer<PrinterInfoViewModel> self(this);
  QList<PrinterInfoModel> cloud;
  // A cloud that answers nothing usable (no address, a failure, a reply that
  // cannot be read) leaves the local list: the first start must never be
  // left without a model to pick.
  if (fetch_) {
    // fetch_ is read before the wait; afterwards only locals of the coroutine are used, so a
    // deleted view model does no harm and merely silences the log line.
    auto fetching = fetch_();
    CloudOutcome<QList<PrinterInfoModel>> got = co_await std::move(fetching);
    if (got)
      cloud = std::move(got).value();
    else if (self)
      llog().w(QStringLiteral("the cloud's printer list is not used: %1").arg(failureText(got.failure())));
  }
  co_return cloud;
}

// Sets the list in use but publishes nothing; build and refreshConfig do that afterwards, each in
// its own way.
void PrinterInfoViewModel::takeLists(QList<PrinterInfoModel> local, QList<PrinterInfoModel> cloud) {
  local_ = std::move(local);
  if (cloud.isEmpty()) {
    inUse_ = local_;
    return;
  }
  // Stored before the picked model is appended, so the box receives exactly the cloud's list and
  // the pick lives only in memory.
  kesto_.addPrinterInfoModels(cloud);
  if (chosen_) {
    const PrinterInfoModel picked = chosen_();
    const bool listed = std::any_of(cloud.cbegin(), cloud.cend(),
                                    [&picked](const PrinterInfoModel& m) { return m.deviceName == picked.deviceName; });
    if (!picked.deviceName.isEmpty() && !listed) cloud << picked;
  }
  inUse_ = std::move(cloud);
}

QCoro::Task<void> PrinterInfoViewModel::build() {
  if (built_) co_return;
  // Set before the first wait, so a second call made while the cloud is still being asked returns
  // at once and the search is connected only once.
  built_ = true;
  QPointer<PrinterInfoViewModel> self(this);
  try {
    local_ = loadLocalPrinterInfo();
  } catch (const std::exception& e) {
    publish(LoadStatus::error, {}, QString::fromUtf8(e.what()));
    co_return;
  }
  // The local list shows while the cloud is asked, however long it takes.
  inUse_ = local_;
  connect(search_, &TextEditingController::changed, this, &PrinterInfoViewModel::onSearch);
  onSearch();
  auto asking = cloudList();
  QList<PrinterInfoModel> cloud = co_await std::move(asking);
  // The local list is already published, so an empty answer needs no further step.
  if (!self || cloud.isEmpty()) co_return;
  // local_ goes in as a copy, since takeLists moves its parameter back into that same member.
  takeLists(local_, std::move(cloud));
  // Filters again instead of publishing the whole list, because text may have been typed during
  // the wait.
  onSearch();
}

QCoro::Task<void> PrinterInfoViewModel::refreshConfig() {
  QPointer<PrinterInfoViewModel> self(this);
  // Read before anything is changed: a throw here ends the task with the lists as they were. The
  // result waits in a local until the cloud has answered.
  QList<PrinterInfoModel> local = loadLocalPrinterInfo();
  auto asking = cloudList();
  QList<PrinterInfoModel> cloud = co_await std::move(asking);
  if (!self) co_return;
  takeLists(std::move(local), std::move(cloud));
  // Publishes the whole list in use, whatever the search field holds.
  publish(LoadStatus::data, inUse_);
}

void PrinterInfoViewModel::onSearch() { publish(LoadStatus::data, searchModels(inUse_, search_->text())); }

// Replaces status, list and error together, so an old error text does not outlive the next
// successful publish.
void PrinterInfoViewModel::publish(LoadStatus status, QList<PrinterInfoModel> list, QString error) {
  status_ = status;
  published_ = std::move(list);
  error_ = std::move(error);
  emit changed();
}

std::optional<PrinterInfoModel> PrinterInfoViewModel::getPrinterInfoModel(const QString& deviceText) const {
  // Falls back to the local list while none is in use; isHalfInch and isColorPrinter look only at
  // the list in use.
  return firstMatching(inUse_.isEmpty() ? local_ : inUse_, deviceText);
}

bool PrinterInfoViewModel::isHalfInch(const QString& deviceText) const {
  const auto m = firstMatching(inUse_, deviceText);
  return m && m->isHalfInch == 1;
}

bool PrinterInfoViewModel::isColorPrinter(const QString& deviceText) const {
  const auto m = firstMatching(inUse_, deviceText);
  // An unknown model, or one with no color value, counts as not a color printer.
  return m && m->color && *m->color == 1;
}

// ---- the chosen model -------------------------------------------------------------------

SelectPrinterViewModel::SelectPrinterViewModel(KestoManager& kesto, std::function<void(const QString&)> setModelHeader,
                                               QObject* parent)
    : QObject(parent), kesto_(kesto), setHeader_(std::move(setModelHeader)) {}

void SelectPrinterViewModel::build() {
  const std::optional<PrinterInfoModel> last = kesto_.getLastUsePrinter();
  // With nothing stored the state keeps its default, the header is left alone and no signal goes
  // out.
  if (!last) return;
  if (setHeader_) setHeader_(last->deviceName);
  state_ = *last;
  emit changed();
}

// With `store` false the pick holds for this object only, and build would still restore the older
// stored model. The header is set before changed is emitted, so a request sent from a slot already
// carries the new name.
void SelectPrinterViewModel::update(const PrinterInfoModel& model, bool store) {
  if (store) kesto_.setLastUsePrinter(model);
  if (setHeader_ && !model.deviceName.isEmpty()) setHeader_(model.deviceName);
  state_ = model;
  emit changed();
}

// ---- the system's queues --------------------------------------------------------------------

platform::PrinterEntry PrinterList::placeholder() {
  // hasPrinter compares against this name, so choosing this entry means that no printer is chosen.
  platform::PrinterEntry e;
  e.name = QString::fromLatin1(kNoPrinterName);
  e.isDefault = false;
  e.isAvailable = true;
  return e;
}

QueueList systemQueues(const platform::ServerLimits& limits) {
  auto queues = platform::CupsPrinting::listPrinters(limits);
  if (!queues) return Failure(FailureKind::serverUnreachable).withDetail(failureText(queues.failure()));
  return std::move(queues).value();
}

PrinterList::PrinterList(KestoManager& kesto, Query query, QObject* parent)
    : QObject(parent), kesto_(kesto), query_(std::move(query)) {
  // The pointer handed to the limits stays valid during the query, because the worker's lambda in
  // load holds its own share of the flag.
  if (!query_) query_ = [](const std::atomic_bool& stop) { return systemQueues(printServerLimits(&stop)); };
}

// Only raises the flag and does not wait for the worker.
PrinterList::~PrinterList() { stop_->store(true); }

// Refills the entries and the current printer only; status, name, failure and the signal are left
// to build and reload.
QCoro::Task<std::optional<Failure>> PrinterList::load() {
  asked_ = true;
  QPointer<PrinterList> self(this);
  // Copied so that the worker touches no member of a list that may be gone.
  Query query = query_;
  // Optional: a future's result type needs a default.
  QFuture<std::optional<QueueList>> asked =
      QtConcurrent::run(workPool(), [query, stop = stop_] { return std::optional<QueueList>(query(*stop)); });
  const std::optional<QueueList> answer = co_await asked;
  // None also means success, so callers must check their own pointer before they read the result.
  if (!self) co_return std::nullopt;
  // Returns before the entries are cleared, so a failed query keeps the earlier list and choice.
  if (!answer->ok()) co_return answer->failure();
  printers_.clear();
  printers_ << placeholder() << answer->value();
  const QString key = QString::fromLatin1(kLastPrinterKey);
  // Example: with "Office" stored and only "Lab" on the server, the list becomes PDF, Lab and the
  // current entry is PDF. Without a stored key the current entry stays as it was.
  if (kesto_.hasValue(key)) {
    const kesto::KestoValue stored = kesto_.getValue(key);
    const QString name = stored.isString() ? stored.text() : QString();
    const auto it = std::find_if(printers_.cbegin(), printers_.cend(),
                                 [&name](const platform::PrinterEntry& e) { return e.name == name; });
    // A queue that is gone leaves no printer chosen; the user picks again.
    current_ = it != printers_.cend() ? *it : placeholder();
  }
  co_return std::nullopt;
}

QCoro::Task<void> PrinterList::build() {
  QPointer<PrinterList> self(this);
  auto loading = load();
  const std::optional<Failure> failed = co_await std::move(loading);
  if (!self) co_return;
  status_ = failed ? LoadStatus::error : LoadStatus::data;
  stateName_ = failed ? QString() : current_.name;
  failure_ = failed;
  emit changed();
}

QCoro::Task<void> PrinterList::reload() {
  QPointer<PrinterList> self(this);
  auto loading = load();
  const std::optional<Failure> failed = co_await std::move(loading);
  // Unlike build, a failed reload publishes nothing: the status, name and failure shown before
  // remain.
  if (!self || failed) co_return;
  status_ = LoadStatus::data;
  stateName_ = current_.name;
  failure_.reset();
  emit changed();
}

QStringList PrinterList::getAllPrinter() const {
  QStringList names;
  for (const auto& e : printers_) names << e.name;
  return names;
}

bool PrinterList::updateCurrentPrint(const QString& name) {
  // While the list is empty there is nothing to check against: the name is accepted and stored,
  // current_ stays, and the next successful load looks the queue up by the stored key.
  if (!printers_.isEmpty()) {
    const auto it = std::find_if(printers_.cbegin(), printers_.cend(),
                                 [&name](const platform::PrinterEntry& e) { return e.name == name; });
    if (it == printers_.cend()) return false;
    current_ = *it;
  }
  status_ = LoadStatus::data;
  stateName_ = name;
  kesto_.addKeyValue(QString::fromLatin1(kLastPrinterKey), kesto::KestoValue(name));
  emit changed();
  return true;
}

}  // namespace print
