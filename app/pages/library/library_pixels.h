#pragma once
// Design units to whole toolkit pixels, for the library's dialogs (one
// definition: file-local copies collide when a unity batch joins the files).
#include "app/core/screen_manage.h"

#include <QtGlobal>

inline int px(double units) { return qRound(uiRatio(units)); }
