/*
 * Turns the JSON array text of a template into element models with their locations, and wraps
 * models back into that stored form. Reading goes from text to wrappers, then by each wrapper's
 * type code to a kind, which decodes, checks and locates the element. The work that differs
 * between kinds is left to RibbonKind, so a newly registered kind needs no change here. The free
 * functions use one shared tool.
 */
#include "app/model/ribbon_transform_tool.h"

#include "app/core/identifiers.h"
#include "app/core/llog.h"
#include "app/core/llog_listening.h"
#include "platform/console/console.h"

EditRibbonBaseModel RibbonTransformTool::makeBaseModel(const QString& data, qint64 type, qint64 tag) const {
  EditRibbonBaseModel wrapper;
  wrapper.data = data;
  wrapper.type = type;
  wrapper.tag = tag;
  // The wrapper gets a new identity, not the model's. Decoding it later writes this ribbonUUID
  // over the one inside the data.
  wrapper.ribbonUUID = uuidV4();
  return wrapper;
}

EditRibbonBaseModel RibbonTransformTool::getRibbonBaseModel(const RibbonModel& model) const {
  const RibbonKind& kind = model.kind();
  // These kinds get an empty wrapper of type 0 here; their content has to be put in by their own
  // makers.
  if (kind.wrappedByMaker) return makeBaseModel(QString(), 0);
  return makeBaseModel(model.toJson(), kind.code);
}

QString RibbonTransformTool::getRibbonBaseModelToJson(const QList<EditRibbonBaseModel>& wrappers) const {
  return ribbonDataText(wrappers);
}

QList<EditRibbonBaseModel> RibbonTransformTool::getRibbonDataToModel(const QString& ribbonData) const {
  // The traces copy the whole text: built only when someone reads them.
  const bool traced = llogListening();
  if (traced) llog().d(QStringLiteral("把模板数据里面的ribbonData 都转为model对象  :") + ribbonData);
  const rec::Json array = rec::parseJson(ribbonData);
  // Valid JSON that is not an array, such as a single object, is refused as a whole rather than
  // read as one element.
  if (!array.is_array()) throw rec::ReadError("ribbonData: expected a JSON array");
  if (traced) llog().d(QStringLiteral(" ribbonData 转换后  :") + rec::textOf(array));
  QList<EditRibbonBaseModel> wrappers;
  wrappers.reserve(qsizetype(array.size()));
  qint64 tag = 0;
  // The tag is the item's index and replaces whatever the item brought along: three items get 0, 1
  // and 2.
  for (const auto& item : array) wrappers.push_back(EditRibbonBaseModel::fromJson(item).copyWith({.tag = tag++}));
  return wrappers;
}

EditRibbonLocationModel RibbonTransformTool::loadLocationDataFrom(const std::optional<RibbonModel>& model,
                                                                  qint64 position, qint64 tag) const {
  // Carries what does not depend on the kind, with a new localUUID on every call. A kind's locate
  // adds the geometry to it.
  const EditRibbonLocationModel zero{.position = position, .tag = tag, .localUUID = uuidV4()};
  if (!model) {
    llog().e(QStringLiteral("未处理类型 !!!! location Model ....  ") + zero.toString());
    return zero;
  }
  return model->kind().locate(*model, zero);
}

QList<DecodedRibbon> RibbonTransformTool::decodeRibbonElements(const QString& ribbonData) const {
  QList<DecodedRibbon> elements;
  // The text is parsed outside the try, so broken text or a wrapper that cannot be read throws to
  // the caller; only failures within a single element are skipped.
  for (const EditRibbonBaseModel& wrapper : getRibbonDataToModel(ribbonData)) {
    try {
      std::optional<RibbonModel> model = decodeRibbon(wrapper);
      if (!model) continue;  // the notice is printed already
      // Checked here so that an unknown enumeration code drops the element now instead of throwing
      // later in a view.
      checkStoredCodes(*model);
      const EditRibbonLocationModel location =
          loadLocationDataFrom(model, wrapper.position, wrapper.tag).updateToLocalData();
      // The model is moved from only after its location has been read. Skipped elements leave gaps
      // in the tags: if the second of three fails, the result holds tags 0 and 2.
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
  return ribbonTransformTool().decodeRibbon(wrapper);
}

std::optional<RibbonModel> RibbonTransformTool::decodeRibbon(const EditRibbonBaseModel& wrapper) const {
  const RibbonKind* kind = (kinds_ ? *kinds_ : ribbonKinds()).findByCode(wrapper.type);
  if (!kind) {
    platform::consolePrint(QStringLiteral("!!!  未添加支持类型"));
    return std::nullopt;
  }
  // An empty result means only an unknown type code; data the kind cannot read throws instead. The
  // wrapper's ribbonUUID and isVip replace those in the data.
  return kind->decode(wrapper.data, wrapper.ribbonUUID, wrapper.isVip);
}

EditRibbonLocationModel getLocationModel(const EditRibbonBaseModel& wrapper) {
  return getLocationModel(getRibbonModel(wrapper), wrapper);
}

// Takes an already decoded model, which spares a second decoding. An empty model gives the zero
// geometry and a log entry.
EditRibbonLocationModel getLocationModel(const std::optional<RibbonModel>& model, const EditRibbonBaseModel& wrapper) {
  return ribbonTransformTool().loadLocationDataFrom(model, wrapper.position, wrapper.tag).updateToLocalData();
}

void checkStoredCodes(const RibbonModel& model) { model.kind().checkStoredCodes(model); }

QString ribbonModelToJson(const RibbonModel& model) { return model.toJson(); }
