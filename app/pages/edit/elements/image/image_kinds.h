#pragma once
// The editing-state entry of the image kind: an image element's decoded
// model as the element list holds it, written back with the board's
// geometry.
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/pages/edit/elements/common/framed_content.h"

class ImageContent final : public FramedContent<ImageRibbonModel, RibbonType::image> {
 public:
  using FramedContent::FramedContent;
  RibbonMirrorWay mirrorWay() const override { return RibbonMirrorWay::picture; }
  QString pictureSource() const override { return model().imageSrc; }
  RibbonContentPtr withPictureSource(const QString& source) const override;
};

// The image model of an element's content, or null for another kind.
const ImageRibbonModel* imageModelOf(const RibbonContent& content);

// The kind's editing-state entry, for its registration.
std::shared_ptr<const RibbonKindEdit> imageEditKind();
