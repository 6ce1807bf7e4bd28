#pragma once
// The view model of one element of a framed kind. The element's model lives
// once, in the element list's element (its content); the view model reads
// it there and every update hands the element a changed copy, so the board,
// the undo history and saving see the change. No update records an undo
// step: that is the caller's task. Changes go through editLastState, as
// the text kinds' do.
#include "app/pages/edit/elements/common/framed_content.h"
#include "app/pages/edit/elements/common/model_edits.h"
#include "app/pages/edit/state/edit_ribbon_element.h"

#include <QObject>
#include <utility>

class ElementViewModel : public QObject {
  Q_OBJECT
 public:
  explicit ElementViewModel(RibbonElementPtr element, QObject* parent = nullptr);
  const RibbonElementPtr& element() const { return element_; }

 signals:
  // After every change of the element's content.
  void changed();

 protected:
  RibbonElementPtr element_;
};

template <class Content>
class FramedViewModel : public ElementViewModel {
 public:
  using ContentType = Content;
  using Model = std::decay_t<decltype(std::declval<const Content&>().model())>;
  using ElementViewModel::ElementViewModel;

  // A copy of the current model (a default one should the element hold
  // another kind).
  Model getLastState() const {
    const Model* m = framedModelOf<Content>(*element_->content());
    return m ? *m : Model{};
  }
  void updateModel(const Model& model) { element_->updateContent(std::make_shared<Content>(model)); }
  // The element's JSON with the given geometry (millimetres).
  QString jsonModel(const EditRibbonLocationModel& geometryMm) const {
    return Content(getLastState()).toJson(geometryMm);
  }
};
