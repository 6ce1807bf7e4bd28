#pragma once
// A printer model (a kind of label printer, not a system printer): its name,
// picture, paper kinds, resolution, printable area and the defaults of a new
// label. The cloud's device list and the bundled printer list share this one
// JSON form, and the printer box stores the same records.
#include "app/model/record/record.h"

// One row of a model's printing-height table, in millimetres.
#define ZANTRO_PRINTING_HEIGHT_LIST_FIELDS(F)                   \
  F(double, labelHeight, "labelHeight", 0.0, rec::kOptional) \
  F(double, printHeight, "printHeight", 0.0, rec::kOptional)

struct PrintingHeightList {
  ZANTRO_RECORD(PrintingHeightList, ZANTRO_PRINTING_HEIGHT_LIST_FIELDS)
};

// Only deviceName is required. The nullable fields never read as null from
// JSON (missing or null gives their default); they are null only when a
// record is made so, and are then written as null.
#define ZANTRO_PRINTER_INFO_MODEL_FIELDS(F)                                                            \
  F(QString, deviceName, "deviceName", {}, rec::kRequired)                                             \
  F(QString, deviceImg, "deviceImg", {}, rec::kOptional)                                               \
  F(QString, paperCode, "paperCode", {}, rec::kOptional)                                               \
  F(QString, paperType, "paperType", {}, rec::kOptional)                                               \
  F(qint64, dpi, "dpi", 0, rec::kOptional)                                                             \
  F(double, maxPrintNum, "maxPrintNum", 0.0, rec::kOptional)                                           \
  F(qint64, isEncrypt, "isEncrypt", 0, rec::kOptional)                                                 \
  F(qint64, isHalfInch, "isHalfInch", 0, rec::kOptional)                                               \
  F(qint64, paperMinLength, "paperMinLength", 0, rec::kOptional)                                       \
  F(qint64, paperMaxLength, "paperMaxLength", 0, rec::kOptional)                                       \
  F(qint64, defaultPaperType, "defaultPaperType", 0, rec::kOptional)                                   \
  F(double, defaultTemplateWidth, "defaultTemplateWidth", 0.0, rec::kOptional)                         \
  F(double, defaultTemplateHeight, "defaultTemplateHeight", 0.0, rec::kOptional)                       \
  F(double, defaultGap, "defaultGap", 0.0, rec::kOptional)                                             \
  F(qint64, defaultRotation, "defaultRotation", 0, rec::kOptional)                                     \
  F(qint64, isCompression, "isCompression", 0, rec::kOptional)                                         \
  F(qint64, compressionType, "compressionType", 0, rec::kOptional)                                     \
  F(qint64, compressionParam, "compressionParam", 0, rec::kOptional)                                   \
  F(qint64, densityModel, "densityModel", 0, rec::kOptional)                                           \
  F(qint64, command, "command", 0, rec::kOptional)                                                     \
  F(qint64, canEnergy, "canEnergy", 0, rec::kOptional)                                                 \
  F(qint64, energyShow, "energyShow", 0, rec::kOptional)                                               \
  F(qint64, canSet, "canSet", 0, rec::kOptional)                                                       \
  F(std::optional<QString>, setting, "setting", QString(), rec::kOptional)                             \
  F(qint64, canUpgrade, "canUpgrade", 0, rec::kOptional)                                               \
  F(std::optional<QString>, upgradeFirmwareVersion, "upgradeFirmwareVersion", QString(), rec::kOptional) \
  F(QString, compressionFirmwareVersion, "compressionFirmwareVersion", {}, rec::kOptional)             \
  F(std::optional<QString>, settingFirmwareVersion, "settingFirmwareVersion", QString(), rec::kOptional) \
  F(qint64, upgradeType, "upgradeType", 0, rec::kOptional)                                             \
  F(QString, indexShow, "indexShow", {}, rec::kOptional)                                               \
  F(QString, allModule, "allModule", {}, rec::kOptional)                                               \
  F(QString, platform, "platform", {}, rec::kOptional)                                                 \
  F(std::optional<QString>, printingHeightJson, "printingHeightJson", QString(), rec::kOptional)       \
  F(qint64, onlyOnePaper, "onlyOnePaper", 0, rec::kOptional)                                           \
  F(QString, defaultPaperName, "defaultPaperName", {}, rec::kOptional)                                 \
  F(std::optional<qint64>, printingNonPaperNotify, "printingNonPaperNotify", 0, rec::kOptional)        \
  F(std::optional<qint64>, templateTypeShowMode, "templateTypeShowMode", 0, rec::kOptional)            \
  F(std::optional<qint64>, sort, "sort", 0, rec::kOptional)                                            \
  F(std::optional<qint64>, color, "color", 0, rec::kOptional)                                          \
  F(std::optional<qint64>, maxPicturePrintNum, "maxPicturePrintNum", 0, rec::kOptional)                \
  F(std::optional<double>, printPictureWidth, "printPictureWidth", 0.0, rec::kOptional)                \
  F(std::optional<double>, printPictureHeight, "printPictureHeight", 0.0, rec::kOptional)              \
  F(qint64, isGrayscalePrinting, "isGrayscalePrinting", 0, rec::kOptional)                             \
  F(QString, grayscalePrintingVersion, "grayscalePrintingVersion", {}, rec::kOptional)                 \
  F(qint64, lowBatteryThreshold, "lowBatteryThreshold", 0, rec::kOptional)                             \
  F(QString, effectivePrintingHeightUnit, "effectivePrintingHeightUnit", {}, rec::kOptional)           \
  F(double, effectivePrintingHeightValue, "effectivePrintingHeightValue", 0.0, rec::kOptional)         \
  F(double, maxWidth, "maxWidth", 0.0, rec::kOptional)                                                 \
  F(QList<PrintingHeightList>, printingHeightList, "printingHeightList", {}, rec::kOptional)

struct PrinterInfoModel {
  ZANTRO_RECORD(PrinterInfoModel, ZANTRO_PRINTER_INFO_MODEL_FIELDS)

  // No printer model chosen: deviceName "" and every field at its default.
  static PrinterInfoModel empty() { return {}; }
};

// The reply that carries a list of printer models; every key is required.
#define ZANTRO_PRINTER_INFO_MODEL_REQ_FIELDS(F)      \
  F(qint64, ret, "ret", 0, rec::kRequired)           \
  F(QString, msg, "msg", {}, rec::kRequired)         \
  F(QList<PrinterInfoModel>, data, "data", {}, rec::kRequired)

struct PrinterInfoModelReq {
  ZANTRO_RECORD(PrinterInfoModelReq, ZANTRO_PRINTER_INFO_MODEL_REQ_FIELDS)
};

// Reads a JSON text whose top level must be an object; throws rec::ReadError.
PrinterInfoModelReq printerInfoModelReqFromJson(const QString& text);

QString printerInfoModelToJson(const PrinterInfoModel& model);
PrinterInfoModel printerInfoModelFromJson(const QString& text);
