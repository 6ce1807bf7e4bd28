#pragma once
// Children placed by hand, mirrored in right-to-left languages (a layout
// mirrors its items itself; a child given a geometry is not).
#include <QRect>
#include <Qt>

class QWidget;

// Places `child` at `place`, given as laid out left to right in its parent.
// A right-to-left parent shows it at the mirror image; a later change of the
// parent's direction or size places it again: `follow` AlignLeft keeps the
// place, AlignRight keeps its distance from the parent's right edge,
// AlignJustify stretches it with the parent's width.
void placeLeftToRight(QWidget* child, const QRect& place, Qt::Alignment follow = Qt::AlignLeft);
// The place a child was given through placeLeftToRight (its geometry when it
// was given none).
QRect leftToRightPlace(const QWidget* child);
