/*
 * Replaces the account picture: a pick goes through the image chooser, becomes an upload-ready
 * file in the cache folder, is previewed in the dialog and is sent when Save is pressed. The
 * dialog body keeps the state between these steps, namely the chosen path and a flag that tells a
 * picked file from the avatar's address. The waits are coroutines that receive guarded pointers as
 * arguments, so the dialog or the view model may disappear while one is suspended. A loading box
 * covers the preparation and the upload, and it is taken down before the avatar dialog is closed
 * by its tag.
 */
#include "app/pages/auth/avatar_dialog.h"

#include "app/controls/circular_image_widget.h"
#include "app/controls/dialog_layer.h"
#include "app/controls/public_dialog.h"
#include "app/controls/toast.h"
#include "app/core/file_tool.h"
#include "app/core/llog.h"
#include "app/core/screen_manage.h"
#include "app/pages/auth/account_widgets.h"
#include "app/pages/auth/user_info_view_model.h"
#include "app/pages/auth/user_info_view_model_ex.h"
#include "app/render/image_overlay_tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QUuid>
#include <QVBoxLayout>

namespace account_avatar {

// The random name keeps a second pick from overwriting a file that the preview or a running upload
// still reads.
QString freshCachePath(const QString& folder, const QString& extension) {
  return QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + extension);
}

