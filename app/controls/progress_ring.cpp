/*
 * Draws a ring whose arc turns and changes length while the widget is shown. Showing starts a
 * looping animation, each tick stores the phase and asks for a repaint, and painting works the arc
 * out from that phase.
 */
#include "app/controls/progress_ring.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QtMath>

ProgressRing::ProgressRing(const QColor& color, double diameter, double stroke, QWidget* parent)
    : QWidget(parent), color_(color), stroke_(uiRatio(stroke)), spin_(new QVariantAnimation(this)) {
  const int side = qRound(uiRatio(diameter));
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  spin_->setStartValue(0.0);
  spin_->setEndValue(1.0);
  spin_->setDuration(1400);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    phase_ = v.toReal();
    update();
  });
}

bool ProgressRing::isSpinning() const { return spin_->state() == QAbstractAnimation::Running; }

void ProgressRing::showEvent(QShowEvent*) { spin_->start(); }

void ProgressRing::hideEvent(QHideEvent*) { spin_->stop(); }

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(isEnabled() ? color_ : QColor(Qt::lightGray), stroke_);
  pen.setCapStyle(Qt::SquareCap);
  painter.setPen(pen);
  // The pen is centred on the arc's path, so half a stroke comes off each side to keep the line
  // inside the widget.
  const QRectF box = QRectF(rect()).adjusted(stroke_ / 2, stroke_ / 2, -stroke_ / 2, -stroke_ / 2);
  // The arc turns once a cycle while its length swells and shrinks.
  const qreal start = -360.0 * phase_ * 2;
  // The span goes from 30 degrees at phase 0 to 270 at 0.5 and back to 30 at 1.
  const qreal span = 30 + 240 * (0.5 - 0.5 * qCos(2 * M_PI * phase_));
  // Angles are in sixteenths of a degree; negative ones run clockwise.
  painter.drawArc(box, qRound(start * 16), qRound(-span * 16));
}
