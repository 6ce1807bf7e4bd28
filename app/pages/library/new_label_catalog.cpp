/*
 * Copies the catalogue's labels field by field onto new templates.
 */
#include "app/pages/library/new_label_catalog.h"

QList<TemplateModel> convertLabelModelToTemplateModel(const QList<LabelModel>& labels) {
  QList<TemplateModel> out;
  out.reserve(labels.size());
  for (const LabelModel& l : labels) {
    // Made inside the loop, so each card has its own local id; a field not set below keeps the new
    // template's default.
    TemplateModel t = makeTemplateModel();
    t.id = l.id;
    t.device = l.modelType;
    t.name = l.name;
    t.paperType = l.type;
    t.paperCode = l.code;
    t.width = l.labelWidth;
    t.height = l.labelHeight;
    t.cableLength = l.cableLength;
    t.cableRotation = l.cableRotation;
    t.isCable = l.isCable;
    t.isLengthFixed = 0;
    t.preview = l.image;
    t.rotation = l.rotation;
    t.hasBg = l.hasBg;
    t.gap = l.gap;
    t.bg = l.bg;
    t.localStorageType = 0;
    out << t;
  }
  return out;
}
