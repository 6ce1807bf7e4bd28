#include "app/model/model_make_tool.h"

#include "app/model/ribbon_enum.h"
#include "app/shell/identifiers.h"

#include <QDateTime>

namespace {
EditRibbonBaseModel makeToolWrapper(const QString& data, RibbonType type) {
  EditRibbonBaseModel wrapper;
  wrapper.data = data;
  wrapper.type = value(type);
  wrapper.ribbonUUID = uuidV4();
  return wrapper;
}
}  // namespace

TextRibbonModel makeTextModel() {
  TextRibbonModel m;
  m.x = 5;
  m.y = 5;
  m.width = 28;
  m.height = 4.4;
  m.fontSize = 3;
  m.content = QStringLiteral("双击输入内容");
  m.textAlignment = 1;
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel makeBaseTextModel(const QString& content) {
  const TextRibbonModel model = makeTextModel().copyWith({.content = content});
  return makeToolWrapper(textRibbonModelToJson(model), RibbonType::text);
}

SerialRibbonModel makeSerialModel() {
  SerialRibbonModel m;
  m.width = 30;
  m.height = 4.4;
  m.x = 2;
  m.y = 2;
  m.startValue = QStringLiteral("01");
  m.incrementValue = 1;
  m.textAlignment = 1;
  m.timestamp = QDateTime::currentMSecsSinceEpoch() / 1000;
  m.fontSize = 3;
  m.ribbonUUID = uuidV4();
  return m;
}

TimeRibbonModel makeTimeModel() {
  TimeRibbonModel m;
  m.x = 5;
  m.y = 5;
  m.width = 25;
  m.height = 4.4;
  m.dateFormat = value(DateFormatType::type1);
  m.dateFormatType = value(DateFormatType::type1);
  m.timeFormat = value(TimeFormatType::none);
  m.timeFormatType = value(TimeFormatType::none);
  m.fontSize = 2;
  m.textAlignment = 1;
  m.ribbonUUID = uuidV4();
  return m;
}

BarcodeRibbonModel makeBarcodeModel() {
  BarcodeRibbonModel m;
  m.width = 20;
  m.height = 10;
  m.content = QStringLiteral("1234567890");
  m.encondingType = value(BarcodeEncodingType::code128);
  m.fontSize = 2.4;
  m.style = 2;
  m.wordSpacing = 1;
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel makeBaseBarcodeModel() {
  return makeToolWrapper(barcodeRibbonModelToJson(makeBarcodeModel()), RibbonType::barcode);
}

QrRibbonModel makeQrModel() {
  QrRibbonModel m;
  m.x = 5;
  m.y = 5;
  m.width = 10;
  m.height = 10;
  m.content = QStringLiteral("1234567890");
  m.encodingType = value(QrcodeEncodingType::qrcode);
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel makeBaseQrModel() { return makeToolWrapper(qrRibbonModelToJson(makeQrModel()), RibbonType::qrcode); }
