#include "app/render/code_painters.h"

#include "app/core/string_ex.h"
#include "app/render/board_geometry.h"
#include "app/render/code_symbols.h"
#include "app/render/kind_painters.h"
#include "platform/pictures/picture_file.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <cmath>
#include <mutex>
#include <optional>

namespace render {

namespace {

// How many laid-out text sizes are kept before they are dropped.
constexpr int kCodesTextSizesKept = 4096;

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
  if (sizes.size() >= kCodesTextSizesKept) sizes.clear();
  sizes.insert(key, size);
  return size;
}

// A code's trouble and the unturned box its drawing covers, origin at the
// element's top-left corner.
struct CodeFit {
  CodeTrouble trouble = CodeTrouble::none;
  QRectF covers;
};

// Printer dots that fit in `dots` label dots, `perDot` printer dots to a
// label dot.
int printerDots(double dots, double perDot) { return int(std::floor(dots * perDot + 1e-6)); }

// A symbol spilling past `box`: `wide` x `high` printer dots, centred.
QRectF spillOf(const QRectF& box, double wide, double high, double perDot) {
  QRectF r(0, 0, wide / perDot, high / perDot);
  r.moveCenter(box.center());
  return r.united(box);
}

CodeFit barcodeFit(const BarcodeRibbonModel& m, const QSizeF& frame, double perDot) {
  const BarcodeLayout l = barcodeLayout(m, frame);
  CodeFit fit{CodeTrouble::none, QRectF(QPointF(), frame)};
  if (l.error || !l.symbol || !l.symbol->ok()) {
    fit.trouble = CodeTrouble::refused;
    return fit;
  }
  const int modules = l.symbol->symbol->modules;
  if (modules > printerDots(l.bars.width(), perDot)) {
    fit.trouble = CodeTrouble::tooSmall;
    fit.covers = spillOf(l.bars, modules, l.bars.height() * perDot, perDot).united(fit.covers);
  }
  return fit;
}

CodeFit qrFit(const QrRibbonModel& m, const QSizeF& box, double perDot) {
  const QrLayout l = qrLayout(m, box);
  CodeFit fit{CodeTrouble::none, QRectF(QPointF(), box)};
  if (l.error || !l.symbol) {
    fit.trouble = CodeTrouble::refused;
    return fit;
  }
  const platform::codes::MatrixSymbol& s = *l.symbol->symbol;
  const QRectF& b = l.symbolBox;
  if (matrixKindOf(m.encodingType) == platform::codes::MatrixKind::pdf417) {
    // Rows share the height by their relative heights, each at least a dot.
    double total = 0;
    for (int r = 0; r < s.rows; ++r) total += s.rowHeights.empty() ? 1.0 : s.rowHeights[std::size_t(r)];
    const double high = printerDots(b.height(), perDot);
    int rowsHigh = 0;
    bool shortRow = false;
    for (int r = 0; r < s.rows; ++r) {
      const double rel = s.rowHeights.empty() ? 1.0 : s.rowHeights[std::size_t(r)];
      const int px = int(std::floor(high * rel / total + 1e-6));
      shortRow = shortRow || px < 1;
      rowsHigh += std::max(1, px);
    }
    if (shortRow || s.columns > printerDots(b.width(), perDot)) {
      fit.trouble = CodeTrouble::tooSmall;
      fit.covers = spillOf(b, std::max(s.columns, printerDots(b.width(), perDot)), rowsHigh, perDot);
    }
    return fit;
  }
  const int side = printerDots(b.width(), perDot);
  if (s.columns > side || s.rows > side) {
    fit.trouble = CodeTrouble::tooSmall;
    fit.covers = spillOf(b, s.columns, s.rows, perDot).united(fit.covers);
  }
  return fit;
}

// The unturned size of an element's box.
QSizeF unturnedSize(const SceneElement& el) {
  const QSizeF box = el.geometry.getRect().size();
  return isQuarterTurned(el.geometry.rotation) ? box.transposed() : box;
}

// A fit of the unturned drawing as the element's canvas rectangle: turned
// about the box's centre as the element is.
CodeCheck checkOf(const SceneElement& el, const CodeFit& fit, const QString& content) {
  const QRectF box = el.geometry.getRect();
  const QSizeF unturned = unturnedSize(el);
  QTransform t;
  t.translate(box.center().x(), box.center().y());
  t.rotate(el.geometry.rotation);
  t.translate(-unturned.width() / 2, -unturned.height() / 2);
  return {fit.trouble, t.mapRect(fit.covers), content};
}

// On the board, a code larger than its element carries the error mark as
// content that cannot be drawn does; previews and paper show the code.
bool boardMarksSpill(const CodeFit& fit, const PaintContext& ctx) {
  return ctx.mode == RenderMode::edit && fit.trouble == CodeTrouble::tooSmall;
}

// Printer dots per label dot of a grid; the label's own dots without one.
double dotsPerLabelDot(const PrinterDots& grid) { return grid.perUnit > 0 ? grid.perUnit : 1.0; }

// The grid the painter draws codes on: the one the board's fit is judged
// on, so the mark says what the drawing shows.
double dotsPerLabelDot(const PaintContext& ctx) {
  return ctx.toDots ? std::sqrt(std::abs(ctx.toDots->determinant())) : 1.0;
}

}  // namespace

