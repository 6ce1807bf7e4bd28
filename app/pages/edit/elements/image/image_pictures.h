#pragma once
// The picture services of the editor: adding a picture to a board (copied
// into the template's folder under a generated name and offered for
// cropping when it is local), the crop dialog at a fixed ratio, the file
// picker, and the sources the image painter draws from (the file dialog,
// the network cache for web pictures).
#include "app/pages/edit/chrome/editor_services.h"

class ImagePictures : public EditorPictures {
 public:
  void imageMaterialDialog(const QString& localUUID, std::function<void(const PickedPicture&)> onPick) override;
  void resourceDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) override;
  void frameDialog(const QString& device, std::function<void(const PickedPicture&)> onPick) override;
  void newImage(OpenBoard& board, const PickedPicture& picture, bool isLocal) override;
  void cropImageDialog(const QString& path, double ratio, std::function<void(const QString&)> onCropped) override;
  QCoro::Task<std::optional<ImageToolData>> openImageGetData() override;
};

// Adds an image element of size (dots) showing src.
void addImageRibbon(OpenBoard& board, const QString& src, const QSizeF& sizeDots, qint64 isVip);

// Installs the services above, the platform file dialog as the picture
// chooser and the network cache as the painter's web source (the
// composition root, once).
void installImagePictures();
