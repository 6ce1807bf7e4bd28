/*
 * Holds the records that carry printer models between JSON and the printer box. A field list gives
 * each record its keys, defaults and flags, and the record macro turns it into the struct. The
 * three records nest: a reply holds a list of printer models, and a printer model holds a list of
 * printing-height rows, so they are declared from the inside out. A box number belongs to a field
 * and not to a row's place, so it has to stay with its field when rows are moved or added.
 */
#pragma once
// A printer model (a kind of label printer, not a system printer): its name,
// picture, paper kinds, resolution, printable area and the defaults of a new
// label. The cloud's device list and the bundled printer list share this one
// JSON form, and the printer box stores the same records.
#include "app/model/record/record.h"

// One row of a model's printing-height table, in millimetres.
#define ZANTRO_PRINTING_HEIGHT_LIST_FIELDS(F)                                   \
  F(double, labelHeight, "labelHeight", 0.0, rec::kOptional | rec::boxField(2)) \
  F(double, printHeight, "printHeight", 0.0, rec::kOptional | rec::boxField(3))

// The element type of PrinterInfoModel::printingHeightList. Both heights are optional, so an empty
// JSON object still gives a row, with 0.0 for each, and code that uses the rows has to allow for
// that. Its box numbers are 2 and 3, while those of PrinterInfoModel start at 44.
struct PrintingHeightList {
  ZANTRO_RECORD(PrintingHeightList, ZANTRO_PRINTING_HEIGHT_LIST_FIELDS)
};

// Only deviceName is required. The nullable fields never read as null from
// JSON (missing or null gives their default); they are null only when a
// record is made so, and are then written as null.
#define ZANTRO_PRINTER_INFO_MODEL_FIELDS(F)                                                                          \
  F(QString, deviceName, "deviceName", {}, rec::kRequired | rec::boxField(44))                                       \
  F(QString, deviceImg, "deviceImg", {}, rec::kOptional | rec::boxField(45))                                         \
  F(QString, paperCode, "paperCode", {}, rec::kOptional | rec::boxField(46))                                         \
  F(QString, paperType, "paperType", {}, rec::kOptional | rec::boxField(47))                                         \
  F(qint64, dpi, "dpi", 0, rec::kOptional | rec::boxField(48))                                                       \
  F(double, maxPrintNum, "maxPrintNum", 0.0, rec::kOptional | rec::boxField(52))                                     \
  F(qint64, isEncrypt, "isEncrypt", 0, rec::kOptional | rec::boxField(50))                                           \
  F(qint64, isHalfInch, "isHalfInch", 0, rec::kOptional | rec::boxField(51))                                         \
  F(qint64, paperMinLength, "paperMinLength", 0, rec::kOptional | rec::boxField(53))                                 \
  F(qint64, paperMaxLength, "paperMaxLength", 0, rec::kOptional | rec::boxField(54))                                 \
  F(qint64, defaultPaperType, "defaultPaperType", 0, rec::kOptional | rec::boxField(55))                             \
  F(double, defaultTemplateWidth, "defaultTemplateWidth", 0.0, rec::kOptional | rec::boxField(56))                   \
  F(double, defaultTemplateHeight, "defaultTemplateHeight", 0.0, rec::kOptional | rec::boxField(57))                 \
  F(double, defaultGap, "defaultGap", 0.0, rec::kOptional | rec::boxField(58))                                       \
  F(qint64, defaultRotation, "defaultRotation", 0, rec::kOptional | rec::boxField(59))                               \
  F(qint64, isCompression, "isCompression", 0, rec::kOptional | rec::boxField(60))                                   \
  F(qint64, compressionType, "compressionType", 0, rec::kOptional | rec::boxField(61))                               \
  F(qint64, compressionParam, "compressionParam", 0, rec::kOptional | rec::boxField(62))                             \
  F(qint64, densityModel, "densityModel", 0, rec::kOptional | rec::boxField(63))                                     \
  F(qint64, command, "command", 0, rec::kOptional | rec::boxField(64))                                               \
  F(qint64, canEnergy, "canEnergy", 0, rec::kOptional | rec::boxField(65))                                           \
  F(qint64, energyShow, "energyShow", 0, rec::kOptional | rec::boxField(66))                                         \
  F(qint64, canSet, "canSet", 0, rec::kOptional | rec::boxField(67))                                                 \
  F(std::optional<QString>, setting, "setting", QString(), rec::kOptional | rec::boxField(68))                       \
  F(qint64, canUpgrade, "canUpgrade", 0, rec::kOptional | rec::boxField(69))                                         \
  F(std::optional<QString>, upgradeFirmwareVersion, "upgradeFirmwareVersion", QString(),                             \
    rec::kOptional | rec::boxField(70))                                                                              \
  F(QString, compressionFirmwareVersion, "compressionFirmwareVersion", {}, rec::kOptional | rec::boxField(71))       \
  F(std::optional<QString>, settingFirmwareVersion, "settingFirmwareVersion", QString(),                             \
    rec::kOptional | rec::boxField(72))                                                                              \
  F(qint64, upgradeType, "upgradeType", 0, rec::kOptional | rec::boxField(73))                                       \
  F(QString, indexShow, "indexShow", {}, rec::kOptional | rec::boxField(74))                                         \
  F(QString, allModule, "allModule", {}, rec::kOptional | rec::boxField(75))                                         \
  F(QString, platform, "platform", {}, rec::kOptional | rec::boxField(76))                                           \
  F(std::optional<QString>, printingHeightJson, "printingHeightJson", QString(), rec::kOptional | rec::boxField(77)) \
  F(qint64, onlyOnePaper, "onlyOnePaper", 0, rec::kOptional | rec::boxField(78))                                     \
  F(QString, defaultPaperName, "defaultPaperName", {}, rec::kOptional | rec::boxField(79))                           \
  F(std::optional<qint64>, printingNonPaperNotify, "printingNonPaperNotify", 0, rec::kOptional | rec::boxField(81))  \
  F(std::optional<qint64>, templateTypeShowMode, "templateTypeShowMode", 0, rec::kOptional | rec::boxField(82))      \
  F(std::optional<qint64>, sort, "sort", 0, rec::kOptional | rec::boxField(83))                                      \
  F(std::optional<qint64>, color, "color", 0, rec::kOptional | rec::boxField(84))                                    \
  F(std::optional<qint64>, maxPicturePrintNum, "maxPicturePrintNum", 0, rec::kOptional | rec::boxField(85))          \
  F(std::optional<double>, printPictureWidth, "printPictureWidth", 0.0, rec::kOptional | rec::boxField(86))          \
  F(std::optional<double>, printPictureHeight, "printPictureHeight", 0.0, rec::kOptional | rec::boxField(87))        \
  F(qint64, isGrayscalePrinting, "isGrayscalePrinting", 0, rec::kOptional | rec::boxField(90))                       \
  F(QString, grayscalePrintingVersion, "grayscalePrintingVersion", {}, rec::kOptional | rec::boxField(91))           \
  F(qint64, lowBatteryThreshold, "lowBatteryThreshold", 0, rec::kOptional | rec::boxField(92))                       \
  F(QString, effectivePrintingHeightUnit, "effectivePrintingHeightUnit", {}, rec::kOptional | rec::boxField(88))     \
  F(double, effectivePrintingHeightValue, "effectivePrintingHeightValue", 0.0, rec::kOptional | rec::boxField(89))   \
  F(double, maxWidth, "maxWidth", 0.0, rec::kOptional | rec::boxField(49))                                           \
  F(QList<PrintingHeightList>, printingHeightList, "printingHeightList", {}, rec::kOptional | rec::boxField(80))

