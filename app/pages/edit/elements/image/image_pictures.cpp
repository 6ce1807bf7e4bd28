/*
 * Puts picked pictures on a board and supplies the image painter with downloaded ones. newImage
 * adds a web picture directly, while a local one is first copied into the template's folder and
 * goes through the crop dialog, whose callbacks add the element later. For the painter, a missing
 * web picture starts a fetch on the UI thread; its arrival is stored, repaints the boards and
 * releases callers waiting for a set of addresses. installImagePictures connects both halves and
 * must run on the UI thread, because the web source belongs to the thread that creates it.
 */
#include "app/pages/edit/elements/image/image_pictures.h"

#include "app/controls/dialog_layer.h"
#include "app/controls/file_dialog_folder.h"
#include "app/controls/network_image.h"
#include "app/controls/toast.h"
#include "app/core/llog.h"
#include "app/model/model_make_tool.h"
#include "app/pages/edit/board/board_canvas.h"
#include "app/pages/edit/elements/image/crop_image_dialog.h"
#include "app/pages/edit/elements/image/frame_dialog.h"
#include "app/pages/edit/elements/image/image_material_dialog.h"
#include "app/pages/edit/elements/image/image_view_models.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_template_view_model.h"
#include "app/pages/edit/state/open_boards.h"
#include "app/render/image_painter.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QTimer>
#include <vector>

namespace {

class DialogImageChooser final : public ImageFileChooser {
 public:
  QCoro::Task<std::optional<QString>> chooseFile(QStringList extensions) override {
    QStringList patterns;
    // Builds one filter from the extensions: "png" and "jpg" give "(*.png *.jpg)".
    for (const QString& e : extensions) patterns << QStringLiteral("*.") + e;
    QWidget* window = DialogLayer::instance() ? DialogLayer::instance()->root() : nullptr;
    // The modal dialog locks the window while it is open.
    const QString picked = QFileDialog::getOpenFileName(window, QString(), fileDialogFolder(),
                                                        QStringLiteral("(%1)").arg(patterns.join(QLatin1Char(' '))));
    // An empty name means the dialog was cancelled, so the remembered folder stays as it was.
    if (picked.isEmpty()) co_return std::nullopt;
    rememberFileDialogChoice(picked);
    co_return picked;
  }
};

// Web pictures the painter asked for: at hand once the cache delivered them;
// each arrival repaints the boards.
class WebPictureSource : public QObject {
 public:
  // A null image means "not at hand yet"; the caller draws without it and is repainted on arrival.
  QImage lookup(const QString& address) {
    {
      QMutexLocker lock(&mutex_);
      auto it = pictures_.constFind(address);
      if (it != pictures_.constEnd()) return *it;
    }
    // Renderers on workers (printing) take what is at hand; fetching starts
    // from the UI thread only.
    if (QThread::currentThread() != thread()) return {};
    if (!pending_.contains(address)) {
      // Marked before load() so that repaints during the download do not ask again, and so that an
      // answer delivered inside load() still finds the entry to remove.
      pending_.insert(address);
      NetworkImageCache::instance().load(address, this, [this, address](const QImage& image) {
        // Removed on failure too, so a later lookup of the same address starts a new fetch.
        pending_.remove(address);
        if (image.isNull()) {
          llog().e(QString::fromUtf8(render::kImageLoadFailed) + address);
          settle(address);
          return;
        }
        {
          // The lock covers the insert alone. The waiters' callbacks below may call lookup(),
          // which takes the same non-recursive mutex and would deadlock if it were still held.
          QMutexLocker lock(&mutex_);
          pictures_.insert(address, image);
        }
        for (QWidget* w : QApplication::allWidgets())
          if (auto* canvas = dynamic_cast<board::BoardCanvas*>(w)) canvas->update();
        settle(address);
      });
    }
    return {};
  }

