#pragma once
// The property panels of the text and serial-number elements and the text
// style group every text-like panel ends with. No panel keeps state of its
// own: each control changes the element through its view model, refits the
// element where the text's extent can change and records an undo step.
#include "app/pages/edit/chrome/ribbon_panel_registry.h"

class EditTextLikeViewModel;
class QWidget;

// Which panel a style group sits in: typed values are brought to one
// decimal in the text and date panels, taken whole in the serial panel.
enum class TextPanelKind { text, serial, time };

// Font size, style switches, direction (with the arc angle), alignment,
// word and line spacing.
QWidget* textStyleGroup(const RibbonPanelContext& context, EditTextLikeViewModel* vm, TextPanelKind kind);

// The text panel: its content field, then the style group. An empty box for
// an element of another kind.
QWidget* editTextToolWidget(const RibbonPanelContext& context);
// The serial-number panel: start value, increment, prefix and suffix, then
// the style group.
QWidget* editSerialToolWidget(const RibbonPanelContext& context);

// The date/time panel: current or fixed time (with the custom-time
// pickers), time and date formats, then the style group.
QWidget* editTimeToolWidget(const RibbonPanelContext& context);
