/*
 * Builds the labels, elements and spreadsheet rows that print tests feed to a run, and reads codes
 * back from the pictures that come out. The element builders fill a typed model, then wrap it
 * through ribbonTransformTool, and labelOf stores such wrappers as JSON in a template. For the
 * grid codes, gridLabel makes the label and gridCodeFault checks the page against a fresh encoding
 * of the same code. RecordingSink stands in for a printer and keeps each submitted document in
 * memory. Apart from the sink, the functions share no state.
 */
#include "print_fixture.h"

#include "app/model/codes/barcode_tool.h"
#include "app/model/model_make_tool.h"
#include "app/model/ribbon_enum.h"
#include "app/model/ribbon_transform_tool.h"
#include "app/render/code_painters.h"
#include "support/code_grid.h"

#include <ZXing/ReadBarcode.h>

#include <QPainter>

namespace print_fixture {

// With no elements, ribbonData stays as makeTemplateModel left it, which suits runs that get their
// elements separately.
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
  // The painter is a temporary that ends with this statement, so painting is finished before the
  // image is returned.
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
  // The content stays "7" even when bound, so a page that reads "7" shows the column was not
  // applied.
  if (bound) m.excelColumnName = "code";
  m.encodingType = value(BarcodeEncodingType::code128);
  EditRibbonBaseModel w = ribbonTransformTool().getRibbonBaseModel(m);
  // Position and tag belong to the wrapper, not the typed model, so they are set after the
  // conversion.
  w.position = position;
  w.tag = tag;
  return w;
}

EditRibbonBaseModel sheetElement(qint64 position, qint64 tag) {
  ExcelRibbonModel m;
  m.fileName = "codes.xlsx";
  m.firstRowSelected = true;
  EditRibbonBaseModel w = ribbonTransformTool().makeBaseModel(excelRibbonModelToJson(m), value(RibbonType::excel), tag);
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

// The header takes index 0, so data row i holds the text of i: codeRows(2) gives "code", "1", "2".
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
  // Row 0 is the title and is never put in selectedIndexes, which runs from 1 to n.
  sheet.cells << row(0, "code");
  ExcelRibbonModel b;
  for (int i = 1; i <= n; ++i) {
    sheet.cells << row(i, QString::number(i));
    b.selectedIndexes << i;
  }
  b.sheetName = "S";
  b.firstRowSelected = true;
  // The list takes a copy of the sheet, so this must follow the loop that adds the rows.
  b.sheetModelList = {sheet};
  return b;
}

QString decodeCode128(const QImage& picture) {
  // The reader gets a view of these pixels, not a copy, so the grey image must outlive the read.
  // Scanlines are padded to four bytes, so the stride is passed too: 401 pixels take 404 bytes.
  const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setFormats(ZXing::BarcodeFormat::Code128);
  const ZXing::Result r = ZXing::ReadBarcode(
      {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())}, hints);
  return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<none>");
}

// EAN-13 and UPC-A are given without their check digit and must read back with it: 590123412345
// weighs 17 + 3 x 22 = 83, so 7 is added. Each rectangle is centred on the 60 x 40 mm label, as in
// 7.5 + 45 + 7.5 = 60.
QList<GridCode> gridCodes() {
  return {
      {"Code 128", RibbonType::barcode, 1, "LBL-0042-X", "LBL-0042-X", QRectF(10, 14, 40, 12)},
      {"EAN-13", RibbonType::barcode, 6, "590123412345", "5901234123457", QRectF(10, 14, 40, 12)},
      {"UPC-A", RibbonType::barcode, 7, "03600029145", "036000291452", QRectF(10, 14, 40, 12)},
      {"QR", RibbonType::qrcode, 1, "https://example.invalid/42", "https://example.invalid/42", QRectF(20, 10, 20, 20)},
      {"Data Matrix", RibbonType::qrcode, 3, "DM 1234567890", "DM 1234567890", QRectF(20, 10, 20, 20)},
      {"PDF417", RibbonType::qrcode, 2, "PDF417 0042", "PDF417 0042", QRectF(7.5, 14, 45, 12)},
  };
}

EditRibbonBaseModel gridElement(const GridCode& code) {
  if (code.kind == RibbonType::barcode) {
    BarcodeRibbonModel m = makeBarcodeModel();
    m.x = code.mm.x(), m.y = code.mm.y(), m.width = code.mm.width(), m.height = code.mm.height();
    m.content = code.content;
    m.encodingType = code.type;
    // Text beside the bars would widen the ink bounds that gridCodeFault matches the symbol to.
    m.style = 0;
    return ribbonTransformTool().getRibbonBaseModel(m);
  }
  QrRibbonModel m = makeQrModel();
  m.x = code.mm.x(), m.y = code.mm.y(), m.width = code.mm.width(), m.height = code.mm.height();
  m.content = code.content;
  m.encodingType = code.type;
  return ribbonTransformTool().getRibbonBaseModel(m);
}

TemplateModel gridLabel(const GridCode& code) { return labelOf(60, 40, 90, {gridElement(code)}, code.name); }

// Checks run from coarse to fine and the first failure is returned, so a module fault means the
// text was already right.
QString gridCodeFault(const QImage& page, const GridCode& code) {
  const ztest::CodeRead read = ztest::readCode(page);
  if (!read.valid) return QStringLiteral("no read");
  if (read.text != code.expected) return QStringLiteral("read \"%1\"").arg(read.text);
  const QRect ink = ztest::inkBounds(page, page.rect());
  if (const int grey = ztest::greyPixels(page, ink.adjusted(-2, -2, 2, 2)))
    return QStringLiteral("%1 grey pixels").arg(grey);
  QString why;
  if (code.kind == RibbonType::barcode) {
    // Linear codes are encoded from the expected text, check digit included; matrix codes from the
    // content as UTF-8.
    const auto symbol = platform::codes::encodeLinear(barcodeTool().getBarcode(code.type), code.expected);
    if (!symbol.ok()) return symbol.refusal;
    if (ztest::linearModules(page, ink, *symbol.symbol, &why).isEmpty()) return why;
  } else {
    const auto symbol = platform::codes::encodeMatrix(*render::matrixKindOf(code.type), code.content.toUtf8());
    if (!symbol.ok()) return symbol.refusal;
    if (ztest::matrixModules(page, ink, *symbol.symbol, &why).isEmpty()) return why;
  }
  return {};
}

// Accepts every job and numbers it by the count after adding, so the first is 1. The lock lets a
// run submit on one thread while a test reads on another.
platform::PrintJobResult RecordingSink::submit(const QByteArray& pdf, const QSizeF&) {
  QMutexLocker lock(&mutex_);
  documents_ << pdf;
  return platform::SubmittedJob{int(documents_.size())};
}

QList<QByteArray> RecordingSink::documents() const {
  QMutexLocker lock(&mutex_);
  return documents_;
}

QString why(const std::optional<print::Failure>& failure) { return failure ? print::failureLog(*failure) : QString(); }

}  // namespace print_fixture
