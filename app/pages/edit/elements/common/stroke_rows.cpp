/*
 * Builds the stroke rows and the small widgets panels share. StrokeRows adds its rows to the
 * caller's column and keeps pointers to the style switch and the two text controllers. What the
 * user chooses leaves through the given actions; a value changed elsewhere comes back through
 * show(), which writes to the same controls. The rows hold no copy of the model, so the caller has
 * to call show() after a change.
 */
#include "app/pages/edit/elements/common/stroke_rows.h"

#include "app/controls/input_num_widget.h"
#include "app/controls/segmented_control.h"
#include "app/controls/text_editing_controller.h"
#include "app/controls/text_localize.h"
#include "app/core/screen_manage.h"
#include "app/pages/edit/elements/common/number_entry.h"
#include "app/pages/edit/state/open_boards.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kStrokeSolid = 0;
constexpr int kStrokeDashed = 1;

// Both the first text of a field and the comparison in show() go through this, so equal values
// give equal texts.
QString strokeRowsText(double mm) { return QtyNumber(mm).toString(); }

// A decimal field of 0.1 steps, 360 units at most: in a narrower column it
// takes the column's width, so its plus and minus stay inside.
InputNumWidget* strokeRowsNumber(const QString& name, double value, double min, double max,
                                 std::function<void(double)> report, TextEditingController* text) {
  // An entry that ends without a number reports nothing, and the model keeps its value.
  const QtyDoneCallback done = [report](std::optional<QtyNumber> v) {
    if (v) report(v->toDouble());
  };
  InputNumOptions o;
  o.canDecimal = true;
  o.textFileCheckDecimalPlaces = true;
  o.padding = QMargins(qRound(uiRatio(35)), 0, 0, 0);
  o.controller = text;
  // Steps go straight to the report, past NumberEntryOnce: each press of plus or minus is a change
  // of its own, even several within one focus.
  o.onQtyUpChanged = [report](QtyNumber v) { report(v.toDouble()); };
  o.onQtyDownChanged = [report](QtyNumber v) { report(v.toDouble()); };
  // The entry may be a local: its callbacks and the focus watcher share its state, which lives on
  // with them.
  const NumberEntryOnce entry(done);
  // The maximum is passed before the minimum, the reverse of this function's own parameters.
  InputNumWidget* w = inputNumWidget(QtyNumber(value), QtyNumber(max), QtyNumber(min), entry.callback(), {},
                                     entry.callback(), 360, QtyNumber(0.1), o);
  entry.watch(w);
  // The field owns the controller from here on, so the pointers StrokeRows keeps are valid only
  // while the fields live.
  text->setParent(w);
  w->setObjectName(name);
  w->setMinimumWidth(0);
  w->setMaximumWidth(qRound(uiRatio(360)));
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return w;
}

}  // namespace

QWidget* elementsHeading(const QString& key, double size) {
  auto* t = new TextLocalize(key, {.fontSize = size});
  t->setObjectName(QStringLiteral("heading:") + key);
  return t;
}

QWidget* elementsFramed(QWidget* panel, const QString& key) {
  panel->setMinimumWidth(1);
  // Ignored leaves the panel's own width hint out of the layout, so wide content cannot push the
  // frame wider.
  panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return toolWidget(panel, key);
}

QWidget* elementsEmptyPanel() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("emptyElementPanel"));
  return w;
}

QWidget* elementsRowHolder(QVBoxLayout* column, const QString& objectName, Qt::Orientation orientation) {
  auto* row = new QWidget;
  row->setObjectName(objectName);
  // The cast gives both branches one pointer type, which the conditional needs.
  QBoxLayout* box = orientation == Qt::Vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(row)) : new QHBoxLayout(row);
  box->setContentsMargins(0, 0, 0, 0);
  column->addWidget(row);
  return row;
}

StrokeRows::StrokeRows(QVBoxLayout* col, bool dotted, double thicknessMm, double gapMm, StrokeRowsActions a) {
  col->addWidget(elementsHeading(QStringLiteral("editor_lineType"), 14));
  SegmentedControlOptions o;
  o.height = 24;
  o.padding = 2;
  o.pictureSide = 20;
  style_ = new SlidingSegmentedControl(
      {{kStrokeSolid, QStringLiteral("assets/icons/tool_直线@2x.png")},
       {kStrokeDashed, QStringLiteral("assets/icons/tool_虚线@2x.png")}},
      dotted ? kStrokeDashed : kStrokeSolid, [f = a.dotted](int v) { f(v == kStrokeDashed); }, o);
  style_->setObjectName(QStringLiteral("lineType"));
  style_->setFixedWidth(qRound(uiRatio(100)));
  col->addWidget(style_);

  col->addWidget(elementsHeading(QStringLiteral("editor_lineWidth"), 14));
  thickness_ = new TextEditingController(strokeRowsText(thicknessMm));
  col->addWidget(strokeRowsNumber(QStringLiteral("lineWidth"), thicknessMm, 0.3, 3.0, a.thickness, thickness_));

  col->addWidget(elementsHeading(QStringLiteral("editor_lineGap"), 14));
  gap_ = new TextEditingController(strokeRowsText(gapMm));
  col->addWidget(strokeRowsNumber(QStringLiteral("lineGap"), gapMm, 0.3, 5.0, a.gap, gap_));
}

void StrokeRows::show(bool dotted, double thicknessMm, double gapMm) {
  style_->setValue(dotted ? kStrokeDashed : kStrokeSolid);
  // A text that already matches is left alone, so an update caused by the user's own entry does
  // not rewrite the field.
  if (thickness_->text() != strokeRowsText(thicknessMm)) thickness_->setText(strokeRowsText(thicknessMm));
  if (gap_->text() != strokeRowsText(gapMm)) gap_->setText(strokeRowsText(gapMm));
}
