#include "app/model/ribbon_enum.h"

#include "app/shell/common_ext.h"

#include <stdexcept>

namespace {

// One member: its stored code, its name in the text form and one more text
// (message key, pattern or display name), in declaration order.
template <class E>
struct RibbonEnumEntry {
  E member;
  qint64 code;
  const char* name;
  const char* extra;
};

template <class E, size_t N>
const RibbonEnumEntry<E>& ribbonEnumEntry(const RibbonEnumEntry<E> (&table)[N], E member) {
  for (const auto& entry : table)
    if (entry.member == member) return entry;
  return table[0];
}

template <class E, size_t N>
const RibbonEnumEntry<E>* ribbonEnumByCode(const RibbonEnumEntry<E> (&table)[N], qint64 code) {
  for (const auto& entry : table)
    if (entry.code == code) return &entry;
  return nullptr;
}

template <class E, size_t N>
const RibbonEnumEntry<E>* ribbonEnumByExtra(const RibbonEnumEntry<E> (&table)[N], const QString& text) {
  for (const auto& entry : table)
    if (QString::fromUtf8(entry.extra) == text) return &entry;
  return nullptr;
}

[[noreturn]] void ribbonEnumInvalid(const char* enumName, const QString& what) {
  throw std::invalid_argument(std::string("Invalid value for ") + enumName + ": " + what.toStdString());
}

const RibbonEnumEntry<RibbonType> kRibbonTypeTable[] = {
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

const RibbonEnumEntry<DateFormatType> kDateFormatTypeTable[] = {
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

const RibbonEnumEntry<TimeFormatType> kTimeFormatTypeTable[] = {
    {TimeFormatType::hms, 1, "hms", "HH:mm:ss"},
    {TimeFormatType::hm, 2, "hm", "HH:mm"},
    {TimeFormatType::ms, 3, "ms", "mm:ss"},
    {TimeFormatType::zh_hms, 4, "zh_hms", "HH时mm分ss秒"},
    {TimeFormatType::none, 0, "none", "无"},
};

const RibbonEnumEntry<QrcodeEncodingType> kQrcodeEncodingTypeTable[] = {
    {QrcodeEncodingType::qrcode, 1, "qrcode", "QR"},
    {QrcodeEncodingType::pdf417, 2, "pdf417", "PDF_417"},
    {QrcodeEncodingType::matriz, 3, "matriz", "DATA_Matriz"},
    {QrcodeEncodingType::aztec, 4, "aztec", "AZTEC"},
};

const RibbonEnumEntry<BarcodeEncodingType> kBarcodeEncodingTypeTable[] = {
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

const RibbonEnumEntry<TextAlignmentType> kTextAlignmentTypeTable[] = {
    {TextAlignmentType::left, 0, "left", ""},
    {TextAlignmentType::center, 1, "center", ""},
    {TextAlignmentType::right, 2, "right", ""},
};

const RibbonEnumEntry<ShapeOption> kShapeOptionTable[] = {
    {ShapeOption::star, 0, "star", ""},
    {ShapeOption::triangle, 1, "triangle", ""},
    {ShapeOption::circle, 2, "circle", ""},
    {ShapeOption::oval, 3, "oval", ""},
    {ShapeOption::roundedRectangle, 4, "roundedRectangle", ""},
    {ShapeOption::rectangle, 5, "rectangle", ""},
    {ShapeOption::straightLine, 6, "straightLine", ""},
};

QString ribbonEnumText(const char* enumName, const char* memberName) {
  return QLatin1String(enumName) + QLatin1Char('.') + QLatin1String(memberName);
}

QString ribbonEnumFormat(const QDateTime& moment, const char* patternText) {
  return DateTimeExtension::format(moment, QString::fromUtf8(patternText));
}

}  // namespace

// ---- RibbonType ----------------------------------------------------------------
qint64 value(RibbonType member) { return ribbonEnumEntry(kRibbonTypeTable, member).code; }
int index(RibbonType member) { return static_cast<int>(member); }
QString nameKey(RibbonType member) { return QString::fromUtf8(ribbonEnumEntry(kRibbonTypeTable, member).extra); }
QString enumText(RibbonType member) { return ribbonEnumText("RibbonType", ribbonEnumEntry(kRibbonTypeTable, member).name); }
template <>
RibbonType fromValue<RibbonType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kRibbonTypeTable, code);
  return entry ? entry->member : RibbonType::empty;
}

// ---- DateFormatType -----------------------------------------------------------
qint64 value(DateFormatType member) { return ribbonEnumEntry(kDateFormatTypeTable, member).code; }
QString pattern(DateFormatType member) { return QString::fromUtf8(ribbonEnumEntry(kDateFormatTypeTable, member).extra); }
QString enumText(DateFormatType member) {
  return ribbonEnumText("DateFormatType", ribbonEnumEntry(kDateFormatTypeTable, member).name);
}
QString parseTimeFormat(DateFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, ribbonEnumEntry(kDateFormatTypeTable, member).extra);
}
template <>
DateFormatType fromValue<DateFormatType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kDateFormatTypeTable, code);
  if (!entry) ribbonEnumInvalid("DateFormatType", QString::number(code));
  return entry->member;
}

