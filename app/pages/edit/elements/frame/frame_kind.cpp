/*
 * Shows the frame catalog as the property panel of a frame element and supplies the entry that
 * reads stored frames into FrameContent.
 */
#include "app/pages/edit/elements/frame/frame_kind.h"

#include "app/core/llog.h"
#include "app/pages/edit/elements/image/catalog_panel.h"

QWidget* editFrameToolWidget(const RibbonPanelContext& c) {
  FrameDataViewModel* catalog = frameDataViewModelProvider(c.localUUID, c.device);
  llog().e(QStringLiteral("editFrameToolWidget 1 ") + c.localUUID);
  QWidget* panel = catalogKindPanel<EditFrameRibbonViewModel>(c, QStringLiteral("eidtor_ribbonFrame"), catalog);
  llog().e(QStringLiteral("editFrameToolWidget 2  ") + c.localUUID);
  return panel;
}

std::shared_ptr<const RibbonKindEdit> frameEditKind() {
  // With no check given, decode() takes the model as read.
  return framedEditKind<FrameContent>(RibbonType::frame, &frameRibbonModelFromJson, nullptr);
}
