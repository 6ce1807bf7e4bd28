#include "app/render/code_painters.h"

#include "app/core/common_ext.h"
#include "app/render/code_symbols.h"
#include "app/render/parsed_models.h"
#include "platform/pictures/picture_file.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <mutex>
#include <optional>
#include <cmath>

namespace render {

namespace {

const QString& codeZeros() {
  static const QString zeros(25, QLatin1Char('0'));
  return zeros;
}

// Laid-out sizes of the texts under the bars, by pixel size and text: a
// repaint lays out nothing. Bounded, dropped whole when full; thread-safe.
QSizeF codesTextSize(const QString& text, const QFont& font) {
  static std::mutex mutex;
  static QHash<QString, QSizeF> sizes;
  const QString key = QString::number(font.pixelSize()) + QLatin1Char('\n') + text;
  {
    std::lock_guard lock(mutex);
    if (auto it = sizes.constFind(key); it != sizes.constEnd()) return *it;
  }
  StringEX::TextSizeOptions options;
  options.height = 1.0;
  const QSizeF size = StringEX::textSize(text, font, options);
  std::lock_guard lock(mutex);
  if (sizes.size() >= kParsedModelsCapacity) sizes.clear();
  sizes.insert(key, size);
  return size;
}

bool codesParsed(const SceneElement& el, BarcodeRibbonModel& out) {
  return parsedModel<BarcodeRibbonModel>(el.wrapper.data, out, &barcodeRibbonModelFromJson);
}

bool codesParsed(const SceneElement& el, QrRibbonModel& out) {
  return parsedModel<QrRibbonModel>(el.wrapper.data, out, &qrRibbonModelFromJson);
}

}  // namespace

void paintExcelMark(QPainter& p, const QRectF& box, const PaintContext& ctx, bool bound) {
  if (!bound || !ctx.selected || ctx.mode != RenderMode::edit) return;
  static const QImage tile = platform::readPictureFile(QStringLiteral(":/assets/images/excel_BG.png"));
  if (tile.isNull()) return;
  p.save();
  p.setClipRect(box, Qt::IntersectClip);
  p.drawTiledPixmap(box, QPixmap::fromImage(tile), box.topLeft());
  p.restore();
}

QFont barcodeTextFont(double fontSizeMm) {
  QFont font(QStringLiteral("PingFang"));
  font.setPixelSize(std::max(1, int(std::lround(fontSizeMm * kBarcodeTextFactor))));
  font.setWeight(QFont::Medium);
  return font;
}

BarcodeLayout barcodeLayout(const BarcodeRibbonModel& m, const QSizeF& frame) {
  BarcodeLayout l;
  platform::codes::LinearKind kind;
  try {
    kind = barcodeTool().getBarcode(m.encodingType);
    l.text = barcodeTool().validContentFilter(m.encodingType, m.content, true);
  } catch (const std::exception&) {
    // A symbology no member has: the error mark over nothing.
    l.error = true;
    l.bars = QRectF(QPointF(), frame);
    return l;
  }
  l.error = l.text.isEmpty();
  l.font = barcodeTextFont(m.fontSize);
  if (!l.error) l.textSize = codesTextSize(l.text, l.font);
  l.position = l.error ? 0 : int(m.style);
  const double textHeight = l.position != 0 ? l.textSize.height() : 0;
  double barHeight = frame.height() - textHeight;
  if (barHeight <= 0) barHeight = kBarcodeMinBarHeight;
  const double textLeft = (frame.width() - l.textSize.width()) / 2;
  if (l.position == 0) {
    l.bars = QRectF(0, (frame.height() - barHeight) / 2, frame.width(), barHeight);
  } else if (l.position == 1) {
    l.textBox = QRectF(QPointF(textLeft, 0), l.textSize);
    l.bars = QRectF(0, frame.height() - barHeight, frame.width(), barHeight);
  } else {
    l.bars = QRectF(0, 0, frame.width(), barHeight);
    l.textBox = QRectF(QPointF(textLeft, frame.height() - l.textSize.height()), l.textSize);
  }
  l.symbol = codes::cachedLinear(kind, l.error ? codeZeros().left(platform::codes::linearLimits(kind).minLength)
                                               : l.text);
  return l;
}

std::optional<platform::codes::MatrixKind> matrixKindOf(qint64 encodingType) {
  using platform::codes::MatrixKind;
  try {
    switch (fromValue<QrcodeEncodingType>(encodingType)) {
      case QrcodeEncodingType::qrcode: return MatrixKind::qr;
      case QrcodeEncodingType::pdf417: return MatrixKind::pdf417;
      case QrcodeEncodingType::matriz: return MatrixKind::dataMatrix;
      case QrcodeEncodingType::aztec: return MatrixKind::aztec;
    }
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

QrLayout qrLayout(const QrRibbonModel& m, const QSizeF& box) {
  QrLayout l;
  const auto kind = matrixKindOf(m.encodingType);
  l.error = m.content.isEmpty() || !kind;
  if (!kind) return l;
  l.symbol = codes::cachedMatrix(*kind, m.content.toUtf8());
  if (!l.symbol->ok()) {
    l.error = true;
    l.symbol.reset();
    return l;
  }
  if (*kind == platform::codes::MatrixKind::pdf417) {
    l.symbolBox = QRectF(QPointF(), box);
  } else {
    // Square symbols keep square modules, centred in the box.
    const double side = std::min(box.width(), box.height());
    l.symbolBox = QRectF((box.width() - side) / 2, (box.height() - side) / 2, side, side);
  }
  return l;
}

void BarcodePainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const QRectF frame = ctx.contentRect;
  BarcodeRibbonModel m;
  if (!codesParsed(el, m)) {
    paintCodeErrorIcon(p, frame.center(), kCodeErrorIconSize);
    return;
  }
  const bool bound = !m.excelFileName.isEmpty();
  // Typed in place on the board: the field stands where the code was.
  if (ctx.mode == RenderMode::edit && el.facts.doubleInput && !bound) return;
  paintExcelMark(p, frame, ctx, bound);
  const BarcodeLayout l = barcodeLayout(m, frame.size());
  p.save();
  p.translate(frame.topLeft());
  std::optional<QTransform> toDots;
  if (ctx.toDots) toDots = QTransform::fromTranslate(frame.left(), frame.top()) * *ctx.toDots;
  if (l.symbol && l.symbol->ok()) paintLinearSymbol(p, *l.symbol->symbol, l.bars, Qt::black, toDots);
  if (l.position != 0) {
    p.setFont(l.font);
    p.setPen(Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawText(l.textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, l.text);
  }
  p.restore();
  if (l.error) paintCodeErrorIcon(p, frame.center(), kCodeErrorIconSize);
}

namespace {

// The grid codes are fitted to: the printer's dots, else about the
// board's pixels (the device is not known here; the caller's margin takes
// up a pixel of rounding).
QTransform codesGrid(const PaintContext& ctx) {
  return ctx.toDots.value_or(QTransform::fromScale(ctx.zoom, ctx.zoom));
}

QRectF codesIconArea(const QRectF& box) {
  QRectF icon(0, 0, kCodeErrorIconSize, kCodeErrorIconSize);
  icon.moveCenter(box.center());
  return icon;
}

}  // namespace

std::optional<QRectF> BarcodePainter::paintedArea(const SceneElement& el, const PaintContext& ctx) const {
  const QRectF frame = ctx.contentRect;
  BarcodeRibbonModel m;
  if (!codesParsed(el, m)) return codesIconArea(frame);
  const BarcodeLayout l = barcodeLayout(m, frame.size());
  QRectF area = frame;
  if (l.symbol && l.symbol->ok()) {
    const QTransform grid = QTransform::fromTranslate(frame.left(), frame.top()) * codesGrid(ctx);
    area |= linearSymbolArea(grid, *l.symbol->symbol, l.bars).translated(frame.topLeft());
  }
  if (l.position != 0) area |= l.textBox.translated(frame.topLeft());
  if (l.error) area |= codesIconArea(frame);
  return area;
}

QString BarcodePainter::toolTip(const SceneElement& el) const {
  BarcodeRibbonModel m;
  if (!codesParsed(el, m)) return QString::fromUtf8(kCodeErrorTip);
  try {
    if (!barcodeTool().validContentFilter(m.encodingType, m.content, true).isEmpty()) return {};
  } catch (const std::exception&) {
  }
  return QString::fromUtf8(kCodeErrorTip);
}

void QrPainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const QRectF box = ctx.contentRect;
  QrRibbonModel m;
  if (!codesParsed(el, m)) {
    paintCodeErrorIcon(p, box.center(), kCodeErrorIconSize);
    return;
  }
  const bool bound = hasBindExcel(m);
  if (ctx.mode == RenderMode::edit && el.facts.doubleInput && !bound) return;
  paintExcelMark(p, box, ctx, bound);
  const QrLayout l = qrLayout(m, box.size());
  if (l.symbol)
    paintMatrixSymbol(p, *l.symbol->symbol, l.symbolBox.translated(box.topLeft()), Qt::black,
                      matrixKindOf(m.encodingType) != platform::codes::MatrixKind::pdf417, ctx.toDots);
  if (l.error) paintCodeErrorIcon(p, box.center(), kCodeErrorIconSize);
}

std::optional<QRectF> QrPainter::paintedArea(const SceneElement& el, const PaintContext& ctx) const {
  const QRectF box = ctx.contentRect;
  QrRibbonModel m;
  if (!codesParsed(el, m)) return codesIconArea(box);
  const QrLayout l = qrLayout(m, box.size());
  QRectF area = box;
  if (l.symbol)
    area |= matrixSymbolArea(codesGrid(ctx), *l.symbol->symbol, l.symbolBox.translated(box.topLeft()),
                             matrixKindOf(m.encodingType) != platform::codes::MatrixKind::pdf417);
  if (l.error) area |= codesIconArea(box);
  return area;
}

QString QrPainter::toolTip(const SceneElement& el) const {
  QrRibbonModel m;
  if (!codesParsed(el, m)) return QString::fromUtf8(kCodeErrorTip);
  return qrLayout(m, {1, 1}).error ? QString::fromUtf8(kCodeErrorTip) : QString();
}

}  // namespace render
