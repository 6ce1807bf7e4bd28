/*
 * Turns a stored wrapper into a live board element and back. The constructor decodes the content
 * and places the geometry against the label frame; later edits change only the content pointer and
 * the location view model, while the original wrapper stays as the base for each new one. Reading
 * the element goes through dataNow(), which rebuilds the JSON when either of those two has
 * changed.
 */
#include "app/pages/edit/state/edit_ribbon_element.h"

#include "app/model/ribbon_kinds.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"

#include "app/core/llog.h"
#include "app/pages/edit/state/element_document.h"
#include "app/pages/edit/state/element_state.h"

// The content is decoded from baseModel_, not from args.wrapper, which has been moved from by
// then; this relies on baseModel_ being declared before content_.
EditRibbonElement::EditRibbonElement(Args args, ElementDocument& document)
    : localUUID_(std::move(args.localUUID)),
      baseModel_(std::move(args.wrapper)),
      isCopy_(args.isCopy),
      isHalfInch_(args.isHalfInch),
      labelBgRect_(args.labelBgRect),
      content_(ElementEditKinds::instance().decodeOrInert(baseModel_)) {
  doubleTap_ = document.doubleTap(ribbonUUID());
  combined_ = document.watchCombined(ribbonUUID(), baseModel_.type);
  llog().d(QStringLiteral("创建元素 %1 %2").arg(enumText(typeEnum()), ribbonUUID()));

  // Placing the stored geometry: dots, moved by the label, turned for 90
  // and 270; a copy stands 30 dots right of and below its source.
  EditRibbonLocationModel placed = content_->storedLocation(baseModel_.position, baseModel_.tag).updateToLocalData();
  if (ribbonTraits(typeEnum()).labelBorder) placed.isFreeDrag = !isHalfInch_;
  if (isCopy_) placed = placed.copyWith({.x = placed.x + 30, .y = placed.y + 30});
  labelFrame_ = labelBgRect_;
  location_ = document.watchLocation(placed.updateWithLabelFrameAndRotate(labelFrame_));
  if (baseModel_.isPreview) {
    // Captured by value, so the getter neither follows setLabelFrame() nor needs this element to
    // be alive.
    const QRectF own = labelBgRect_;
    location_->labelBgRectGetter = [own] { return own; };
  }
}

EditRibbonElement::~EditRibbonElement() = default;

RibbonType EditRibbonElement::typeEnum() const { return ribbonTypeOfCode(baseModel_.type); }

EditRibbonBaseModel EditRibbonElement::getRibbonModel() const {
  const EditRibbonLocationModel& now = location_->state();
  EditRibbonBaseModel wrapper = baseModel_.copyWith({.position = now.position, .tag = now.tag});
  DataCache& cache = dataNow();
  wrapper.data = cache.data;
  if (const ExcelRibbonModel* binding = content_->excelModel()) {
    // The binding JSON is built on first request and kept in the cache, so it is dropped together
    // with the data text.
    if (!cache.runTime) cache.runTime = excelRibbonModelRunTimeJson(*binding);
    wrapper.ribbonModelx = *cache.runTime;
  }
  return wrapper;
}

const std::optional<RibbonModel>& EditRibbonElement::modelNow() const { return dataNow().model; }

EditRibbonElement::DataCache& EditRibbonElement::dataNow() const {
  const EditRibbonLocationModel stored = location_->originalLocationModel();
  // Content is compared by pointer, geometry by value: updateContent() swaps the pointer and so
  // makes the cache stale.
  if (!cache_ || cache_->content != content_ || !(cache_->stored == stored)) {
    // The model is built once and its text written from it; an element
    // never drawn has no model and keeps its own text.
    std::optional<RibbonModel> model = content_->modelAt(stored);
    QString data = model ? model->toJson() : content_->toJson(stored);
    cache_ = DataCache{content_, stored, std::move(data), std::move(model), std::nullopt};
  }
  return *cache_;
}

// Runs the same label and rotation step as the constructor, but against labelFrame_, so
// setLabelFrame() has to come first after a label change.
void EditRibbonElement::updateLocation(const EditRibbonLocationModel& storedDots) {
  const EditRibbonLocationModel placed = storedDots.updateWithLabelFrameAndRotate(labelFrame_);
  location_->updateRect(placed.getRect());
  location_->updateRotation(placed.rotation, false);
}

void EditRibbonElement::updateContent(RibbonContentPtr content) {
  if (!content) return;
  content_ = std::move(content);
  emit contentChanged();
  combined_->updateRibbonModel(*content_);
}

void EditRibbonElement::tapSelf() { combined_->updateRibbonModel(*content_); }

void EditRibbonElement::onDoubleTap(bool value) {
  doubleTap_->updateDoubleInput(value);
  combined_->updateDoubleInput(value);
}
