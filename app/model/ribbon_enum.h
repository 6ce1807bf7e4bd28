#pragma once
// Stored codes of the label document model. Each enumeration maps its
// members to the integer code kept in the records; fromValue<E>(code) finds
// the member by code and follows the enumeration's own rule when none
// matches (a fallback member, or std::invalid_argument with the exact text).
#include <QDateTime>
#include <QString>
#include <array>

template <class E>
E fromValue(qint64 code);
template <class E>
E fromName(const QString& name);

// ---- element kinds ------------------------------------------------------------
enum class RibbonType { empty, text, barcode, qrcode, frame, time, resource, image, table, shape, line, serial, excel };
inline constexpr std::array kRibbonTypeMembers{
    RibbonType::empty, RibbonType::text,     RibbonType::barcode, RibbonType::qrcode, RibbonType::frame,
    RibbonType::time,  RibbonType::resource, RibbonType::image,   RibbonType::table,  RibbonType::shape,
    RibbonType::line,  RibbonType::serial,   RibbonType::excel};
qint64 value(RibbonType member);
int index(RibbonType member);
QString nameKey(RibbonType member);
QString enumText(RibbonType member);
// Never fails: a code that matches no member gives RibbonType::empty.
template <>
RibbonType fromValue<RibbonType>(qint64 code);

// ---- date and time formats ----------------------------------------------------
enum class DateFormatType { type1, type2, type3, type4, type5, type6, type7, type8, type9, type10, type11, type12, typeNone };
inline constexpr std::array kDateFormatTypeMembers{
    DateFormatType::type1, DateFormatType::type2,  DateFormatType::type3,  DateFormatType::type4,   DateFormatType::type5,
    DateFormatType::type6, DateFormatType::type7,  DateFormatType::type8,  DateFormatType::type9,   DateFormatType::type10,
    DateFormatType::type11, DateFormatType::type12, DateFormatType::typeNone};
qint64 value(DateFormatType member);
QString pattern(DateFormatType member);
QString enumText(DateFormatType member);
QString parseTimeFormat(DateFormatType member, const QDateTime& moment);
// Throws std::invalid_argument "Invalid value for DateFormatType: <code>".
template <>
DateFormatType fromValue<DateFormatType>(qint64 code);

enum class TimeFormatType { hms, hm, ms, zh_hms, none };
inline constexpr std::array kTimeFormatTypeMembers{TimeFormatType::hms, TimeFormatType::hm, TimeFormatType::ms,
                                                   TimeFormatType::zh_hms, TimeFormatType::none};
qint64 value(TimeFormatType member);
QString pattern(TimeFormatType member);
QString enumText(TimeFormatType member);
QString parseTimeFormat(TimeFormatType member, const QDateTime& moment);
// Throws std::invalid_argument "Invalid value for TimeFormatType: <code>".
template <>
TimeFormatType fromValue<TimeFormatType>(qint64 code);

// ---- 2-D code symbologies -------------------------------------------------------
enum class QrcodeEncodingType { qrcode, pdf417, matriz, aztec };
inline constexpr std::array kQrcodeEncodingTypeMembers{QrcodeEncodingType::qrcode, QrcodeEncodingType::pdf417,
                                                       QrcodeEncodingType::matriz, QrcodeEncodingType::aztec};
qint64 value(QrcodeEncodingType member);
QString displayName(QrcodeEncodingType member);
QString enumText(QrcodeEncodingType member);
// Both throw std::invalid_argument "Invalid value for QrcodeEncodingType: "
// followed by the code or the text.
template <>
QrcodeEncodingType fromValue<QrcodeEncodingType>(qint64 code);
template <>
QrcodeEncodingType fromName<QrcodeEncodingType>(const QString& name);

// ---- barcode symbologies ----------------------------------------------------------
enum class BarcodeEncodingType { code128, code39, code93, codeBar, ean8, ean13, upca, upce, itf25 };
inline constexpr std::array kBarcodeEncodingTypeMembers{
    BarcodeEncodingType::code128, BarcodeEncodingType::code39, BarcodeEncodingType::code93,
    BarcodeEncodingType::codeBar, BarcodeEncodingType::ean8,   BarcodeEncodingType::ean13,
    BarcodeEncodingType::upca,    BarcodeEncodingType::upce,   BarcodeEncodingType::itf25};
qint64 value(BarcodeEncodingType member);
QString displayName(BarcodeEncodingType member);
QString enumText(BarcodeEncodingType member);
// Both throw std::invalid_argument "Invalid value for BarcodeEncodingType: "
// followed by the code or the text.
template <>
BarcodeEncodingType fromValue<BarcodeEncodingType>(qint64 code);
template <>
BarcodeEncodingType fromName<BarcodeEncodingType>(const QString& name);

// ---- horizontal text alignment ------------------------------------------------------
enum class TextAlignmentType { left, center, right };
inline constexpr std::array kTextAlignmentTypeMembers{TextAlignmentType::left, TextAlignmentType::center,
                                                      TextAlignmentType::right};
qint64 value(TextAlignmentType member);
QString enumText(TextAlignmentType member);
// Throws std::invalid_argument "Invalid value for TextAlignmentType: <code>".
template <>
TextAlignmentType fromValue<TextAlignmentType>(qint64 code);

// ---- shape figures -------------------------------------------------------------------
enum class ShapeOption { star, triangle, circle, oval, roundedRectangle, rectangle, straightLine };
inline constexpr std::array kShapeOptionMembers{ShapeOption::star,      ShapeOption::triangle,
                                                ShapeOption::circle,    ShapeOption::oval,
                                                ShapeOption::roundedRectangle, ShapeOption::rectangle,
                                                ShapeOption::straightLine};
qint64 value(ShapeOption member);
QString enumText(ShapeOption member);
// Throws std::invalid_argument "Invalid value for  : <code>" (the enumeration
// name is missing from the stored program's text, kept so).
template <>
ShapeOption fromValue<ShapeOption>(qint64 code);
