#pragma once
// Helpers shared by the model tests: read a JSON text as a named record kind
// and write it back, and small edits of a JSON text.
#include "app/core/json_writer.h"
#include "app/model/edit_ribbon_base_model.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/model/template_model.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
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
      {"image", [](const QString& t) { return imageRibbonModelToJson(imageRibbonModelFromJson(t)); }},
      {"resource", [](const QString& t) { return resourceRibbonModelToJson(resourceRibbonModelFromJson(t)); }},
      {"frame", [](const QString& t) { return frameRibbonModelToJson(frameRibbonModelFromJson(t)); }},
      {"shape", [](const QString& t) { return shapeRibbonModelToJson(shapeRibbonModelFromJson(t)); }},
      {"line", [](const QString& t) { return lineRibbonModelToJson(lineRibbonModelFromJson(t)); }},
      {"table", [](const QString& t) { return tableRibbonModelToJson(tableRibbonModelFromJson(t)); }},
      {"excel", [](const QString& t) { return excelRibbonModelToJson(excelRibbonModelFromJson(t)); }},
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
  if (kind == "image") return imageRibbonModelToJson(makeImageModel());
  if (kind == "resource") return resourceRibbonModelToJson(makeResourceModel("https://a/b.png"));
  if (kind == "frame") return frameRibbonModelToJson(makeFrameModel("https://a/f.png"));
  if (kind == "shape") return shapeRibbonModelToJson(makeShapeModel());
  if (kind == "line") return lineRibbonModelToJson(makeLineModel());
  if (kind == "table") return tableRibbonModelToJson(makeTableModel());
  if (kind == "excel")
    return "{\"fileName\":\"a.xlsx\",\"seletedIndexs\":[1],\"sheetName\":\"S\",\"firstRowSelected\":true,"
           "\"md5\":\"\"}";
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

// Decodes a ribbonData text into wrappers and their models and writes every
// model and wrapper back, positions as stored.
inline QString reencodeRibbonData(const QString& text) {
  QList<EditRibbonBaseModel> out;
  for (const EditRibbonBaseModel& w : ribbonTransformTool().getRibbonDataToModel(text)) {
    const auto model = getRibbonModel(w);
    out.push_back(model ? w.copyWith({.data = ribbonModelToJson(*model)}) : w);
  }
  return ribbonDataText(out);
}

inline QString fixtureText(const QString& name) {
  QFile f(QStringLiteral(ZANTRO_SOURCE_DIR "/tests/model/fixtures/") + name);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// Sends what the code under test writes to standard output (and, when
// asked, standard error) into a file, or nowhere, until restored.
class StdioRedirect {
 public:
  enum Mode { kCaptureStdout, kDiscardBoth };
  explicit StdioRedirect(Mode mode = kCaptureStdout) : alsoStderr_(mode == kDiscardBoth) {
    int target;
    if (mode == kDiscardBoth) {
      sink_ = ::open("/dev/null", O_WRONLY);
      target = sink_;
    } else {
      file_.open();
      target = file_.handle();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    savedOut_ = ::dup(1);
    ::dup2(target, 1);
    if (alsoStderr_) {
      savedErr_ = ::dup(2);
      ::dup2(target, 2);
    }
  }
  ~StdioRedirect() { restore(); }
  StdioRedirect(const StdioRedirect&) = delete;
  StdioRedirect& operator=(const StdioRedirect&) = delete;

  // Everything captured so far; the streams are restored.
  QString text() {
    restore();
    file_.seek(0);
    return QString::fromUtf8(file_.readAll());
  }

  void restore() {
    if (savedOut_ < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut_, 1);
    ::close(savedOut_);
    savedOut_ = -1;
    if (alsoStderr_) {
      ::dup2(savedErr_, 2);
      ::close(savedErr_);
    }
    if (sink_ >= 0) ::close(sink_);
    sink_ = -1;
  }

 private:
  QTemporaryFile file_;
  int sink_ = -1;
  bool alsoStderr_;
  int savedOut_ = -1;
  int savedErr_ = -1;
};

}  // namespace modeltest