// Box numbers run from 44 to 92 without a gap or a repeat, but not in row order: maxWidth has 49
// and stands next to last, and maxPrintNum with 52 comes before isEncrypt with 50. A new field
// needs a number outside that range. isHalfInch is a whole number, not a bool, and
// isHalfInchDevice takes only 1 as yes, so 0 and 2 both mean no. printingHeightJson and
// printingHeightList are two fields with their own keys, and neither is derived from the other
// here.
struct PrinterInfoModel {
  // A default-made record already holds values in its nullable fields, 0 or an empty text, so a
  // check for null does not tell whether the JSON had the key.
  ZANTRO_RECORD(PrinterInfoModel, ZANTRO_PRINTER_INFO_MODEL_FIELDS)

  // No printer model chosen: deviceName "" and every field at its default.
  static PrinterInfoModel empty() { return {}; }
};

// The reply that carries a list of printer models; every key is required.
#define ZANTRO_PRINTER_INFO_MODEL_REQ_FIELDS(F) \
  F(qint64, ret, "ret", 0, rec::kRequired)      \
  F(QString, msg, "msg", {}, rec::kRequired)    \
  F(QList<PrinterInfoModel>, data, "data", {}, rec::kRequired)

// The rows have no box numbers, unlike those of the models the reply carries. ret, msg and data
// must be present even when there is nothing to list: a reply whose data is [] is complete and
// gives no models, whereas one without the data key cannot be read. Inside data, a model needs
// only its deviceName.
struct PrinterInfoModelReq {
  ZANTRO_RECORD(PrinterInfoModelReq, ZANTRO_PRINTER_INFO_MODEL_REQ_FIELDS)
};

// Reads a JSON text whose top level must be an object; throws rec::ReadError.
PrinterInfoModelReq printerInfoModelReqFromJson(const QString& text);

// Null does not survive a round trip: a record whose sort was made null is written with null, and
// reading that text back gives sort 0. A null setting comes back as an empty text in the same way.
QString printerInfoModelToJson(const PrinterInfoModel& model);
// The text must hold deviceName; the other keys may be missing. {"deviceName":"A"} gives dpi 0,
// sort 0 and an empty printingHeightList, so a 0 can mean that nothing was sent, and code that
// divides by dpi or by a size has to check it first.
PrinterInfoModel printerInfoModelFromJson(const QString& text);
