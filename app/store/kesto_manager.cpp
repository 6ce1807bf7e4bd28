/*
 * Starts the box store and serves the key-value and user records from it. A start prepares the
 * folder and the adapters, opens the boxes side by side, then writes a first entry if it is
 * absent; a failure at any of these steps comes back as a KestoStartError instead of an exception.
 * The box names, the openings and the repair list are matched by position, so their orders must
 * agree. Reads and writes afterwards go through started(), which throws while the box in question
 * is not open.
 */
#include "app/store/kesto_manager.h"

#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/store/record_adapters.h"
#include "platform/console/console.h"

#include <QDir>

#include <array>
#include <cerrno>

namespace {

// Rethrows the stored exception to sort it by type, so the pointer must not be null. A file error
// with EWOULDBLOCK or EAGAIN means another process holds the lock; other file errors count as
// fileSystem, and whatever is not a KestoFileError counts as damage. POSIX allows the two codes to
// differ, hence both tests.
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

// Stores the exception instead of letting it out, so awaiting one opening cannot end the loop in
// openBoxes before the others are done. The name is taken by value and lives in the coroutine;
// store, into and failure are references and must stay alive until it finishes.
template <typename E>
QCoro::Task<void> kestoManagerOpenInto(kesto::KestoImpl& store, QString name, kesto::Box<E>& into,
                                       std::exception_ptr& failure) {
  try {
    into = co_await store.openBox<E>(std::move(name));
  } catch (...) {
    failure = std::current_exception();
  }
}

}  // namespace

// An empty boxName marks a failure of the store as a whole, before any box was opened.
QString KestoStartError::toString() const {
  const char* why = kind == Kind::locked    ? "is open in another process"
                    : kind == Kind::damaged ? "holds a record that cannot be read"
                                            : "cannot be read or written";
  if (boxName.isEmpty()) return QStringLiteral("The box store (%1) %2: %3").arg(path, QLatin1String(why), detail);
  return QStringLiteral("The box \"%1\" (%2) %3: %4").arg(boxName, path, QLatin1String(why), detail);
}

// Allocated and not deleted, so no destructor runs at program exit while other static objects may
// still use the manager.
KestoManager& KestoManager::instance() {
  static KestoManager* manager = new KestoManager(kesto::Kesto());
  return *manager;
}

KestoManager::KestoManager(kesto::KestoImpl& store) : store_(store) {}

