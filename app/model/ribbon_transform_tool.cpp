#include "app/model/ribbon_transform_tool.h"

#include "app/model/ribbon_enum.h"
#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "platform/console/console.h"

#include <stdexcept>

namespace {

template <class... Ts>
struct TransformOverloads : Ts... {
  using Ts::operator()...;
};

// Kind code and text of the models this tool wraps; image, frame and the
// spreadsheet element are wrapped elsewhere.
std::pair<RibbonType, QString> transformWrapData(const RibbonModel& model) {
  return std::visit(
      TransformOverloads{
          [](const TextRibbonModel& m) { return std::pair{RibbonType::text, textRibbonModelToJson(m)}; },
          [](const BarcodeRibbonModel& m) { return std::pair{RibbonType::barcode, barcodeRibbonModelToJson(m)}; },
          [](const QrRibbonModel& m) { return std::pair{RibbonType::qrcode, qrRibbonModelToJson(m)}; },
          [](const TimeRibbonModel& m) { return std::pair{RibbonType::time, timeRibbonModelToJson(m)}; },
          [](const ResourceRibbonModel& m) { return std::pair{RibbonType::resource, resourceRibbonModelToJson(m)}; },
          [](const TableRibbonModel& m) { return std::pair{RibbonType::table, tableRibbonModelToJson(m)}; },
          [](const ShapeRibbonModel& m) { return std::pair{RibbonType::shape, shapeRibbonModelToJson(m)}; },
          [](const LineRibbonModel& m) { return std::pair{RibbonType::line, lineRibbonModelToJson(m)}; },
          [](const SerialRibbonModel& m) { return std::pair{RibbonType::serial, serialRibbonModelToJson(m)}; },
          [](const auto&) { return std::pair{RibbonType::empty, QString()}; },
      },
      model);
}

std::optional<RibbonModel> transformDecode(RibbonType kind, const QString& data) {
  switch (kind) {
    case RibbonType::text: return textRibbonModelFromJson(data);
    case RibbonType::barcode: return barcodeRibbonModelFromJson(data);
    case RibbonType::qrcode: return qrRibbonModelFromJson(data);
    case RibbonType::frame: return frameRibbonModelFromJson(data);
    case RibbonType::time: return timeRibbonModelFromJson(data);
    case RibbonType::resource: return resourceRibbonModelFromJson(data);
    case RibbonType::image: return imageRibbonModelFromJson(data);
    case RibbonType::table: return tableRibbonModelFromJson(data);
    case RibbonType::shape: return shapeRibbonModelFromJson(data);
    case RibbonType::line: return lineRibbonModelFromJson(data);
    case RibbonType::serial: return serialRibbonModelFromJson(data);
    case RibbonType::excel: return excelRibbonModelFromJson(data);
    case RibbonType::empty: break;
  }
  return std::nullopt;
}

void transformCheckCells(const TableRows& rows) {
  for (const auto& row : rows)
    for (const auto& cell : row) {
      fromValue<TextAlignmentType>(cell.textAlignment);
      if (cell.mergeText) fromValue<TextAlignmentType>(cell.mergeText->textAlignment);
    }
}

}  // namespace

EditRibbonBaseModel RibbonTransformTool::makeBaseModel(const QString& data, qint64 type, qint64 tag) const {
  EditRibbonBaseModel wrapper;
  wrapper.data = data;
  wrapper.type = type;
  wrapper.tag = tag;
  wrapper.ribbonUUID = uuidV4();
  return wrapper;
}

EditRibbonBaseModel RibbonTransformTool::getRibbonBaseModel(const RibbonModel& model) const {
  const auto [kind, data] = transformWrapData(model);
  return makeBaseModel(data, kind == RibbonType::empty ? 0 : value(kind));
}

QString RibbonTransformTool::getRibbonBaseModelToJson(const QList<EditRibbonBaseModel>& wrappers) const {
  return ribbonDataText(wrappers);
}

QList<EditRibbonBaseModel> RibbonTransformTool::getRibbonDataToModel(const QString& ribbonData) const {
#if !ZANTRO_RELEASE
  llog().d(QStringLiteral("把模板数据里面的ribbonData 都转为model对象  :") + ribbonData);
#endif
  const rec::Json array = rec::parseJson(ribbonData);
  if (!array.is_array()) throw rec::ReadError("ribbonData: expected a JSON array");
#if !ZANTRO_RELEASE
  llog().d(QStringLiteral(" ribbonData 转换后  :") + rec::textOf(array));
#endif
  QList<EditRibbonBaseModel> wrappers;
  wrappers.reserve(qsizetype(array.size()));
  qint64 tag = 0;
  for (const auto& item : array) wrappers.push_back(EditRibbonBaseModel::fromJson(item).copyWith({.tag = tag++}));
  return wrappers;
}

