/*
 * Wraps the decoded text, serial-number and date models in one content template, so that the
 * element list can treat the three kinds alike. Decoding checks the wrapper's model and moves a
 * copy into a content object. From then on the content is not changed: a style or copy-number edit
 * copies the model, alters the copy and returns a new content object. Geometry comes in from
 * outside when a complete model is asked for.
 */
#include "app/pages/edit/elements/text/text_kinds.h"

#include "app/model/ribbon_transform_tool.h"
#include "app/pages/edit/state/element_state.h"

#include <stdexcept>
#include <type_traits>

namespace {

// The last return takes every model type not named above it, so a fourth kind needs a branch of
// its own or it would pass as a date.
template <class M>
constexpr RibbonType textKindsType() {
  if constexpr (std::is_same_v<M, TextRibbonModel>) return RibbonType::text;
  if constexpr (std::is_same_v<M, SerialRibbonModel>) return RibbonType::serial;
  return RibbonType::time;
}

template <class M>
class TextLikeKindEdit final : public RibbonKindEdit {
 public:
  RibbonType ribbonType() const override { return textKindsType<M>(); }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    std::optional<RibbonModel> model = getRibbonModel(wrapper);
    const M* own = model ? model->getIf<M>() : nullptr;
    // A wrapper that yields no model and one that holds another kind end the same way, with
    // std::invalid_argument, before the stored codes are looked at.
    if (!own) throw std::invalid_argument("the wrapper holds no element of this kind");
    checkStoredCodes(*model);
    M m = *own;
    // Serial numbers and dates carry the wrapper's membership flag; a text
    // keeps its own.
    if constexpr (!std::is_same_v<M, TextRibbonModel>) m.isVip = wrapper.isVip;
    // The wrapper's identifier replaces the model's own only when it has one, so an empty one
    // cannot wipe it out.
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<TextLikeContent<M>>(std::move(m));
  }
};

}  // namespace

template <class M>
RibbonType TextLikeContent<M>::ribbonType() const {
  return textKindsType<M>();
}

template <class M>
EditRibbonLocationModel TextLikeContent<M>::storedLocation(qint64 position, qint64 tag) const {
  return ribbonTransformTool().loadLocationDataFrom(RibbonModel{model_}, position, tag);
}

template <class M>
std::optional<RibbonModel> TextLikeContent<M>::modelAt(const EditRibbonLocationModel& g) const {
  // The live geometry is written into a copy. The position kept in model_ stays as decoded and may
  // be out of date, so callers that need the present place must pass it in.
  M m = model_;
  m.x = g.x;
  m.y = g.y;
  m.width = g.width;
  m.height = g.height;
  m.rotation = g.rotation;
  m.isLock = g.isLock;
  return RibbonModel{m};
}

template <class M>
std::optional<CombinedModel> TextLikeContent<M>::combined(const CombinedModel& current) const {
  // Starts from the current values, so that fields this kind does not set pass through unchanged.
  CombinedModel next = current;
  next.ribbonType = textKindsType<M>();
  next.text_angle = model_.angle;
  next.text_textDir = model_.textDir;
  next.text_wordSpacing = model_.wordSpacing;
  return next;
}

template <class M>
bool TextLikeContent<M>::hasBindExcel() const {
  // The leading :: picks the free function; without it the name would find this member, which
  // takes no argument.
  if constexpr (std::is_same_v<M, TextRibbonModel>) return ::hasBindExcel(model_);
  return false;
}

template <class M>
std::optional<bool> TextLikeContent<M>::textStyle(RibbonTextStyle style) const {
  switch (style) {
    case RibbonTextStyle::bold: return model_.isBold;
    case RibbonTextStyle::italic: return model_.isObliqueness;
    case RibbonTextStyle::underline: return model_.isUnderline;
  }
  return std::nullopt;
}

template <class M>
RibbonContentPtr TextLikeContent<M>::withTextStyle(RibbonTextStyle style, bool on) const {
  M m = model_;
  switch (style) {
    case RibbonTextStyle::bold: m.isBold = on; break;
    case RibbonTextStyle::italic: m.isObliqueness = on; break;
    case RibbonTextStyle::underline: m.isUnderline = on; break;
  }
  return std::make_shared<TextLikeContent>(std::move(m));
}

template <class M>
RibbonContentPtr TextLikeContent<M>::withCopyIndex(qint64 index) const {
  if constexpr (std::is_same_v<M, SerialRibbonModel>) {
    M m = model_;
    m.index = index;
    return std::make_shared<TextLikeContent>(std::move(m));
  }
  // Null tells the caller that this kind carries no copy number.
  return nullptr;
}

// The member functions are defined in this source file and not in the header, so other sources can
// link only against the types instantiated here. A new model type needs its own line.
template class TextLikeContent<TextRibbonModel>;
template class TextLikeContent<SerialRibbonModel>;
template class TextLikeContent<TimeRibbonModel>;

std::shared_ptr<const RibbonKindEdit> textEditKind() { return std::make_shared<TextLikeKindEdit<TextRibbonModel>>(); }
std::shared_ptr<const RibbonKindEdit> serialEditKind() {
  return std::make_shared<TextLikeKindEdit<SerialRibbonModel>>();
}
std::shared_ptr<const RibbonKindEdit> timeEditKind() { return std::make_shared<TextLikeKindEdit<TimeRibbonModel>>(); }
