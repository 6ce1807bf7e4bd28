#pragma once
// Makers of new elements with the defaults the editor starts from. Each new
// model gets a fresh ribbonUUID; each wrapper a second, independent one.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbons/barcode_ribbon_model.h"
#include "app/model/ribbons/qr_ribbon_model.h"
#include "app/model/ribbons/serial_ribbon_model.h"
#include "app/model/ribbons/text_ribbon_model.h"
#include "app/model/ribbons/time_ribbon_model.h"

TextRibbonModel makeTextModel();
// The wrapper of a new text element showing the given content.
EditRibbonBaseModel makeBaseTextModel(const QString& content);

SerialRibbonModel makeSerialModel();

// timestamp stays 0; the toolbar sets the current moment before adding it.
TimeRibbonModel makeTimeModel();

BarcodeRibbonModel makeBarcodeModel();
EditRibbonBaseModel makeBaseBarcodeModel();

QrRibbonModel makeQrModel();
EditRibbonBaseModel makeBaseQrModel();
