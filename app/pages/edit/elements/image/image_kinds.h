#pragma once
// The editing-state entry of the image kind: an image element's decoded
// model as the element list holds it, written back with the board's
// geometry. It replaces the generic entry of the kind once, at load time.
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/pages/edit/state/ribbon_kinds.h"

class ImageContent final : public RibbonContent {
 public:
  explicit ImageContent(ImageRibbonModel model) : model_(std::move(model)) {}
  const ImageRibbonModel& model() const { return model_; }
  RibbonType ribbonType() const override { return RibbonType::image; }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  QString toJson(const EditRibbonLocationModel& stored) const override;
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
  RibbonMirrorWay mirrorWay() const override { return RibbonMirrorWay::picture; }
  QString pictureSource() const override { return model_.imageSrc; }
  RibbonContentPtr withPictureSource(const QString& source) const override;

 private:
  ImageRibbonModel model_;
};

// The image model of an element's content, or null for another kind.
const ImageRibbonModel* imageModelOf(const RibbonContent& content);

// Registers the kind with the editing state (idempotent; also done when the
// library loads).
void registerImageKinds();
