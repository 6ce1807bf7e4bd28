#include "app/model/ribbon_enum.h"

#include "app/model/enum_table.h"
#include "app/core/common_ext.h"

namespace {

const enum_table::Entry<RibbonType> kRibbonTypeTable[] = {
    {RibbonType::empty, -1, "empty", "null ribbon"},
    {RibbonType::text, 1, "text", "eidtor_ribbonText"},
    {RibbonType::barcode, 2, "barcode", "eidtor_ribbonBarcode"},
    {RibbonType::qrcode, 3, "qrcode", "eidtor_ribbonQRCode"},
    {RibbonType::frame, 4, "frame", "eidtor_ribbonFrame"},
    {RibbonType::time, 5, "time", "eidtor_ribbonTime"},
    {RibbonType::resource, 6, "resource", "eidtor_ribbonMaterial"},
    {RibbonType::image, 7, "image", "eidtor_ribbonImage"},
    {RibbonType::table, 8, "table", "eidtor_ribbonTable"},
    {RibbonType::shape, 9, "shape", "eidtor_ribbonShape"},
    {RibbonType::line, 10, "line", "eidtor_ribbonLine"},
    {RibbonType::serial, 11, "serial", "eidtor_ribbonSerial"},
    {RibbonType::excel, 13, "excel", "eidtor_ribbonExcel"},
};

const enum_table::Entry<DateFormatType> kDateFormatTypeTable[] = {
    {DateFormatType::type1, 1, "type1", "dd-MM-yyyy"},
    {DateFormatType::type2, 2, "type2", "dd/MM/yyyy"},
    {DateFormatType::type3, 3, "type3", "MM-dd-yyyy"},
    {DateFormatType::type4, 4, "type4", "MM/dd"},
    {DateFormatType::type5, 5, "type5", "yyyy/MM"},
    {DateFormatType::type6, 6, "type6", "yyyy/MM/dd"},
    {DateFormatType::type7, 7, "type7", "MM-dd"},
    {DateFormatType::type8, 8, "type8", "yyyy-MM"},
    {DateFormatType::type9, 9, "type9", "yyyy-MM-dd"},
    {DateFormatType::type10, 10, "type10", "MM月dd日"},
    {DateFormatType::type11, 11, "type11", "yyyy年MM月"},
    {DateFormatType::type12, 12, "type12", "yyyy年MM月dd日"},
    {DateFormatType::typeNone, 0, "typeNone", "无"},
};

const enum_table::Entry<TimeFormatType> kTimeFormatTypeTable[] = {
    {TimeFormatType::hms, 1, "hms", "HH:mm:ss"},
    {TimeFormatType::hm, 2, "hm", "HH:mm"},
    {TimeFormatType::ms, 3, "ms", "mm:ss"},
    {TimeFormatType::zh_hms, 4, "zh_hms", "HH时mm分ss秒"},
    {TimeFormatType::none, 0, "none", "无"},
};

const enum_table::Entry<QrcodeEncodingType> kQrcodeEncodingTypeTable[] = {
    {QrcodeEncodingType::qrcode, 1, "qrcode", "QR"},
    {QrcodeEncodingType::pdf417, 2, "pdf417", "PDF_417"},
    {QrcodeEncodingType::matriz, 3, "matriz", "DATA_Matriz"},
    {QrcodeEncodingType::aztec, 4, "aztec", "AZTEC"},
};

const enum_table::Entry<BarcodeEncodingType> kBarcodeEncodingTypeTable[] = {
    {BarcodeEncodingType::code128, 1, "code128", "Code128"},
    {BarcodeEncodingType::code39, 2, "code39", "Code39"},
    {BarcodeEncodingType::code93, 3, "code93", "Code93"},
    {BarcodeEncodingType::codeBar, 4, "codeBar", "CodeBar"},
    {BarcodeEncodingType::ean8, 5, "ean8", "EAN-8"},
    {BarcodeEncodingType::ean13, 6, "ean13", "EAN-13"},
    {BarcodeEncodingType::upca, 7, "upca", "UPC-A"},
    {BarcodeEncodingType::upce, 8, "upce", "UPC-E"},
    {BarcodeEncodingType::itf25, 9, "itf25", "ITF25"},
};

const enum_table::Entry<TextAlignmentType> kTextAlignmentTypeTable[] = {
    {TextAlignmentType::left, 0, "left", ""},
    {TextAlignmentType::center, 1, "center", ""},
    {TextAlignmentType::right, 2, "right", ""},
};

const enum_table::Entry<ShapeOption> kShapeOptionTable[] = {
    {ShapeOption::star, 0, "star", ""},
    {ShapeOption::triangle, 1, "triangle", ""},
    {ShapeOption::circle, 2, "circle", ""},
    {ShapeOption::oval, 3, "oval", ""},
    {ShapeOption::roundedRectangle, 4, "roundedRectangle", ""},
    {ShapeOption::rectangle, 5, "rectangle", ""},
    {ShapeOption::straightLine, 6, "straightLine", ""},
};

QString ribbonEnumFormat(const QDateTime& moment, const char* patternText) {
  return DateTimeExtension::format(moment, QString::fromUtf8(patternText));
}

}  // namespace

