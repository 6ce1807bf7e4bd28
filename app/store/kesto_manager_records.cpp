// The per-record helpers of KestoManager.
#include "app/core/json_writer.h"
#include "app/core/llog.h"
#include "app/store/kesto_manager.h"
#include "platform/console/console.h"

#include <QCryptographicHash>

namespace {
namespace file_local {

// The records come without their box keys, so code that needs a key takes it from the record, as
// convertModelToJsonString does with localDirectoryName.
template <class E>
QList<E> all(const kesto::Box<E>& box) {
  return box.values().toList();
}

// A missing key throws KestoError instead of giving an empty record, so the getters built on this
// need a key that is known to exist.
template <class E>
E required(const kesto::Box<E>& box, const QString& key) {
  std::optional<E> record = box.get(key);
  if (!record) throw kesto::KestoError(QStringLiteral("%1 holds no record under \"%2\"").arg(box.name(), key));
  return *record;
}

// The warning line of an add or update: the record as the box now holds it.
template <class E>
QString storedLine(const QString& prefix, const kesto::Box<E>& box, const QString& key) {
  // The record may be gone by now: addMaterial and addResource read it only after waiting for the
  // file, and a delete may have run meanwhile. The line then ends in "null".
  const std::optional<E> record = box.get(key);
  return prefix + (record ? record->toString() : QStringLiteral("null"));
}

template <class E>
KestoWrite put(kesto::Box<E>& box, const QString& key, const E& record) {
  // Box name and key form the label that kestoWriteFollow puts in its error line, so a failed
  // write can be traced to its record.
  return KestoWrite::track(box.put(key, record), box.name() + u'/' + key);
}

// Runs detached: the line claims success, so it waits for the file to have
// the record (a refused write is logged as an error by the write itself).
// The awaited task is named: GCC 12 may destroy a temporary that lives
// across a suspension twice.
QCoro::Task<void> logOnceWritten(KestoWrite write, QString line) {
  QCoro::Task<bool> done = write.written();
  const bool written = co_await std::move(done);
  if (written) llog().w(line);
}

// A put whose warning line shows the record as stored, once it is stored.
template <class E>
KestoWrite putLogged(const QString& prefix, kesto::Box<E>& box, const QString& key, const E& record) {
  KestoWrite write = put(box, key, record);
  // The line is built right after the put, so it shows this record even if another put under the
  // same key comes before the file is written. The coroutine holds its own copy of the handle, and
  // its task may be dropped because a QCoro task keeps running without its owner.
  logOnceWritten(write, storedLine(prefix, box, key));
  return write;
}

template <class E>
KestoWrite deleted(kesto::Box<E>& box, const QString& key) {
  return KestoWrite::track(box.deleteKey(key), box.name() + u'/' + key);
}

// Frames and resources share one box, so the prefix keeps equal ids apart: id 12 gives "frame12"
// or "resource12". Add, get and delete must all build the key here; with a changed prefix, records
// already stored would no longer be found.
QString resourceKey(qint64 id, bool isFrame) {
  return (isFrame ? QStringLiteral("frame") : QStringLiteral("resource")) + QString::number(id);
}

}  // namespace file_local
}  // namespace

// ---- local templates ---------------------------------------------------------------------

QList<TemplateModel> KestoManager::getAllTemplateModel() const { return file_local::all(started(_templateBox)); }

TemplateModel KestoManager::getTemplateModel(const QString& key) const {
  return file_local::required(started(_templateBox), key);
}

bool KestoManager::checkHasTemplateModel(const QString& key) const { return started(_templateBox).containsKey(key); }

KestoWrite KestoManager::addTemplateModel(const TemplateModel& model) {
  auto& box = started(_templateBox);
  // The name is the record's key, so a model without one is refused before the box changes:
  // accepted() and written() both give false.
  if (model.localDirectoryName.isEmpty()) return KestoWrite::nothing(false);
  return file_local::putLogged(QStringLiteral("添加模型成功 addTemplateModel = "), box, model.localDirectoryName,
                               model);
}

// Replaces the whole record, with no merging of fields. The name must already be in the box; an
// unknown one is refused, so an update cannot create a template.
KestoWrite KestoManager::updateTemplateModel(const TemplateModel& model) {
  auto& box = started(_templateBox);
  if (!box.containsKey(model.localDirectoryName)) return KestoWrite::nothing(false);
  return file_local::putLogged(QStringLiteral("更新模型成功 updataTemplateModel = "), box, model.localDirectoryName,
                               model);
}

KestoWrite KestoManager::deleteTemplateModel(const TemplateModel& model) {
  return file_local::deleted(started(_templateBox), model.localDirectoryName);
}

