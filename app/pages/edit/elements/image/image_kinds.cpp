/*
 * Derives image content with another picture source by changing a copy of the model, narrows
 * general content to the image model and builds the kind's editing entry.
 */
#include "app/pages/edit/elements/image/image_kinds.h"

RibbonContentPtr ImageContent::withPictureSource(const QString& source) const {
  ImageRibbonModel m = model();
  m.imageSrc = source;
  return std::make_shared<ImageContent>(std::move(m));
}

const ImageRibbonModel* imageModelOf(const RibbonContent& content) { return framedModelOf<ImageContent>(content); }

std::shared_ptr<const RibbonKindEdit> imageEditKind() {
  return framedEditKind<ImageContent>(RibbonType::image, &imageRibbonModelFromJson, nullptr);
}
