#pragma once
// The editing-state entries of the text, serial-number and date/time
// kinds: the element's decoded model as the element list holds it, with
// the abilities the shared commands use (style shortcuts, copy numbers,
// spreadsheet binding).
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"
#include "app/pages/edit/state/element_edit_kinds.h"

template <class M>
class TextLikeContent final : public RibbonContent {
 public:
  explicit TextLikeContent(M model) : model_(std::move(model)) {}
  const M& model() const { return model_; }
  RibbonType ribbonType() const override;
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override;
  std::optional<RibbonModel> modelAt(const EditRibbonLocationModel& stored) const override;
  // The frame follows the direction, the arc angle and the spacing.
  std::optional<CombinedModel> combined(const CombinedModel& current) const override;
  bool hasBindExcel() const override;
  std::optional<bool> textStyle(RibbonTextStyle style) const override;
  RibbonContentPtr withTextStyle(RibbonTextStyle style, bool on) const override;
  RibbonContentPtr withCopyIndex(qint64 index) const override;

 private:
  M model_;
};

using TextRibbonContent = TextLikeContent<TextRibbonModel>;
using SerialRibbonContent = TextLikeContent<SerialRibbonModel>;
using TimeRibbonContent = TextLikeContent<TimeRibbonModel>;

// The model of a text-like element's content, or nothing for another kind.
template <class M>
const M* textLikeModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const TextLikeContent<M>*>(&content);
  return own ? &own->model() : nullptr;
}

// The kinds' editing-state entries, for their registrations.
std::shared_ptr<const RibbonKindEdit> textEditKind();
std::shared_ptr<const RibbonKindEdit> serialEditKind();
std::shared_ptr<const RibbonKindEdit> timeEditKind();