// ---- TimeFormatType -----------------------------------------------------------
qint64 value(TimeFormatType member) { return ribbonEnumEntry(kTimeFormatTypeTable, member).code; }
QString pattern(TimeFormatType member) { return QString::fromUtf8(ribbonEnumEntry(kTimeFormatTypeTable, member).extra); }
QString enumText(TimeFormatType member) {
  return ribbonEnumText("TimeFormatType", ribbonEnumEntry(kTimeFormatTypeTable, member).name);
}
QString parseTimeFormat(TimeFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, ribbonEnumEntry(kTimeFormatTypeTable, member).extra);
}
template <>
TimeFormatType fromValue<TimeFormatType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kTimeFormatTypeTable, code);
  if (!entry) ribbonEnumInvalid("TimeFormatType", QString::number(code));
  return entry->member;
}

// ---- QrcodeEncodingType ---------------------------------------------------------
qint64 value(QrcodeEncodingType member) { return ribbonEnumEntry(kQrcodeEncodingTypeTable, member).code; }
QString displayName(QrcodeEncodingType member) {
  return QString::fromUtf8(ribbonEnumEntry(kQrcodeEncodingTypeTable, member).extra);
}
QString enumText(QrcodeEncodingType member) {
  return ribbonEnumText("QrcodeEncodingType", ribbonEnumEntry(kQrcodeEncodingTypeTable, member).name);
}
template <>
QrcodeEncodingType fromValue<QrcodeEncodingType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kQrcodeEncodingTypeTable, code);
  if (!entry) ribbonEnumInvalid("QrcodeEncodingType", QString::number(code));
  return entry->member;
}
template <>
QrcodeEncodingType fromName<QrcodeEncodingType>(const QString& name) {
  const auto* entry = ribbonEnumByExtra(kQrcodeEncodingTypeTable, name);
  if (!entry) ribbonEnumInvalid("QrcodeEncodingType", name);
  return entry->member;
}

// ---- BarcodeEncodingType --------------------------------------------------------
qint64 value(BarcodeEncodingType member) { return ribbonEnumEntry(kBarcodeEncodingTypeTable, member).code; }
QString displayName(BarcodeEncodingType member) {
  return QString::fromUtf8(ribbonEnumEntry(kBarcodeEncodingTypeTable, member).extra);
}
QString enumText(BarcodeEncodingType member) {
  return ribbonEnumText("BarcodeEncodingType", ribbonEnumEntry(kBarcodeEncodingTypeTable, member).name);
}
template <>
BarcodeEncodingType fromValue<BarcodeEncodingType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kBarcodeEncodingTypeTable, code);
  if (!entry) ribbonEnumInvalid("BarcodeEncodingType", QString::number(code));
  return entry->member;
}
template <>
BarcodeEncodingType fromName<BarcodeEncodingType>(const QString& name) {
  const auto* entry = ribbonEnumByExtra(kBarcodeEncodingTypeTable, name);
  if (!entry) ribbonEnumInvalid("BarcodeEncodingType", name);
  return entry->member;
}

// ---- TextAlignmentType ----------------------------------------------------------
qint64 value(TextAlignmentType member) { return ribbonEnumEntry(kTextAlignmentTypeTable, member).code; }
QString enumText(TextAlignmentType member) {
  return ribbonEnumText("TextAlignmentType", ribbonEnumEntry(kTextAlignmentTypeTable, member).name);
}
template <>
TextAlignmentType fromValue<TextAlignmentType>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kTextAlignmentTypeTable, code);
  if (!entry) ribbonEnumInvalid("TextAlignmentType", QString::number(code));
  return entry->member;
}

// ---- ShapeOption -------------------------------------------------------------------
qint64 value(ShapeOption member) { return ribbonEnumEntry(kShapeOptionTable, member).code; }
QString enumText(ShapeOption member) { return ribbonEnumText("ShapeOption", ribbonEnumEntry(kShapeOptionTable, member).name); }
template <>
ShapeOption fromValue<ShapeOption>(qint64 code) {
  const auto* entry = ribbonEnumByCode(kShapeOptionTable, code);
  if (!entry) ribbonEnumInvalid(" ", QString::number(code));
  return entry->member;
}
