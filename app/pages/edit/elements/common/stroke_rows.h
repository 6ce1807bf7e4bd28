#pragma once
// The rows the shape and line panels share: a heading, the line style
// switch (solid or dashed) and the two number fields of the stroke (width
// 0.3-3.0 mm, dash interval 0.3-5.0 mm). The rows call back with what the
// user chose and show what they are told.
#include "app/pages/edit/state/edit_transaction.h"

#include <QWidget>
#include <functional>

class QVBoxLayout;
class SlidingSegmentedControl;
class TextEditingController;

struct StrokeRowsActions {
  std::function<void(bool)> dotted;
  std::function<void(double)> thickness;  // a finished or stepped value
  std::function<void(double)> gap;
};

// The rows' actions on a stroked element's view model (its updateDotted,
// updatelineThickness and updatelineGap), each change one undo step of
// `list`: a width equal to the one in force is no step, every reported gap
// is one (the current one too). `beforeWidth` runs inside the step before a
// new width is set.
template <class StrokeViewModel>
StrokeRowsActions strokeEditActions(EditAllRibbon* list, StrokeViewModel* vm,
                                    std::function<void(double)> beforeWidth = {}) {
  return {.dotted =
              [list, vm](bool dotted) {
                const EditTransaction step(list);
                vm->updateDotted(dotted);
              },
          .thickness =
              [list, vm, beforeWidth](double mm) {
                const EditTransaction step(list);
                if (mm == vm->getLastState().lineThickness) return;
                if (beforeWidth) beforeWidth(mm);
                vm->updatelineThickness(mm);
              },
          .gap =
              [list, vm](double mm) {
                const EditTransaction step(list, {.evenUnchanged = true});
                vm->updatelineGap(mm);
              }};
}

class StrokeRows {
 public:
  StrokeRows(QVBoxLayout* column, bool dotted, double thicknessMm, double gapMm, StrokeRowsActions actions);
  // The model changed elsewhere (undo, another panel).
  void show(bool dotted, double thicknessMm, double gapMm);

 private:
  SlidingSegmentedControl* style_ = nullptr;
  TextEditingController* thickness_ = nullptr;
  TextEditingController* gap_ = nullptr;
};

// A panel heading (a message key), 18 units unless told.
QWidget* elementsHeading(const QString& key, double size = 18);
// The panel inside the property-panel frame keyed by the element; its
// rows take the frame's width.
QWidget* elementsFramed(QWidget* panel, const QString& key);
// The empty box of a panel given another kind's element.
QWidget* elementsEmptyPanel();
// An empty named row added to the column, laid out along `orientation`
// without margins, for rows whose content is rebuilt later.
QWidget* elementsRowHolder(QVBoxLayout* column, const QString& objectName, Qt::Orientation orientation);
