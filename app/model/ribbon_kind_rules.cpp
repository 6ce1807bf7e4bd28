/*
 * Builds the registration rows of the built-in element kinds and holds the rules those rows point
 * to. A row is a plain RibbonKindSpec; adding it to a RibbonKindTable runs makeRibbonKind, which
 * fills in what the row leaves out and hides the model type. The checks and the placing functions
 * run later, through the RibbonKind, when an element is checked or located. A row without
 * checkStoredCodes accepts any codes, and one without locate uses the model's own frame. The
 * designated fields must follow the order in which RibbonKindSpec declares them, or the row does
 * not compile.
 */
#include "app/model/ribbon_kind_rules.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/model/model_make_tool.h"
#include "app/model/table/table_tool.h"

namespace {

// A table's box is its cells' whatever its stored width and height say.
EditRibbonLocationModel locateTable(const TableRibbonModel& m, const EditRibbonLocationModel& zero) {
  // Measured afresh on each call, so a change to the cells shows in the next location without
  // anyone updating the stored size.
  const QSizeF size = TableTool::tableSizeMm(m);
  return zero.copyWith(
      {.x = m.x, .y = m.y, .height = size.height(), .width = size.width(), .rotation = m.rotation, .isLock = m.isLock});
}

void checkTextCodes(const TextRibbonModel& m) { (void)fromValue<TextAlignmentType>(m.textAlignment); }

// The lookups run in this order and the first unknown code throws, so a bad date format hides a
// bad time format in the same element.
void checkTimeCodes(const TimeRibbonModel& m) {
  (void)fromValue<DateFormatType>(m.dateFormat);
  (void)fromValue<TimeFormatType>(m.timeFormat);
  (void)fromValue<TextAlignmentType>(m.textAlignment);
}

void checkSerialCodes(const SerialRibbonModel& m) { (void)fromValue<TextAlignmentType>(m.textAlignment); }

}  // namespace

// The looked-up member is thrown away on purpose: the call is made only for the exception it
// raises on an unknown code.
void checkBarcodeCodes(const BarcodeRibbonModel& m) { (void)fromValue<BarcodeEncodingType>(m.encodingType); }

void checkQrCodes(const QrRibbonModel& m) { (void)fromValue<QrcodeEncodingType>(m.encodingType); }

void checkTableCodes(const TableRibbonModel& m) {
  // Goes row by row through every cell, so one bad cell rejects the whole table; a table without
  // rows passes.
  for (const auto& row : m.dataArray)
    for (const auto& cell : row) {
      (void)fromValue<TextAlignmentType>(cell.textAlignment);
      // A merged cell carries a second alignment code in its mergeText; a cell without one has
      // only its own to check.
      if (cell.mergeText) (void)fromValue<TextAlignmentType>(cell.mergeText->textAlignment);
    }
}

void checkShapeCodes(const ShapeRibbonModel& m) { (void)fromValue<ShapeOption>(m.shape); }

RibbonKindSpec<TextRibbonModel> textRibbonKind() {
  return {
      .type = RibbonType::text,
      .code = value(RibbonType::text),
      .traits = {.bindable = true, .textStyle = true, .namedFont = true},
      .make = makeTextModel,
      .checkStoredCodes = checkTextCodes,
  };
}

RibbonKindSpec<BarcodeRibbonModel> barcodeRibbonKind() {
  return {
      .type = RibbonType::barcode,
      .code = value(RibbonType::barcode),
      .traits = {.bindable = true, .codeChoice = true},
      .make = makeBarcodeModel,
      .checkStoredCodes = checkBarcodeCodes,
  };
}

RibbonKindSpec<QrRibbonModel> qrRibbonKind() {
  return {
      .type = RibbonType::qrcode,
      .code = value(RibbonType::qrcode),
      .traits = {.bindable = true, .codeChoice = true},
      .make = makeQrModel,
      .checkStoredCodes = checkQrCodes,
  };
}

// makeFrameModel takes an argument, so a lambda passes it an empty one to fit the maker's
// signature without parameters. With wrappedByMaker set, getRibbonBaseModel does not encode the
// model but returns a wrapper with empty data.
RibbonKindSpec<FrameRibbonModel> frameRibbonKind() {
  return {
      .type = RibbonType::frame,
      .code = value(RibbonType::frame),
      .traits = {.picture = true, .labelBorder = true},
      .make = [] { return makeFrameModel({}); },
      .wrappedByMaker = true,
  };
}

RibbonKindSpec<TimeRibbonModel> timeRibbonKind() {
  return {
      .type = RibbonType::time,
      .code = value(RibbonType::time),
      .traits = {.textStyle = true, .namedFont = true},
      .make = makeTimeModel,
      .checkStoredCodes = checkTimeCodes,
  };
}

// Has no code check, so checkStoredCodes on such an element does nothing. Unlike the frame and
// image rows it leaves wrappedByMaker false, so the generic wrap encodes the model.
RibbonKindSpec<ResourceRibbonModel> resourceRibbonKind() {
  return {
      .type = RibbonType::resource,
      .code = value(RibbonType::resource),
      .traits = {.picture = true},
      .make = [] { return makeResourceModel({}); },
  };
}

RibbonKindSpec<ImageRibbonModel> imageRibbonKind() {
  return {
      .type = RibbonType::image,
      .code = value(RibbonType::image),
      .traits = {.picture = true},
      .make = makeImageModel,
      .wrappedByMaker = true,
  };
}

// Leaves the traits out, so every flag is false. It needs its own locate because the default one
// would report the stored width and height instead of the cells' size.
RibbonKindSpec<TableRibbonModel> tableRibbonKind() {
  return {
      .type = RibbonType::table,
      .code = value(RibbonType::table),
      .make = makeTableModel,
      .checkStoredCodes = checkTableCodes,
      .locate = locateTable,
  };
}

RibbonKindSpec<ShapeRibbonModel> shapeRibbonKind() {
  return {
      .type = RibbonType::shape,
      .code = value(RibbonType::shape),
      .make = makeShapeModel,
      .checkStoredCodes = checkShapeCodes,
  };
}

// The smallest row: locating and placing both come from the model's x, y, width, height, rotation
// and isLock. Registration would throw if the model lost one of these fields.
RibbonKindSpec<LineRibbonModel> lineRibbonKind() {
  return {
      .type = RibbonType::line,
      .code = value(RibbonType::line),
      .make = makeLineModel,
  };
}

RibbonKindSpec<SerialRibbonModel> serialRibbonKind() {
  return {
      .type = RibbonType::serial,
      .code = value(RibbonType::serial),
      .traits = {.perRow = true, .runningNumber = true, .textStyle = true},
      .make = makeSerialModel,
      .checkStoredCodes = checkSerialCodes,
  };
}

// The model has no frame, so the row must bring its own locate, or makeRibbonKind throws at
// registration. No place is given: moving such an element returns it unchanged.
RibbonKindSpec<ExcelRibbonModel> excelRibbonKind() {
  return {
      .type = RibbonType::excel,
      .code = value(RibbonType::excel),
      .traits = {.perRow = true, .sheet = true},
      .make = [] { return ExcelRibbonModel{.ribbonUUID = uuidV4()}; },
      .locate =
          [](const ExcelRibbonModel&, const EditRibbonLocationModel& zero) {
            // Logged at each location request for this kind, although nothing failed; the caller
            // gets the zero geometry back, with its position, tag and localUUID.
            llog().e(QStringLiteral("当前处理的是excel locaiton 忽略"));
            return zero;
          },
      .wrappedByMaker = true,
  };
}
