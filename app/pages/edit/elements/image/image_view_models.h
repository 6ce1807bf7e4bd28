#pragma once
// The image element's view model and the sizes and files of adding and
// cropping pictures. The model lives once, in the element list's element;
// the view model reads it there and every update hands the element a
// changed copy. None records an undo step: that is the caller's task.
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/pages/edit/state/edit_ribbon_element.h"

#include <qcoro/qcorotask.h>
#include <QObject>
#include <QSizeF>
#include <QString>
#include <optional>

class EditImageRibbonViewModel : public QObject {
  Q_OBJECT
 public:
  explicit EditImageRibbonViewModel(RibbonElementPtr element, QObject* parent = nullptr);

  ImageRibbonModel getLastState() const;
  void updateModel(const ImageRibbonModel& model);
  void updateImgSrc(const QString& path);
  // The element's JSON with the given geometry (millimetres).
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const;
  const RibbonElementPtr& element() const { return element_; }

 signals:
  void changed();

 private:
  RibbonElementPtr element_;
};

// A new picture's size in dots before any crop: 94.2 dots high (3 x 31.4),
// as wide as the picture's proportion makes it.
inline constexpr double kNewImageBaseHeight = 3 * 31.4;
[[nodiscard]] QSizeF newImageBaseSize(const QSizeF& pixels);
// The size of a new element after a crop of ratio width / height: the base
// size turned to the ratio, then limited to 1000 dots a side unless that
// leaves a side below 40, when the minimum wins.
[[nodiscard]] QSizeF newImageCroppedSize(const QSizeF& base, double ratio);
// Dots to millimetres (203 dots per inch).
[[nodiscard]] inline double imageDotsToMm(double dots) { return dots / 203 * 25.4; }

// The local file of an image element's picture: the source itself when it
// is not a web address, else the cached download (fetched when missing).
// None when the download fails.
QCoro::Task<std::optional<QString>> downImage(QString imageSrc);
