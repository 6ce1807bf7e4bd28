#pragma once
// The label catalogue's papers as new templates: what the new-label dialog
// shows as its cards and opens as blank documents.
#include "app/model/cloud/cloud_replies.h"
#include "app/model/template_model.h"

#include <QList>

// One new template per label, in order: the label's size, paper, cable and
// background facts, its picture as the preview, its id; everything else as
// a new template has it (no elements, a fresh local id, version 6).
QList<TemplateModel> convertLabelModelToTemplateModel(const QList<LabelModel>& labels);
