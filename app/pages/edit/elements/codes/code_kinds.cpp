#include "app/pages/edit/elements/codes/code_kinds.h"

#include "app/pages/edit/state/element_state.h"

namespace {

void codeKindsCheckBarcode(const BarcodeRibbonModel& m) {
  (void)fromValue<BarcodeEncodingType>(m.encondingType);  // an unknown symbology is refused
}

void codeKindsCheckQr(const QrRibbonModel& m) { (void)fromValue<QrcodeEncodingType>(m.encodingType); }

const bool codeKindsRegistered = (registerCodeKinds(), true);

}  // namespace

std::optional<CombinedModel> BarcodeContent::combined(const CombinedModel&) const { return std::nullopt; }

std::optional<CombinedModel> QrContent::combined(const CombinedModel& current) const {
  CombinedModel next = *FramedContent::combined(current);
  next.qr_type = model().encodingType;
  return next;
}

const BarcodeRibbonModel* barcodeModelOf(const RibbonContent& content) { return framedModelOf<BarcodeContent>(content); }

const QrRibbonModel* qrModelOf(const RibbonContent& content) { return framedModelOf<QrContent>(content); }

void registerCodeKinds() {
  registerFramedKind<BarcodeContent>(RibbonType::barcode, &barcodeRibbonModelFromJson, &codeKindsCheckBarcode);
  registerFramedKind<QrContent>(RibbonType::qrcode, &qrRibbonModelFromJson, &codeKindsCheckQr);
}
