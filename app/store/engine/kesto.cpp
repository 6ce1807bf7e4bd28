/*
 * Keeps one shared box per lower-cased name and makes sure that simultaneous requests for a name
 * lead to a single opening. openBoxInternal returns the box from boxes_, waits on the signal in
 * opening_, or opens the box itself through the backend manager and then wakes the waiters.
 * checkedBox guards the ways to a typed box by comparing the value type asked for with the one the
 * box was opened with.
 */
#include "app/store/engine/kesto.h"

#include "app/store/engine/kesto_connect.h"
#include "app/store/engine/kesto_logger.h"

#include <QDir>
#include <QStandardPaths>
#include <QThread>

namespace kesto {
namespace {
// The execution context that owns the store: "main" for the application's
// main thread, else the thread's object name.
QString ksWorkerName() {
  // Worked out on the first call and kept for the life of the process.
  static const QString name = [] {
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread()) return QStringLiteral("main");
    const QString own = QThread::currentThread()->objectName();
    return own.isEmpty() ? QStringLiteral("unnamed") : own;
  }();
  return name;
}
}  // namespace

KestoImpl::KestoImpl() { registerDefaultAdapters(*this); }

KestoImpl::~KestoImpl() {
  // Boxes are shared and may outlive the store whose pointer they were given.
  for (const auto& box : std::as_const(boxes_)) box->detachStore();
}

KestoImpl& Kesto() {
  // Never deleted, so the store stays usable while other static objects are destroyed at exit.
  static KestoImpl* store = new KestoImpl;
  return *store;
}

void KestoImpl::init(const QString& homePath) {
  const QString worker = ksWorkerName();
  if (worker != u"main" && worker != u"_kesto_isolate") KestoLogger::info(kestoUnsafeWorkerNotice(worker));
  homePath_ = homePath;
  manager_ = BackendManager::select();
}

void KestoImpl::initApp(const QString& subFolder) {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  init(QDir::cleanPath(QDir(documents).filePath(subFolder)));
  if (!isAdapterRegistered(200)) registerAdapter<QColor>(std::make_shared<ColorAdapter>());
  if (!isAdapterRegistered(201)) registerAdapter<TimeOfDay>(std::make_shared<TimeOfDayAdapter>());
}

const BackendManager& KestoImpl::manager() {
  // Covers a box opened before init has chosen a backend.
  if (!manager_) manager_ = BackendManager::select();
  return *manager_;
}

bool KestoImpl::isBoxOpen(const QString& name) const { return boxes_.contains(name.toLower()); }

std::shared_ptr<BoxBaseImpl> KestoImpl::getBoxWithoutCheckInternal(const QString& name) const {
  return boxes_.value(name.toLower());
}

void KestoImpl::unregisterBox(const QString& name, const BoxBaseImpl* box) {
  const QString key = name.toLower();
  auto it = boxes_.find(key);
  // The pointer must match too, so that an old box cannot remove a newer one opened under the same
  // name.
  if (it != boxes_.end() && it->get() == box) boxes_.erase(it);
}

std::shared_ptr<BoxBaseImpl> KestoImpl::checkedBox(const QString& name, std::type_index type,
                                                   const QString& typeName) const {
  Q_UNUSED(typeName);
  const QString key = name.toLower();
  std::shared_ptr<BoxBaseImpl> box = boxes_.value(key);
  if (!box) throw KestoError(QStringLiteral("Box not found. Did you forget to call Kesto.openBox()?"));
  if (box->valueType() != type)
    throw KestoError(
        QStringLiteral("The box \"%1\" is already open and of type Box<%2>.").arg(key, box->valueTypeName()));
  return box;
}

QCoro::Task<std::shared_ptr<BoxBaseImpl>> KestoImpl::openBoxInternal(QString name, std::type_index type,
                                                                     QString typeName) {
  name = name.toLower();
  if (boxes_.contains(name)) co_return checkedBox(name, type, typeName);
  if (std::shared_ptr<KestoSignal> opening = opening_.value(name)) {
    // A failed opening throws its error here as well; after a good one the type is still checked,
    // as this caller may have asked for another.
    co_await KestoSignal::wait(opening);
    co_return checkedBox(name, type, typeName);
  }
  auto opening = std::make_shared<KestoSignal>();
  // Nothing suspends between the look-ups above and this insert, so a second caller on the same
  // thread finds the signal.
  opening_.insert(name, opening);
  std::shared_ptr<BoxBaseImpl> box;
  std::exception_ptr failure;
  try {
    std::shared_ptr<StorageBackendVm> backend = co_await manager().open(name, homePath_);
    box = std::make_shared<BoxBaseImpl>(name, type, typeName, this, backend);
    co_await box->initialize();
    boxes_.insert(name, box);
  } catch (...) {
    // Kept for later because co_await is not allowed inside a catch handler, and closing the box
    // has to wait.
    failure = std::current_exception();
  }
  if (failure && box) {
    // The half-opened box lets go of its files (and its lock) before anyone
    // hears of the failure, so an opening retried at once is not refused.
    // Clean-up on a failing path: the opening's own failure is the one
    // reported.
    try {
      co_await box->close();
    } catch (...) {
    }
  }
  // Removed before the signal completes, so a retry after a failure starts a new opening instead
  // of meeting the finished signal.
  opening_.remove(name);
  opening->complete(failure);
  if (failure) std::rethrow_exception(failure);
  KestoConnect::registerBox(box);
  co_return box;
}

}  // namespace kesto
