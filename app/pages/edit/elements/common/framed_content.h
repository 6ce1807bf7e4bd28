#pragma once
// The editing-state content of a kind whose model carries its own frame
// (x, y, width, height, rotation, isLock): its stored geometry and its JSON
// at a geometry, every other field from the model. The kinds' own contents
// build on it and add what their frames and panels need.
#include "app/core/identifiers.h"
#include "app/pages/edit/state/element_edit_kinds.h"
#include "app/pages/edit/state/element_state.h"

#include <memory>
#include <type_traits>

template <class M, RibbonType Type>
class FramedContent : public RibbonContent {
 public:
  explicit FramedContent(M model) : model_(std::move(model)) {}
  const M& model() const { return model_; }
  RibbonType ribbonType() const override { return Type; }
  EditRibbonLocationModel storedLocation(qint64 position, qint64 tag) const override {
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
  // The model at the geometry (millimetres).
  M placed(const EditRibbonLocationModel& g) const {
    M m = model_;
    m.x = g.x;
    m.y = g.y;
    m.width = g.width;
    m.height = g.height;
    m.rotation = g.rotation;
    m.isLock = g.isLock;
    return m;
  }
  QString toJson(const EditRibbonLocationModel& stored) const override {
    return rec::compactText(placed(stored).toJson());
  }
  std::optional<RibbonModel> modelAt(const EditRibbonLocationModel& stored) const override {
    return RibbonModel(placed(stored));
  }
  // The frame learns the kind and nothing more.
  std::optional<CombinedModel> combined(const CombinedModel& current) const override {
    CombinedModel next = current;
    next.ribbonType = Type;
    return next;
  }

 private:
  M model_;
};

// The model of a framed kind's content, or nothing for another kind.
template <class Content>
const auto* framedModelOf(const RibbonContent& content) {
  const auto* own = dynamic_cast<const Content*>(&content);
  return own ? &own->model() : nullptr;
}

// The editing-state entry of a framed kind: a wrapper's data read into its
// Content, the model's stored codes checked (an unknown one is refused),
// the wrapper's isVip and ribbonUUID taken over.
template <class Content, class M>
class FramedKindEdit final : public RibbonKindEdit {
 public:
  using Read = M (*)(const QString&);
  using Check = void (*)(const M&);
  FramedKindEdit(RibbonType type, Read read, Check check) : type_(type), read_(read), check_(check) {}
  RibbonType ribbonType() const override { return type_; }
  RibbonContentPtr decode(const EditRibbonBaseModel& wrapper) const override {
    M m = read_(wrapper.data);
    if (check_) check_(m);
    m.isVip = wrapper.isVip;
    if (!wrapper.ribbonUUID.isEmpty()) m.ribbonUUID = wrapper.ribbonUUID;
    return std::make_shared<Content>(std::move(m));
  }

 private:
  RibbonType type_;
  Read read_;
  Check check_;
};

// The editing-state entry of a framed kind, for its registration.
template <class Content, class M>
std::shared_ptr<const RibbonKindEdit> framedEditKind(RibbonType type, M (*read)(const QString&),
                                                     std::type_identity_t<void (*)(const M&)> check) {
  return std::make_shared<FramedKindEdit<Content, M>>(type, read, check);
}
