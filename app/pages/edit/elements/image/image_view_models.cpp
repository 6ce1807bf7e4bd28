/*
 * Reads and replaces the content of one image element, and computes the sizes of newly added
 * pictures. An update copies the model, changes the copy and hands it to the element, whose
 * contentChanged signal comes back out as changed. The size functions work in dots and keep no
 * state.
 */
#include "app/pages/edit/elements/image/image_view_models.h"

#include "app/core/file_tool.h"
#include "app/pages/edit/elements/image/image_kinds.h"
#include "app/pages/edit/state/web_pictures.h"

#include <cmath>

EditImageRibbonViewModel::EditImageRibbonViewModel(RibbonElementPtr element, QObject* parent)
    : QObject(parent), element_(std::move(element)) {
  connect(element_.get(), &EditRibbonElement::contentChanged, this, &EditImageRibbonViewModel::changed);
}

ImageRibbonModel EditImageRibbonViewModel::getLastState() const {
  // Content of another kind yields a default model instead of a null access.
  const ImageRibbonModel* m = imageModelOf(*element_->content());
  return m ? *m : ImageRibbonModel{};
}

void EditImageRibbonViewModel::updateModel(const ImageRibbonModel& model) {
  element_->updateContent(std::make_shared<ImageContent>(model));
}

void EditImageRibbonViewModel::updateImgSrc(const QString& path) {
  ImageRibbonModel m = getLastState();
  m.imageSrc = path;
  updateModel(m);
}

QString EditImageRibbonViewModel::jsonModel(const EditRibbonLocationModel& g) const {
  return ImageContent(getLastState()).toJson(g);
}

// The height must not be zero; newImage rejects empty sizes first.
QSizeF newImageBaseSize(const QSizeF& pixels) {
  const double h0 = kNewImageBaseHeight;
  return {h0 * pixels.width() / pixels.height(), h0};
}

QSizeF newImageCroppedSize(const QSizeF& base, double ratio) {
  // NaN stands for no ratio, so the base size is kept.
  if (std::isnan(ratio)) return base;
  const QSizeF size =
      ratio >= 1 ? QSizeF(base.width(), base.width() / ratio) : QSizeF(base.height() * ratio, base.height());
  constexpr double kMax = 1000, kMin = 40;
  QSizeF limited = size;
  if (limited.width() > kMax || limited.height() > kMax)
    limited = size * std::min(kMax / size.width(), kMax / size.height());
  // Scales from the unlimited size, using the larger factor so that both sides reach 40. Base
  // 188.4 x 94.2 at ratio 0.02 gives 1.884 x 94.2, which becomes 40 x 2000, beyond the maximum.
  if (limited.width() < kMin || limited.height() < kMin)
    limited = size * std::max(kMin / size.width(), kMin / size.height());
  return limited;
}

QCoro::Task<std::optional<QString>> downImage(QString imageSrc) {
  if (!imageSrc.startsWith(QLatin1String("http"))) co_return imageSrc;
  // The cached file is named by the address's digest inside the cache
  // folder; an existing one is used again.
  co_return co_await downloadWebPicture(imageSrc, fileTool().cacheDirectoryPath());
}