std::optional<CodeCheck> codeCheckOf(const SceneElement& el, const PrinterDots& grid) {
  return kindEntry(el.type).painter->codeCheck(el, dotsPerLabelDot(grid));
}

CodeTrouble codeTrouble(const SceneElement& el, const PrinterDots& grid) {
  const std::optional<CodeCheck> check = codeCheckOf(el, grid);
  return check ? check->trouble : CodeTrouble::none;
}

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
  // In the error state no symbol at all: bars of any real code (the zeros
  // of a minimum-length text, say) would scan as a wrong article.
  if (!l.error) l.symbol = codes::cachedLinear(kind, l.text);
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
  if (kind == platform::codes::MatrixKind::pdf417 || !kind) {
    l.symbolBox = QRectF(QPointF(), box);
  } else {
    // Square symbols keep square modules, centred in the box.
    const double side = std::min(box.width(), box.height());
    l.symbolBox = QRectF((box.width() - side) / 2, (box.height() - side) / 2, side, side);
  }
  // An empty content draws no symbol either: the code of the empty text
  // would scan as a code that says nothing.
  l.error = m.content.isEmpty() || !kind;
  if (l.error) return l;
  l.symbol = codes::cachedMatrix(*kind, m.content.toUtf8());
  if (!l.symbol->ok()) {
    l.error = true;
    l.symbol.reset();
  }
  return l;
}

void BarcodePainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const QRectF frame = ctx.contentRect;
  const BarcodeRibbonModel* m = el.modelIf<BarcodeRibbonModel>();
  if (!m) {
    paintCodeErrorIcon(p, frame.center(), kCodeErrorIconSize);
    return;
  }
  const bool bound = !m->excelFileName.isEmpty();
  // Typed in place on the board: the field stands where the code was.
  if (ctx.mode == RenderMode::edit && el.facts.doubleInput && !bound) return;
  paintExcelMark(p, frame, ctx, bound);
  const BarcodeLayout l = barcodeLayout(*m, frame.size());
  p.save();
  p.translate(frame.topLeft());
  std::optional<QTransform> toDots;
  if (ctx.toDots) toDots = QTransform::fromTranslate(frame.left(), frame.top()) * *ctx.toDots;
  if (l.symbol && l.symbol->ok())
    paintLinearSymbol(p, *l.symbol->symbol, l.bars, Qt::black, toDots);
  else
    paintPlaceholderBars(p, l.bars);
  if (l.position != 0) {
    p.setFont(l.font);
    p.setPen(Qt::black);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.drawText(l.textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, l.text);
  }
  p.restore();
  if (l.error || boardMarksSpill(barcodeFit(*m, frame.size(), dotsPerLabelDot(ctx)), ctx))
    paintCodeErrorIcon(p, frame.center(), kCodeErrorIconSize);
}

namespace {

// The grid codes are fitted to: the printer's dots, else about the
// board's pixels (the device is not known here; the caller's margin takes
// up a pixel of rounding).
QTransform codesGrid(const PaintContext& ctx) { return ctx.toDots.value_or(QTransform::fromScale(ctx.zoom, ctx.zoom)); }

QRectF codesIconArea(const QRectF& box) {
  QRectF icon(0, 0, kCodeErrorIconSize, kCodeErrorIconSize);
  icon.moveCenter(box.center());
  return icon;
}

}  // namespace