  // Calls `ready` once every address is at hand or has failed, or after the
  // download time-out should an answer never come.
  void whenReady(const QStringList& addresses, QObject* context, std::function<void()> ready) {
    // Runs on the UI thread: lookup() fetches nowhere else, and pending_ and waiters_ are used
    // without the mutex.
    for (const QString& a : addresses)
      if (!atHand(a)) lookup(a);  // starts the fetch
    // Collected in a second pass, after the fetches have started. An address that was answered or
    // failed at once is no longer pending and is left out; waiting for it would end only by the
    // time-out.
    QSet<QString> missing;
    for (const QString& a : addresses)
      if (!atHand(a) && pending_.contains(a)) missing.insert(a);
    if (missing.isEmpty()) {
      ready();
      return;
    }
    // The id ties the timer to this one wait. If the wait has ended before the timer fires, no
    // entry matches and nothing happens.
    const quint64 id = ++lastWaiter_;
    waiters_.push_back({id, std::move(missing), QPointer<QObject>(context), std::move(ready)});
    QTimer::singleShot(kWaitMs, this, [this, id] { finish([id](const Waiter& w) { return w.id == id; }); });
  }

 private:
  static constexpr int kWaitMs = 30000;  // the network cache's transfer time-out
  struct Waiter {
    quint64 id;
    QSet<QString> missing;
    // Guards the callback: when the context is gone by the end of the wait, ready is dropped
    // without being called.
    QPointer<QObject> context;
    std::function<void()> ready;
  };

  bool atHand(const QString& address) {
    QMutexLocker lock(&mutex_);
    return pictures_.contains(address);
  }
  void settle(const QString& address) {
    // A failed address is removed just like a delivered one, so a single broken picture does not
    // hold up a wait for several.
    for (Waiter& w : waiters_) w.missing.remove(address);
    finish([](const Waiter& w) { return w.missing.isEmpty(); });
  }
  // The callbacks run after the list is updated: one may start another wait.
  template <typename Done>
  void finish(Done done) {
    std::vector<Waiter> ended;
    for (auto it = waiters_.begin(); it != waiters_.end();) {
      if (done(*it)) {
        ended.push_back(std::move(*it));
        it = waiters_.erase(it);
      } else {
        ++it;
      }
    }
    // Works on the local list, since a callback that calls whenReady() may grow waiters_ and
    // invalidate iterators into it.
    for (Waiter& w : ended)
      if (w.context && w.ready) w.ready();
  }

  // Guards pictures_, which worker threads read through lookup().
  QMutex mutex_;
  QHash<QString, QImage> pictures_;
  QSet<QString> pending_;
  std::vector<Waiter> waiters_;
  quint64 lastWaiter_ = 0;
};

}  // namespace

// Takes dots but stores millimetres: the base height of 94.2 dots becomes 94.2 / 203 * 25.4, about
// 11.8 mm. Without an element list nothing is added.
void addImageRibbon(OpenBoard& board, const QString& src, const QSizeF& sizeDots, qint64 isVip) {
  if (!board.allRibbon()) return;
  board.allRibbon()->addNewRibbon(
      {makeBaseImageModel(isVip, src, imageDotsToMm(sizeDots.width()), imageDotsToMm(sizeDots.height()))});
}

void ImagePictures::imageMaterialDialog(const QString& localUUID, std::function<void(const PickedPicture&)> onPick) {
  showImageMaterialDialog(localUUID, [onPick = std::move(onPick)](const QString& image, QSizeF size, qint64 isVip) {
    if (onPick) onPick(PickedPicture{image, size.toSize(), isVip});
  });
}
// The pick carries no size, and newImage ignores a picture with an empty size.
void ImagePictures::resourceDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) {
  showResourceDialog(device, [onPick = std::move(onPick)](const QString& address) {
    if (onPick) onPick(PickedPicture{address, QSize(), 0});
  });
}
void ImagePictures::frameDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) {
  showFrameDialog(device, [onPick = std::move(onPick)](const QString& address, QSize size) {
    if (onPick) onPick(PickedPicture{address, size, 0});
  });
}