// ---- RibbonType ----------------------------------------------------------------
qint64 value(RibbonType member) { return enum_table::byMember(kRibbonTypeTable, member).code; }
int index(RibbonType member) { return static_cast<int>(member); }
QString nameKey(RibbonType member) { return QString::fromUtf8(enum_table::byMember(kRibbonTypeTable, member).extra); }
QString enumText(RibbonType member) { return enum_table::text("RibbonType", enum_table::byMember(kRibbonTypeTable, member).name); }
template <>
RibbonType fromValue<RibbonType>(qint64 code) {
  const auto* entry = enum_table::byCode(kRibbonTypeTable, code);
  return entry ? entry->member : RibbonType::empty;
}

// ---- DateFormatType -----------------------------------------------------------
qint64 value(DateFormatType member) { return enum_table::byMember(kDateFormatTypeTable, member).code; }
QString pattern(DateFormatType member) { return QString::fromUtf8(enum_table::byMember(kDateFormatTypeTable, member).extra); }
QString enumText(DateFormatType member) {
  return enum_table::text("DateFormatType", enum_table::byMember(kDateFormatTypeTable, member).name);
}
QString parseTimeFormat(DateFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, enum_table::byMember(kDateFormatTypeTable, member).extra);
}
template <>
DateFormatType fromValue<DateFormatType>(qint64 code) {
  return enum_table::memberOf(kDateFormatTypeTable, code, "DateFormatType");
}

// ---- TimeFormatType -----------------------------------------------------------
qint64 value(TimeFormatType member) { return enum_table::byMember(kTimeFormatTypeTable, member).code; }
QString pattern(TimeFormatType member) { return QString::fromUtf8(enum_table::byMember(kTimeFormatTypeTable, member).extra); }
QString enumText(TimeFormatType member) {
  return enum_table::text("TimeFormatType", enum_table::byMember(kTimeFormatTypeTable, member).name);
}
QString parseTimeFormat(TimeFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, enum_table::byMember(kTimeFormatTypeTable, member).extra);
}
template <>
TimeFormatType fromValue<TimeFormatType>(qint64 code) {
  return enum_table::memberOf(kTimeFormatTypeTable, code, "TimeFormatType");
}

// ---- QrcodeEncodingType ---------------------------------------------------------
qint64 value(QrcodeEncodingType member) { return enum_table::byMember(kQrcodeEncodingTypeTable, member).code; }
QString displayName(QrcodeEncodingType member) {
  return QString::fromUtf8(enum_table::byMember(kQrcodeEncodingTypeTable, member).extra);
}
QString enumText(QrcodeEncodingType member) {
  return enum_table::text("QrcodeEncodingType", enum_table::byMember(kQrcodeEncodingTypeTable, member).name);
}
template <>
QrcodeEncodingType fromValue<QrcodeEncodingType>(qint64 code) {
  return enum_table::memberOf(kQrcodeEncodingTypeTable, code, "QrcodeEncodingType");
}
template <>
QrcodeEncodingType fromName<QrcodeEncodingType>(const QString& name) {
  const auto* entry = enum_table::byExtra(kQrcodeEncodingTypeTable, name);
  if (!entry) enum_table::invalid("QrcodeEncodingType", name);
  return entry->member;
}

// ---- BarcodeEncodingType --------------------------------------------------------
qint64 value(BarcodeEncodingType member) { return enum_table::byMember(kBarcodeEncodingTypeTable, member).code; }
QString displayName(BarcodeEncodingType member) {
  return QString::fromUtf8(enum_table::byMember(kBarcodeEncodingTypeTable, member).extra);
}
QString enumText(BarcodeEncodingType member) {
  return enum_table::text("BarcodeEncodingType", enum_table::byMember(kBarcodeEncodingTypeTable, member).name);
}
template <>
BarcodeEncodingType fromValue<BarcodeEncodingType>(qint64 code) {
  return enum_table::memberOf(kBarcodeEncodingTypeTable, code, "BarcodeEncodingType");
}
template <>
BarcodeEncodingType fromName<BarcodeEncodingType>(const QString& name) {
  const auto* entry = enum_table::byExtra(kBarcodeEncodingTypeTable, name);
  if (!entry) enum_table::invalid("BarcodeEncodingType", name);
  return entry->member;
}

// ---- TextAlignmentType ----------------------------------------------------------
qint64 value(TextAlignmentType member) { return enum_table::byMember(kTextAlignmentTypeTable, member).code; }
QString enumText(TextAlignmentType member) {
  return enum_table::text("TextAlignmentType", enum_table::byMember(kTextAlignmentTypeTable, member).name);
}
template <>
TextAlignmentType fromValue<TextAlignmentType>(qint64 code) {
  return enum_table::memberOf(kTextAlignmentTypeTable, code, "TextAlignmentType");
}

// ---- ShapeOption -------------------------------------------------------------------
qint64 value(ShapeOption member) { return enum_table::byMember(kShapeOptionTable, member).code; }
QString enumText(ShapeOption member) { return enum_table::text("ShapeOption", enum_table::byMember(kShapeOptionTable, member).name); }
template <>
ShapeOption fromValue<ShapeOption>(qint64 code) {
  return enum_table::memberOf(kShapeOptionTable, code, " ");
}
