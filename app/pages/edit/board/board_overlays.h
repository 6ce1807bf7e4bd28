#pragma once
// The board's frame overlays: the two millimetre rulers along the top and
// left (painted, never taking the mouse) and the two scrollbars, placed
// from the label, the selection and the board's placement.
#include "app/controls/adaptive_scrollbar.h"
#include "app/pages/edit/board/board_document.h"
#include "app/pages/edit/board/board_placement.h"
#include "app/pages/edit/board/ruler.h"

#include <functional>

class QWidget;

namespace board {

class RulerOverlay;

class BoardOverlays {
 public:
  // The scrollbars move the placement and then call moved.
  BoardOverlays(QWidget* canvas, BoardPlacement& placement, std::function<void()> moved);

  void layout(const BoardDocument& doc, double zoom);

  [[nodiscard]] const AdaptiveScrollbar* verticalBar() const { return vBar_; }
  [[nodiscard]] const AdaptiveScrollbar* horizontalBar() const { return hBar_; }
  [[nodiscard]] QRectF topRulerBox() const;
  [[nodiscard]] QRectF leftRulerBox() const;

 private:
  QWidget* canvas_;
  BoardPlacement& placement_;
  RulerOverlay* topRuler_ = nullptr;
  RulerOverlay* leftRuler_ = nullptr;
  AdaptiveScrollbar* vBar_ = nullptr;
  AdaptiveScrollbar* hBar_ = nullptr;
  RulerModel rulerDefaults_;
};

}  // namespace board
