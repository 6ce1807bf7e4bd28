#pragma once
// The six resize cursors of the editor's drag handles, made once at start-up
// from images among the assets. Before that each is the plain arrow.
#include "platform/cursor/image_cursor.h"

#include <QCursor>
#include <QPoint>
#include <QString>
#include <array>

struct CustomCursorSpec {
  const char* name;
  QString image;
  QPoint hotSpot;  // in image pixels, for an image drawn at ratio 3
};

// In the order they are made: LT, LB, RT, RB, vertical, horizontal.
const std::array<CustomCursorSpec, 6>& customCursorSpecs();

// Makes the six cursors for the application's device pixel ratio. The
// failure of the first image that cannot be read; the cursors made before
// it stay.
platform::Result<void, platform::CursorFailure> intCustomMouse();
platform::Result<void, platform::CursorFailure> intCustomMouse(double devicePixelRatio);

const QCursor& iconCursorLT();
const QCursor& iconCursorLB();
const QCursor& iconCursorRT();
const QCursor& iconCursorRB();
const QCursor& iconCursorVertical();
const QCursor& iconCursorHorizontal();
