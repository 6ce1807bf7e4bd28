/*
 * Turns a stored template record into the plain scene the renderer draws, and works out how
 * printer dots fall on the label. sceneFromTemplate copies the label-wide facts first, then lays
 * each wrapper out against the label rectangle it has just set, so that rectangle must be in place
 * before the loop. The overlay and the printer dots keep their defaults here and are left to the
 * caller.
 */
#include "app/render/scene_builder.h"

#include "app/core/file_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/render/kind_painters.h"
#include "platform/pdf/image_pdf.h"

namespace render {

namespace {
// The resolution the label's dots are drawn at.
constexpr double kLabelDotsPerInch = 203;
}  // namespace

double printerDotRatio(const TemplateModel& model, double dpi) {
  const double labelDots = model.getLabelSize().width();
  // Without a label width the division has no base, so the plain resolution ratio stands in: 406
  // dpi gives 406 / 203 = 2.
  return labelDots > 0 ? platform::pageDots(model.width, dpi / 25.4) / labelDots : dpi / kLabelDotsPerInch;
}

PrinterDots printerDotsOver(const QRectF& labelRect, const TemplateModel& model, double dpi) {
  // Written as a negation so that NaN is turned away along with zero and negatives; the result has
  // 0 dots per unit.
  if (!(dpi > 0)) return {};
  return {printerDotRatio(model, dpi), labelRect.topLeft()};
}

SceneElement sceneElementOf(const EditRibbonBaseModel& wrapper, const QRectF& labelRect) {
  SceneElement el;
  el.type = ribbonTypeOfCode(wrapper.type);
  el.tag = wrapper.tag;
  el.wrapper = wrapper;
  el.model = getRibbonModel(wrapper);
  el.geometry = getLocationModel(el.model, wrapper).updateWithLabelFrameAndRotate(labelRect);
  // Set after the line above, which replaces the whole geometry.
  el.geometry.tag = wrapper.tag;
  el.facts = handleFactsOf(el.type, el.model);
  return el;
}

std::optional<RibbonModel> paintedModelOf(const EditRibbonBaseModel& wrapper) {
  if (!ribbonKinds().findByCode(wrapper.type)) return std::nullopt;
  try {
    return getRibbonModel(wrapper);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

LabelScene sceneFromTemplate(const SceneSource& source, RenderMode mode) {
  const TemplateModel& t = source.templateModel;
  LabelScene scene;
  scene.canvasSide = t.getLabelBoardExpansionUISize().width();
  scene.labelRect = mode == RenderMode::edit ? t.getLabelBgRect() : QRectF(QPointF(), t.getLabelSize());
  scene.printableRect = source.printableRect;
  scene.rotation = t.rotation;
  scene.paperPicture = source.paperPicture;
  scene.hasBackgroundText = !t.bgColorImgStr.isEmpty();
  scene.backgroundPicture = source.backgroundPicture;
  scene.halfInch = source.halfInch;
  // The prefix also matches https addresses.
  scene.backgroundStretched = t.bgColorImgStr.startsWith(QLatin1String("http"));
  // Local pictures lie in the library folder the record names: a print
  // history copy's in the history's.
  if (!t.localDirectoryName.isEmpty())
    scene.pictureFolder =
        (t.localStorageType == 1 ? fileTool().templateHistoryDirPath() : fileTool().templateDirPath()) +
        QLatin1Char('/') + t.localDirectoryName;
  for (const EditRibbonBaseModel& w : source.wrappers) {
    // An element whose data cannot be read is left out, never the label.
    try {
      // The element is built before it is appended, so a throw leaves the list as it was.
      scene.elements << sceneElementOf(w, scene.labelRect);
    } catch (const std::exception& e) {
      qWarning("element %lld left out of the picture: %s", static_cast<long long>(w.tag), e.what());
    }
  }
  return scene;
}

}  // namespace render
