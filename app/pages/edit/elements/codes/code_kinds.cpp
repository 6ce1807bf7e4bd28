#include "app/pages/edit/elements/codes/code_kinds.h"

#include "app/core/identifiers.h"
#include "app/pages/edit/state/element_state.h"

#include <stdexcept>

namespace {

template <class M>
EditRibbonLocationModel codeKindsLocation(const M& m, qint64 position, qint64 tag) {
  return EditRibbonLocationModel{.x = m.x,
                                 .y = m.y,
                                 .height = m.height,
                                 .width = m.width,
                                 .rotation = m.rotation,
                                 .position = position,
                                 .tag = tag,
                                 .isLock = m.isLock,
                                 .localUUID = uuidV4()};
}

// x, y, width, height, rotation and isLock from the geometry; everything
// else from the model.
template <class M>
M codeKindsPlaced(M m, const EditRibbonLocationModel& g) {
  m.x = g.x;
  m.y = g.y;
  m.width = g.width;
  m.height = g.height;
  m.rotation = g.rotation;
  m.isLock = g.isLock;
  return m;
}

class BarcodeKindEdit final : public RibbonKindEdit {
 public:
  RibbonType ribbonType() const override { return RibbonType::barcode; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    BarcodeRibbonModel m = barcodeRibbonModelFromJson(wrapper.data);
    (void)fromValue<BarcodeEncodingType>(m.encondingType);  // an unknown symbology is refused
    m.isVip = wrapper.isVip;
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<BarcodeContent>(std::move(m));
  }
};

class QrKindEdit final : public RibbonKindEdit {
 public:
  RibbonType ribbonType() const override { return RibbonType::qrcode; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    QrRibbonModel m = qrRibbonModelFromJson(wrapper.data);
    (void)fromValue<QrcodeEncodingType>(m.encodingType);
    m.isVip = wrapper.isVip;
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<QrContent>(std::move(m));
  }
};

const bool codeKindsRegistered = (registerCodeKinds(), true);

}  // namespace

EditRibbonLocationModel BarcodeContent::storedLocation(qint64 position, qint64 tag) const {
  return codeKindsLocation(model_, position, tag);
}

QString BarcodeContent::toJson(const EditRibbonLocationModel& stored) const {
  return barcodeRibbonModelToJson(codeKindsPlaced(model_, stored));
}

std::optional<CombinedModel> BarcodeContent::combined(const CombinedModel&) const { return std::nullopt; }

EditRibbonLocationModel QrContent::storedLocation(qint64 position, qint64 tag) const {
  return codeKindsLocation(model_, position, tag);
}

QString QrContent::toJson(const EditRibbonLocationModel& stored) const {
  return qrRibbonModelToJson(codeKindsPlaced(model_, stored));
}

std::optional<CombinedModel> QrContent::combined(const CombinedModel& current) const {
  CombinedModel next = current;
  next.ribbonType = RibbonType::qrcode;
  next.qr_type = model_.encodingType;
  return next;
}

const BarcodeRibbonModel* barcodeModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const BarcodeContent*>(&content);
  return own ? &own->model() : nullptr;
}

const QrRibbonModel* qrModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const QrContent*>(&content);
  return own ? &own->model() : nullptr;
}

void registerCodeKinds() {
  RibbonKindRegistry& registry = RibbonKindRegistry::instance();
  if (!dynamic_cast<const BarcodeKindEdit*>(registry.find(RibbonType::barcode)))
    registry.registerKind(std::make_shared<BarcodeKindEdit>());
  if (!dynamic_cast<const QrKindEdit*>(registry.find(RibbonType::qrcode)))
    registry.registerKind(std::make_shared<QrKindEdit>());
}
