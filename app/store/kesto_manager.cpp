#include "app/store/kesto_manager.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/store/record_adapters.h"
#include "platform/console/console.h"

#include <QDir>

#include <cerrno>

namespace {

KestoStartError kestoManagerClassify(const std::exception_ptr& error, const QString& boxName, const QString& path) {
  KestoStartError out;
  out.boxName = boxName;
  out.path = path;
  out.detail = kesto::describeKestoFailure(error);
  try {
    std::rethrow_exception(error);
  } catch (const kesto::KestoFileError& e) {
    const bool busy = e.osError() == EWOULDBLOCK || e.osError() == EAGAIN;
    out.kind = busy ? KestoStartError::Kind::locked : KestoStartError::Kind::fileSystem;
    out.osPath = e.path();
    out.osError = e.osError();
  } catch (...) {
    out.kind = KestoStartError::Kind::damaged;
  }
  return out;
}

}  // namespace

QString KestoStartError::toString() const {
  const char* why = kind == Kind::locked    ? "is open in another process"
                    : kind == Kind::damaged ? "holds a record that cannot be read"
                                            : "cannot be read or written";
  if (boxName.isEmpty()) return QStringLiteral("The box store (%1) %2: %3").arg(path, QLatin1String(why), detail);
  return QStringLiteral("The box \"%1\" (%2) %3: %4").arg(boxName, path, QLatin1String(why), detail);
}

KestoManager& KestoManager::instance() {
  static KestoManager* manager = new KestoManager(kesto::Kesto());
  return *manager;
}

KestoManager::KestoManager(kesto::KestoImpl& store) : store_(store) {}

const QStringList& KestoManager::boxNames() {
  static const QStringList names = {
      QStringLiteral("keyValueBox"),        QStringLiteral("userModelBox"),     QStringLiteral("templateBox"),
      QStringLiteral("templateHistoryBox"), QStringLiteral("templateShareBox"), QStringLiteral("lastOpenBox"),
      QStringLiteral("lastOpenLabelBox"),   QStringLiteral("PrinterBox"),       QStringLiteral("excelModelBox"),
      QStringLiteral("materiaDataModelBox"), QStringLiteral("resourceModelBox"),
  };
  return names;
}

void KestoManager::setTokenKeyFile(const QString& path) { tokenKeyFile_ = path; }

QCoro::Task<std::optional<KestoStartError>> KestoManager::initDB() {
  const QString data = fileTool().appDataSaveDirectoryPath();
  if (data.isEmpty()) {
    // The folders are not set up: a relative "Database" would land anywhere.
    KestoStartError error;
    error.kind = KestoStartError::Kind::fileSystem;
    error.path = kDatabaseFolder;
    error.detail = QStringLiteral("the application data folder is not set");
    co_return error;
  }
  co_return co_await initDB(data + u'/' + kDatabaseFolder);
}

QCoro::Task<std::optional<KestoStartError>> KestoManager::initDB(QString databaseFolder) {
  if (started_) co_return std::nullopt;
  databaseFolder_ = QDir::cleanPath(QDir(databaseFolder).absolutePath());
  QString opening;
  std::exception_ptr failure;
  try {
    store_.initApp(databaseFolder_);
    if (!tokens_) {
      tokens_ = std::make_shared<AccessTokenProtector>(tokenKeyFile_.isEmpty() ? AccessTokenProtector::defaultKeyFile()
                                                                               : tokenKeyFile_);
      KestoRegistrar::registerAdapters(store_, tokens_);
    }
    co_await openBox(&opening);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && !co_await initBaseData()) {
    opening = boxNames().first();
    failure = std::make_exception_ptr(
        kesto::KestoFileError(QStringLiteral("Cannot write the first entry"), databaseFolder_, EIO));
  }
  if (failure) {
    const QString path = opening.isEmpty() ? databaseFolder_
                                           : databaseFolder_ + u'/' + opening.toLower() + QStringLiteral(".kesto");
    co_return kestoManagerClassify(failure, opening, path);
  }
  started_ = true;
  co_return std::nullopt;
}