void ImagePictures::newImage(OpenBoard& board, const PickedPicture& picture, bool isLocal) {
  // Also protects newImageBaseSize, which divides by the height.
  if (picture.size.isEmpty()) return;
  const QSizeF base = newImageBaseSize(QSizeF(picture.size));
  const qint64 isVip = picture.number;
  if (!isLocal) {
    addImageRibbon(board, picture.path, base, isVip);
    return;
  }
  // Stays empty when the file cannot be opened, there is no template view model, the folder is
  // unavailable or an exception is thrown; all these cases end in the one toast below.
  QString copy;
  try {
    QFile file(picture.path);
    if (file.open(QIODevice::ReadOnly) && board.templateViewModel()) {
      const TemplateSaveResult<QString> folder = board.templateViewModel()->getDirPath();
      if (folder)
        copy = ImageTool::storePictureCopy(*folder, file.readAll());
      else
        llog().e(QStringLiteral("newImage: %1").arg(failureText(folder.failure())));
    }
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("newImage: %1").arg(QString::fromUtf8(e.what())));
  }
  if (copy.isEmpty()) {
    showToastLocalize(QStringLiteral("TheOperationFailed,pleaseTryAgain"));
    return;
  }
  // The callbacks run after this method has returned, when the board may already be closed.
  const QPointer<OpenBoard> alive(&board);
  CropImageArgs args;
  args.path = copy;
  args.compress = true;
  // templateViewModel() is not null here: copy is filled only inside the branch that checked it.
  args.effectiveSize = board.templateViewModel()->getEffectivePrintingRect().size();
  // The uncropped picture keeps the base size, so 400 x 200 pixels become 188.4 x 94.2 dots.
  args.onOriginal = [alive, base, isVip](const QString& ready) {
    if (alive) addImageRibbon(*alive, ready, base, isVip);
  };
  // The size follows the crop's ratio: a base of 188.4 x 94.2 cropped to ratio 1 becomes 188.4 x
  // 188.4 dots.
  args.onFinished = [alive, base, isVip](const QString& cropPath, double ratio) {
    closeCropImageDialog();
    if (alive) addImageRibbon(*alive, cropPath, newImageCroppedSize(base, ratio), isVip);
  };
  ::cropImageDialog(std::move(args));
}

void ImagePictures::cropImageDialog(const QString& path, double ratio, std::function<void(const QString&)> onCropped) {
  CropImageArgs args;
  args.path = path;
  args.compress = true;
  args.onlyOneRatio = ratio;
  // The dialog is closed before the callback, which can then open another one.
  args.onFinished = [onCropped = std::move(onCropped)](const QString& cropPath, double) {
    closeCropImageDialog();
    if (onCropped) onCropped(cropPath);
  };
  ::cropImageDialog(std::move(args));
}

// Turns both a reported failure and an exception into nullopt; the reason goes to the log, so the
// caller cannot tell the cases apart.
QCoro::Task<std::optional<ImageToolData>> ImagePictures::openImageGetData() {
  try {
    const PictureResult<ImageToolData> picked = co_await ImageTool::openImageGetData();
    if (picked) co_return *picked;
    llog().e(QStringLiteral("openImageGetData: %1").arg(failureText(picked.failure())));
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("openImageGetData: %1").arg(QString::fromUtf8(e.what())));
  }
  co_return std::nullopt;
}

void installImagePictures() {
  static ImagePictures pictures;
  // Allocated and never deleted, so the lookups installed below stay valid until the process ends,
  // even for a worker that is still rendering.
  static WebPictureSource* web = new WebPictureSource;
  editorServices().setPictures(&pictures);
  // A chooser that was set earlier is kept, so a replacement has to be installed before this call.
  if (!imageFileChooser()) setImageFileChooser(std::make_shared<DialogImageChooser>());
  render::setWebPictureLookup([](const QString& address) { return web->lookup(address); });
  render::setWebPictureWaiter([](const QStringList& addresses, QObject* context, std::function<void()> ready) {
    web->whenReady(addresses, context, std::move(ready));
  });
}
