/*
 * Passes the element's contentChanged on as changed, so a panel can listen here.
 */
#include "app/pages/edit/elements/common/element_view_model.h"

ElementViewModel::ElementViewModel(RibbonElementPtr element, QObject* parent)
    : QObject(parent), element_(std::move(element)) {
  connect(element_.get(), &EditRibbonElement::contentChanged, this, &ElementViewModel::changed);
}
