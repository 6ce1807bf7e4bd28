/*
 * Builds spacers whose gap is scaled by uiRatio and rounded to whole pixels.
 */
#include "app/controls/qz_space_widget.h"

#include "app/core/app_colors.h"
#include "app/core/screen_manage.h"

QZSpaceWidth::QZSpaceWidth(double width, QWidget* parent) : QWidget(parent) {
  setFixedWidth(qRound(uiRatio(width)));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
  // Mouse events on the gap go to whatever lies beneath it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

QZSpaceHeight::QZSpaceHeight(double height, QWidget* parent) : QWidget(parent) {
  setFixedHeight(qRound(uiRatio(height)));
  setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}
