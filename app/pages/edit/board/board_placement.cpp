#include "app/pages/edit/board/board_placement.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <optional>

namespace board {

double fittedScale(const QSizeF& area, const QSizeF& label, double padding) {
  if (label.width() <= 0 || label.height() <= 0) return 1;
  return std::min((area.width() - padding) / label.width(), (area.height() - padding) / label.height());
}

QPointF centredOffset(const QSizeF& area, double canvasSide) {
  return {(area.width() - canvasSide) / 2, (area.height() - canvasSide) / 2};
}

BoardPlacement::BoardPlacement(const QSizeF& area, const QSizeF& label, double canvasSide, double padding)
    : area_(area), label_(label), side_(canvasSide), padding_(padding) {
  zoom_.zoom = zoom_.baseZoom = fittedScale(area, label, padding);
  pos_.pos = pos_.baseLT = centredOffset(area, canvasSide);
}

void BoardPlacement::canDrag(double z) {
  pos_.canDragX = (area_.width() - label_.width() * z) / 2 < 50;
  pos_.canDragY = (area_.height() - label_.height() * z) / 2 < 50;
}

void BoardPlacement::boardDragMaxMin(double z) {
  if (!pos_.canDragX && !pos_.canDragY) return;
  pos_.minX = pos_.baseLT.x() - label_.width() * z / 2;
  pos_.maxX = pos_.baseLT.x() + label_.width() * z / 2;
  pos_.minY = pos_.baseLT.y() - label_.height() * z / 2;
  pos_.maxY = pos_.baseLT.y() + label_.height() * z / 2;
}

void BoardPlacement::updatePositionProvider() {
  const QPointF c = centredOffset(area_, side_);
  pos_.baseLT = c;
  pos_.pos = c;
}

void BoardPlacement::zoomTemplate(double z) {
  canDrag(z);
  updatePositionProvider();
  zoom_.zoom = z;
  boardDragMaxMin(z);
}

void BoardPlacement::autoFitSize() {
  updatePositionProvider();
  pos_.canDragX = pos_.canDragY = false;
  zoom_.zoom = fittedScale(area_, label_, padding_);
}

void BoardPlacement::setNewZoomAnPosition() {
  updatePositionProvider();
  zoom_.baseZoom = zoom_.zoom = fittedScale(area_, label_, padding_);
}

void BoardPlacement::zoomCommand(bool zoomIn, std::optional<double> scale) {
  double z = scale ? zoom_.zoom * *scale : zoom_.zoom + (zoomIn ? 0.2 : -0.2);
  if (z > zoom_.maxZoom()) z = zoom_.maxZoom();
  if (std::isnan(z) || z < zoom_.minZoom()) z = zoom_.minZoom();
  zoomTemplate(z);
}

bool BoardPlacement::updateX(double x) {
  if (pos_.canDragX && std::floor(pos_.minX) < x && x < std::floor(pos_.maxX)) {
    pos_.pos.setX(x);
    return true;
  }
  qDebug().noquote() << "board x refused:" << x;
  return false;
}

bool BoardPlacement::updateY(double y) {
  if (pos_.canDragY && std::floor(pos_.minY) < y && y < std::floor(pos_.maxY)) {
    pos_.pos.setY(y);
    return true;
  }
  qDebug().noquote() << "board y refused:" << y;
  return false;
}

bool BoardPlacement::labelDragY(double y) {
  pos_.followCenter = false;
  return updateY(y);
}

void BoardPlacement::dragLabelY(bool up) { labelDragY(pos_.pos.y() + (up ? 20 : -20)); }

bool BoardPlacement::scrollX(double x) {
  pos_.followCenter = false;
  return updateX(x);
}

QPointF BoardPlacement::offset() const { return pos_.followCenter ? centredOffset(area_, side_) : pos_.pos; }

}  // namespace board
