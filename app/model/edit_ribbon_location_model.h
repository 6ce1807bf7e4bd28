#pragma once
// An element's geometry as the editor works with it. The record carries no
// unit: it holds millimetres (as stored in element models) or board dots.
#include "app/model/record/record.h"

#include <QRectF>

// Board dots per millimetre: 203 / 25.4 rounded up.
inline constexpr double kBoardDotsPerMM = 8;

// Note height before width; the writer and the text form follow.
#define ZANTRO_EDIT_RIBBON_LOCATION_MODEL_FIELDS(F)        \
  F(double, x, "x", 0.0, rec::kOptional)                   \
  F(double, y, "y", 0.0, rec::kOptional)                   \
  F(double, height, "height", 0.0, rec::kOptional)         \
  F(double, width, "width", 0.0, rec::kOptional)           \
  F(double, rotation, "rotation", 0.0, rec::kOptional)     \
  F(qint64, position, "position", 0, rec::kOptional)       \
  F(qint64, tag, "tag", 0, rec::kKept)                     \
  F(bool, isLock, "isLock", false, rec::kOptional)         \
  F(bool, isFreeDrag, "isFreeDarg", false, rec::kOptional) \
  F(QString, localUUID, "localUUID", {}, rec::kLocal)

struct EditRibbonLocationModel {
  ZANTRO_RECORD_NO_READER(EditRibbonLocationModel, ZANTRO_EDIT_RIBBON_LOCATION_MODEL_FIELDS)

  // Millimetres to board dots (x 8) and back (/ 8); the other fields are kept.
  [[nodiscard]] EditRibbonLocationModel updateToLocalData() const;
  [[nodiscard]] EditRibbonLocationModel updateToNetData() const;

  [[nodiscard]] QRectF getRect() const { return {x, y, width, height}; }
  [[nodiscard]] QRectF rect() const { return getRect(); }
  [[nodiscard]] EditRibbonLocationModel copyWithRect(const QRectF& r) const;
  // Places a geometry relative to the label's top-left corner onto the
  // editing canvas; at 90 and 270 degrees the frame turns about its centre.
  [[nodiscard]] EditRibbonLocationModel updateWithLabelFrameAndRotate(const QRectF& labelRect) const;
};
