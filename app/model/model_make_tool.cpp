/*
 * Builds new label elements with a starting size in millimetres and starting settings. The plain
 * makers fill a model and give it a fresh ribbonUUID; the makeBase ones take such a model and have
 * ribbonTransformTool wrap it for the editor. Enumerated settings are stored as the codes value()
 * returns, not as enumeration members.
 */
#include "app/model/model_make_tool.h"

#include "app/core/identifiers.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"

#include <QDateTime>
#include <cmath>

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
  return ribbonTransformTool().getRibbonBaseModel(model);
}

SerialRibbonModel makeSerialModel() {
  SerialRibbonModel m;
  m.width = 30;
  m.height = 4.4;
  m.x = 2;
  m.y = 2;
  // Text rather than a number, so the leading zero is kept.
  m.startValue = QStringLiteral("01");
  m.incrementValue = 1;
  m.textAlignment = 1;
  // Whole seconds: 1700000000999 ms gives 1700000000.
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
  // dateFormat and dateFormatType start with the same code, and so do the two time fields below.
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
  // x and y are not set here, so they keep the record's defaults.
  BarcodeRibbonModel m;
  m.width = 20;
  m.height = 10;
  m.content = QStringLiteral("1234567890");
  m.encodingType = value(BarcodeEncodingType::code128);
  m.fontSize = 2.4;
  m.style = 2;
  m.wordSpacing = 1;
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel makeBaseBarcodeModel() { return ribbonTransformTool().getRibbonBaseModel(makeBarcodeModel()); }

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

EditRibbonBaseModel makeBaseQrModel() { return ribbonTransformTool().getRibbonBaseModel(makeQrModel()); }

ImageRibbonModel makeImageModel() {
  ImageRibbonModel m;
  m.x = 5;
  m.y = 5;
  m.width = 10;
  m.height = 10;
  m.imageSrc = QStringLiteral("assets/images/img.jpg");
  m.brightness = 50;
  m.contrast = 50;
  m.ribbonUUID = uuidV4();
  return m;
}

EditRibbonBaseModel makeBaseImageModel(qint64 isVip, const QString& imageSrc, double width, double height) {
  // Size and picture replace the maker's 10 x 10 and its sample picture; the other settings, such
  // as brightness 50, stay.
  const ImageRibbonModel model =
      makeImageModel().copyWith({.width = width, .height = height}).copyWith({.imageSrc = imageSrc});
  EditRibbonBaseModel wrapper =
      ribbonTransformTool().makeBaseModel(imageRibbonModelToJson(model), value(RibbonType::image));
  // The flag passed in goes on the wrapper; the model's JSON has been written by now and does not
  // receive it.
  wrapper.isVip = isVip;
  return wrapper;
}

ResourceRibbonModel makeResourceModel(const QString& imageSrc) {
  ResourceRibbonModel m;
  m.x = 2;
  m.y = 2;
  m.width = 20;
  m.height = 20;
  m.imageSrc = imageSrc;
  m.ribbonUUID = uuidV4();
  return m;
}

FrameRibbonModel makeFrameModel(const QString& imageSrc) {
  FrameRibbonModel m;
  m.x = 2;
  m.y = 2;
  m.width = 20;
  m.height = 9;
  m.imageSrc = imageSrc;
  m.ribbonUUID = uuidV4();
  return m;
}

FrameRibbonModel makeLabelFrameModel(const QString& imageSrc, double templateWidthMM, const QSizeF& pictureSize,
                                     qint64 isVip) {
  const FrameRibbonModel frame = makeFrameModel(imageSrc);
  const double width = templateWidthMM / 2;
  const double pw = pictureSize.width();
  const double ph = pictureSize.height();
  // Checked before dividing: a picture height of 0 would make the ratio endless, and a width of 0
  // would do the same to the frame's height.
  const bool usable = std::isfinite(pw) && std::isfinite(ph) && pw > 0 && ph > 0;
  const double ratio = usable ? pw / ph : frame.width / frame.height;
  // For a 50 mm label and a 300 x 100 picture the width is 25 and the ratio 3, so the height is
  // about 8.33. Without a usable picture size the ratio is 20 / 9 and the height 11.25. The
  // label's own height plays no part.
  return frame.copyWith({.width = width, .height = width / ratio, .isVip = isVip});
}

ShapeRibbonModel makeShapeModel() {
  ShapeRibbonModel m;
  m.x = 2;
  m.y = 2;
  m.width = 10;
  m.height = 10;
  m.shape = value(ShapeOption::circle);
  m.lineThickness = 0.3;
  m.lineGap = 0.4;
  m.ribbonUUID = uuidV4();
  return m;
}

LineRibbonModel makeLineModel() {
  LineRibbonModel m;
  m.y = 5;
  m.x = 5;
  m.width = 20;
  m.height = 1.25;
  m.lineThickness = 0.4;
  m.lineGap = 0.4;
  // Lines take their code from ShapeOption too, the enumeration makeShapeModel uses.
  m.shape = value(ShapeOption::straightLine);
  m.ribbonUUID = uuidV4();
  return m;
}

TableRibbonModel makeTableModel() {
  const TableDetailRibbonModel cell;
  TableRibbonModel m;
  m.x = 1;
  m.y = 1;
  m.width = 20;
  m.height = 10;
  // The outer list holds the rows and each inner list the cells of one row. No row or column count
  // is set beside it, so a different starting grid is made by changing this list.
  m.dataArray = {{cell, cell}, {cell, cell}, {cell, cell}};
  m.boardW = 0.4;
  m.ribbonUUID = uuidV4();
  return m;
}
