#pragma once
// Pop-ups that open where they fit inside their window.
#include "app/controls/dialog_layer.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QMenu;
class QWidget;

// Where an attached pop-up of natural size `natural` goes beside `anchor`
// (both in the area's coordinates, the shift already added to the anchor):
// on the asked side when it fits there, else on the other side when it fits
// there, else on the roomier side cut to the room it has (its content then
// scrolls); along the anchor centred, moved in so it stays inside the area.
[[nodiscard]] QRect attachPlacement(const QRect& area, const QRectF& anchor, QSize natural, AttachAlignment alignment);

// Opens a menu at `at` (anchor coordinates: its preferred top-left, below
// what it belongs to) where it fits inside the anchor's window: above
// `flipTop` (the anchor's top unless given) when there is no room below,
// moved in from the right and left edges.
void popupInsideWindow(QMenu* menu, QWidget* anchor, QPoint at, std::optional<int> flipTop = std::nullopt);
