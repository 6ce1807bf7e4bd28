/*
 * Ties the barcode and 2-D code models to the shared framed content: what each adds to the frame's
 * combined model, and the kind entry that joins its JSON reader and code check.
 */
#include "app/pages/edit/elements/codes/code_kinds.h"

#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/state/element_state.h"

std::optional<CombinedModel> BarcodeContent::combined(const CombinedModel&) const { return std::nullopt; }

std::optional<CombinedModel> QrContent::combined(const CombinedModel& current) const {
  // The base result is dereferenced directly, so the base must return a value here.
  CombinedModel next = *FramedContent::combined(current);
  next.qr_type = model().encodingType;
  return next;
}

const BarcodeRibbonModel* barcodeModelOf(const RibbonContent& content) {
  return framedModelOf<BarcodeContent>(content);
}

const QrRibbonModel* qrModelOf(const RibbonContent& content) { return framedModelOf<QrContent>(content); }

std::shared_ptr<const RibbonKindEdit> barcodeEditKind() {
  return framedEditKind<BarcodeContent>(RibbonType::barcode, &barcodeRibbonModelFromJson, &checkBarcodeCodes);
}

std::shared_ptr<const RibbonKindEdit> qrEditKind() {
  return framedEditKind<QrContent>(RibbonType::qrcode, &qrRibbonModelFromJson, &checkQrCodes);
}