QList<QPair<QString, QString>> KestoManager::convertModelToJsonString() const {
  QList<QPair<QString, QString>> out;
  for (const TemplateModel& t : started(_templateBox).values())
    out.append({t.localDirectoryName, templateModelToJson(t)});
  return out;
}

// Only parses: nothing is stored, and the caller gets each name with its model.
QList<QPair<QString, TemplateModel>> KestoManager::convertJsonToMapModel(const QString& text) {
  const rec::Json object = rec::parseObject(text, "backup");
  QList<QPair<QString, TemplateModel>> out;
  for (const auto& [name, value] : object.items()) {
    // A member may hold the template as a JSON text or as a nested object. The object is written
    // back to text so that both shapes go through the one parser, templateModelFromJson.
    const QString member =
        value.is_string() ? QString::fromStdString(value.get<std::string>()) : writeCompactJsonText(value);
    TemplateModel model = templateModelFromJson(member);
    // Must come before the append, which moves the model away.
    platform::consolePrint(platform::consoleLine(model.toString()));
    out.append({QString::fromStdString(name), std::move(model)});
  }
  return out;
}

// ---- print history ----------------------------------------------------------------------

QList<TemplateModel> KestoManager::getAllTemplateHistoryModel() const {
  return file_local::all(started(_templateHistoryBox));
}

// Same key and same refusal of an empty name as addTemplateModel, but in a separate box: one name
// can hold different models in the two, and deleteTemplateModel leaves the history alone.
KestoWrite KestoManager::addTemplateHistoryModel(const TemplateModel& model) {
  auto& box = started(_templateHistoryBox);
  if (model.localDirectoryName.isEmpty()) return KestoWrite::nothing(false);
  return file_local::putLogged(QStringLiteral("添加模型成功 addTemplateModel = "), box, model.localDirectoryName,
                               model);
}

TemplateModel KestoManager::getTemplateHistoryModel(const QString& key) const {
  return file_local::required(started(_templateHistoryBox), key);
}

bool KestoManager::checkHasTemplateHistoryModel(const QString& key) const {
  return started(_templateHistoryBox).containsKey(key);
}

// ---- templates imported by share code ---------------------------------------------------

QList<TemplateModel> KestoManager::getAllTemplateShareModel() const {
  return file_local::all(started(_templateShareBox));
}

// The key is localShareID here, not localDirectoryName; deleteTemplateShareModel has to use the
// same field to find the record.
KestoWrite KestoManager::addTemplateShareModel(const TemplateModel& model) {
  auto& box = started(_templateShareBox);
  return file_local::putLogged(QStringLiteral("添加模型成功 addTemplateModel = "), box, model.localShareID, model);
}

KestoWrite KestoManager::deleteTemplateShareModel(const TemplateModel& model) {
  return file_local::deleted(started(_templateShareBox), model.localShareID);
}

// ---- recently opened list -----------------------------------------------------------------

QList<LastOpenModel> KestoManager::getAllLastOpenModel() const { return file_local::all(started(_lastOpenBox)); }

// An entry whose kestoID is already in the box replaces the old one instead of adding a second.
KestoWrite KestoManager::addLastOpenModel(const LastOpenModel& entry) {
  auto& box = started(_lastOpenBox);
  return file_local::putLogged(QStringLiteral("添加模型成功 LastOpenModel = "), box, entry.kestoID, entry);
}

LastOpenModel KestoManager::getLastOpenModel(const QString& key) const {
  return file_local::required(started(_lastOpenBox), key);
}

bool KestoManager::checkHasLastOpenModel(const QString& key) const { return started(_lastOpenBox).containsKey(key); }

KestoWrite KestoManager::deleteLastModel(const QString& key) { return file_local::deleted(started(_lastOpenBox), key); }

// ---- recently used label sizes --------------------------------------------------------------

QList<TemplateModel> KestoManager::getAllLastOpenLabelModel() const {
  return file_local::all(started(_lastOpenLabelBox));
}

// Keyed by saveKey, so using the same label size again replaces its entry. Unlike the adds that
// use putLogged, this one writes no warning line.
KestoWrite KestoManager::addLastOpenLabelModel(const TemplateModel& model) {
  return file_local::put(started(_lastOpenLabelBox), saveKey(model), model);
}

