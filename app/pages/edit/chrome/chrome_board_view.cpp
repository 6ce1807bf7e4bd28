/*
 * Passes the toolbars' zoom, fit and switch requests on to the board's canvas and relays its zoom
 * signal. The canvas is held by a guarded pointer, so once it is gone the getters give defaults
 * and the commands do nothing.
 */
#include "app/pages/edit/chrome/chrome_board_view.h"

#include "app/pages/edit/board/board_canvas.h"

BoardCanvasChromeView::BoardCanvasChromeView(board::BoardCanvas* canvas, QObject* parent)
    : ChromeBoardView(parent), canvas_(canvas) {
  connect(canvas, &board::BoardCanvas::zoomChanged, this, &ChromeBoardView::zoomChanged);
}

double BoardCanvasChromeView::zoom() const { return canvas_ ? canvas_->zoom() : 1; }
double BoardCanvasChromeView::baseZoom() const { return canvas_ ? canvas_->placement().zoom().baseZoom : 1; }

void BoardCanvasChromeView::zoomTemplate(double z) {
  if (canvas_) canvas_->zoomTemplate(z);
}

void BoardCanvasChromeView::autoFitSize() {
  if (canvas_) canvas_->autoFitSize();
}

// The order matters: the placement first learns the label's present size, then works out a zoom
// from it, and only then is that zoom applied to the canvas.
void BoardCanvasChromeView::setNewZoomAnPosition() {
  if (!canvas_ || !canvas_->document()) return;
  const TemplateModel t = canvas_->document()->templateModel();
  canvas_->placement().setLabel(t.getLabelSize(), t.getLabelBoardExpansionUISize().width());
  canvas_->placement().setNewZoomAnPosition();
  // Applies the new zoom and repaints everything.
  canvas_->zoomTemplate(canvas_->placement().zoom().zoom);
}

void BoardCanvasChromeView::canDrag(double z) {
  if (canvas_) canvas_->placement().canDrag(z);
}

bool BoardCanvasChromeView::isOpenAlign() const { return canvas_ ? canvas_->snap().isOpenAlign() : true; }

void BoardCanvasChromeView::openAlign(bool on) {
  if (!canvas_) return;
  canvas_->snap().openAlign(on);
  canvas_->update();
  // Sent after the switch is set, so a listener that reads it back gets the new state.
  emit switchesChanged();
}

bool BoardCanvasChromeView::grid() const { return canvas_ && canvas_->grid(); }

void BoardCanvasChromeView::setGrid(bool on) {
  if (!canvas_) return;
  canvas_->setGrid(on);
  emit switchesChanged();
}
