#include "app/pages/edit/elements/image/image_kinds.h"

namespace {

const bool imageKindsRegistered = (registerImageKinds(), true);

}  // namespace

RibbonContentPtr ImageContent::withPictureSource(const QString& source) const {
  ImageRibbonModel m = model();
  m.imageSrc = source;
  return std::make_shared<ImageContent>(std::move(m));
}

const ImageRibbonModel* imageModelOf(const RibbonContent& content) { return framedModelOf<ImageContent>(content); }

void registerImageKinds() { registerFramedKind<ImageContent>(RibbonType::image, &imageRibbonModelFromJson, nullptr); }
