#pragma once
// The image element's property panel: the scaling switch, replacing the
// picture, restoring its proportions and cropping it. Every undo step of
// the panel is recorded at once.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"

class QWidget;

// An empty box when the context's element is no image.
QWidget* editImageToolWidget(const RibbonPanelContext& context);