EditRibbonLocationModel RibbonTransformTool::loadLocationDataFrom(const std::optional<RibbonModel>& model,
                                                                  qint64 position, qint64 tag) const {
  const EditRibbonLocationModel zero{.position = position, .tag = tag, .localUUID = uuidV4()};
  if (!model) {
    llog().e(QStringLiteral("未处理类型 !!!! location Model ....  ") + zero.toString());
    return zero;
  }
  return std::visit(TransformOverloads{
                        [&](const ExcelRibbonModel&) {
                          llog().e(QStringLiteral("当前处理的是excel locaiton 忽略"));
                          return zero;
                        },
                        [&](const auto& m) {
                          return zero.copyWith({.x = m.x,
                                                .y = m.y,
                                                .height = m.height,
                                                .width = m.width,
                                                .rotation = m.rotation,
                                                .isLock = m.isLock});
                        },
                    },
                    *model);
}

QList<DecodedRibbon> RibbonTransformTool::decodeRibbonElements(const QString& ribbonData) const {
  QList<DecodedRibbon> elements;
  for (const EditRibbonBaseModel& wrapper : getRibbonDataToModel(ribbonData)) {
    try {
      std::optional<RibbonModel> model = getRibbonModel(wrapper);
      if (!model) continue;  // the notice is printed already
      checkStoredCodes(*model);
      const EditRibbonLocationModel location =
          loadLocationDataFrom(model, wrapper.position, wrapper.tag).updateToLocalData();
      elements.push_back({wrapper, std::move(*model), location});
    } catch (const std::exception& e) {
      llog().e(QStringLiteral("skipped element %1 (type %2): %3")
                   .arg(wrapper.tag)
                   .arg(wrapper.type)
                   .arg(QString::fromUtf8(e.what())));
    }
  }
  return elements;
}

const RibbonTransformTool& ribbonTransformTool() {
  static const RibbonTransformTool tool;
  return tool;
}

std::optional<RibbonModel> getRibbonModel(const EditRibbonBaseModel& wrapper) {
  const RibbonType kind = fromValue<RibbonType>(wrapper.type);
  std::optional<RibbonModel> model = transformDecode(kind, wrapper.data);
  if (!model) {
    platform::consolePrint(QStringLiteral("!!!  未添加支持类型"));
    return std::nullopt;
  }
  std::visit(
      [&](auto& m) {
        m.ribbonUUID = wrapper.ribbonUUID;
        m.isVip = wrapper.isVip;
      },
      *model);
  return model;
}

EditRibbonLocationModel getLocationModel(const EditRibbonBaseModel& wrapper) {
  return ribbonTransformTool().loadLocationDataFrom(getRibbonModel(wrapper), wrapper.position, wrapper.tag).updateToLocalData();
}

void checkStoredCodes(const RibbonModel& model) {
  std::visit(TransformOverloads{
                 [](const TextRibbonModel& m) { fromValue<TextAlignmentType>(m.textAlignment); },
                 [](const SerialRibbonModel& m) { fromValue<TextAlignmentType>(m.textAlignment); },
                 [](const TimeRibbonModel& m) {
                   fromValue<DateFormatType>(m.dateFormat);
                   fromValue<TimeFormatType>(m.timeFormat);
                   fromValue<TextAlignmentType>(m.textAlignment);
                 },
                 [](const BarcodeRibbonModel& m) { fromValue<BarcodeEncodingType>(m.encondingType); },
                 [](const QrRibbonModel& m) { fromValue<QrcodeEncodingType>(m.encodingType); },
                 [](const ShapeRibbonModel& m) { fromValue<ShapeOption>(m.shape); },
                 [](const TableRibbonModel& m) { transformCheckCells(m.dataArray); },
                 [](const auto&) {},
             },
             model);
}

QString ribbonModelToJson(const RibbonModel& model) {
  return std::visit(TransformOverloads{
                        [](const ImageRibbonModel& m) { return imageRibbonModelToJson(m); },
                        [](const FrameRibbonModel& m) { return frameRibbonModelToJson(m); },
                        [](const ExcelRibbonModel& m) { return excelRibbonModelToJson(m); },
                        [&](const auto&) { return transformWrapData(model).second; },
                    },
                    model);
}
