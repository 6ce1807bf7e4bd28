#include "app/controls/qz_space_widget.h"

#include "app/controls/controls_metrics.h"

QZSpaceWidth::QZSpaceWidth(double width, QWidget* parent) : QWidget(parent) {
  setFixedWidth(qRound(controls_metrics::uiRatio(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QZSpaceHeight::QZSpaceHeight(double height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(qRound(controls_metrics::uiRatio(height)));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}
