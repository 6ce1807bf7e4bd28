#pragma once
// The editing-state entries of the two code kinds: a barcode or 2-D code
// element's decoded model as the element list holds it.
#include "app/model/ribbons/barcode_ribbon_model.h"
#include "app/model/ribbons/qr_ribbon_model.h"
#include "app/pages/edit/elements/common/framed_content.h"

class BarcodeContent final : public FramedContent<BarcodeRibbonModel, RibbonType::barcode> {
 public:
  using FramedContent::FramedContent;
  // The frame keeps nothing of a barcode.
  std::optional<CombinedModel> combined(const CombinedModel&) const override;
  bool hasBindExcel() const override { return !model().excelFileName.isEmpty(); }
};

class QrContent final : public FramedContent<QrRibbonModel, RibbonType::qrcode> {
 public:
  using FramedContent::FramedContent;
  // The frame's handles follow the kind (PDF417 differs from the squares).
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
  bool hasBindExcel() const override { return !model().excelFileName.isEmpty(); }
};

// The model of a code element's content, or nothing for another kind.
const BarcodeRibbonModel* barcodeModelOf(const RibbonContent& content);
const QrRibbonModel* qrModelOf(const RibbonContent& content);

// The kinds' editing-state entries, for their registrations.
std::shared_ptr<const RibbonKindEdit> barcodeEditKind();
std::shared_ptr<const RibbonKindEdit> qrEditKind();
