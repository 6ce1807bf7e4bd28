/*
 * Turns stored integer codes into enumeration members, and members into their texts, through one
 * table per enumeration. The extra text of a table entry has a role that depends on the
 * enumeration: a name key, a date or time pattern, or a display name. Lookups by member use the
 * entry directly, while lookups by code or name must deal with a miss.
 */
#include "app/model/ribbon_enum.h"

#include "app/core/date_format.h"

namespace {

// Patterns are decoded as UTF-8 because some hold Chinese characters, such as "MM月dd日", which
// Latin-1 decoding would garble.
QString ribbonEnumFormat(const QDateTime& moment, const char* patternText) {
  return DateTimeExtension::format(moment, QString::fromUtf8(patternText));
}

}  // namespace

// ---- RibbonType ----------------------------------------------------------------
ZANTRO_ENUM_DEFINE(RibbonType)
int index(RibbonType member) { return static_cast<int>(member); }
QString nameKey(RibbonType member) { return QString::fromUtf8(enum_table::byMember(kRibbonTypeTable, member).extra); }
template <>
RibbonType fromValue<RibbonType>(qint64 code) {
  // A null entry means the code is not listed: the list skips 12, so 12 gives empty, just as the
  // listed -1 does.
  const auto* entry = enum_table::byCode(kRibbonTypeTable, code);
  return entry ? entry->member : RibbonType::empty;
}

// ---- DateFormatType -----------------------------------------------------------
ZANTRO_ENUM_DEFINE(DateFormatType)
QString pattern(DateFormatType member) {
  return QString::fromUtf8(enum_table::byMember(kDateFormatTypeTable, member).extra);
}
// typeNone gets no case of its own: its text "无" goes to the formatter like the other patterns.
QString parseTimeFormat(DateFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, enum_table::byMember(kDateFormatTypeTable, member).extra);
}
template <>
DateFormatType fromValue<DateFormatType>(qint64 code) {
  return enum_table::memberOf(kDateFormatTypeTable, code, "DateFormatType");
}

// ---- TimeFormatType -----------------------------------------------------------
ZANTRO_ENUM_DEFINE(TimeFormatType)
QString pattern(TimeFormatType member) {
  return QString::fromUtf8(enum_table::byMember(kTimeFormatTypeTable, member).extra);
}
QString parseTimeFormat(TimeFormatType member, const QDateTime& moment) {
  return ribbonEnumFormat(moment, enum_table::byMember(kTimeFormatTypeTable, member).extra);
}
template <>
TimeFormatType fromValue<TimeFormatType>(qint64 code) {
  return enum_table::memberOf(kTimeFormatTypeTable, code, "TimeFormatType");
}

// ---- QrcodeEncodingType ---------------------------------------------------------
ZANTRO_ENUM_DEFINE(QrcodeEncodingType)
QString displayName(QrcodeEncodingType member) {
  return QString::fromUtf8(enum_table::byMember(kQrcodeEncodingTypeTable, member).extra);
}
template <>
QrcodeEncodingType fromValue<QrcodeEncodingType>(qint64 code) {
  // Codes run from 1 to 4 with no "none" member, so 0 throws here, while the date and time formats
  // accept it.
  return enum_table::memberOf(kQrcodeEncodingTypeTable, code, "QrcodeEncodingType");
}
template <>
QrcodeEncodingType fromName<QrcodeEncodingType>(const QString& name) {
  // Searches the display texts, not the member names: "PDF_417" gives pdf417.
  const auto* entry = enum_table::byExtra(kQrcodeEncodingTypeTable, name);
  if (!entry) enum_table::invalid("QrcodeEncodingType", name);
  return entry->member;
}

// ---- BarcodeEncodingType --------------------------------------------------------
ZANTRO_ENUM_DEFINE(BarcodeEncodingType)
QString displayName(BarcodeEncodingType member) {
  return QString::fromUtf8(enum_table::byMember(kBarcodeEncodingTypeTable, member).extra);
}
template <>
BarcodeEncodingType fromValue<BarcodeEncodingType>(qint64 code) {
  return enum_table::memberOf(kBarcodeEncodingTypeTable, code, "BarcodeEncodingType");
}
template <>
BarcodeEncodingType fromName<BarcodeEncodingType>(const QString& name) {
  const auto* entry = enum_table::byExtra(kBarcodeEncodingTypeTable, name);
  // invalid must not return, since the next line dereferences entry.
  if (!entry) enum_table::invalid("BarcodeEncodingType", name);
  return entry->member;
}

// ---- TextAlignmentType ----------------------------------------------------------
ZANTRO_ENUM_DEFINE(TextAlignmentType)
template <>
TextAlignmentType fromValue<TextAlignmentType>(qint64 code) {
  return enum_table::memberOf(kTextAlignmentTypeTable, code, "TextAlignmentType");
}

// ---- ShapeOption -------------------------------------------------------------------
ZANTRO_ENUM_DEFINE(ShapeOption)
template <>
ShapeOption fromValue<ShapeOption>(qint64 code) {
  // The lone space is the name placed in the message, so code 7, one past straightLine, gives
  // "Invalid value for  : 7".
  return enum_table::memberOf(kShapeOptionTable, code, " ");
}
