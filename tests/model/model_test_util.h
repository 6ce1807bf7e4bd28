#pragma once
// Helpers shared by the model tests: read a JSON text as a named record kind
// and write it back, and small edits of a JSON text.
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/model_make_tool.h"
#include "app/model/template_model.h"
#include "app/shell/json_writer.h"

#include <QString>
#include <functional>
#include <map>

namespace modeltest {

using Rewriter = std::function<QString(const QString&)>;

// kind -> read the text by that record's text conversion, write it again.
inline const std::map<QString, Rewriter>& rewriters() {
  static const std::map<QString, Rewriter> table = {
      {"template", [](const QString& t) { return templateModelToJson(templateModelFromJson(t)); }},
      {"wrapper",
       [](const QString& t) {
         return ribbonWrapModelToJson(EditRibbonBaseModel::fromJson(rec::parseObject(t, "EditRibbonBaseModel")));
       }},
      {"text", [](const QString& t) { return textRibbonModelToJson(textRibbonModelFromJson(t)); }},
      {"serial", [](const QString& t) { return serialRibbonModelToJson(serialRibbonModelFromJson(t)); }},
      {"time", [](const QString& t) { return timeRibbonModelToJson(timeRibbonModelFromJson(t)); }},
      {"barcode", [](const QString& t) { return barcodeRibbonModelToJson(barcodeRibbonModelFromJson(t)); }},
      {"qr", [](const QString& t) { return qrRibbonModelToJson(qrRibbonModelFromJson(t)); }},
  };
  return table;
}

// The written text of each kind's new model: the base the edits start from.
inline QString baseText(const QString& kind) {
  if (kind == "template") return templateModelToJson(makeTemplateModel(QStringLiteral("T")));
  if (kind == "wrapper") return ribbonWrapModelToJson(makeBaseTextModel(QStringLiteral("abc")));
  if (kind == "text") return textRibbonModelToJson(makeTextModel());
  if (kind == "serial") return serialRibbonModelToJson(makeSerialModel());
  if (kind == "time") return timeRibbonModelToJson(makeTimeModel());
  if (kind == "barcode") return barcodeRibbonModelToJson(makeBarcodeModel());
  if (kind == "qr") return qrRibbonModelToJson(makeQrModel());
  return {};
}

// edit: "set" key to the raw JSON value, "remove" key, "rename" key to raw.
inline QString editJson(const QString& text, const QString& edit, const QString& key, const QString& raw) {
  auto json = nlohmann::ordered_json::parse(text.toStdString());
  const std::string k = key.toStdString();
  if (edit == "set") {
    json[k] = nlohmann::ordered_json::parse(raw.toStdString());
  } else if (edit == "remove") {
    json.erase(k);
  } else if (edit == "rename") {
    auto value = json.at(k);
    json.erase(k);
    json[raw.toStdString()] = value;
  }
  return writeCompactJsonText(json);
}

}  // namespace modeltest
