#pragma once
// What the board drew last, so that a change repaints only the elements,
// selection frames and snap lines that differ, in board dots.
#include "app/render/label_scene.h"

#include <QHash>
#include <QList>
#include <QRectF>

namespace board {

class DrawnScene {
 public:
  // What the pending repaint will show; the next change is measured from it.
  void remember(const render::LabelScene& s);
  // The area where now differs from what was remembered: old and new boxes
  // of changed, added and removed elements, of those whose selection or
  // snap outline came or went, and the snap lines' strips; the whole
  // canvas when the printer's dot grid changed (every code may move).
  [[nodiscard]] QRectF dirtySince(const render::LabelScene& now, double canvasSide, double zoom) const;

 private:
  QHash<qint64, render::SceneElement> drawn_;
  QList<qint64> selection_;
  QList<render::AlignLine> lines_;
  render::PrinterDots printerDots_;
};

}  // namespace board