QCoro::Task<void> KestoManager::openBox(QString* opening) {
  llog().d(QStringLiteral("======= KestoManager openBox =============="));
  const QStringList& names = boxNames();
  *opening = names[0];
  _keyValueBox = co_await store_.openBox<>(*opening);
  *opening = names[1];
  _userModelBox = co_await store_.openBox<>(*opening);
  *opening = names[2];
  _templateBox = co_await store_.openBox<TemplateModel>(*opening);
  *opening = names[3];
  _templateHistoryBox = co_await store_.openBox<TemplateModel>(*opening);
  *opening = names[4];
  _templateShareBox = co_await store_.openBox<TemplateModel>(*opening);
  *opening = names[5];
  _lastOpenBox = co_await store_.openBox<LastOpenModel>(*opening);
  *opening = names[6];
  _lastOpenLabelBox = co_await store_.openBox<TemplateModel>(*opening);
  *opening = names[7];
  _printerBox = co_await store_.openBox<PrinterInfoModel>(*opening);
  *opening = names[8];
  _excelModelBox = co_await store_.openBox<CloudExcelItem>(*opening);
  *opening = names[9];
  _materialDataModelBox = co_await store_.openBox<MaterialDataModel>(*opening);
  *opening = names[10];
  _resourceModelBox = co_await store_.openBox<ResourceItem>(*opening);
}

QList<KestoBoxRepair> KestoManager::boxRepairs() const {
  QList<KestoBoxRepair> out;
  const QStringList& names = boxNames();
  const kesto::BoxBaseImpl* boxes[] = {
      _keyValueBox.impl(),        _userModelBox.impl(),     _templateBox.impl(),   _templateHistoryBox.impl(),
      _templateShareBox.impl(),   _lastOpenBox.impl(),      _lastOpenLabelBox.impl(), _printerBox.impl(),
      _excelModelBox.impl(),      _materialDataModelBox.impl(), _resourceModelBox.impl(),
  };
  for (int i = 0; i < names.size(); ++i) {
    if (!boxes[i]) continue;
    const std::optional<kesto::BoxRepair>& repair = boxes[i]->backend().repair();
    if (!repair) continue;
    out.append({.boxName = names[i],
                .lostEntries = repair->report.damagedFrames(),
                .lostBytes = repair->report.damagedBytes(),
                .readBack = repair->report.framesAfterDamage,
                .tornTailOnly = repair->report.tornTailOnly,
                .pending = repair->pending,
                .keptIn = repair->keptIn});
  }
  return out;
}

// The one entry a first start adds; an existing value stays as it is. The
// start waits for it, so a data folder that takes no writes is reported.
QCoro::Task<bool> KestoManager::initBaseData() {
  if (_keyValueBox.containsKey(kTemplateSizeHistoryKey)) co_return true;
  KestoWrite write = KestoWrite::track(_keyValueBox.put(kTemplateSizeHistoryKey, kesto::KestoValue(QStringList())),
                                       kTemplateSizeHistoryKey);
  co_return co_await write.written();
}

// ---- key-value box -------------------------------------------------------------------

bool KestoManager::hasValue(const QString& key) const { return started(_keyValueBox).containsKey(key); }

kesto::KestoValue KestoManager::getValue(const QString& key) const { return started(_keyValueBox).get(key); }

KestoWrite KestoManager::addKeyValue(const QString& key, const kesto::KestoValue& value) {
  return KestoWrite::track(started(_keyValueBox).put(key, value), key);
}

// ---- user box --------------------------------------------------------------------------

UserModel KestoManager::getUserModel() const {
  const kesto::KestoValue v = started(_userModelBox).get(kUserModelKey);
  if (v.isNull()) return UserModel::empty();
  return v.as<UserModel>();
}

KestoWrite KestoManager::updateUserModel(const UserModel& user) {
  return KestoWrite::track(started(_userModelBox).put(kUserModelKey, kesto::KestoValue(user)), kUserModelKey);
}

KestoWrite KestoManager::deleteUserModel() {
  return KestoWrite::track(started(_userModelBox).deleteKey(kUserModelKey), kUserModelKey);
}
