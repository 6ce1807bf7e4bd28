#pragma once
// PDF documents whose pages each hold one picture, written directly: page
// sizes in real points (85.04 x 113.39, not rounded to whole points), one
// opaque image per page, lossless. Label pages are black and white or
// grey: a page is stored as 1-bit when it has only black and white, as
// 8-bit grey when it has no colour, else as RGB, each deflated at a fast
// level with a compressor reused per thread. Transparent parts are
// flattened onto the white paper. A picture already at the size it takes
// on the page at the requested resolution goes in as it is; any other is
// resampled to that size, so a document's size follows the label and the
// printer, not the capture.
#include "platform/failure/result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace platform {

struct PdfPageFormat {
  double width = 0;   // points
  double height = 0;  // points
  double marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;

  static constexpr double kPointsPerMm = 72.0 / 25.4;
  static PdfPageFormat fromMm(double widthMm, double heightMm) {
    return {widthMm * kPointsPerMm, heightMm * kPointsPerMm};
  }
};

// The whole device pixels `length` covers at `pixelsPerUnit`, rounded up:
// the last part-dot of a label is a dot of its own (50 mm at 203 dpi is
// 400 dots, not 399). The one rule for page pictures in print, export and
// previews.
int pageDots(double length, double pixelsPerUnit);
QSize pageDots(const QSizeF& size, double pixelsPerUnit);

// The pixel size a picture of `imageSize` gets on a page of `format` at
// `dpi`: fitted into the page with its aspect kept, the width the placed
// picture's width in inches times dpi, rounded up; the height by the
// aspect. A picture already at the page's dots keeps its size.
QSize resampledSize(const QSize& imageSize, const PdfPageFormat& format, double dpi);

// One page's picture ready for the document: flattened, classified and
// deflated. Made on any thread; the writer only copies its bytes.
struct PdfPageImage {
  QSize size;        // pixels
  int bits = 8;      // 1 or 8 per component
  int components = 1;  // 1 grey, 3 RGB
  QByteArray deflated;
  QString error;     // why there is no picture; empty when made
  [[nodiscard]] bool ok() const { return error.isEmpty() && !size.isEmpty(); }
};
PdfPageImage encodePageImage(const QImage& image, const PdfPageFormat& format, double dpi);

// Writes pages one at a time into memory or a file, so a long run never
// holds more than the page being added.
class ImagePdfWriter {
 public:
  ImagePdfWriter();
  ~ImagePdfWriter();
  ImagePdfWriter(const ImagePdfWriter&) = delete;
  ImagePdfWriter& operator=(const ImagePdfWriter&) = delete;

  // Into memory (take the bytes with finish()) or into a file.
  bool open(const PdfPageFormat& format);
  bool openFile(const QString& path, const PdfPageFormat& format);

  // One page holding `image` centred and fitted, at `dpi`.
  bool addPage(const QImage& image, double dpi);
  // One page of a picture made by encodePageImage for this format.
  bool addPage(const PdfPageImage& image);
  int pageCount() const;

  // Ends the document; the bytes in memory (empty for a file) or nothing on
  // failure, `error()` then says why.
  std::optional<QByteArray> finish();
  QString error() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// notWritten: the writer's reason (an empty picture, a page without area,
// a failed write).
enum class PdfFailure { notWritten };
// In English: the writer's reason.
QString failureText(const Failure<PdfFailure>& failure);

// One document with a page per picture, in order, or notWritten when a
// picture is empty or the writer fails.
Result<QByteArray, PdfFailure> imagesToPdf(const PdfPageFormat& format, const QList<QImage>& images, double dpi);

}  // namespace platform
