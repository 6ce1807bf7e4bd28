#include "platform/pdf/image_pdf.h"

#include <QFile>
#include <QRectF>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>

namespace platform {

namespace {

struct Placement {
  QRectF rect;  // points, inside the page
};

Placement place(const QSize& imageSize, const PdfPageFormat& f) {
  const double aw = f.width - f.marginLeft - f.marginRight;
  const double ah = f.height - f.marginTop - f.marginBottom;
  if (imageSize.isEmpty() || aw <= 0 || ah <= 0) return {};
  const double scale = std::min(aw / imageSize.width(), ah / imageSize.height());
  const double w = imageSize.width() * scale;
  const double h = imageSize.height() * scale;
  return {QRectF(f.marginLeft + (aw - w) / 2, f.marginTop + (ah - h) / 2, w, h)};
}

cairo_status_t writeToBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
  auto* file = static_cast<QFile*>(closure);
  return file->write(reinterpret_cast<const char*>(data), length) == qint64(length) ? CAIRO_STATUS_SUCCESS
                                                                                   : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

QSize resampledSize(const QSize& imageSize, const PdfPageFormat& format, double dpi) {
  const Placement p = place(imageSize, format);
  if (p.rect.isEmpty() || dpi <= 0) return {};
  const int w = static_cast<int>(std::floor(p.rect.width() / 72.0 * dpi + 1e-9));
  if (w <= 0) return {};
  const int h = static_cast<int>(std::lround(double(w) * imageSize.height() / imageSize.width()));
  return {w, std::max(1, h)};
}

struct ImagePdfWriter::State {
  PdfPageFormat format;
  QByteArray bytes;
  QFile file;
  bool toFile = false;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  int pages = 0;
  QString error;

  void close() {
    if (cr) cairo_destroy(cr);
    cr = nullptr;
    if (surface) {
      cairo_surface_finish(surface);
      cairo_surface_destroy(surface);
    }
    surface = nullptr;
  }
  bool fail(const QString& why) {
    if (error.isEmpty()) error = why;
    return false;
  }
};

ImagePdfWriter::ImagePdfWriter() : state_(std::make_unique<State>()) {}
ImagePdfWriter::~ImagePdfWriter() { state_->close(); }

bool ImagePdfWriter::open(const PdfPageFormat& format) {
  State& s = *state_;
  s.close();
  s.error.clear();
  s.pages = 0;
  s.bytes.clear();
  s.toFile = false;
  s.format = format;
  if (!(format.width > 0) || !(format.height > 0)) return s.fail(QStringLiteral("the page has no area"));
  s.surface = cairo_pdf_surface_create_for_stream(writeToBytes, &s.bytes, format.width, format.height);
  s.cr = cairo_create(s.surface);
  if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
    return s.fail(QString::fromUtf8(cairo_status_to_string(cairo_status(s.cr))));
  return true;
}

bool ImagePdfWriter::openFile(const QString& path, const PdfPageFormat& format) {
  State& s = *state_;
  s.close();
  s.error.clear();
  s.pages = 0;
  s.bytes.clear();
  s.format = format;
  s.toFile = true;
  if (!(format.width > 0) || !(format.height > 0)) return s.fail(QStringLiteral("the page has no area"));
  s.file.setFileName(path);
  if (!s.file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return s.fail(s.file.errorString());
  s.surface = cairo_pdf_surface_create_for_stream(writeToFile, &s.file, format.width, format.height);
  s.cr = cairo_create(s.surface);
  if (cairo_status(s.cr) != CAIRO_STATUS_SUCCESS)
    return s.fail(QString::fromUtf8(cairo_status_to_string(cairo_status(s.cr))));
  return true;
}

bool ImagePdfWriter::addPage(const QImage& image, double dpi) {
  State& s = *state_;
  if (!s.cr) return s.fail(QStringLiteral("the document is not open"));
  if (image.isNull()) return s.fail(QStringLiteral("a page picture is empty"));
  const QSize target = resampledSize(image.size(), s.format, dpi);
  if (target.isEmpty()) return s.fail(QStringLiteral("the picture has no size at this resolution"));
  const Placement p = place(image.size(), s.format);

  // Opaque pictures go in without a soft mask; others keep their alpha.
  const bool alpha = image.hasAlphaChannel();
  QImage px = image.size() == target ? image : image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  px = px.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  cairo_surface_t* picture = cairo_image_surface_create_for_data(
      px.bits(), alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, px.width(), px.height(), int(px.bytesPerLine()));
  cairo_save(s.cr);
  cairo_translate(s.cr, p.rect.x(), p.rect.y());
  cairo_scale(s.cr, p.rect.width() / px.width(), p.rect.height() / px.height());
  cairo_set_source_surface(s.cr, picture, 0, 0);
  // Already at the printer's dots: no smoothing by the viewer or driver.
  cairo_pattern_set_filter(cairo_get_source(s.cr), CAIRO_FILTER_NEAREST);
  cairo_paint(s.cr);
  cairo_restore(s.cr);
  cairo_show_page(s.cr);
  // Finishing the picture makes cairo keep its own copy if it still needs
  // one, so our pixels may go.
  cairo_surface_finish(picture);
  cairo_surface_destroy(picture);
  const cairo_status_t status = cairo_status(s.cr);
  if (status != CAIRO_STATUS_SUCCESS) return s.fail(QString::fromUtf8(cairo_status_to_string(status)));
  ++s.pages;
  return true;
}

int ImagePdfWriter::pageCount() const { return state_->pages; }
QString ImagePdfWriter::error() const { return state_->error; }

std::optional<QByteArray> ImagePdfWriter::finish() {
  State& s = *state_;
  if (!s.surface) {
    s.fail(QStringLiteral("the document is not open"));
    return std::nullopt;
  }
  cairo_surface_t* surface = s.surface;
  cairo_destroy(s.cr);
  s.cr = nullptr;
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  s.surface = nullptr;
  if (s.toFile) {
    if (!s.file.flush()) s.fail(s.file.errorString());
    s.file.close();
  }
  if (status != CAIRO_STATUS_SUCCESS) s.fail(QString::fromUtf8(cairo_status_to_string(status)));
  if (!s.error.isEmpty() || s.pages == 0) {
    s.fail(QStringLiteral("the document has no page"));
    return std::nullopt;
  }
  return s.toFile ? QByteArray() : std::move(s.bytes);
}

std::optional<QByteArray> imagesToPdf(const PdfPageFormat& format, const QList<QImage>& images, double dpi,
                                      QString* error) {
  ImagePdfWriter writer;
  bool ok = writer.open(format);
  for (const QImage& image : images) {
    if (!ok) break;
    ok = writer.addPage(image, dpi);
  }
  std::optional<QByteArray> out = ok ? writer.finish() : std::nullopt;
  if (!out && error) *error = writer.error();
  return out;
}

}  // namespace platform
