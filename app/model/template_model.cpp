#include "app/model/template_model.h"

#include "app/model/edit_ribbon_base_model.h"
#include "app/core/identifiers.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

ZANTRO_RECORD_DEFINE(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)
ZANTRO_RECORD_DEFINE_READER(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)

namespace {
constexpr double kTemplateDotsPerInch = 203;
constexpr double kTemplateMinCanvasSide = 1920;

double templateDots(double mm) { return std::ceil(mm / 25.4 * kTemplateDotsPerInch); }
}  // namespace

QSizeF TemplateModel::getLabelSize() const { return {templateDots(width), templateDots(height)}; }

QSizeF TemplateModel::getLabelBoradExpansionUISize() const {
  const QSizeF label = getLabelSize();
  const double side = std::max({label.width() * 2, label.height() * 2, kTemplateMinCanvasSide});
  return {side, side};
}

QRectF TemplateModel::getLabelBgRect() const {
  const QSizeF label = getLabelSize();
  const double side = getLabelBoradExpansionUISize().width();
  return {(side - label.width()) / 2, (side - label.height()) / 2, label.width(), label.height()};
}

ZANTRO_RECORD_DEFINE_TEXT(TemplateModel, templateModelToJson, templateModelFromJson)

TemplateModel makeTemplateModel(const QString& name) {
  TemplateModel t;
  t.name = name;
  t.paperType = 1;
  t.width = 50;
  t.height = 30;
  t.ribbonData = ribbonDataText({});
  t.rotation = 90;
  t.createTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  t.version = 6;
  t.gap = 5;
  t.localUUID = uuidV4();
  return t;
}