std::optional<QRectF> BarcodePainter::paintedArea(const SceneElement& el, const PaintContext& ctx) const {
  const QRectF frame = ctx.contentRect;
  const BarcodeRibbonModel* m = el.modelIf<BarcodeRibbonModel>();
  if (!m) return codesIconArea(frame);
  const BarcodeLayout l = barcodeLayout(*m, frame.size());
  QRectF area = frame;
  if (l.symbol && l.symbol->ok()) {
    const QTransform grid = QTransform::fromTranslate(frame.left(), frame.top()) * codesGrid(ctx);
    area |= linearSymbolArea(grid, *l.symbol->symbol, l.bars).translated(frame.topLeft());
  }
  if (l.position != 0) area |= l.textBox.translated(frame.topLeft());
  if (l.error || boardMarksSpill(barcodeFit(*m, frame.size(), dotsPerLabelDot(ctx)), ctx)) area |= codesIconArea(frame);
  return area;
}

QString BarcodePainter::toolTip(const SceneElement& el) const {
  return codeTrouble(el) == CodeTrouble::none ? QString() : QString::fromUtf8(kCodeErrorTip);
}

std::optional<CodeCheck> BarcodePainter::codeCheck(const SceneElement& el, double perDot) const {
  const BarcodeRibbonModel* m = el.modelIf<BarcodeRibbonModel>();
  if (!m) return checkOf(el, {CodeTrouble::refused, QRectF(QPointF(), unturnedSize(el))}, {});
  return checkOf(el, barcodeFit(*m, unturnedSize(el), perDot), m->content);
}

void QrPainter::paint(QPainter& p, const SceneElement& el, const PaintContext& ctx) const {
  const QRectF box = ctx.contentRect;
  const QrRibbonModel* m = el.modelIf<QrRibbonModel>();
  if (!m) {
    paintCodeErrorIcon(p, box.center(), kCodeErrorIconSize);
    return;
  }
  const bool bound = hasBindExcel(*m);
  if (ctx.mode == RenderMode::edit && el.facts.doubleInput && !bound) return;
  paintExcelMark(p, box, ctx, bound);
  const QrLayout l = qrLayout(*m, box.size());
  const QRectF symbolBox = l.symbolBox.translated(box.topLeft());
  if (l.symbol)
    paintMatrixSymbol(p, *l.symbol->symbol, symbolBox, Qt::black,
                      matrixKindOf(m->encodingType) != platform::codes::MatrixKind::pdf417, ctx.toDots);
  else
    paintPlaceholderBars(p, symbolBox);
  if (l.error || boardMarksSpill(qrFit(*m, box.size(), dotsPerLabelDot(ctx)), ctx))
    paintCodeErrorIcon(p, box.center(), kCodeErrorIconSize);
}

std::optional<QRectF> QrPainter::paintedArea(const SceneElement& el, const PaintContext& ctx) const {
  const QRectF box = ctx.contentRect;
  const QrRibbonModel* m = el.modelIf<QrRibbonModel>();
  if (!m) return codesIconArea(box);
  const QrLayout l = qrLayout(*m, box.size());
  QRectF area = box;
  if (l.symbol)
    area |= matrixSymbolArea(codesGrid(ctx), *l.symbol->symbol, l.symbolBox.translated(box.topLeft()),
                             matrixKindOf(m->encodingType) != platform::codes::MatrixKind::pdf417);
  if (l.error || boardMarksSpill(qrFit(*m, box.size(), dotsPerLabelDot(ctx)), ctx)) area |= codesIconArea(box);
  return area;
}

QString QrPainter::toolTip(const SceneElement& el) const {
  return codeTrouble(el) == CodeTrouble::none ? QString() : QString::fromUtf8(kCodeErrorTip);
}

std::optional<CodeCheck> QrPainter::codeCheck(const SceneElement& el, double perDot) const {
  const QrRibbonModel* m = el.modelIf<QrRibbonModel>();
  if (!m) return checkOf(el, {CodeTrouble::refused, QRectF(QPointF(), unturnedSize(el))}, {});
  return checkOf(el, qrFit(*m, unturnedSize(el), perDot), m->content);
}

}  // namespace render
