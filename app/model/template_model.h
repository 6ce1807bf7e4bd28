#pragma once
// One label template: the content of template.json, the value of the
// template box and the template object of the cloud's replies.
#include "app/model/record/record.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

// The first 27 fields are written; the local ones after them never are,
// though the reader takes them when present.
#define ZANTRO_TEMPLATE_MODEL_FIELDS(F)                                                                     \
  F(qint64, id, "id", 0, rec::kOptional | rec::boxField(32))                                                \
  F(QString, device, "device", {}, rec::kRequired | rec::boxField(33))                                      \
  F(qint64, userId, "userId", 0, rec::kOptional | rec::boxField(34))                                        \
  F(QString, name, "name", {}, rec::kRequired | rec::boxField(35))                                          \
  F(qint64, paperType, "paperType", 0, rec::kRequired | rec::boxField(36))                                  \
  F(QString, paperCode, "paperCode", {}, rec::kOptional | rec::boxField(37))                                \
  F(double, width, "width", 0.0, rec::kRequired | rec::boxField(38))                                        \
  F(double, height, "height", 0.0, rec::kRequired | rec::boxField(39))                                      \
  F(qint64, cableLength, "cableLength", 0, rec::kRequired | rec::boxField(40))                              \
  F(qint64, cableRotation, "cableRotation", 0, rec::kRequired | rec::boxField(41))                          \
  F(qint64, isCable, "isCable", 0, rec::kRequired | rec::boxField(42))                                      \
  F(qint64, isLengthFixed, "isLengthFixed", 0, rec::kRequired | rec::boxField(43))                          \
  F(QString, preview, "preview", {}, rec::kRequired | rec::boxField(44))                                    \
  F(QString, ribbonData, "ribbonData", {}, rec::kRequired | rec::boxField(45))                              \
  F(qint64, rotation, "rotation", 0, rec::kRequired | rec::boxField(46))                                    \
  F(QString, createTime, "createTime", {}, rec::kRequired | rec::boxField(47))                              \
  F(QString, updateTime, "updateTime", {}, rec::kRequired | rec::boxField(48))                              \
  F(qint64, updateTimeStamp, "updateTimeStamp", 0, rec::kRequired | rec::boxField(49))                      \
  F(qint64, version, "version", 0, rec::kRequired | rec::boxField(50))                                      \
  F(qint64, hasBg, "hasBg", 0, rec::kRequired | rec::boxField(51))                                          \
  F(QStringList, bg, "bg", {}, rec::kOptional | rec::boxField(52))                                          \
  F(double, gap, "gap", 0.0, rec::kRequired | rec::boxField(53))                                            \
  F(bool, isFixed, "isFixed", false, rec::kKept | rec::boxField(63))                                        \
  F(QString, bgColorImgStr, "bgColorImgStr", {}, rec::kOptional | rec::boxField(70))                        \
  F(qint64, isVip, "isVip", 0, rec::kOptional | rec::boxField(71))                                          \
  F(QList<qint64>, templateType, "templateType", {}, rec::kOptional | rec::boxField(72))                    \
  F(QString, language, "language", {}, rec::kOptional | rec::boxField(73))                                  \
  F(QString, localUUID, "localUUID", {}, rec::kLocal | rec::boxField(54))                                   \
  F(QString, localShareID, "localShareID", {}, rec::kLocal | rec::boxField(64))                             \
  F(QString, localDirectoryName, "localDirectoryName", {}, rec::kLocal | rec::boxField(55))                 \
  F(qint64, localStorageType, "localStorageType", 0, rec::kLocal | rec::boxField(56))                       \
  F(std::optional<qint64>, localTemplateID, "localTemplateID", 0, rec::kLocal | rec::boxField(57))          \
  F(qint64, localHistoryPrintNum, "localHistoryPrintNum", 0, rec::kLocal | rec::boxField(66))               \
  F(std::optional<QString>, localHistoryPrintDevice, "localHistoryPrintDevice", std::nullopt,               \
    rec::kLocal | rec::boxField(69))                                                                        \
  F(qint64, localHistoryPrintTimeMillis, "localHistoryPrintTimeMillis", 0, rec::kLocal | rec::boxField(67)) \
  F(bool, isPreview, "isPreview", false, rec::kLocal | rec::kKept | rec::boxField(68))

struct TemplateModel {
  ZANTRO_RECORD(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)

  // Label size in printer dots at 203 dpi: ceil(mm / 25.4 x 203) per axis.
  [[nodiscard]] QSizeF getLabelSize() const;
  [[nodiscard]] QSizeF getLabelSizeMM() const { return {width, height}; }
  // The square editing canvas around the label, at least 1920 dots a side.
  [[nodiscard]] QSizeF getLabelBoardExpansionUISize() const;
  // The label's rectangle, centred on that canvas.
  [[nodiscard]] QRectF getLabelBgRect() const;
};

// The largest side of a label, in millimetres (the custom-size dialog's
// maximum); a template read with a side that is not a number from 0 to
// this is refused.
inline constexpr double kTemplateMaxSideMM = 1000;
// Why a label of this size cannot be a template, or nothing when it can.
std::optional<QString> templateSizeProblem(double width, double height);

QString templateModelToJson(const TemplateModel& model);
TemplateModel templateModelFromJson(const QString& text);

// A new template; its createTime is the current local time and its localUUID
// a fresh one.
TemplateModel makeTemplateModel(const QString& name = {});
