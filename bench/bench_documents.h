#pragma once
// The benchmarks' documents: a 40 x 30 mm label holding a grid of text
// elements, each at its own position in the stack.
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/template_model.h"

#include <QSizeF>
#include <functional>
#include <optional>

struct BenchTextGrid {
  int count = 500;
  int columns = 25;
  double stepX = 1.5;            // millimetres between columns
  double stepY = 1.4;            // and rows
  std::optional<QSizeF> size{};  // none: the text maker's size
  std::function<QString(int)> content = [](int i) { return QString::number(i); };
};

inline TemplateModel benchTextGridTemplate(const BenchTextGrid& grid) {
  QList<EditRibbonBaseModel> wrappers;
  for (int i = 0; i < grid.count; ++i) {
    TextRibbonModel m = makeTextModel();
    m.x = (i % grid.columns) * grid.stepX;
    m.y = (i / grid.columns) * grid.stepY;
    if (grid.size) {
      m.width = grid.size->width();
      m.height = grid.size->height();
    }
    m.content = grid.content(i);
    EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
    w.position = i;
    wrappers << w;
  }
  TemplateModel t = makeTemplateModel(QStringLiteral("bench"));
  t.width = 40;
  t.height = 30;
  t.ribbonData = ribbonDataText(wrappers);
  return t;
}