// QSaveFile writes to a temporary file and puts it at the path on commit, so a failed open or a
// short write leaves no partial picture behind.
bool writeAll(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// The picture in its circle, Reselect and Save; the chosen picture is the
// current avatar's address until a file has been picked.
class AvatarDialogBody : public QWidget {
 public:
  explicit AvatarDialogBody(UserInfoViewModel& vm) : vm_(&vm), chosen_(vm.model().avatar) {
    setObjectName(QStringLiteral("avatarDialogBody"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(int(uiRatio(40)), int(uiRatio(30)), int(uiRatio(40)), int(uiRatio(30)));
    col->setSpacing(int(uiRatio(24)));
    pictureRow_ = new QHBoxLayout;
    col->addLayout(pictureRow_);
    auto* buttons = new QHBoxLayout;
    auto* reselect = authButton(QStringLiteral("button_newSelect"), true, this);
    auto* save = authButton(QStringLiteral("button_save"), false, this);
    buttons->addWidget(reselect);
    buttons->addWidget(save);
    col->addLayout(buttons);
    connect(reselect, &QPushButton::clicked, this, [this] { this->choose(); });
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    drawPicture();
  }

 private:
  void drawPicture() {
    // takeAt hands over the layout item but not its widget, so both are released here. The
    // stretches have no widget. The old picture goes through deleteLater because a tap on it is
    // one of the ways into a redraw.
    while (QLayoutItem* item = pictureRow_->takeAt(0)) {
      if (QWidget* w = item->widget()) w->deleteLater();
      delete item;
    }
    CircularImageOptions options;
    options.width = uiRatio(150);
    options.height = uiRatio(150);
    options.isFileImage = pickedFile_;
    options.onTap = [this] { choose(); };
    auto* picture = new CircularImageWidget(chosen_, options, this);
    picture->setObjectName(QStringLiteral("avatarPicture"));
    pictureRow_->addStretch(1);
    pictureRow_->addWidget(picture);
    pictureRow_->addStretch(1);
  }

  void choose() {
    // The lambda captures nothing: captures would live in the closure, which is gone once choose()
    // returns, while parameters are copied into the coroutine and last across the wait.
    auto run = [](QPointer<QWidget> bodyArg) -> QCoro::Task<void> {
      auto pick = chooseAvatarImage(fileTool().cacheDirectoryPath());
      const QString path = co_await pick;
      auto* body = static_cast<AvatarDialogBody*>(bodyArg.data());
      // An empty path means a cancelled or failed pick, and the picture shown so far then stays.
      if (!body || path.isEmpty()) co_return;
      body->chosen_ = path;
      body->pickedFile_ = true;
      body->drawPicture();
    };
    auto task = run(QPointer<QWidget>(this));
    (void)task;
  }

  // Uploads the picked file and closes the dialog on success. The file is looked up on disk again
  // because it may have left the cache since the pick.
  void save() {
    // Still the current avatar's address: nothing new to upload.
    if (!pickedFile_ || !QFileInfo(chosen_).isFile()) return;
    auto run = [](QPointer<UserInfoViewModel> vmArg, QString pathArg) -> QCoro::Task<void> {
      showLoadingLocalize();
      std::optional<CloudOutcome<QString>> sent;
      // With the view model gone, sent stays empty: the loading box still comes down and neither
      // branch below runs.
      if (vmArg) {
        auto upload = UserInfoViewModelEX::uploadAvatar(*vmArg, pathArg);
        sent = co_await upload;
      }
      dismissTopDialog();
      if (sent && sent->ok() && !sent->value().isEmpty()) {
        dismissDialog(QString::fromLatin1(kAvatarDialogTag));
        co_return;
      }
      // The dialog stays for another try. The client has told a refusal or
      // a lost connection; a picture that could not be read for the form
      // reached nobody, so it is told here.
      if (sent && !sent->ok() && sent->kind() == CloudFailureKind::notSent) {
        llog().e(QStringLiteral("avatar: ") + failureText(sent->failure()));
        showToastLocalize(QStringLiteral("uploadFailed"));
      }
    };
    auto task = run(vm_, chosen_);
    (void)task;
  }

  // The dialog does not own the view model, so the pointer is guarded and checked before the
  // upload.
  QPointer<UserInfoViewModel> vm_;
  QString chosen_;
  bool pickedFile_ = false;
  QHBoxLayout* pictureRow_ = nullptr;
};

}  // namespace account_avatar

QString avatarUploadFile(const ImageToolData& picked, const QString& cacheFolder) {
  using namespace account_avatar;
  if (picked.path.isEmpty()) return {};
  const PictureResult<ImageToolData> made = ImageTool::compressImage(picked);
  if (!made) {
    llog().e(QStringLiteral("avatar: ") + failureText(made.failure()));
    return {};
  }
  const ImageToolData& compressed = *made;
  QByteArray bytes;
  // The compression result carries either bytes in memory or just a path; both end up in one
  // array, so the steps below need a single route.
  if (compressed.bytes) {
    bytes = *compressed.bytes;
  } else {
    QFile file(compressed.path);
    if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
  }
  // The format the bytes hold names the copy, so a picture re-encoded by
  // the compression never travels under its old extension.
  const QString extension = ImageTool::pictureExtension(bytes);
  if (extension.isEmpty()) return {};
  const QString copy = freshCachePath(cacheFolder, extension);
  if (!writeAll(copy, bytes)) return {};
  // A PNG ends here with one file. A JPEG goes on: its first copy is written as .jpg, scaled from
  // disk, and the scaled bytes land in a second .jpg under another UUID, which is the path
  // returned.
  if (extension.compare(QStringLiteral(".png"), Qt::CaseInsensitive) == 0) return copy;
  const PictureResult<QByteArray> scaled = ImageTool::compressImageSize(copy);
  if (!scaled) return {};
  const QString scaledCopy = freshCachePath(cacheFolder, QStringLiteral(".jpg"));
  if (!writeAll(scaledCopy, *scaled)) return {};
  return scaledCopy;
}

// The folder is taken by value because a reference could dangle while the chooser is open and the
// caller has moved on.
QCoro::Task<QString> chooseAvatarImage(QString cacheFolder) {
  ImageToolData picked;
  try {
    auto pick = ImageTool::openImageGetData();
    const PictureResult<ImageToolData> chosen = co_await pick;
    if (!chosen) {
      llog().e(QStringLiteral("avatar pick: ") + failureText(chosen.failure()));
      co_return QString();
    }
    picked = *chosen;
  } catch (const std::exception& e) {
    llog().e(QStringLiteral("avatar pick: ") + QString::fromUtf8(e.what()));
    co_return QString();
  }
  // A cancelled pick is no error, so nothing is logged, and the loading box is raised only once
  // there is a picture to prepare.
  if (picked.isCancelled || picked.path.isEmpty()) co_return QString();
  showLoadingLocalize();
  const QString file = avatarUploadFile(picked, cacheFolder);
  dismissTopDialog();
  co_return file;
}

void showAvatarDialog(UserInfoViewModel& vm) {
  auto* layer = DialogLayer::instance();
  // Tested before the body is created, so no ownerless widget is left when there is no layer to
  // show it.
  if (!layer) return;
  PublicDialogArgs args;
  args.width = 500;
  args.height = 380;
  args.dialogBgColor = Qt::white;
  args.onTapClose = [] { dismissDialog(QString::fromLatin1(kAvatarDialogTag)); };
  layer->showDialog(
      publicDialogWidget(new account_avatar::AvatarDialogBody(vm), QStringLiteral("user_changeUserImage"), args),
      LayerDialogOptions{QString::fromLatin1(kAvatarDialogTag), false});
}