// Position matters: openBoxes and boxRepairs pair name i with box i. A new box has to take the
// same place in both of their lists, and the size of the failures array has to grow with it.
const QStringList& KestoManager::boxNames() {
  static const QStringList names = {
      QStringLiteral("keyValueBox"),         QStringLiteral("userModelBox"),     QStringLiteral("templateBox"),
      QStringLiteral("templateHistoryBox"),  QStringLiteral("templateShareBox"), QStringLiteral("lastOpenBox"),
      QStringLiteral("lastOpenLabelBox"),    QStringLiteral("PrinterBox"),       QStringLiteral("excelModelBox"),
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

// Once started, a further call succeeds without looking at its folder argument. After a failed
// start it runs the steps again.
QCoro::Task<std::optional<KestoStartError>> KestoManager::initDB(QString databaseFolder) {
  if (started_) co_return std::nullopt;
  // Makes the path independent of the current directory: with "/work" as that directory,
  // "data/../db" becomes "/work/db".
  databaseFolder_ = QDir::cleanPath(QDir(databaseFolder).absolutePath());
  std::exception_ptr failure;
  try {
    store_.initApp(databaseFolder_);
    // A repeated start keeps the first protector and does not register the adapters again;
    // TypeRegistryImpl throws when an external id is already taken. A key file path set after this
    // point therefore has no effect.
    if (!tokens_) {
      tokens_ = std::make_shared<AccessTokenProtector>(tokenKeyFile_.isEmpty() ? AccessTokenProtector::defaultKeyFile()
                                                                               : tokenKeyFile_);
      KestoRegistrar::registerAdapters(store_, tokens_);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) co_return kestoManagerClassify(failure, QString(), databaseFolder_);
  const platform::Outcome<void, KestoStartError> opened = co_await openBoxes();
  if (!opened) co_return opened.failure();
  // The result is just true or false, so EIO is supplied as the error code; it makes
  // kestoManagerClassify report fileSystem rather than locked. The first box is named because the
  // entry belongs to it.
  if (!co_await initBaseData()) {
    const QString& first = boxNames().first();
    co_return kestoManagerClassify(std::make_exception_ptr(kesto::KestoFileError(
                                       QStringLiteral("Cannot write the first entry"), databaseFolder_, EIO)),
                                   first, boxPath(first));
  }
  started_ = true;
  co_return std::nullopt;
}

// Lower-cases the name, so "PrinterBox" gives "printerbox.kesto" in the database folder.
QString KestoManager::boxPath(const QString& boxName) const {
  return databaseFolder_ + u'/' + boxName.toLower() + QStringLiteral(".kesto");
}

QCoro::Task<platform::Outcome<void, KestoStartError>> KestoManager::openBoxes() {
  llog().d(QStringLiteral("======= KestoManager openBox =============="));
  const QStringList& names = boxNames();
  // The boxes open side by side on the store's workers (each opening waits
  // for its files, its lock and a flush of the lock); all are awaited, and a
  // failure names the first box, in the order of the names, that could not
  // be opened. The engine's exceptions become the start failure; what is not
  // its own (a record adapter's) counts as damage.
  std::array<std::exception_ptr, 11> failures;
  Q_ASSERT(names.size() == qsizetype(failures.size()));
  // A QCoro task starts running when it is created, so building this array already sets the
  // openings going.
  QCoro::Task<void> openings[] = {
      kestoManagerOpenInto(store_, names[0], _keyValueBox, failures[0]),
      kestoManagerOpenInto(store_, names[1], _userModelBox, failures[1]),
      kestoManagerOpenInto(store_, names[2], _templateBox, failures[2]),
      kestoManagerOpenInto(store_, names[3], _templateHistoryBox, failures[3]),
      kestoManagerOpenInto(store_, names[4], _templateShareBox, failures[4]),
      kestoManagerOpenInto(store_, names[5], _lastOpenBox, failures[5]),
      kestoManagerOpenInto(store_, names[6], _lastOpenLabelBox, failures[6]),
      kestoManagerOpenInto(store_, names[7], _printerBox, failures[7]),
      kestoManagerOpenInto(store_, names[8], _excelModelBox, failures[8]),
      kestoManagerOpenInto(store_, names[9], _materialDataModelBox, failures[9]),
      kestoManagerOpenInto(store_, names[10], _resourceModelBox, failures[10]),
  };
  // No early return here: an opening still under way would write into the local failures array
  // after it is gone.
  for (QCoro::Task<void>& opening : openings) co_await opening;
  // If templateBox (2) and lastOpenBox (5) both fail, templateBox is reported, even if the other
  // failed sooner.
  for (size_t i = 0; i < failures.size(); ++i)
    if (failures[i]) {
      const QString& name = names[qsizetype(i)];
      co_return kestoManagerClassify(failures[i], name, boxPath(name));
    }
  co_return platform::Outcome<void, KestoStartError>();
}

// A snapshot: a pending repair may be finished by a later write to the box, after which pending
// and keptIn read differently.
QList<KestoBoxRepair> KestoManager::boxRepairs() const {
  QList<KestoBoxRepair> out;
  const QStringList& names = boxNames();
  const kesto::BoxBaseImpl* boxes[] = {
      _keyValueBox.impl(),      _userModelBox.impl(),         _templateBox.impl(),      _templateHistoryBox.impl(),
      _templateShareBox.impl(), _lastOpenBox.impl(),          _lastOpenLabelBox.impl(), _printerBox.impl(),
      _excelModelBox.impl(),    _materialDataModelBox.impl(), _resourceModelBox.impl(),
  };
  for (int i = 0; i < names.size(); ++i) {
    // A box that did not open has no backend to ask, so it is left out.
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
  // With the key present nothing is written, so a later start does not test here whether the
  // folder takes writes.
  if (_keyValueBox.containsKey(kTemplateSizeHistoryKey)) co_return true;
  KestoWrite write = KestoWrite::track(_keyValueBox.put(kTemplateSizeHistoryKey, kesto::KestoValue(QStringList())),
                                       kTemplateSizeHistoryKey);
  co_return co_await write.written();
}

// ---- key-value box -------------------------------------------------------------------

bool KestoManager::hasValue(const QString& key) const { return started(_keyValueBox).containsKey(key); }

kesto::KestoValue KestoManager::getValue(const QString& key) const { return started(_keyValueBox).get(key); }

// A box that is not open makes started() throw right here, before there is a KestoWrite, so that
// error does not arrive through written().
KestoWrite KestoManager::addKeyValue(const QString& key, const kesto::KestoValue& value) {
  return KestoWrite::track(started(_keyValueBox).put(key, value), key);
}

// ---- user box --------------------------------------------------------------------------

UserModel KestoManager::getUserModel() const {
  const kesto::KestoValue v = started(_userModelBox).get(kUserModelKey);
  // The box is untyped and gives null for an absent key, so this test has to come before the
  // conversion to UserModel.
  if (v.isNull()) return UserModel::empty();
  return v.as<UserModel>();
}

// The box keeps one user under a fixed key, so an update replaces the previous record.
KestoWrite KestoManager::updateUserModel(const UserModel& user) {
  return KestoWrite::track(started(_userModelBox).put(kUserModelKey, kesto::KestoValue(user)), kUserModelKey);
}

KestoWrite KestoManager::deleteUserModel() {
  return KestoWrite::track(started(_userModelBox).deleteKey(kUserModelKey), kUserModelKey);
}
