/*
 * Builds a framed number input in two steps: the mode, limits, callbacks and look are gathered
 * into one settings record, then a widget wraps the quantity input made from it. The options
 * travel beside the settings because the frame needs their padding and border. The frame and the
 * input's mask share one rounded path helper, so the input's square corners don't cover the
 * frame's round ones.
 */
#include "app/controls/input_num_widget.h"

#include "app/controls/qz_text_style.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
// Only paints and handles no mouse input itself; its size is scaled once, at construction.
class InputNumFace : public QWidget {
 public:
  InputNumFace(bool up, QWidget* parent) : QWidget(parent), up_(up) {
    setFixedSize(int(uiRatio(32)), int(uiRatio(21)));
  }
  // A plain widget without a layout has an invalid size hint, so the fixed size is given instead.
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), kEditRibbonToolWidgetBg);
    const double gap = uiRatio(1);
    // The face is 20 units high in a widget of 21: the up face leaves its spare unit at the
    // bottom, the down face at the top, so the ground shows as a line between them when stacked.
    const QRectF face(uiRatio(2), up_ ? 0 : gap, uiRatio(30), uiRatio(20));
    p.fillRect(face, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = face.center();
    const double w = uiRatio(4), h = uiRatio(2.5);
    QPainterPath tri;
    // Since y grows downwards, -1 puts the base 2.5 units below the centre and the tip 2.5 above;
    // +1 mirrors this.
    const double dir = up_ ? -1 : 1;
    tri.moveTo(c.x() - w, c.y() - dir * h);
    tri.lineTo(c.x() + w, c.y() - dir * h);
    tri.lineTo(c.x(), c.y() + dir * h);
    tri.closeSubpath();
    p.fillPath(tri, isEnabled() ? QColor(0xFF666666) : QColor(Qt::lightGray));
  }

 private:
  bool up_;
};

QPainterPath inputNumBox(const QRectF& r, double radius) {
  QPainterPath p;
  p.addRoundedRect(r, radius, radius);
  return p;
}
}  // namespace

QWidget* plusBtn(QWidget* parent) { return new InputNumFace(true, parent); }
QWidget* minusBtn(QWidget* parent) { return new InputNumFace(false, parent); }

InputQtySettings inputNumSettings(QtyNumber value, QtyNumber max, QtyNumber min, QtyDoneCallback onFinish,
                                  QtyCallback onChange, QtyDoneCallback onTapOutside, QtyNumber step,
                                  const InputNumOptions& o) {
  InputQtySettings s;
  s.initialValue = value;
  s.maxValue = max;
  s.minValue = min;
  s.step = step;
  s.fixedPlaces = o.canDecimal ? 1 : 0;
  s.outputType = o.canDecimal ? OutputType::double_ : OutputType::integer;
  if (o.canDecimal)
    s.inputFormatters = {std::make_shared<DecimalTextInputFormatter>(min < QtyNumber(0))};
  else
    s.inputFormatters = {std::make_shared<DigitsOnlyTextInputFormatter>()};
  // Takes effect in decimal mode only; in whole mode the option is dropped.
  s.textFileCheckDecimalPlaces = o.canDecimal && o.textFileCheckDecimalPlaces;
  s.onValueChanged = std::move(onChange);
  s.onInputDone = std::move(onFinish);
  s.onTapOutsideDone = std::move(onTapOutside);
  // Copied, not moved: the options are const here and are used again for the frame.
  s.onQtyUpChanged = o.onQtyUpChanged;
  s.onQtyDownChanged = o.onQtyDownChanged;
  s.qtyDecoration.btnShape = BorderShapeBtn::square;
  // A factory: each call makes a new face without a parent, which the caller must take over.
  s.qtyDecoration.plusChild = [] { return plusBtn(); };
  s.qtyDecoration.minusChild = [] { return minusBtn(); };
  s.qtyDecoration.btnColor = Qt::white;
  s.qtyDecoration.qtyStyle = QtyStyle::btnOnRight;
  s.qtyDecoration.showBorder = false;
  s.formProps.textAlign = o.textAlign | Qt::AlignVCenter;
  const AppTextStyle text = appTextStyle();
  s.formProps.font = text.font();
  s.formProps.textColor = text.color;
  s.formProps.cursorColor = Qt::black;
  s.formProps.controller = o.controller;
  return s;
}

InputNumWidget::InputNumWidget(const InputQtySettings& settings, const InputNumOptions& options, double width,
                               QWidget* parent)
    : QWidget(parent), options_(options) {
  // Resolved in the stored copy, so options() reports the real width; 0 stays 0 and means no
  // border.
  if (options_.borderWidth < 0) options_.borderWidth = uiRatio(1);
  qty_ = new InputQty(settings, this);
  auto* lay = new QHBoxLayout(this);
  // Rounded up so the input never covers part of the border: a width of 1.5 reserves 2 pixels.
  const int bw = int(std::ceil(options_.borderWidth));
  lay->setContentsMargins(options_.padding + QMargins(bw, bw, bw, bw));
  lay->addWidget(qty_);
  setFixedWidth(int(width));
}

void InputNumWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double bw = options_.borderWidth;
  // A pen is centred on its path, so half its width is taken off each side; a border of 2 then
  // covers pixels 0 to 2 and isn't cut at the edge.
  const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  p.setPen(bw > 0 ? QPen(options_.borderColor, bw) : Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawPath(inputNumBox(r, uiRatio(8)));
}

void InputNumWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The input is clipped to the box's rounded corners.
  const QRectF inner(QPointF(0, 0), QSizeF(qty_->size()));
  // A mask is in the input's own coordinates, hence the origin at 0,0, and doesn't scale with the
  // widget, so it's rebuilt on each resize.
  qty_->setMask(QRegion(inputNumBox(inner, uiRatio(8)).toFillPolygon().toPolygon()));
}

InputNumWidget* inputNumWidget(QtyNumber value, QtyNumber max, QtyNumber min, QtyDoneCallback onFinish,
                               QtyCallback onChange, QtyDoneCallback onTapOutside, double width, QtyNumber step,
                               const InputNumOptions& options, QWidget* parent) {
  return new InputNumWidget(inputNumSettings(value, max, min, std::move(onFinish), std::move(onChange),
                                             std::move(onTapOutside), step, options),
                            options, width, parent);
}
