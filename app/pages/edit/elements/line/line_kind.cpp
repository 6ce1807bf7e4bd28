/*
 * Builds the line element's property panel and the view model setters for its stroke. The setters
 * write into the element's last state through editLastState; when the view model signals a change,
 * the panel reads that state again and shows it in the stroke rows. A new thickness also sets the
 * element's height, so the box follows the stroke.
 */
#include "app/pages/edit/elements/line/line_kind.h"

#include "app/core/screen_manage.h"
#include "app/pages/edit/elements/common/stroke_rows.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/element_state.h"
#include "app/render/shape_painters.h"

#include <QVBoxLayout>
#include <memory>

namespace {

// The box is the line's thickness and this much more.
constexpr double kLineBoxMarginMm = 0.85;

}  // namespace

void EditLineRibbonViewModel::updateDotted(bool dotted) {
  editLastState(*this, [&](LineRibbonModel& m) { m.isDotted = dotted; });
}

void EditLineRibbonViewModel::updatelineThickness(double mm) {
  editLastState(*this, [&](LineRibbonModel& m) { m.lineThickness = mm; });
}

void EditLineRibbonViewModel::updatelineGap(double mm) {
  editLastState(*this, [&](LineRibbonModel& m) { m.lineGap = mm; });
}

double lineBoxHeight(double thicknessMm) { return render::strokeDots(thicknessMm + kLineBoxMarginMm); }

QWidget* editLineToolWidget(const RibbonPanelContext& c) {
  // The null test has to come first, since the content test dereferences c.ribbon.
  if (!c.ribbon || !framedModelOf<LineContent>(*c.ribbon->content())) return elementsEmptyPanel();
  auto* panel = new QWidget;
  auto* vm = new EditLineRibbonViewModel(c.ribbon, panel);
  const LineRibbonModel m = vm->getLastState();
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));
  col->addWidget(elementsHeading(QStringLiteral("eidtor_ribbonLine")));
  // The box grows with the stroke.
  auto rows = std::make_shared<StrokeRows>(col, m.isDotted, m.lineThickness, m.lineGap,
                                           strokeEditActions(c.allRibbon, vm, [ribbon = c.ribbon](double mm) {
                                             ribbon->location().updateH(lineBoxHeight(mm));
                                           }));
  col->addStretch();
  // The lambda shares ownership of rows, which keeps them alive after this function returns; with
  // panel as the context object the connection ends when the panel is destroyed.
  QObject::connect(vm, &ElementViewModel::changed, panel, [vm, rows] {
    const LineRibbonModel now = vm->getLastState();
    rows->show(now.isDotted, now.lineThickness, now.lineGap);
  });
  return elementsFramed(panel, c.ribbon->ribbonUUID());
}

std::shared_ptr<const RibbonKindEdit> lineEditKind() {
  return framedEditKind<LineContent>(RibbonType::line, &lineRibbonModelFromJson, nullptr);
}
