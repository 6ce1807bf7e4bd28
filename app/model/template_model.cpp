/*
 * Reads a template and refuses unusable sizes, converts millimetre sides to printer dots, and
 * fills in a new template's starting values. The geometry methods build on one another: the label
 * in dots sets the canvas side, and both together place the label's rectangle. They compute from
 * width and height on each call, so there is no cached size to refresh when a side changes.
 */
#include "app/model/template_model.h"

#include "app/core/identifiers.h"
#include "app/model/edit_ribbon_base_model.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <utility>

ZANTRO_RECORD_DEFINE(TemplateModel, ZANTRO_TEMPLATE_MODEL_FIELDS)

// The reader of the field list, then the label's size: a template can only
// be edited, previewed and printed when its sides are real sizes.
TemplateModel TemplateModel::fromJson(const rec::Json& json) {
  rec::requireObject(json, kRecordName);
  TemplateModel record;
  ZANTRO_TEMPLATE_MODEL_FIELDS(ZREC_DEFINE_READ)
  if (const auto problem = templateSizeProblem(record.width, record.height))
    throw rec::ReadError(problem->toStdString());
  return record;
}

std::optional<QString> templateSizeProblem(double width, double height) {
  for (const auto& [key, mm] : {std::pair{"width", width}, std::pair{"height", height}}) {
    // isfinite turns away NaN and infinity. Both limits are allowed, so 0 and 1000 pass; when both
    // sides are bad, only the width is reported.
    if (std::isfinite(mm) && mm >= 0 && mm <= kTemplateMaxSideMM) continue;
    return QStringLiteral("TemplateModel: \"%1\" is %2 mm, expected a size from 0 to %3 mm")
        .arg(QLatin1String(key), rec::textOf(mm), rec::textOf(kTemplateMaxSideMM));
  }
  return std::nullopt;
}

namespace {
constexpr double kTemplateDotsPerInch = 203;
constexpr double kTemplateMinCanvasSide = 1920;

// Rounds up so that a part of a dot still counts: 50 mm gives 399.6, hence 400 dots.
double templateDots(double mm) { return std::ceil(mm / 25.4 * kTemplateDotsPerInch); }
}  // namespace

QSizeF TemplateModel::getLabelSize() const { return {templateDots(width), templateDots(height)}; }

QSizeF TemplateModel::getLabelBoardExpansionUISize() const {
  const QSizeF label = getLabelSize();
  // Doubling the longer side leaves a margin of at least half that side all round. The minimum
  // wins for small labels: 400 x 240 dots gives 1920, while 1199 x 240 gives 2398.
  const double side = std::max({label.width() * 2, label.height() * 2, kTemplateMinCanvasSide});
  return {side, side};
}

QRectF TemplateModel::getLabelBgRect() const {
  const QSizeF label = getLabelSize();
  const double side = getLabelBoardExpansionUISize().width();
  // A 50 x 30 mm label is 400 x 240 dots and lands at (760, 840) on the 1920 canvas.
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
