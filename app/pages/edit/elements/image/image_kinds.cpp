#include "app/pages/edit/elements/image/image_kinds.h"

#include "app/core/identifiers.h"
#include "app/pages/edit/state/element_state.h"

namespace {

class ImageKindEdit final : public RibbonKindEdit {
 public:
  RibbonType ribbonType() const override { return RibbonType::image; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    ImageRibbonModel m = imageRibbonModelFromJson(wrapper.data);
    m.isVip = wrapper.isVip;
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<ImageContent>(std::move(m));
  }
};

const bool imageKindsRegistered = (registerImageKinds(), true);

}  // namespace

EditRibbonLocationModel ImageContent::storedLocation(qint64 position, qint64 tag) const {
  return EditRibbonLocationModel{.x = model_.x,
                                 .y = model_.y,
                                 .height = model_.height,
                                 .width = model_.width,
                                 .rotation = model_.rotation,
                                 .position = position,
                                 .tag = tag,
                                 .isLock = model_.isLock,
                                 .localUUID = uuidV4()};
}

QString ImageContent::toJson(const EditRibbonLocationModel& g) const {
  ImageRibbonModel m = model_;
  m.x = g.x;
  m.y = g.y;
  m.width = g.width;
  m.height = g.height;
  m.rotation = g.rotation;
  m.isLock = g.isLock;
  return imageRibbonModelToJson(m);
}

std::optional<CombinedModel> ImageContent::combined(const CombinedModel& current) const {
  CombinedModel next = current;
  next.ribbonType = RibbonType::image;
  return next;
}

RibbonContentPtr ImageContent::withPictureSource(const QString& source) const {
  ImageRibbonModel m = model_;
  m.imageSrc = source;
  return std::make_shared<ImageContent>(std::move(m));
}

const ImageRibbonModel* imageModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const ImageContent*>(&content);
  return own ? &own->model() : nullptr;
}

void registerImageKinds() {
  RibbonKindRegistry& registry = RibbonKindRegistry::instance();
  if (!dynamic_cast<const ImageKindEdit*>(registry.find(RibbonType::image)))
    registry.registerKind(std::make_shared<ImageKindEdit>());
}
