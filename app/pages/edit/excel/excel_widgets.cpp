/*
 * Draws and wires small spreadsheet controls: a round tick mark, a button that shows one glyph,
 * and a dialog button in two styles. The two widgets hold their state and hand their rectangle to
 * paintMark and paintGlyph, which use no members and leave the painter's settings as they found
 * them. A mouse release reaches the glyph button's callback only if isTapRelease accepts it.
 */
#include "app/pages/edit/excel/excel_widgets.h"

#include "app/controls/control_bases.h"
#include "app/controls/qz_button.h"
#include "app/controls/text_localize.h"
#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ExcelTickMark::ExcelTickMark(bool chosen, QWidget* parent) : QWidget(parent), chosen_(chosen) {
  setFixedSize(int(uiRatio(20)), int(uiRatio(20)));
  // Clicks pass through to the widget underneath; the mark itself changes only through setChosen.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ExcelTickMark::setChosen(bool chosen) {
  if (chosen_ == chosen) return;
  chosen_ = chosen;
  update();
}

void ExcelTickMark::paintMark(QPainter& p, const QRectF& box, bool chosen) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // One pixel in from the edge leaves room for the outline and its smoothing, which would
  // otherwise be clipped at the widget's border.
  const QRectF r = box.adjusted(1, 1, -1, -1);
  if (chosen) {
    p.setPen(Qt::NoPen);
    p.setBrush(kThemeColor);
    p.drawEllipse(r);
    QPainterPath tick;
    // The tick's corners are fractions of the circle, so it scales with the box. A 20 px box gives
    // an 18 px circle and a 2 px stroke.
    tick.moveTo(r.left() + r.width() * 0.27, r.top() + r.height() * 0.52);
    tick.lineTo(r.left() + r.width() * 0.44, r.top() + r.height() * 0.68);
    tick.lineTo(r.left() + r.width() * 0.74, r.top() + r.height() * 0.36);
    p.setPen(QPen(Qt::white, std::max(1.5, r.width() / 9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
  } else {
    p.setPen(QPen(kColorGreyAEAEAE, 1));
    p.setBrush(Qt::white);
    p.drawEllipse(r);
  }
  p.restore();
}

void ExcelTickMark::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintMark(p, rect(), chosen_);
}

ExcelGlyphButton::ExcelGlyphButton(ExcelGlyph glyph, QColor ink, double side, std::function<void()> onTap,
                                   const QString& tipKey, QWidget* parent)
    : QWidget(parent), glyph_(glyph), ink_(ink), onTap_(std::move(onTap)) {
  setFixedSize(int(uiRatio(side)), int(uiRatio(side)));
  setCursor(Qt::PointingHandCursor);
  if (!tipKey.isEmpty()) setToolTip(controlsMessage(tipKey));
}

void ExcelGlyphButton::paintGlyph(QPainter& p, const QRectF& box, ExcelGlyph glyph, const QColor& ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The glyph fills a centred square of 60 percent of the shorter side, and the shapes below are
  // measured in fractions of that s. A 20 px box gives s = 12 and the minimum pen of 1.4; above s
  // = 14 the pen grows with it.
  const double s = std::min(box.width(), box.height()) * 0.6;
  const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
  p.setPen(QPen(ink, std::max(1.4, s / 10), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  const double cx = r.center().x(), cy = r.center().y();
  switch (glyph) {
    case ExcelGlyph::upload:
      p.drawLine(QPointF(cx, r.top()), QPointF(cx, r.bottom() - s * 0.25));
      p.drawLine(QPointF(cx, r.top()), QPointF(cx - s * 0.3, r.top() + s * 0.3));
      p.drawLine(QPointF(cx, r.top()), QPointF(cx + s * 0.3, r.top() + s * 0.3));
      p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()));
      break;
    case ExcelGlyph::remove:
      p.drawLine(r.topLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomLeft());
      break;
    case ExcelGlyph::edit:
      p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.top()));
      p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.left() + s * 0.3, r.bottom()));
      p.drawLine(QPointF(r.left(), r.bottom()), QPointF(r.left(), r.bottom() - s * 0.3));
      break;
    case ExcelGlyph::bind:
    case ExcelGlyph::unbind: {
      // Two chain links; the unbinding one is broken in the middle.
      const QRectF a(r.left(), cy - s * 0.18, s * 0.55, s * 0.36),
          b(r.right() - s * 0.55, cy - s * 0.18, s * 0.55, s * 0.36);
      p.drawRoundedRect(a, s * 0.18, s * 0.18);
      p.drawRoundedRect(b, s * 0.18, s * 0.18);
      // Both glyphs share the two overlapping links; unbind adds a short slanted tick above the
      // middle and one below.
      if (glyph == ExcelGlyph::unbind) {
        p.drawLine(QPointF(cx - s * 0.1, r.top()), QPointF(cx - s * 0.2, r.top() + s * 0.15));
        p.drawLine(QPointF(cx + s * 0.1, r.bottom()), QPointF(cx + s * 0.2, r.bottom() - s * 0.15));
      }
      break;
    }
    case ExcelGlyph::cloud: {
      QPainterPath c;
      c.addEllipse(QRectF(r.left(), cy - s * 0.05, s * 0.45, s * 0.4));
      c.addEllipse(QRectF(cx - s * 0.25, r.top() + s * 0.15, s * 0.5, s * 0.5));
      c.addEllipse(QRectF(r.right() - s * 0.45, cy - s * 0.05, s * 0.45, s * 0.4));
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      // simplified merges the three overlapping ellipses into one outline. Under the path's
      // default odd-even fill the overlaps would stay empty.
      p.drawPath(c.simplified());
      break;
    }
    case ExcelGlyph::arrowDown:
      p.drawLine(QPointF(r.left(), cy - s * 0.2), QPointF(cx, cy + s * 0.2));
      p.drawLine(QPointF(cx, cy + s * 0.2), QPointF(r.right(), cy - s * 0.2));
      break;
  }
  p.restore();
}

void ExcelGlyphButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  paintGlyph(p, rect(), glyph_, ink_);
}

void ExcelGlyphButton::mouseReleaseEvent(QMouseEvent* e) {
  // An empty callback is allowed and makes the button inert; calling an empty std::function would
  // throw.
  if (isTapRelease(this, e) && onTap_) onTap_();
}

AppButton* excelDialogButton(const QString& key, bool primary, std::function<void()> onTap, double width,
                             bool enabled) {
  AppButtonArgs args;
  args.title = key;
  // Only the primary style shows the disabled state in its background; the secondary one gets the
  // same grey either way.
  args.bgColor = primary ? (enabled ? kThemeColor : kDezirirBlueColor267ECA) : kColorGreyE8E8E8;
  args.titleColor = primary ? QColor(Qt::white) : QColor(Qt::black);
  args.width = width;
  args.height = 40;
  args.radius = 8;
  args.fontSize = 17;
  args.isEnable = enabled;
  args.onTap = std::move(onTap);
  auto* b = appButton(args);
  // The key doubles as the object name, so findChild can reach the button by it.
  b->setObjectName(key);
  return b;
}
