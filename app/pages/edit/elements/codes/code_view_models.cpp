/*
 * Turns panel edits into model changes and keeps the pictures of 2-D codes in step with them. The
 * view models write each edit through editLastState, and EditQrRibbonView listens to its element
 * and compares content and type with what it last drew. PDF417 pictures are kept in the view
 * model, while Data Matrix and Aztec ones are published as PNG bytes with a signal; a plain QR
 * code gets no picture here.
 */
#include "app/pages/edit/elements/codes/code_view_models.h"

#include "app/core/llog.h"
#include "app/model/codes/pdf417_size_calculator.h"
#include "app/pages/edit/elements/codes/code_kinds.h"
#include "app/pages/edit/elements/common/model_edits.h"
#include "app/pages/edit/state/document_scope.h"
#include "app/pages/edit/state/element_state.h"
#include "app/render/code_painters.h"
#include "app/render/code_symbols.h"

#include <QBuffer>
#include <QPainter>
#include <cmath>

namespace {

QByteArray codeVmPng(const QImage& image) {
  // The buffer writes straight into `bytes`, so the array must be declared first and outlive it. A
  // null image cannot be saved and yields an empty array.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A picture of the symbol, straight from the encoder (pictures follow the
// content they were made for, not the cache).
QImage codeVmPicture(platform::codes::MatrixKind kind, const QString& content, int width, int height) {
  // Negative sizes are clamped to zero, and a zero side makes a null image, which is returned
  // before a painter is opened on it.
  QImage image(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32);
  if (image.isNull()) return image;
  // A new QImage holds uninitialised pixels, so it has to be cleared before drawing.
  image.fill(Qt::transparent);
  const auto encoded = platform::codes::encodeMatrix(kind, content.toUtf8());
  // Content that cannot be encoded gives a blank transparent picture of the requested size, not a
  // null one.
  if (!encoded.ok()) return image;
  QPainter p(&image);
  render::paintMatrixSymbol(p, *encoded.symbol, QRectF(0, 0, width, height));
  return image;
}

}  // namespace

// ---- barcode ------------------------------------------------------------------

void EditBarcodeRibbonViewModel::updateContent(const QString& content) {
  editLastState(*this, [&](auto& m) { m.content = content; });
}

// Takes the stored code of the symbology, not a list position.
void EditBarcodeRibbonViewModel::updateType(qint64 code) {
  editLastState(*this, [&](auto& m) { m.encodingType = code; });
}

void EditBarcodeRibbonViewModel::updateStyle(qint64 style) {
  editLastState(*this, [&](auto& m) { m.style = style; });
}

void EditBarcodeRibbonViewModel::updateFontSize(double fontSize) {
  editLastState(*this, [&](auto& m) { m.fontSize = fontSize; });
}

void EditBarcodeRibbonViewModel::unBindExcel() { unbindSpreadsheetColumn(*this); }

// ---- 2-D code -----------------------------------------------------------------

void EditQrRibbonViewModel::updateContent(const QString& content) {
  editLastState(*this, [&](auto& m) { m.content = content; });
}

// The content stays the same, yet the view redraws because build compares the type as well.
void EditQrRibbonViewModel::updateType(qint64 code) {
  editLastState(*this, [&](auto& m) { m.encodingType = code; });
}

void EditQrRibbonViewModel::unBindExcel() { unbindSpreadsheetColumn(*this); }

void EditQrRibbonViewModel::make417Image(int width, int height) {
  // Reads the content from the model, so the picture shows what the model holds at the time of the
  // call.
  image417_ = codeVmPicture(platform::codes::MatrixKind::pdf417, getContent(), width, height);
  png417_ = codeVmPng(image417_);
}

// ---- the 2-D code view --------------------------------------------------------

EditQrRibbonView::EditQrRibbonView(RibbonElementPtr element, QObject* parent)
    : QObject(parent), element_(element), viewModel_(element) {
  connect(element_.get(), &EditRibbonElement::contentChanged, this, &EditQrRibbonView::build);
  // Moving redraws nothing: only width, height and rotation count.
  auto geometry = std::make_shared<EditRibbonLocationModel>(element_->location().state());
  // The last seen geometry sits behind a shared pointer because the handler outlives the
  // constructor and has to update it between calls.
  connect(&element_->location(), &RibbonLocationViewModel::changed, this, [this, geometry] {
    const EditRibbonLocationModel& now = element_->location().state();
    if (now.width == geometry->width && now.height == geometry->height && now.rotation == geometry->rotation) return;
    *geometry = now;
    build();
  });
  // Draws the first picture. No one can be connected to pictureChanged yet, so a new view's
  // picture has to be read from latestPicture().
  build();
}

void EditQrRibbonView::build() {
  const QrRibbonModel m = viewModel_.getLastState();
  const EditRibbonLocationModel& g = element_->location().state();
  // Compared with the last non-empty content drawn, not with the previous edit.
  const bool differs = m.content != lastContent_ || m.encodingType != lastType_;
  if (m.encodingType == value(QrcodeEncodingType::pdf417) && (viewModel_.image417().isNull() || differs))
    viewModel_.make417Image(int(g.width), int(g.height));
  // Empty content leaves the remembered pair and the published picture alone: for a Data Matrix,
  // "A", then empty, then "A" again publishes only once.
  if (differs && !m.content.isEmpty()) {
    if (m.encodingType == value(QrcodeEncodingType::matriz) || m.encodingType == value(QrcodeEncodingType::aztec))
      qrImage(m.encodingType, m.content, g.height, g.width);
    lastContent_ = m.content;
    lastType_ = m.encodingType;
  }
}

// Height comes before width here; both are doubles, so the compiler will not notice a swap.
void EditQrRibbonView::qrImage(qint64 encodingType, const QString& content, double height, double width) {
  const auto kind = render::matrixKindOf(encodingType);
  if (!kind) return;
  // Sizes are rounded down to whole pixels: 30.7 becomes 30, and anything under 1 becomes 0, which
  // gives a null image and leaves the earlier picture in place.
  QImage image(int(std::floor(width)), int(std::floor(height)), QImage::Format_ARGB32);
  if (image.isNull()) return;
  image.fill(Qt::transparent);
  if (!content.isEmpty()) image = codeVmPicture(*kind, content, image.width(), image.height());
  picture_ = codeVmPng(image);
  // The bytes and the count are updated before the signal, so listeners already read the new
  // picture.
  ++picturesMade_;
  emit pictureChanged();
}

void EditQrRibbonView::remake417(std::optional<QString> content) {
  // The model's content is used only when no argument is given; an empty string passed in counts
  // as content.
  const QString text = content.value_or(viewModel_.getContent());
  const QSizeF size = PDF417SizeCalculator().calculator417Size(text);
  const double h = element_->location().state().height;
  double w = element_->location().state().width;
  // Too long to be sized: the element keeps its width.
  if (size.width() > 0 && size.height() > 0) {
    // Keeps the symbol's proportions at the current height: a computed size of 60 by 20 at height
    // 10 gives a width of 30.
    w = size.width() / size.height() * h;
    element_->location().updateW(w);
  }
  viewModel_.make417Image(int(w), int(h));
}

void EditQrRibbonView::updateContent(const QrRibbonModel& model) {
  if (model.encodingType == value(QrcodeEncodingType::pdf417)) remake417(model.content);
  viewModel_.updateModel(model);
}

void EditQrRibbonView::tapSelf() { element_->tapSelf(); }

std::shared_ptr<EditQrRibbonView> qrRibbonView(DocumentScope& scope, const RibbonElementPtr& element) {
  // The prefix keeps these keys apart from other objects in the scope. The element is captured by
  // value, so the factory holds its own pointer to it.
  return scope.keep<EditQrRibbonView>(QStringLiteral("qrRibbonView:") + element->ribbonUUID(),
                                      [element] { return std::make_shared<EditQrRibbonView>(element); });
}

QList<QPair<BarcodeEncodingType, QString>> barcodeListViewModel() {
  using T = BarcodeEncodingType;
  const auto icon = [](const char* name) {
    return QStringLiteral("assets/icons/dropdown_barcode_%1@2x.png").arg(QLatin1String(name));
  };
  return {{T::code128, icon("128")},     {T::code39, icon("39")}, {T::code93, icon("93")},
          {T::codeBar, icon("codebar")}, {T::ean8, icon("ean8")}, {T::ean13, icon("ean13")},
          {T::upca, icon("upca")},       {T::upce, icon("upce")}, {T::itf25, icon("itf25")}};
}

QList<QPair<QrcodeEncodingType, QString>> qrListViewModel() {
  using T = QrcodeEncodingType;
  return {{T::qrcode, QStringLiteral("assets/icons/qr_QR_CODE@2x.png")},
          {T::pdf417, QStringLiteral("assets/icons/qr_PDF_417@2x.png")},
          {T::matriz, QStringLiteral("assets/icons/qr_DATA_Matrix@2x.png")},
          {T::aztec, QStringLiteral("assets/icons/qr_Aztec@2x.png")}};
}
