#pragma once
// The model records of every built-in element kind, and RibbonModel, the
// element model of any kind (see ribbon_kinds.h).
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbons/barcode_ribbon_model.h"
#include "app/model/ribbons/excel_ribbon_model.h"
#include "app/model/ribbons/frame_ribbon_model.h"
#include "app/model/ribbons/image_ribbon_model.h"
#include "app/model/ribbons/line_ribbon_model.h"
#include "app/model/ribbons/qr_ribbon_model.h"
#include "app/model/ribbons/resource_ribbon_model.h"
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/shape_ribbon_model.h"
#include "app/model/ribbons/table_ribbon_model.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"
