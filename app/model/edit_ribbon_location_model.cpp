/*
 * Converts an element's box between millimetres and board dots, and places it on the label. Each
 * method returns a changed copy.
 */
#include "app/model/edit_ribbon_location_model.h"

ZANTRO_RECORD_DEFINE(EditRibbonLocationModel, ZANTRO_EDIT_RIBBON_LOCATION_MODEL_FIELDS)

EditRibbonLocationModel EditRibbonLocationModel::updateToLocalData() const {
  return copyWith({.x = x * kBoardDotsPerMM,
                   .y = y * kBoardDotsPerMM,
                   .height = height * kBoardDotsPerMM,
                   .width = width * kBoardDotsPerMM});
}

// The inverse of updateToLocalData; applying either twice scales twice.
EditRibbonLocationModel EditRibbonLocationModel::updateToNetData() const {
  return copyWith({.x = x / kBoardDotsPerMM,
                   .y = y / kBoardDotsPerMM,
                   .height = height / kBoardDotsPerMM,
                   .width = width / kBoardDotsPerMM});
}

EditRibbonLocationModel EditRibbonLocationModel::copyWithRect(const QRectF& r) const {
  return copyWith({.x = r.left(), .y = r.top(), .height = r.bottom() - r.top(), .width = r.right() - r.left()});
}

EditRibbonLocationModel EditRibbonLocationModel::updateWithLabelFrameAndRotate(const QRectF& labelRect) const {
  EditRibbonLocationModel placed = copyWith({.x = x + labelRect.left(), .y = y + labelRect.top()});
  if (rotation == 0) return placed;
  // A rotation other than 90, 180 or 270 leaves this at 0, so the box is only moved.
  int quarterTurns = 0;
  if (rotation == 90)
    quarterTurns = 1;
  else if (rotation == 180)
    quarterTurns = 2;
  else if (rotation == 270)
    quarterTurns = 3;
  // Each turn swaps width and height around a fixed centre: a 40 x 20 box at (0, 0) becomes 20 x
  // 40 at (10, -10). A second turn restores it.
  for (int i = 0; i < quarterTurns; ++i) {
    const double cx = placed.x + placed.width / 2;
    const double cy = placed.y + placed.height / 2;
    const double newWidth = placed.height;
    const double newHeight = placed.width;
    placed = placed.copyWith({.x = cx - newWidth / 2, .y = cy - newHeight / 2, .height = newHeight, .width = newWidth});
  }
  return placed;
}
