#pragma once
// The model's part of each built-in element kind: its code, maker, stored-code
// check and placing. These are the records' own rules, so they stay in the
// model (the store and the print path decode elements without any editor);
// each kind's folder (app/pages/edit/elements/<kind>) adds them to a table
// together with the kind's entries in the layers above.
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbons/ribbon_model.h"

// The checks of the kinds' stored codes: each looks up every code the views
// turn into an enumeration member and throws the lookup's
// std::invalid_argument for the first unknown one. The kinds' rows use them
// all; the framed kinds' editing entries take these four.
void checkBarcodeCodes(const BarcodeRibbonModel& m);
void checkQrCodes(const QrRibbonModel& m);
void checkTableCodes(const TableRibbonModel& m);
void checkShapeCodes(const ShapeRibbonModel& m);

RibbonKindSpec<TextRibbonModel> textRibbonKind();
RibbonKindSpec<BarcodeRibbonModel> barcodeRibbonKind();
RibbonKindSpec<QrRibbonModel> qrRibbonKind();
RibbonKindSpec<FrameRibbonModel> frameRibbonKind();
RibbonKindSpec<TimeRibbonModel> timeRibbonKind();
RibbonKindSpec<ResourceRibbonModel> resourceRibbonKind();
RibbonKindSpec<ImageRibbonModel> imageRibbonKind();
RibbonKindSpec<TableRibbonModel> tableRibbonKind();
RibbonKindSpec<ShapeRibbonModel> shapeRibbonKind();
RibbonKindSpec<LineRibbonModel> lineRibbonKind();
RibbonKindSpec<SerialRibbonModel> serialRibbonKind();
// The spreadsheet binding is no figure on the label: it has no frame.
RibbonKindSpec<ExcelRibbonModel> excelRibbonKind();
