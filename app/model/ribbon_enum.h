#pragma once
// Stored codes of the label document model. Each enumeration maps its
// members to the integer code kept in the records; fromValue<E>(code) finds
// the member by code and follows the enumeration's own rule when none
// matches (a fallback member, or std::invalid_argument with the exact text).
#include "app/model/enum_table.h"

#include <QDateTime>
#include <QString>
#include <array>

template <class E>
E fromValue(qint64 code);
template <class E>
E fromName(const QString& name);

// ---- element kinds ------------------------------------------------------------
#define RIBBON_TYPE_MEMBERS(M)            \
  M(empty, -1, "null ribbon")             \
  M(text, 1, "eidtor_ribbonText")         \
  M(barcode, 2, "eidtor_ribbonBarcode")   \
  M(qrcode, 3, "eidtor_ribbonQRCode")     \
  M(frame, 4, "eidtor_ribbonFrame")       \
  M(time, 5, "eidtor_ribbonTime")         \
  M(resource, 6, "eidtor_ribbonMaterial") \
  M(image, 7, "eidtor_ribbonImage")       \
  M(table, 8, "eidtor_ribbonTable")       \
  M(shape, 9, "eidtor_ribbonShape")       \
  M(line, 10, "eidtor_ribbonLine")        \
  M(serial, 11, "eidtor_ribbonSerial")    \
  M(excel, 13, "eidtor_ribbonExcel")
ZANTRO_ENUM(RibbonType, RIBBON_TYPE_MEMBERS)
int index(RibbonType member);
QString nameKey(RibbonType member);
// Never fails: a code that matches no member gives RibbonType::empty.
template <>
RibbonType fromValue<RibbonType>(qint64 code);

// ---- date and time formats ----------------------------------------------------
#define DATE_FORMAT_TYPE_MEMBERS(M) \
  M(type1, 1, "dd-MM-yyyy")         \
  M(type2, 2, "dd/MM/yyyy")         \
  M(type3, 3, "MM-dd-yyyy")         \
  M(type4, 4, "MM/dd")              \
  M(type5, 5, "yyyy/MM")            \
  M(type6, 6, "yyyy/MM/dd")         \
  M(type7, 7, "MM-dd")              \
  M(type8, 8, "yyyy-MM")            \
  M(type9, 9, "yyyy-MM-dd")         \
  M(type10, 10, "MM月dd日")         \
  M(type11, 11, "yyyy年MM月")       \
  M(type12, 12, "yyyy年MM月dd日")   \
  M(typeNone, 0, "无")
ZANTRO_ENUM(DateFormatType, DATE_FORMAT_TYPE_MEMBERS)
QString pattern(DateFormatType member);
QString parseTimeFormat(DateFormatType member, const QDateTime& moment);
// Throws std::invalid_argument "Invalid value for DateFormatType: <code>".
template <>
DateFormatType fromValue<DateFormatType>(qint64 code);

#define TIME_FORMAT_TYPE_MEMBERS(M) \
  M(hms, 1, "HH:mm:ss")             \
  M(hm, 2, "HH:mm")                 \
  M(ms, 3, "mm:ss")                 \
  M(zh_hms, 4, "HH时mm分ss秒")      \
  M(none, 0, "无")
ZANTRO_ENUM(TimeFormatType, TIME_FORMAT_TYPE_MEMBERS)
QString pattern(TimeFormatType member);
QString parseTimeFormat(TimeFormatType member, const QDateTime& moment);
// Throws std::invalid_argument "Invalid value for TimeFormatType: <code>".
template <>
TimeFormatType fromValue<TimeFormatType>(qint64 code);

// ---- 2-D code symbologies -------------------------------------------------------
#define QRCODE_ENCODING_TYPE_MEMBERS(M) \
  M(qrcode, 1, "QR")                    \
  M(pdf417, 2, "PDF_417")               \
  M(matriz, 3, "DATA_Matriz")           \
  M(aztec, 4, "AZTEC")
ZANTRO_ENUM(QrcodeEncodingType, QRCODE_ENCODING_TYPE_MEMBERS)
QString displayName(QrcodeEncodingType member);
// Both throw std::invalid_argument "Invalid value for QrcodeEncodingType: "
// followed by the code or the text.
template <>
QrcodeEncodingType fromValue<QrcodeEncodingType>(qint64 code);
template <>
QrcodeEncodingType fromName<QrcodeEncodingType>(const QString& name);

// ---- barcode symbologies ----------------------------------------------------------
#define BARCODE_ENCODING_TYPE_MEMBERS(M) \
  M(code128, 1, "Code128")               \
  M(code39, 2, "Code39")                 \
  M(code93, 3, "Code93")                 \
  M(codeBar, 4, "CodeBar")               \
  M(ean8, 5, "EAN-8")                    \
  M(ean13, 6, "EAN-13")                  \
  M(upca, 7, "UPC-A")                    \
  M(upce, 8, "UPC-E")                    \
  M(itf25, 9, "ITF25")
ZANTRO_ENUM(BarcodeEncodingType, BARCODE_ENCODING_TYPE_MEMBERS)
QString displayName(BarcodeEncodingType member);
// Both throw std::invalid_argument "Invalid value for BarcodeEncodingType: "
// followed by the code or the text.
template <>
BarcodeEncodingType fromValue<BarcodeEncodingType>(qint64 code);
template <>
BarcodeEncodingType fromName<BarcodeEncodingType>(const QString& name);

// ---- horizontal text alignment ------------------------------------------------------
#define TEXT_ALIGNMENT_TYPE_MEMBERS(M) \
  M(left, 0, "")                       \
  M(center, 1, "")                     \
  M(right, 2, "")
ZANTRO_ENUM(TextAlignmentType, TEXT_ALIGNMENT_TYPE_MEMBERS)
// Throws std::invalid_argument "Invalid value for TextAlignmentType: <code>".
template <>
TextAlignmentType fromValue<TextAlignmentType>(qint64 code);

// ---- shape figures -------------------------------------------------------------------
#define SHAPE_OPTION_MEMBERS(M) \
  M(star, 0, "")                \
  M(triangle, 1, "")            \
  M(circle, 2, "")              \
  M(oval, 3, "")                \
  M(roundedRectangle, 4, "")    \
  M(rectangle, 5, "")           \
  M(straightLine, 6, "")
ZANTRO_ENUM(ShapeOption, SHAPE_OPTION_MEMBERS)
// Throws std::invalid_argument "Invalid value for  : <code>" (the enumeration
// name is missing from the stored program's text, kept so).
template <>
ShapeOption fromValue<ShapeOption>(qint64 code);