QString KestoManager::saveKey(const TemplateModel& model) {
  if (!model.paperCode.isEmpty()) return model.paperCode;
  // Without a paper code, device, paper type, width, height and rotation identify the label, so
  // models that agree in these five share a key whatever else they hold. The order of the parts
  // and the number format feed the hash; changing either gives new keys and leaves stored entries
  // under the old ones.
  const QString text = model.device + QString::number(model.paperType) +
                       QString::fromStdString(jsonNumberText(model.width)) +
                       QString::fromStdString(jsonNumberText(model.height)) + QString::number(model.rotation);
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// ---- printer models ---------------------------------------------------------------------------

KestoWrite KestoManager::setLastUsePrinter(const PrinterInfoModel& model) {
  // There is one fixed key, so each call replaces the printer set before.
  return file_local::put(started(_printerBox), kLastUsePrinterKey, model);
}

// With no printer stored yet the result is an empty optional, where a getter based on required
// would throw.
std::optional<PrinterInfoModel> KestoManager::getLastUsePrinter() const {
  return started(_printerBox).get(kLastUsePrinterKey);
}

// Starts one put per model and follows them as a single outcome: written() gives false if one of
// them fails, and the error line names just the box. An empty list is accepted, and its written()
// gives true.
KestoWrite KestoManager::addPrinterInfoModels(const QList<PrinterInfoModel>& models) {
  auto& box = started(_printerBox);
  std::vector<QCoro::Task<void>> writes;
  writes.reserve(size_t(models.size()));
  for (const PrinterInfoModel& m : models) writes.push_back(box.put(m.deviceName, m));
  return KestoWrite::track(std::move(writes), box.name());
}

QList<PrinterInfoModel> KestoManager::getAllPrinterInfoModels() const { return file_local::all(started(_printerBox)); }

// ---- spreadsheet files --------------------------------------------------------------------------

KestoWrite KestoManager::addExcelItem(const CloudExcelItem& item) {
  auto& box = started(_excelModelBox);
  return file_local::putLogged(QStringLiteral("添加模型成功 CloudExcelItem = "), box, item.kestoId, item);
}

CloudExcelItem KestoManager::getCloudExcelItem(const QString& key) const {
  return file_local::required(started(_excelModelBox), key);
}

KestoWrite KestoManager::deleteExcelItem(const QString& key) {
  return file_local::deleted(started(_excelModelBox), key);
}

QList<CloudExcelItem> KestoManager::getAllExcelItemModel() const { return file_local::all(started(_excelModelBox)); }

// ---- material history ------------------------------------------------------------------------------

QCoro::Task<bool> KestoManager::addMaterial(MaterialDataModel material) {
  auto& box = started(_materialDataModelBox);
  const QString key = material.localHistoryId;
  // Unlike putLogged, this waits for the file before it answers. A failed write has already been
  // logged by kestoWriteFollow, so false is returned without another line.
  if (!co_await file_local::put(box, key, material).written()) co_return false;
  llog().w(file_local::storedLine(QStringLiteral("添加模型成功 MateriaDataModel = "), box, key));
  co_return true;
}

MaterialDataModel KestoManager::getMaterialDataModel(const QString& key) const {
  return file_local::required(started(_materialDataModelBox), key);
}

// The key is a copy in the coroutine's frame, so it stays valid until the wait ends.
QCoro::Task<bool> KestoManager::deleteMaterial(QString key) {
  co_return co_await file_local::deleted(started(_materialDataModelBox), key).written();
}

QList<MaterialDataModel> KestoManager::getAllMaterialDataModel() const {
  return file_local::all(started(_materialDataModelBox));
}

// ---- frame and resource history -----------------------------------------------------------------------

QCoro::Task<bool> KestoManager::addResource(ResourceItem item) {
  auto& box = started(_resourceModelBox);
  const QString key = file_local::resourceKey(item.id, item.isFrame);
  if (!co_await file_local::put(box, key, item).written()) co_return false;
  llog().w(file_local::storedLine(
      item.isFrame ? QStringLiteral("添加模型成功 addFrame = ") : QStringLiteral("添加模型成功 addResource = "), box,
      key));
  co_return true;
}

// Needs both id and kind, since a frame and a resource may have the same id; throws if there is no
// such record.
ResourceItem KestoManager::getResourceModel(qint64 id, bool isFrame) const {
  return file_local::required(started(_resourceModelBox), file_local::resourceKey(id, isFrame));
}

QCoro::Task<bool> KestoManager::deleteResource(qint64 id, bool isFrame) {
  co_return co_await file_local::deleted(started(_resourceModelBox), file_local::resourceKey(id, isFrame)).written();
}

QList<ResourceItem> KestoManager::getAllResourceModel(bool isFrame) const {
  QList<ResourceItem> out;
  // The box holds both kinds, so the list is filtered by each record's own isFrame, not by its key
  // prefix.
  for (const ResourceItem& item : started(_resourceModelBox).values())
    if (item.isFrame == isFrame) out.append(item);
  return out;
}
