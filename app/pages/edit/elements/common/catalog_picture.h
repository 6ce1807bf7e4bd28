#pragma once
// What the frame and material kinds share: a catalog picture addressed by
// its web address, mirrored by the model's flag, and a view model that
// changes the address. The kinds differ in how their painters draw it.
#include "app/pages/edit/elements/common/element_view_model.h"

#include <memory>

template <class M, RibbonType Type>
class CatalogPictureContent final : public FramedContent<M, Type> {
 public:
  using FramedContent<M, Type>::FramedContent;
  RibbonMirrorWay mirrorWay() const override { return RibbonMirrorWay::flag; }
  RibbonContentPtr withMirrorToggled() const override {
    M m = this->model();
    m.isMirror = !m.isMirror;
    return std::make_shared<CatalogPictureContent>(std::move(m));
  }
};

template <class Content>
class CatalogPictureViewModel : public FramedViewModel<Content> {
 public:
  using FramedViewModel<Content>::FramedViewModel;
  // A new picture; size, place and every other field stay.
  void updateImageUrl(const QString& address) {
    editLastState(*this, [&](auto& m) { m.imageSrc = address; });
  }
};
