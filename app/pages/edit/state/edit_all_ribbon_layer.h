#pragma once
// Drawing order, alignment and distribution of the selected elements of one
// document (EditAllRibbonLayer). All work on the board box (turned for 90
// and 270 degrees), ignore the lock, skip tags without an element and end
// with one undo step, also when nothing moved.
#include <QList>
#include <QtGlobal>

class EditAllRibbon;

namespace EditAllRibbonLayer {
void moveLayerDown(EditAllRibbon& list, const QList<qint64>& tags);
void moveLayerUp(EditAllRibbon& list, const QList<qint64>& tags);
void moveLayerBottom(EditAllRibbon& list, const QList<qint64>& tags);
void moveLayerTop(EditAllRibbon& list, const QList<qint64>& tags);
void moveToLeft(EditAllRibbon& list, const QList<qint64>& tags);
void moveToRight(EditAllRibbon& list, const QList<qint64>& tags);
void moveToTop(EditAllRibbon& list, const QList<qint64>& tags);
void moveToBottom(EditAllRibbon& list, const QList<qint64>& tags);
void moveToHorizontalCenter(EditAllRibbon& list, const QList<qint64>& tags);
void moveToVerticalCenter(EditAllRibbon& list, const QList<qint64>& tags);
void horizontalDivideLayer(EditAllRibbon& list, const QList<qint64>& tags);
void verticalDivideLayer(EditAllRibbon& list, const QList<qint64>& tags);
// Every element's position becomes its index in the list.
void resetPositions(EditAllRibbon& list);
}  // namespace EditAllRibbonLayer
