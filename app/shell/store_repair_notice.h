#pragma once
// Tells the user, once the window is up, that stored data was found damaged
// at start and read past the damage, and what may be missing.
#include "app/store/kesto_manager.h"

class QWidget;

namespace zantro {
// Empty when nothing the user relied on can be missing (no box damaged, or
// only an interrupted last write).
QString storeRepairNoticeText(const QList<KestoBoxRepair>& repairs);
// Shows the text above the view, without blocking, after the current event.
void showStoreRepairNotice(QWidget* view, const QList<KestoBoxRepair>& repairs);
}  // namespace zantro
