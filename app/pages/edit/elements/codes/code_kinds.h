#pragma once
// The editing-state entries of the two code kinds: a barcode or 2-D code
// element's decoded model as the element list holds it. They replace the
// generic entries of their kinds once, at load time.
#include "app/model/ribbons/barcode_ribbon_model.h"
#include "app/model/ribbons/qr_ribbon_model.h"
#include "app/pages/edit/state/ribbon_kinds.h"

class BarcodeContent final : public RibbonContent {
 public:
  explicit BarcodeContent(BarcodeRibbonModel model) : model_(std::move(model)) {}
  const BarcodeRibbonModel& model() const { return model_; }
  RibbonType ribbonType() const override { return RibbonType::barcode; }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  QString toJson(const EditRibbonLocationModel& stored) const override;
  // The frame keeps nothing of a barcode.
  std::optional<CombinedModel> combined(const CombinedModel&) const override;
  bool hasBindExcel() const override { return !model_.excelFileName.isEmpty(); }

 private:
  BarcodeRibbonModel model_;
};

class QrContent final : public RibbonContent {
 public:
  explicit QrContent(QrRibbonModel model) : model_(std::move(model)) {}
  const QrRibbonModel& model() const { return model_; }
  RibbonType ribbonType() const override { return RibbonType::qrcode; }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  QString toJson(const EditRibbonLocationModel& stored) const override;
  // The frame's handles follow the kind (PDF417 differs from the squares).
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
  bool hasBindExcel() const override { return !model_.excelFileName.isEmpty(); }

 private:
  QrRibbonModel model_;
};

// The model of a code element's content, or nothing for another kind.
const BarcodeRibbonModel* barcodeModelOf(const RibbonContent& content);
const QrRibbonModel* qrModelOf(const RibbonContent& content);

// Registers both kinds with the editing state (idempotent; also done when
// the library loads).
void registerCodeKinds();
