#pragma once
// One label template: the content of template.json, the value of the
// template box and the template object of the cloud's replies.
#include "app/model/record/record.h"
#include "app/core/common_ext.h"

#include <QRectF>
#include <QSizeF>

// The first 27 fields are written; the local ones after them never are,
// though the reader takes them when present.
#define ZANTRO_TEMPLATE_MODEL_FIELDS(F)                                                   \
  F(qint64, id, "id", 0, rec::kOptional)                                                  \
  F(QString, device, "device", {}, rec::kRequired)                                        \
  F(qint64, userId, "userId", 0, rec::kOptional)                                          \
  F(QString, name, "name", {}, rec::kRequired)                                            \
  F(qint64, paperType, "paperType", 0, rec::kRequired)                                    \
  F(QString, paperCode, "paperCode", {}, rec::kOptional)                                  \
  F(double, width, "width", 0.0, rec::kRequired)                                          \
  F(double, height, "height", 0.0, rec::kRequired)                                        \
  F(qint64, cableLength, "cableLength", 0, rec::kRequired)                                \
  F(qint64, cableRotation, "cableRotation", 0, rec::kRequired)                            \
  F(qint64, isCable, "isCable", 0, rec::kRequired)                                        \
  F(qint64, isLengthFixed, "isLengthFixed", 0, rec::kRequired)                            \
  F(QString, preview, "preview", {}, rec::kRequired)                                      \
  F(QString, ribbonData, "ribbonData", {}, rec::kRequired)                                \
  F(qint64, rotation, "rotation", 0, rec::kRequired)                                      \
  F(QString, createTime, "createTime", {}, rec::kRequired)                                \
  F(QString, updateTime, "updateTime", {}, rec::kRequired)                                \
  F(qint64, updateTimeStamp, "updateTimeStamp", 0, rec::kRequired)                        \
  F(qint64, version, "version", 0, rec::kRequired)                                        \
  F(qint64, hasBg, "hasBg", 0, rec::kRequired)                                            \
  F(QStringList, bg, "bg", {}, rec::kOptional)                                            \
  F(double, gap, "gap", 0.0, rec::kRequired)                                              \
  F(bool, isFixed, "isFixed", false, rec::kKept)                                          \
  F(QString, bgColorImgStr, "bgColorImgStr", {}, rec::kOptional)                          \
  F(qint64, isVip, "isVip", 0, rec::kOptional)                                            \
  F(QList<qint64>, templateType, "templateType", {}, rec::kOptional)                      \
  F(QString, language, "language", {}, rec::kOptional)                                    \
  F(QString, localUUID, "localUUID", {}, rec::kLocal)                                     \
  F(QString, localShareID, "localShareID", {}, rec::kLocal)                               \
  F(QString, localDirectoryName, "localDirectoryName", {}, rec::kLocal)                   \
  F(qint64, localStorageType, "localStorageType", 0, rec::kLocal)                         \
  F(std::optional<qint64>, localTemplateID, "localTemplateID", 0, rec::kLocal)            \
  F(qint64, localHistoryPrintNum, "localHistoryPrintNum", 0, rec::kLocal)                 \
  F(std::optional<QString>, localHistoryPrintDevice, "localHistoryPrintDevice", std::nullopt, rec::kLocal) \
  F(qint64, localHistoryPrintTimeMillis, "localHistoryPrintTimeMillis", 0, rec::kLocal)   \
  F(bool, isPreview, "isPreview", false, rec::kLocal | rec::kKept)

struct TemplateModel {
  ZANTRO_RECORD(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)

  // Label size in printer dots at 203 dpi: ceil(mm / 25.4 x 203) per axis.
  [[nodiscard]] QSizeF getLabelSize() const;
  [[nodiscard]] QSizeF getLabelSizeMM() const { return {width, height}; }
  // The square editing canvas around the label, at least 1920 dots a side.
  [[nodiscard]] QSizeF getLabelBoradExpansionUISize() const;
  // The label's rectangle, centred on that canvas.
  [[nodiscard]] QRectF getLabelBgRect() const;
};

QString templateModelToJson(const TemplateModel& model);
TemplateModel templateModelFromJson(const QString& text);

// A new template; its createTime is the current local time and its localUUID
// a fresh one.
TemplateModel makeTemplateModel(const QString& name = {});
