#pragma once
// What a kind that binds to a spreadsheet column (RibbonKindTraits::bindable)
// does with one: the caption of its choice, whether a column's values fit it,
// the new element bound to a column and the read and write of an element's
// binding fields. Each bindable kind's registration
// adds its entry; the binding's dialogs and the elements it adds ask the
// entry and never name a kind. A table is a plain object over one model
// table (a test makes its own); the binding reads the program's.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/ribbon_kinds.h"
#include "app/model/ribbons/excel_ribbon_model_ex.h"
#include "app/model/ribbons/text_ribbon_model.h"

#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

// Where and from what column a new bound element is made.
struct SheetColumnPlace {
  double x = 0, y = 0;  // mm from the label's corner
  qint64 code = -1;     // the choice's symbology (-1: none)
  QString firstValue;   // the column's first value: the element's content
  QString fileName;     // the binding's file
  QString columnTitle;
  QString columnLetters;
  QRectF labelBgRect;               // board dots
  std::optional<QRectF> printable;  // the printable area in board dots, when known
};

struct SheetColumnElement {
  EditRibbonBaseModel wrapper;
  double height = 0;  // mm: the next new element goes this much lower
};

// What a bound element shows and the column it shows it from.
struct SheetBinding {
  qint64 code = -1;  // its symbology (-1: a kind without a choice of one)
  QString content;
  QString fileName;    // the binding's file; empty: not bound
  QString columnName;  // the column's title
  QString coordinate;  // the column's letters
};
// `b` bound to nothing: its file, column title and letters emptied, its
// content and symbology kept.
[[nodiscard]] SheetBinding unboundBinding(SheetBinding b);

struct SheetColumnKind {
  // The name of the chosen symbology, shown after the kind's name; throws
  // std::invalid_argument for a code the kind does not know. None: the
  // kind's name alone.
  std::function<QString(qint64 code)> codeName = {};
  // The symbologies a column can be bound with, in the order the kind
  // menus offer them; empty: the kind has no choice of one.
  QList<qint64> codes = {};
  // Whether every value of the column can be shown by the kind with the
  // code. None: any value can.
  std::function<bool(const ExcelRibbonModel& binding, qint64 column, qint64 code)> fits = {};
  std::function<SheetColumnElement(const SheetColumnPlace&)> make;
  // The element's binding fields, and the element with them changed (its
  // symbology and every other field kept).
  std::function<SheetBinding(const RibbonModel&)> binding;
  std::function<RibbonModel(const RibbonModel&, const SheetBinding&)> withBinding;
};

// The binding read and write of a model that keeps them in content,
// excelFileName, excelColumnName and excelColumnCoordinate (and its
// symbology, if it has one, in encodingType).
template <class M>
std::function<SheetBinding(const RibbonModel&)> sheetBindingOf() {
  return [](const RibbonModel& model) {
    const M& m = model.get<M>();
    SheetBinding b{.content = m.content,
                   .fileName = m.excelFileName,
                   .columnName = m.excelColumnName,
                   .coordinate = m.excelColumnCoordinate};
    if constexpr (requires { m.encodingType; }) b.code = m.encodingType;
    return b;
  };
}
template <class M>
std::function<RibbonModel(const RibbonModel&, const SheetBinding&)> sheetBindingInto() {
  return [](const RibbonModel& model, const SheetBinding& b) {
    M m = model.get<M>();
    m.content = b.content;
    m.excelFileName = b.fileName;
    m.excelColumnName = b.columnName;
    m.excelColumnCoordinate = b.coordinate;
    return RibbonModel(model.kind(), std::move(m));
  };
}

class SheetColumnKinds {
 public:
  explicit SheetColumnKinds(const RibbonKindTable& kinds) : kinds_(&kinds) {}
  SheetColumnKinds(const SheetColumnKinds&) = delete;
  SheetColumnKinds& operator=(const SheetColumnKinds&) = delete;
  // The program's table, over ribbonKinds(), or the one standing in for it.
  static SheetColumnKinds& instance();
  // While set, instance() answers with `standIn` (null: the program's).
  static void setStandIn(SheetColumnKinds* standIn);

  // A second entry for a kind throws std::logic_error.
  void add(RibbonType type, SheetColumnKind kind) { entries_.add(type, std::move(kind)); }
  [[nodiscard]] const SheetColumnKind* find(RibbonType type) const { return entries_.find(type); }
  // The bindable kinds of the model's table without an entry here.
  [[nodiscard]] QList<RibbonType> missingKinds() const;

 private:
  const RibbonKindTable* kinds_;
  RibbonKindMap<SheetColumnKind> entries_;
};

// The binding fields of an element of a kind that binds (its kind's column
// entry reads them); none for an element of any other kind.
[[nodiscard]] std::optional<SheetBinding> boundFieldsOf(const RibbonModel& model);
// The element bound to nothing: its file, column title and letters emptied,
// its content, symbology and every other field kept; none for an element of
// a kind that does not bind.
[[nodiscard]] std::optional<RibbonModel> unboundModelOf(const RibbonModel& model);

// A new text with the binding's defaults (small, plain, straight, no font
// of its own) showing `content`: column titles and bound texts start so.
[[nodiscard]] TextRibbonModel sheetTextModel(const QString& content);
// A fresh wrapper of a new element the binding adds (position and tag 0).
[[nodiscard]] EditRibbonBaseModel sheetElementWrapper(const RibbonModel& model);
// A column entry's new element: `m` at the place `at` gives, bound to its
// column.
template <class M>
SheetColumnElement sheetColumnElement(M m, const SheetColumnPlace& at) {
  m.x = at.x;
  m.y = at.y;
  m.excelFileName = at.fileName;
  m.excelColumnName = at.columnTitle;
  m.excelColumnCoordinate = at.columnLetters;
  const double height = m.height;
  return {sheetElementWrapper(RibbonModel(std::move(m))), height};
}
