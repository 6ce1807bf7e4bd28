#include "print_fixture.h"

#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>

namespace print_fixture {

TemplateModel labelOf(double w, double h, qint64 rotation, const QList<EditRibbonBaseModel>& elements,
                      const QString& name) {
  TemplateModel t = makeTemplateModel(name);
  t.width = w;
  t.height = h;
  t.rotation = rotation;
  if (!elements.isEmpty()) t.ribbonData = ribbonTransformTool().getRibbonBaseModelToJson(elements);
  return t;
}

QImage cornerPicture(QSize size, QSize corner) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter(&image).fillRect(QRect(QPoint(0, 0), corner), Qt::black);
  return image;
}

EditRibbonBaseModel code128(const QRectF& mm, bool bound, qint64 position, qint64 tag) {
  BarcodeRibbonModel m = makeBarcodeModel();
  m.x = mm.x();
  m.y = mm.y();
  m.width = mm.width();
  m.height = mm.height();
  m.content = "7";
  if (bound) m.excelColumnName = "code";
  m.encondingType = value(BarcodeEncodingType::code128);
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = position;
  w.tag = tag;
  return w;
}

EditRibbonBaseModel sheetElement(qint64 position, qint64 tag) {
  ExcelRibbonModel m;
  m.fileName = "codes.xlsx";
  m.firstRowSelected = true;
  EditRibbonBaseModel w =
      ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(m), value(RibbonType::excel), tag);
  w.position = position;
  return w;
}

EditRibbonBaseModel serialElement(qint64 position) {
  SerialRibbonModel m = makeSerialModel();
  m.x = 2;
  m.y = 2;
  m.width = 40;
  m.height = 10;
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  w.position = position;
  return w;
}

std::shared_ptr<print::RowTable> codeRows(int n) {
  QList<QStringList> rows{{"code"}};
  for (int i = 1; i <= n; ++i) rows << QStringList{QString::number(i)};
  return std::make_shared<print::RowTable>(QStringList{"code"}, rows);
}

ExcelRibbonModel bindingOf(int n) {
  ExcelSheetModel sheet;
  sheet.name = "S";
  const auto row = [](qint64 index, const QString& text) {
    ExcelCellModel cell;
    cell.rowIndex = index;
    cell.columnIndex = 0;
    cell.value = text;
    ExcelSheetCellModel r;
    r.index = index;
    r.rowDataList = {cell};
    return r;
  };
  sheet.cells << row(0, "code");
  ExcelRibbonModel b;
  for (int i = 1; i <= n; ++i) {
    sheet.cells << row(i, QString::number(i));
    b.seletedIndexs << i;
  }
  b.sheetName = "S";
  b.firstRowSelected = true;
  b.sheetModelList = {sheet};
  return b;
}

QString decodeCode128(const QImage& picture) {
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<none>");
}

platform::PrintJobResult RecordingSink::submit(const QByteArray& pdf, const QSizeF&) {
  QMutexLocker lock(&mutex_);
  documents_ << pdf;
  platform::PrintJobResult r;
  r.ok = true;
  r.jobId = int(documents_.size());
  return r;
}

QList<QByteArray> RecordingSink::documents() const {
  QMutexLocker lock(&mutex_);
  return documents_;
}

}  // namespace print_fixture
