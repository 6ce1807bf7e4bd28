#pragma once
// Shared pieces of the editing-state tests: element wrappers, a 40 x 30 mm
// template, a document scope over it, and drivers of the virtual clock for
// the editing state's delays and coroutines.
#include "app/controls/dialog_layer.h"
#include "app/controls/text_localize.h"
#include "app/controls/toast.h"
#include "app/core/app_colors.h"
#include "app/core/app_timer.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_record.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/element_state.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/store/engine/kesto_async.h"
#include "app/store/kesto_manager.h"
#include "support/edit_scope_test.h"
#include "support/run_task.h"

#include <QStringList>

#include <qcoro/qcorotask.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <exception>
#include <memory>

namespace estest {

// Any element's record placed at a position and size, wrapped at a layer position.
template <class M>
EditRibbonBaseModel placed(M m, double x, double y, double w, double h, qint64 position) {
  m.x = x;
  m.y = y;
  m.width = w;
  m.height = h;
  EditRibbonBaseModel wrapper = ribbonTransformTool().getRibbonBaseModel(m);
  wrapper.position = position;
  return wrapper;
}

inline EditRibbonBaseModel textAt(double x, double y, double w, double h, qint64 position,
                                  const QString& content = QStringLiteral("t")) {
  TextRibbonModel m = makeTextModel();
  m.content = content;
  return placed(m, x, y, w, h, position);
}

inline EditRibbonBaseModel barcodeAt(double x, double y, qint64 position) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = x;
  m.y = y;
  EditRibbonBaseModel wrapper = ribbonTransformTool().getRibbonBaseModel(m);
  wrapper.position = position;
  return wrapper;
}

inline TemplateModel labelTemplate(const QList<EditRibbonBaseModel>& wrappers, double width = 40, double height = 30) {
  TemplateModel t = makeTemplateModel(QStringLiteral("label"));
  t.width = width;
  t.height = height;
  t.device = QStringLiteral("P1");
  t.ribbonData = ribbonDataText(wrappers);
  return t;
}

using ztest::VirtualClock;

// Runs a task to its end: a real 1 ms tick moves the virtual clock by 10 ms,
// so the editing state's waits pass quickly while the box store's workers
// and network replies run in real time.
template <class T>
T driveTask(QCoro::Task<T> task, int wallLimitMs = 30000) {
  return ztest::runTask(std::move(task), [wallLimitMs](QEventLoop& loop) {
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [] { AppTimer::instance().advance(10); });
    tick.start(1);
    QTimer::singleShot(wallLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
  });
}

// Moves the virtual clock until the condition holds (real ticks between).
inline bool advanceUntil(const std::function<bool()>& condition, int wallLimitMs = 30000) {
  QElapsedTimer wall;
  wall.start();
  while (!condition()) {
    if (wall.elapsed() > wallLimitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(1);
    AppTimer::instance().advance(10);
  }
  return true;
}

// The board's canvas as the editing state sees it, recording what it is
// asked; its capture is a 1920 x 1920 opaque picture after 500 ms.
class RecordingBoardView final : public OpenBoardView {
 public:
  QCoro::Task<QByteArray> capturePng() override {
    ++captures;
    co_await appDelay(500);
    QImage image(1920, 1920, QImage::Format_ARGB32);
    image.fill(QColor(20, 90, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    co_return bytes;
  }
  double zoom() const override { return currentZoom; }
  double maxZoom() const override { return 3; }
  double minZoom() const override { return 0.2; }
  void zoomTemplate(double z) override {
    zooms << z;
    currentZoom = z;
  }
  void dragLabelY(bool up) override { drags << up; }
  void printTemplate() override { ++prints; }
  void showAddNewLabel() override { ++newLabels; }

  int captures = 0;
  double currentZoom = 1;
  QList<double> zooms;
  QList<bool> drags;
  int prints = 0;
  int newLabels = 0;
};

// The application's boxes in a temp folder, and the template folders
// beside them, as the saving code's storage.
class TempBoxes {
 public:
  TempBoxes() {
    store_ = std::make_unique<kesto::KestoImpl>();
    manager_ = std::make_unique<KestoManager>(*store_);
    manager_->setTokenKeyFile(dir_.filePath("token.key"));
    started = !ztest::runTask(manager_->initDB(dir_.filePath("Database"))).has_value();
    settle();
    EditGlobalScope::instance().setStorage({manager_.get(), templateDir(), historyDir()});
  }
  ~TempBoxes() {
    settle();
    manager_.reset();
    store_.reset();
  }
  static void settle() {
    for (int i = 0; i < 5; ++i) {
      kesto::kestoWorkerPool()->waitForDone();
      QCoreApplication::processEvents();
    }
  }
  KestoManager& kesto() { return *manager_; }
  QString templateDir() const { return dir_.filePath("TemplateLocal"); }
  QString historyDir() const { return dir_.filePath("TemplateHistory"); }
  QString boxFile(const QString& name) const { return dir_.filePath("Database/" + name + ".kesto"); }
  QString root() const { return dir_.path(); }
  bool started = false;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<kesto::KestoImpl> store_;
  std::unique_ptr<KestoManager> manager_;
};

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The error lines logged while it lives.
struct ErrorLog {
  ErrorLog() {
    LLog::setSink([this](LogLevel level, const QString& line) {
      if (level == LogLevel::error) lines << line;
    });
  }
  ~ErrorLog() { LLog::setSink({}); }
  bool has(const QString& part) const {
    for (const QString& l : lines)
      if (l.contains(part)) return true;
    return false;
  }
  QStringList lines;
};

// The message keys of the toasts the layer shows.
inline QStringList toastKeys(DialogLayer* layer) {
  QStringList keys;
  for (QWidget* w : layer->openContents(LayerEntryKind::toast))
    for (auto* t : w->findChildren<TextLocalize*>()) keys << t->text();
  return keys;
}

// The elements' tags, in drawing order.
inline QList<qint64> tagsOf(const RibbonList& list) {
  QList<qint64> tags;
  for (const auto& v : list) tags.push_back(v->tag());
  return tags;
}

}  // namespace estest
