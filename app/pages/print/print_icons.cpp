/*
 * Paints four small icons with QPainter strokes, so no image is loaded. The constructor fixes the
 * widget's size once from design units, and paintEvent works out nearly every coordinate as a
 * share of that size.
 */
#include "app/pages/print/print_icons.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QPainter>
#include <algorithm>

namespace print {

PrintIconView::PrintIconView(PrintIcon icon, double side, QWidget* parent) : QWidget(parent), icon_(icon) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(qRound(uiRatio(side)), qRound(uiRatio(side)));
}

void PrintIconView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = std::min(width(), height());
  // The 15% margin keeps the round pen ends inside the widget: a side of 24 pixels leaves a square
  // of 16.8, drawn with a pen 2 wide.
  const QRectF r = QRectF(0, 0, s, s).adjusted(s * 0.15, s * 0.15, -s * 0.15, -s * 0.15);
  QPen pen(kBlackColor282828, std::max(1.2, s / 12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (icon_) {
    case PrintIcon::refresh: {
      // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
      // runs from 60 to 360 degrees, and the tip below lies on its start: half the radius right of
      // the centre and about 7% down.
      p.drawArc(r, 60 * 16, 300 * 16);
      const QPointF tip(r.center().x() + r.width() / 2 * 0.5, r.top() + r.height() * 0.07);
      p.drawLine(tip, tip + QPointF(-r.width() * 0.22, -r.height() * 0.05));
      p.drawLine(tip, tip + QPointF(-r.width() * 0.02, r.height() * 0.22));
      break;
    }
    case PrintIcon::calendar: {
      const QRectF body = r.adjusted(0, r.height() * 0.12, 0, 0);
      p.drawRoundedRect(body, s / 14, s / 14);
      p.drawLine(QPointF(body.left(), body.top() + body.height() * 0.3),
                 QPointF(body.right(), body.top() + body.height() * 0.3));
      p.drawLine(QPointF(r.left() + r.width() * 0.3, r.top()), QPointF(r.left() + r.width() * 0.3, body.top() + 2));
      p.drawLine(QPointF(r.left() + r.width() * 0.7, r.top()), QPointF(r.left() + r.width() * 0.7, body.top() + 2));
      break;
    }
    case PrintIcon::edit: {
      QPolygonF pencil;
      pencil << QPointF(r.left(), r.bottom()) << QPointF(r.left() + r.width() * 0.1, r.bottom() - r.height() * 0.3)
             << QPointF(r.right() - r.width() * 0.25, r.top()) << QPointF(r.right(), r.top() + r.height() * 0.25)
             << QPointF(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.1);
      p.drawPolygon(pencil);
      break;
    }
    case PrintIcon::print: {
      const QRectF body(r.left(), r.top() + r.height() * 0.3, r.width(), r.height() * 0.45);
      p.drawRoundedRect(body, s / 16, s / 16);
      p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top(), r.width() * 0.56, r.height() * 0.3));
      // The outgoing sheet is filled white and drawn last, so that it hides the part of the
      // printer's body behind it.
      p.setBrush(kWhiteColor);
      p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top() + r.height() * 0.6, r.width() * 0.56, r.height() * 0.4));
      break;
    }
  }
}

}  // namespace print
