#pragma once
// Shared pieces of the editor chrome tests: an open board over a template
// in temp boxes, clicks on named children, and recording stand-ins for
// the neighbouring pages the chrome calls.
#include "app/l10n/global_messages.h"
#include "app/pages/edit/chrome/editor_services.h"
#include "edit_state/edit_state_fixture.h"

#include <QTest>
#include <QWidget>

namespace chtest {

// A null widget fails the test but returns only from this helper, so the caller's next lines still
// run.
inline void click(QWidget* w) {
  QVERIFY2(w, "no such widget");
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

template <class T = QWidget>
T* child(QWidget* root, const QString& name) {
  return root ? root->findChild<T*>(name) : nullptr;
}

// processEvents() alone can leave deleteLater() objects alive, so their delete events are sent
// explicitly first.
inline void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

inline void selectTags(OpenBoard& board, const QList<qint64>& tags) {
  RibbonList views;
  for (qint64 t : tags) views << board.allRibbon()->getTapRibbon(t);
  board.allRibbon()->updateTapRibbonUI(views);
}

struct ColourPrinters final : PrinterModelLookup {
  std::optional<PrinterInfoModel> getPrinterInfoModel(const QString& name) const override {
    if (name != QLatin1String("C1")) return std::nullopt;
    PrinterInfoModel m;
    m.color = 1;
    return m;
  }
};

struct RecordingPictures final : EditorPictures {
  QStringList calls;
  // Shared by the image, resource and frame dialogs: a later request replaces the earlier
  // callback, and it is empty until the first.
  std::function<void(const PickedPicture&)> lastPick;
  std::function<void(const QString&)> lastCrop;
  std::optional<ImageToolData> nextImage;
  double cropRatio = 0;
  void imageMaterialDialog(const QString& id, std::function<void(const PickedPicture&)> f) override {
    calls << "image:" + id;
    lastPick = std::move(f);
  }
  void resourceDialog(const QString& device, std::function<void(const PickedPicture&)> f) override {
    calls << "resource:" + device;
    lastPick = std::move(f);
  }
  void frameDialog(const QString& device, std::function<void(const PickedPicture&)> f) override {
    calls << "frame:" + device;
    lastPick = std::move(f);
  }
  void newImage(OpenBoard&, const PickedPicture& p, bool isLocal) override {
    // The flag prints as a digit: path a.png with isLocal true logs "newImage:a.png:1".
    calls << QStringLiteral("newImage:%1:%2").arg(p.path).arg(isLocal);
  }
  void cropImageDialog(const QString& path, double ratio, std::function<void(const QString&)> f) override {
    calls << "crop:" + path;
    cropRatio = ratio;
    lastCrop = std::move(f);
  }
  QCoro::Task<std::optional<ImageToolData>> openImageGetData() override {
    calls << "pick";
    // Copied, not moved, so repeated picks give the same answer until the test changes it.
    std::optional<ImageToolData> picked = nextImage;
    co_return picked;
  }
};

}  // namespace chtest
