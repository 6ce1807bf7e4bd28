/*
 * Builds the shape element's property panel, the setters behind it and the part of the content
 * that tells the frame which shape it surrounds. The controls change the last state through the
 * view model inside an edit transaction; on the changed signal the panel reads the state back and
 * sets the kind, fill and stroke controls from it. Choosing a circle also changes the element's
 * size, so that path touches the location as well as the model.
 */
#include "app/pages/edit/elements/shape/shape_kind.h"

#include "app/controls/segmented_control.h"
#include "app/controls/toggle_buttons.h"
#include "app/core/screen_manage.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_kind_rules.h"
#include "app/pages/edit/elements/common/stroke_rows.h"
#include "app/pages/edit/state/edit_all_ribbon.h"
#include "app/pages/edit/state/edit_transaction.h"
#include "app/pages/edit/state/element_state.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

std::optional<CombinedModel> ShapeContent::combined(const CombinedModel& current) const {
  // The common frame values come first and the shape kind is laid over them. The dereference
  // relies on the base class returning a value.
  CombinedModel next = *FramedContent::combined(current);
  next.shape_type = model().shape;
  return next;
}

// The code is stored as it comes, without a range check here; the panel passes one of its four
// ShapeOption values.
void EditShapeRibbonViewModel::updateShape(qint64 code) {
  editLastState(*this, [&](ShapeRibbonModel& m) { m.shape = code; });
}

void EditShapeRibbonViewModel::updatelineThickness(double mm) {
  editLastState(*this, [&](ShapeRibbonModel& m) { m.lineThickness = mm; });
}

void EditShapeRibbonViewModel::updatelineGap(double mm) {
  editLastState(*this, [&](ShapeRibbonModel& m) { m.lineGap = mm; });
}

void EditShapeRibbonViewModel::updateDotted(bool dotted) {
  editLastState(*this, [&](ShapeRibbonModel& m) { m.isDotted = dotted; });
}

void EditShapeRibbonViewModel::updateFill(bool filled) {
  editLastState(*this, [&](ShapeRibbonModel& m) { m.isFilled = filled; });
}

QWidget* editShapeToolWidget(const RibbonPanelContext& c) {
  if (!c.ribbon || !framedModelOf<ShapeContent>(*c.ribbon->content())) return elementsEmptyPanel();
  auto* panel = new QWidget;
  auto* vm = new EditShapeRibbonViewModel(c.ribbon, panel);
  const ShapeRibbonModel m = vm->getLastState();
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(qRound(uiRatio(8)));
  col->addWidget(elementsHeading(QStringLiteral("eidtor_ribbonShape")));

  // The four kinds the panel offers, keyed by their codes.
  const auto icon = [](const char* name) {
    return QStringLiteral("assets/icons/tool_%1@2x.png").arg(QString::fromUtf8(name));
  };
  SegmentedControlOptions kindLook;
  kindLook.height = 32;
  auto* kind = new SlidingSegmentedControl(
      {{int(value(ShapeOption::circle)), icon("圆")},
       {int(value(ShapeOption::oval)), icon("椭圆")},
       {int(value(ShapeOption::roundedRectangle)), icon("圆角矩形")},
       {int(value(ShapeOption::rectangle)), icon("矩形")}},
      int(m.shape),
      [c, vm](int code) {
        // The transaction lives to the end of the lambda, so the resize and the new kind belong to
        // the same step.
        const EditTransaction step(c.allRibbon);
        // A circle is round only in a square box.
        if (code == value(ShapeOption::circle)) {
          const EditRibbonLocationModel& g = c.ribbon->location().state();
          // The shorter side wins, so the circle never outgrows the old box: 120 by 80 becomes 80
          // by 80.
          const double side = std::min(g.width, g.height);
          c.ribbon->location().updateSize({side, side});
        }
        vm->updateShape(code);
        c.ribbon->tapSelf();
      },
      kindLook);
  kind->setObjectName(QStringLiteral("shapeKind"));
  col->addWidget(kind);

  auto* fillRow = new QWidget;
  auto* fill = new QHBoxLayout(fillRow);
  fill->setContentsMargins(0, 0, 0, 0);
  fill->addWidget(elementsHeading(QStringLiteral("editor_shapeFill"), 14));
  fill->addStretch();
  SwitchButton* filled = switchButton(
      [c, vm](bool on) {
        const EditTransaction step(c.allRibbon);
        vm->updateFill(on);
      },
      m.isFilled);
  filled->setObjectName(QStringLiteral("shapeFill"));
  fill->addWidget(filled);
  col->addWidget(fillRow);

  // Unlike the line panel, this one passes no callback for the thickness, so it asks for no new
  // box height when the stroke changes.
  auto rows =
      std::make_shared<StrokeRows>(col, m.isDotted, m.lineThickness, m.lineGap, strokeEditActions(c.allRibbon, vm));
  col->addStretch();

  // The kind, the fill and the stroke are set again from the state, so changes that did not start
  // in these controls show up too.
  QObject::connect(vm, &ElementViewModel::changed, panel, [vm, kind, filled, rows] {
    const ShapeRibbonModel now = vm->getLastState();
    kind->setValue(int(now.shape));
    filled->setValue(now.isFilled);
    rows->show(now.isDotted, now.lineThickness, now.lineGap);
  });
  return elementsFramed(panel, c.ribbon->ribbonUUID());
}

// Passes checkShapeCodes as the kind's own check, where the line and material kinds pass nullptr.
std::shared_ptr<const RibbonKindEdit> shapeEditKind() {
  return framedEditKind<ShapeContent>(RibbonType::shape, &shapeRibbonModelFromJson, &checkShapeCodes);
}
